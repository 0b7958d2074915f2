#pragma once
// The page's files as the program carries them: Brotli-compressed bytes keyed by the path under which
// the shell serves them, plus the script hashes the content-security policy admits.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "zel/result.h"

namespace zelvora::shell {

// One row of a generated table; `data` stays valid for the life of the process.
struct AssetEntry {
  const char* path;
  const std::uint8_t* data;
  std::size_t size;
  std::size_t original_size;
};

// Hashes of one document's own inline scripts and styles, each as a policy hash source.
struct DocumentHashes {
  const char* path;
  std::vector<std::string> hashes;
};

class PageAssets {
 public:
  PageAssets() = default;
  PageAssets(std::span<const AssetEntry> table, std::vector<std::string> global_hashes,
             std::vector<DocumentHashes> document_hashes);

  // The file's expanded bytes; none for an unknown path, an error when the stored bytes do not expand.
  std::optional<zel::Result<std::string>> get(std::string_view path) const;
  std::vector<std::string> paths() const;
  const std::vector<std::string>& global_hashes() const { return global_hashes_; }
  // The hashes of the document at path (empty for a path that has none).
  std::vector<std::string> document_hashes(std::string_view path) const;

 private:
  std::span<const AssetEntry> table_;
  std::vector<std::string> global_hashes_;
  std::vector<DocumentHashes> document_hashes_;
};

// Expands Brotli data whose expanded size is known in advance.
zel::Result<std::string> brotli_expand(std::span<const std::uint8_t> data, std::size_t original_size);

// The Content-Type of a served path, from its extension.
std::string_view mime_type(std::string_view path);

// The policy header value: the page's policy plus the script sources the shell and the document need.
std::string policy_header(std::string_view base_policy, const PageAssets& assets, std::string_view path);

// The document with the policy as a <meta http-equiv> element opening its head, for a web view that
// cannot send response headers; the element must come before every script it governs.
std::string with_policy_meta(std::string_view html, std::string_view policy);

// Maps a request address of the page's origin to an asset key: "/" and "" give "/index.html", a query
// or fragment is dropped; none when the address is not of the origin.
std::optional<std::string> asset_key(std::string_view uri, std::string_view origin);

}  // namespace zelvora::shell
