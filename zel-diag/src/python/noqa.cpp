#include "python/noqa.h"

#include <algorithm>

namespace zel::diag::py {

namespace {

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Case-insensitive search for "noqa" right after a '#' and optional white space.
std::size_t find_marker(std::string_view s, std::size_t from) {
  for (std::size_t i = s.find('#', from); i != std::string_view::npos; i = s.find('#', i + 1)) {
    std::size_t j = i + 1;
    while (j < s.size() && (s[j] == ' ' || s[j] == '\t')) ++j;
    if (j + 4 <= s.size() && upper(s[j]) == 'N' && upper(s[j + 1]) == 'O' && upper(s[j + 2]) == 'Q' && upper(s[j + 3]) == 'A')
      return j + 4;
  }
  return std::string_view::npos;
}

}  // namespace

std::optional<NoqaDirective> parse_noqa(std::string_view comment) {
  const std::size_t after = find_marker(comment, 0);
  if (after == std::string_view::npos) return std::nullopt;
  NoqaDirective d;
  std::size_t i = after;
  if (i >= comment.size() || comment[i] != ':') {
    d.all = true;
    return d;
  }
  ++i;
  // Codes: letters then digits, separated by commas or blanks; anything else ends the list.
  while (true) {
    while (i < comment.size() && (comment[i] == ' ' || comment[i] == '\t' || comment[i] == ',')) ++i;
    std::size_t j = i;
    while (j < comment.size() && is_alpha(comment[j])) ++j;
    const std::size_t letters = j - i;
    while (j < comment.size() && is_digit(comment[j])) ++j;
    if (letters == 0 || j == i + letters) break;
    std::string code;
    for (std::size_t k = i; k < j; ++k) code += upper(comment[k]);
    d.codes.push_back(std::move(code));
    i = j;
  }
  // "# noqa:" followed by no code reads as a plain "# noqa".
  if (d.codes.empty()) d.all = true;
  return d;
}

NoqaMap::NoqaMap(const Source& src) : src_(src) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> string_spans;  // multi-line strings: first, last line
  for (const Token& t : src.stream.tokens) {
    if (t.kind == Tok::String && t.end_line > t.line) string_spans.emplace_back(t.line, t.end_line);
    if (t.kind != Tok::Comment) continue;
    auto d = parse_noqa(src.str(t));
    if (!d) continue;
    auto& slot = by_line_[t.line];
    slot.all |= d->all;
    slot.codes.insert(slot.codes.end(), d->codes.begin(), d->codes.end());
  }
  // A comment after a multi-line string covers every line of the string.
  for (const auto& [first, last] : string_spans) {
    auto it = by_line_.find(last);
    if (it == by_line_.end()) continue;
    const NoqaDirective d = it->second;
    for (std::uint32_t l = first; l < last; ++l) {
      auto& slot = by_line_[l];
      slot.all |= d.all;
      slot.codes.insert(slot.codes.end(), d.codes.begin(), d.codes.end());
    }
  }
}

bool NoqaMap::suppressed(const Finding& f) const {
  if (!f.rule || !f.range || by_line_.empty()) return false;
  // An empty range at the very end of the text belongs to the last line.
  std::uint32_t at = f.range->start;
  if (at > 0 && at == src_.text.size()) --at;
  auto it = by_line_.find(src_.lines.line_of(at));
  if (it == by_line_.end()) return false;
  if (it->second.all) return true;
  const auto code = rule_code(*f.rule);
  return std::find(it->second.codes.begin(), it->second.codes.end(), code) != it->second.codes.end();
}

}  // namespace zel::diag::py
