#pragma once
// The generated table of the page's embedded files (see tools/pack_assets.cpp).
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zelvora/shell/assets.h"

namespace zelvora::app {

std::span<const shell::AssetEntry> page_asset_table();
// The shell's script injected into the page before its own scripts run.
std::string_view bridge_script();
std::vector<std::string> global_script_hashes();
std::vector<shell::DocumentHashes> document_script_hashes();

inline shell::PageAssets make_page_assets() {
  return shell::PageAssets(page_asset_table(), global_script_hashes(), document_script_hashes());
}

}  // namespace zelvora::app
