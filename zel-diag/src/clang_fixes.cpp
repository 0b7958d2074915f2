#include "zel/diag/fixes.h"
#include "zel/diag/tools.h"
#include "zel/utf8.h"

namespace zel::diag {

namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }

enum class Owner { None, Kept, Dropped };

// A diagnostic header "file:line:col: level: ..." says whether the fix-its below it are applied:
// those of an error or warning are; those of a note are alternatives to each other and are not.
Owner header_owner(std::string_view line) {
  struct Level {
    std::string_view marker;
    Owner owner;
  };
  static constexpr Level kLevels[] = {{": error: ", Owner::Kept},       {": warning: ", Owner::Kept},
                                      {": fatal error: ", Owner::Kept}, {": note: ", Owner::Dropped},
                                      {": remark: ", Owner::Dropped}};
  std::size_t best = std::string_view::npos;
  Owner owner = Owner::None;
  for (const auto& l : kLevels) {
    const std::size_t at = line.find(l.marker);
    if (at < best) best = at, owner = l.owner;
  }
  if (best == std::string_view::npos) return Owner::None;
  // The part before the level must end in ":line:col", which source echo lines rarely do.
  const std::string_view head = line.substr(0, best);
  const std::size_t c2 = head.rfind(':');
  if (c2 == std::string_view::npos || c2 == 0) return Owner::None;
  const std::size_t c1 = head.rfind(':', c2 - 1);
  if (c1 == std::string_view::npos) return Owner::None;
  for (std::string_view num : {head.substr(c1 + 1, c2 - c1 - 1), head.substr(c2 + 1)}) {
    if (num.empty()) return Owner::None;
    for (char c : num)
      if (c < '0' || c > '9') return Owner::None;
  }
  return owner;
}

}  // namespace

std::string unescape_clang_fixit(std::string_view escaped) {
  std::string bytes;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (++i >= escaped.size()) break;
    const char e = escaped[i];
    if (is_octal(e)) {
      // clang writes every byte outside printable ASCII as three octal digits.
      unsigned v = 0;
      std::size_t n = 0;
      while (n < 3 && i < escaped.size() && is_octal(escaped[i])) v = v * 8 + static_cast<unsigned>(escaped[i++] - '0'), ++n;
      --i;
      bytes += static_cast<char>(v & 0xFF);
    } else {
      bytes += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    }
  }
  return utf8::decode_lossy(bytes);
}

ParsedFixes parse_clang_fixits(std::string_view err, std::string_view text) {
  constexpr std::string_view kPrefix = "fix-it:\"<stdin>\":{";
  ParsedFixes r;
  Owner owner = Owner::None;
  for (std::string_view line : tool_lines(err)) {
    if (!line.starts_with(kPrefix)) {
      if (const Owner o = header_owner(line); o != Owner::None) owner = o;
      continue;
    }
    if (owner != Owner::Kept) continue;
    const std::string_view rest = line.substr(kPrefix.size());
    const std::size_t close = rest.find("}:\"");
    if (close == std::string_view::npos) continue;
    const std::string_view range = rest.substr(0, close);
    const std::string_view quoted = rest.substr(close + 3);
    if (quoted.empty() || line.back() != '"') continue;
    const std::string_view replacement = quoted.substr(0, quoted.size() - 1);
    const std::size_t dash = range.find('-');
    if (dash == std::string_view::npos) continue;
    const auto from = parse_line_col(range.substr(0, dash));
    const auto to = parse_line_col(range.substr(dash + 1));
    if (!from || !to) continue;
    const auto l1 = line_start_offset(text, from->first);
    const auto l2 = line_start_offset(text, to->first);
    if (!l1 || !l2) continue;
    const std::size_t start = *l1 + (from->second == 0 ? 0 : from->second - 1);
    const std::size_t end = *l2 + (to->second == 0 ? 0 : to->second - 1);
    r.edits.push_back({start, end, unescape_clang_fixit(replacement)});
    ++r.found;
  }
  return r;
}

}  // namespace zel::diag
