/*
 * Turns a dropped URI list into local file paths. The text is split into lines, and comments,
 * blank lines and addresses that are not local files are left out without an error.
 */
#include <cctype>
#include <optional>

#include "zelvora/shell/host.h"

namespace zelvora::shell {

namespace {

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> decode_file_uri(std::string_view uri) {
  static constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return std::nullopt;
  for (std::size_t i = 0; i < kScheme.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(uri[i])) != kScheme[i]) return std::nullopt;
  }
  uri.remove_prefix(kScheme.size());
  // Only this machine's files: an empty host or "localhost".
  if (uri.substr(0, 9) == "localhost") uri.remove_prefix(9);
  if (uri.empty() || uri.front() != '/') return std::nullopt;
  std::string out;
  for (std::size_t i = 0; i < uri.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it stands; "%20" gives 2 * 16 + 0
    // = 32, a space.
    if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
      const char c = static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
      // A zero byte would cut the path short wherever it is read as a C string, so the whole entry
      // is dropped.
      if (c == '\0') return std::nullopt;
      out += c;
      i += 2;
    } else {
      out += uri[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> file_paths_from_uri_list(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const auto nl = list.find('\n');
    std::string_view line = list.substr(0, nl);
    list = nl == std::string_view::npos ? std::string_view() : list.substr(nl + 1);
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (auto p = decode_file_uri(line)) out.push_back(std::move(*p));
  }
  return out;
}

}  // namespace zelvora::shell
