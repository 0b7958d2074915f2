#include "zel/diag/fixes.h"
#include "zel/diag/tools.h"
#include "zel/utf8.h"

namespace zel::diag {

namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }

constexpr std::string_view kFixitPrefix = "fix-it:\"<stdin>\":{";

enum class Level { None, Error, Warning, Note };

// A diagnostic header "file:line:col: level: ..." and its level; None for every other line.
Level header_level(std::string_view line) {
  struct Marker {
    std::string_view text;
    Level level;
  };
  static constexpr Marker kMarkers[] = {{": error: ", Level::Error},       {": warning: ", Level::Warning},
                                        {": fatal error: ", Level::Error}, {": note: ", Level::Note},
                                        {": remark: ", Level::Note}};
  std::size_t best = std::string_view::npos;
  Level level = Level::None;
  for (const auto& m : kMarkers) {
    const std::size_t at = line.find(m.text);
    if (at < best) best = at, level = m.level;
  }
  if (best == std::string_view::npos) return Level::None;
  // The part before the level must end in ":line:col", which source echo lines rarely do.
  const std::string_view head = line.substr(0, best);
  const std::size_t c2 = head.rfind(':');
  if (c2 == std::string_view::npos || c2 == 0) return Level::None;
  const std::size_t c1 = head.rfind(':', c2 - 1);
  if (c1 == std::string_view::npos) return Level::None;
  for (std::string_view num : {head.substr(c1 + 1, c2 - c1 - 1), head.substr(c2 + 1)}) {
    if (num.empty()) return Level::None;
    for (char c : num)
      if (c < '0' || c > '9') return Level::None;
  }
  return level;
}

// The warnings whose own fix-its only add what the compiler reads the same way: braces around a
// subobject's initializers, a comment for the tokens after #endif, a last newline, `override`, a
// stray semicolon taken away. Others change what the program does: a format specifier prints
// another value, a replacement for a deprecated call calls another function.
bool fixits_keep_meaning(std::string_view warning) {
  static constexpr std::string_view kFlags[] = {"[-Wmissing-braces]",  "[-Wextra-tokens]",   "[-Wnewline-eof]",
                                                "[-Winconsistent-missing-override]", "[-Wsuggest-override]",
                                                "[-Wextra-semi]",      "[-Wextra-semi-stmt]", "[-Wempty-init-stmt]"};
  for (std::string_view flag : kFlags)
    if (warning.ends_with(flag)) return true;
  return false;
}

bool from_macro_expansion(std::string_view note) {
  return note.find(": note: expanded from macro ") != std::string_view::npos ||
         note.find(": note: expanded from here") != std::string_view::npos;
}

std::optional<TextEdit> read_fixit(std::string_view line, std::string_view text) {
  const std::string_view rest = line.substr(kFixitPrefix.size());
  const std::size_t close = rest.find("}:\"");
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view range = rest.substr(0, close);
  const std::string_view quoted = rest.substr(close + 3);
  if (quoted.empty() || line.back() != '"') return std::nullopt;
  const std::string_view replacement = quoted.substr(0, quoted.size() - 1);
  const std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const auto from = parse_line_col(range.substr(0, dash));
  const auto to = parse_line_col(range.substr(dash + 1));
  if (!from || !to) return std::nullopt;
  const auto l1 = line_start_offset(text, from->first);
  const auto l2 = line_start_offset(text, to->first);
  if (!l1 || !l2) return std::nullopt;
  const std::size_t start = *l1 + (from->second == 0 ? 0 : from->second - 1);
  const std::size_t end = *l2 + (to->second == 0 ? 0 : to->second - 1);
  return TextEdit{start, end, unescape_clang_fixit(replacement)};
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

// Only a warning's own fix-its are applied, of the warnings whose fix-its keep the meaning: an error
// makes clang's view of the rest unreliable (its recovery guesses), a note's fix-its are
// alternatives to each other, and a warning raised inside a macro expansion would have its fix
// written into the macro or repeated at every use.
ParsedFixes parse_clang_fixits(std::string_view err, std::string_view text) {
  ParsedFixes r;
  std::vector<TextEdit> group;  // the fix-its of the warning being read
  bool group_kept = false;
  Level owner = Level::None;
  auto close_group = [&]() {
    if (group_kept && !group.empty()) {
      for (TextEdit& e : group) r.edits.push_back(std::move(e));
      ++r.found;
    }
    group.clear();
    group_kept = false;
  };
  for (std::string_view line : tool_lines(err)) {
    if (!line.starts_with(kFixitPrefix)) {
      const Level level = header_level(line);
      if (level == Level::Error) return {};
      if (level == Level::Warning) {
        close_group();
        group_kept = fixits_keep_meaning(line);
      } else if (level == Level::Note && from_macro_expansion(line)) {
        group_kept = false;
      }
      if (level != Level::None) owner = level;
      continue;
    }
    if (owner != Level::Warning) continue;
    if (auto e = read_fixit(line, text)) group.push_back(std::move(*e));
  }
  close_group();
  return r;
}

}  // namespace zel::diag
