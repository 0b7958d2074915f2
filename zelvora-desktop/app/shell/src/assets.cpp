/*
 * Looks up the page's embedded files and works out what goes out with them. A lookup matches the
 * exact path in the table and expands the Brotli data anew on each call; nothing is cached.
 * Host::serve turns an address into a key with asset_key, passes it to get, then builds the
 * headers from mime_type and policy_header.
 */
#include "zelvora/shell/assets.h"

#include <brotli/decode.h>

#include <algorithm>

namespace zelvora::shell {

PageAssets::PageAssets(std::span<const AssetEntry> table, std::vector<std::string> global_hashes,
                       std::vector<DocumentHashes> document_hashes)
    : table_(table), global_hashes_(std::move(global_hashes)), document_hashes_(std::move(document_hashes)) {}

// An unknown path gives nullopt, while a known one whose data does not expand gives an error
// inside the optional; the host answers these as 404 and 500.
std::optional<zel::Result<std::string>> PageAssets::get(std::string_view path) const {
  for (const auto& e : table_) {
    if (path == e.path) return brotli_expand({e.data, e.size}, e.original_size);
  }
  return std::nullopt;
}

std::vector<std::string> PageAssets::paths() const {
  std::vector<std::string> out;
  for (const auto& e : table_) out.emplace_back(e.path);
  return out;
}

std::vector<std::string> PageAssets::document_hashes(std::string_view path) const {
  for (const auto& d : document_hashes_) {
    if (path == d.path) return d.hashes;
  }
  return {};
}

zel::Result<std::string> brotli_expand(std::span<const std::uint8_t> data, std::size_t original_size) {
  std::string out(original_size, '\0');
  std::size_t got = original_size;
  const auto rc = BrotliDecoderDecompress(data.size(), data.data(), &got, reinterpret_cast<std::uint8_t*>(out.data()));
  if (rc != BROTLI_DECODER_RESULT_SUCCESS) return zel::fail("embedded asset is corrupt (Brotli data does not expand)");
  // The decoder sets got to the bytes it wrote. Fewer than recorded would leave zero bytes at the
  // end of out, so that counts as corrupt too.
  if (got != original_size) return zel::fail("embedded asset is corrupt (expanded size differs)");
  return out;
}

std::string_view mime_type(std::string_view path) {
  struct Row {
    std::string_view ext, mime;
  };
  static constexpr Row kRows[] = {
      {".html", "text/html"},         {".js", "text/javascript"}, {".mjs", "text/javascript"},
      {".css", "text/css"},           {".json", "application/json"}, {".svg", "image/svg+xml"},
      {".png", "image/png"},          {".ico", "image/x-icon"},   {".woff2", "font/woff2"},
      {".wasm", "application/wasm"},  {".txt", "text/plain"},
  };
  for (const auto& r : kRows) {
    // The size check comes first because a path shorter than the extension would make the
    // subtraction wrap.
    if (path.size() >= r.ext.size() && path.substr(path.size() - r.ext.size()) == r.ext) return r.mime;
  }
  return "application/octet-stream";
}

std::string policy_header(std::string_view base_policy, const PageAssets& assets, std::string_view path) {
  std::string out(base_policy);
  auto hashes = assets.global_hashes();
  for (auto& h : assets.document_hashes(path)) hashes.push_back(h);
  if (hashes.empty()) return out;
  // The injected bridge runs as an inline script; admit exactly it, nothing else inline.
  out += "; script-src 'self'";
  for (const auto& h : hashes) out += " " + h;
  return out;
}

std::string with_policy_meta(std::string_view html, std::string_view policy) {
  std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  for (char c : policy) {
    switch (c) {
      // Escaping keeps a quote in the policy from ending the content attribute early.
      case '&': meta += "&amp;"; break;
      case '"': meta += "&quot;"; break;
      case '<': meta += "&lt;"; break;
      case '>': meta += "&gt;"; break;
      default: meta += c;
    }
  }
  meta += "\">";
  // Right after the head's start tag; a document without one gets it before everything else.
  std::size_t at = 0;
  for (std::size_t pos = 0; (pos = html.find("<head", pos)) != std::string_view::npos; pos += 5) {
    const char next = pos + 5 < html.size() ? html[pos + 5] : '\0';
    // The tag name must end here, so a header tag is passed over: the character after its first
    // five is 'e'.
    if (next != '>' && next != ' ' && next != '\t' && next != '\n' && next != '\r') continue;
    const std::size_t gt = html.find('>', pos);
    if (gt != std::string_view::npos) at = gt + 1;
    break;
  }
  std::string out(html.substr(0, at));
  out += meta;
  out += html.substr(at);
  return out;
}

std::optional<std::string> asset_key(std::string_view uri, std::string_view origin) {
  if (uri.substr(0, origin.size()) != origin) return std::nullopt;
  std::string_view rest = uri.substr(origin.size());
  // What follows the origin must be a separator or nothing, so a longer host name that merely
  // begins with it is refused.
  if (!rest.empty() && rest.front() != '/' && rest.front() != '?' && rest.front() != '#') return std::nullopt;
  // find gives npos for an absent mark, so min picks the earlier cut, or keeps everything when
  // there is none: "/a.js?v=1#x" becomes "/a.js".
  rest = rest.substr(0, std::min(rest.find('?'), rest.find('#')));
  if (rest.empty() || rest == "/") return std::string("/index.html");
  return std::string(rest);
}

}  // namespace zelvora::shell
