#pragma once
// The driver's steps, exposed for the tests: collecting findings, choosing a fix, and mapping
// byte offsets to (line, character column).
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "js/signal.h"
#include "js/syntax_tree.h"
#include "zel/diag/settings.h"
#include "zel/syntax/types.h"

namespace zel::diag::js {

struct CollectState {
  std::vector<Diagnostic>* list;
  const LintConfig* config;
  std::string_view text;
  std::vector<std::uint64_t> line_starts = {};  // built at the first finding
};

Flow collect_js_signal(CollectState& state, const Signal& signal);
std::optional<CodeAction> pick_js_fix_action(const LintConfig& config, const Signal& signal);
std::pair<std::uint64_t, std::uint64_t> offset_to_line_col(std::string_view text, std::uint64_t offset);
std::optional<FileKind> file_kind_for(Language language);

}  // namespace zel::diag::js
