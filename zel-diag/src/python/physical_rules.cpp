// Rules that look at physical lines: indentation characters, trailing white space, the end of the
// file, long lines, redundant backslashes and escape sequences in strings.
#include <string>
#include <vector>

#include "python/check.h"
#include "zel/utf8.h"

namespace zel::diag::py {

namespace {

bool is_trailing_space(char c) { return c == ' ' || c == '\t' || c == '\v'; }
bool is_blank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\v' && c != '\f') return false;
  return true;
}

// For each physical line, whether it starts inside a string token that began on an earlier line.
std::vector<bool> lines_inside_strings(const Source& src) {
  std::vector<bool> in(src.lines.line_count(), false);
  for (const Token& t : src.stream.tokens)
    if (t.kind == Tok::String)
      for (std::uint32_t l = t.line + 1; l <= t.end_line && l < in.size(); ++l) in[l] = true;
  return in;
}

void check_indent_chars(const Check& c, const std::vector<bool>& in_string) {
  const Source& src = c.src;
  char indent_char = 0;
  for (std::uint32_t l = 0; l < src.lines.line_count(); ++l) {
    if (in_string[l]) continue;
    const auto line = src.lines.content(l);
    std::size_t n = 0;
    while (n < line.size() && (line[n] == ' ' || line[n] == '\t')) ++n;
    // Unindented lines and lines of only spaces and tabs neither set nor break the expected
    // indentation character.
    if (n == 0 || n == line.size()) continue;
    const std::uint32_t start = src.lines.line_start(l);
    // The first line to get here decides for the whole file. If it starts with a space, a later
    // line indented by a space and a tab is reported once, from offset 1 to 2 of that line.
    if (!indent_char) indent_char = line[0];
    if (c.on(Rule::E101)) {
      for (std::size_t k = 0; k < n; ++k)
        if (line[k] != indent_char) {
          c.report(Rule::E101, start + k, start + n, "Indentation contains mixed spaces and tabs");
          break;
        }
    }
    if (c.on(Rule::W191) && line.substr(0, n).find('\t') != std::string_view::npos)
      c.report(Rule::W191, start, start + n, "Indentation contains tabs");
  }
}

void check_trailing_whitespace(const Check& c, const std::vector<bool>& in_string) {
  const Source& src = c.src;
  for (std::uint32_t l = 0; l < src.lines.line_count(); ++l) {
    auto line = src.lines.content(l);
    while (!line.empty() && line.back() == '\f') line.remove_suffix(1);
    // Form feeds at the end are off the view by now, so they lie outside both range and fix. In `x
    // = 1` plus two spaces, e falls from 7 to 5, giving W291 on 5 to 7.
    std::size_t e = line.size();
    while (e > 0 && is_trailing_space(line[e - 1])) --e;
    if (e == line.size()) continue;
    const std::uint32_t start = src.lines.line_start(l);
    // When only white space is left before e, the fix clears the line from its start, while the
    // finding still begins at e.
    const bool blank = is_blank(line.substr(0, e));
    const Rule r = blank ? Rule::W293 : Rule::W291;
    if (!c.on(r)) continue;
    // Inside a multi-line string the spaces are part of its value: removing them changes the program.
    const bool in_str = l + 1 < in_string.size() && in_string[l + 1];
    Fix fix = safe_edit(start + (blank ? 0 : e), start + line.size(), "");
    if (in_str) fix.applicability = Applicability::Unsafe;
    c.report(r, start + e, start + line.size(), blank ? "Blank line contains whitespace" : "Trailing whitespace", fix);
  }
}

void check_end_of_file(const Check& c) {
  const Source& src = c.src;
  const auto text = src.text;
  if (text.empty()) return;
  const char last = text.back();
  const auto n = static_cast<std::uint32_t>(text.size());
  if (last != '\n' && last != '\r') {
    if (c.on(Rule::W292)) c.report(Rule::W292, n, n, "No newline at end of file", safe_edit(n, n, src.newline));
    return;
  }
  if (!c.on(Rule::W391)) return;
  // The run of white-space-only lines at the end, when the very last line is empty.
  std::uint32_t l = src.lines.line_count();
  if (!src.lines.content(l - 1).empty()) return;
  while (l > 0 && is_blank(src.lines.content(l - 1))) --l;
  // l is now the number of lines kept. `x\n\n` has two lines, the loop stops at 1, and the fix
  // deletes offsets 2 to 3, leaving `x\n`. A text of blank lines only goes down to 0 and is
  // emptied.
  const std::uint32_t from = l < src.lines.line_count() ? src.lines.line_start(l) : n;
  c.report(Rule::W391, from, n, "Too many newlines at end of file", safe_edit(from, n, ""));
}

void check_line_length(const Check& c) {
  if (!c.on(Rule::E501)) return;
  const Source& src = c.src;
  const std::uint32_t limit = c.settings.max_line_length;
  for (std::uint32_t l = 0; l < src.lines.line_count(); ++l) {
    const auto line = src.lines.content(l);
    if (line.size() <= limit) continue;  // bytes never undercount characters
    const auto width = utf8::char_count(line);
    if (width <= limit) continue;
    // A single long word (a URL, a path), alone or after "#", cannot be wrapped.
    std::vector<std::string_view> chunks;
    std::size_t p = 0;
    // Three chunks are enough to rule the exception out, so splitting stops there.
    while (p < line.size() && chunks.size() < 3) {
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
      const std::size_t b = p;
      while (p < line.size() && line[p] != ' ' && line[p] != '\t') ++p;
      if (p > b) chunks.push_back(line.substr(b, p - b));
    }
    if (chunks.size() == 1 || (chunks.size() == 2 && chunks[0] == "#")) {
      // With a limit of 80, `# ` plus a 100-character word has 2 characters outside the word and
      // is skipped; a word indented by 85 is reported, since the indentation alone passes the
      // limit.
      const auto before = width - utf8::char_count(chunks.back());
      if (before < limit) continue;
    }
    const std::uint32_t start = src.lines.line_start(l);
    const auto from = static_cast<std::uint32_t>(utf8::byte_offset_of_char(line, limit));
    c.report(Rule::E501, start + from, start + static_cast<std::uint32_t>(line.size()),
             "Line too long (" + std::to_string(width) + " > " + std::to_string(limit) + ")");
  }
}

void check_redundant_backslash(const Check& c) {
  if (!c.on(Rule::E502)) return;
  const auto text = c.src.text;
  for (const auto& k : c.src.stream.continuations) {
    // Outside brackets the backslash is what joins the lines, so it must stay.
    if (!k.in_brackets) continue;
    std::uint32_t from = k.offset;
    while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\t')) --from;
    // For `(a, \` the fix also takes the blank at offset 3. A backslash alone on its line keeps
    // its indentation, so only the backslash goes.
    if (from > 0 && (text[from - 1] == '\n' || text[from - 1] == '\r')) from = k.offset;
    c.report(Rule::E502, k.offset, k.offset + 1, "Redundant backslash", safe_edit(from, k.offset + 1, ""));
  }
}

bool is_valid_escape(char e) {
  static constexpr std::string_view valid = "\n\r\\'\"abfnrtv01234567xNuU";
  return valid.find(e) != std::string_view::npos;
}

void check_escapes(const Check& c) {
  if (!c.on(Rule::W605)) return;
  for (const Token& t : c.src.stream.tokens) {
    if (t.kind != Tok::String) continue;
    const auto s = c.src.str(t);
    if (s.find('\\') == std::string_view::npos) continue;
    for_each_escape(s, [&](std::size_t at, char e) {
      if (is_valid_escape(e)) return;
      const std::uint32_t off = t.start + static_cast<std::uint32_t>(at);
      // utf8::next moves i past one whole character, so `\é` is shown and marked in full, not cut
      // after the first byte.
      std::size_t i = at + 1;
      utf8::next(s, i);
      const auto shown = std::string(s.substr(at, i - at));
      // Doubling the backslash keeps the string's value: Python reads the unknown escape `\d` as a
      // backslash and a d, just as it reads `\\d`.
      c.report(Rule::W605, off, t.start + static_cast<std::uint32_t>(i), "Invalid escape sequence: `" + shown + "`",
               safe_edit(off, off, "\\"));
    });
  }
}

}  // namespace

void check_physical_lines(const Check& c) {
  // Computed once for the two checks that need it. Each of those covers a pair of rules and is
  // skipped when both are off; the remaining checks test their own rules.
  const auto in_string = lines_inside_strings(c.src);
  if (c.on(Rule::E101) || c.on(Rule::W191)) check_indent_chars(c, in_string);
  if (c.on(Rule::W291) || c.on(Rule::W293)) check_trailing_whitespace(c, in_string);
  check_end_of_file(c);
  check_line_length(c);
  check_redundant_backslash(c);
  check_escapes(c);
}

}  // namespace zel::diag::py
