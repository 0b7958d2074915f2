/*
 * Prepares a buffer for the style rules by grouping its tokens into logical lines, and answers
 * questions about those lines. Construction goes from physical lines to tokens to logical lines,
 * each step reading the one before. A logical line is a half-open range of token indices, and the
 * header and first-code helpers walk that range instead of scanning text again.
 */
#include "python/source.h"

namespace zel::diag::py {

namespace {

// Only the first terminator decides, so a buffer with mixed endings follows its first line:
// "a\r\nb\n" gives "\r\n", and a lone "\r" gives "\r".
std::string first_newline(std::string_view text) {
  const auto p = text.find_first_of("\r\n");
  if (p == std::string_view::npos || text[p] == '\n') return "\n";
  return p + 1 < text.size() && text[p + 1] == '\n' ? "\r\n" : "\r";
}

std::vector<LogicalLine> build_logical_lines(const Source& src) {
  std::vector<LogicalLine> out;
  const auto& toks = src.stream.tokens;
  std::uint32_t blank = 0;
  bool open = false;
  LogicalLine cur;
  int depth = 0;
  for (std::uint32_t i = 0; i < toks.size(); ++i) {
    const Token& t = toks[i];
    // These tokens neither open a line nor count as blank, so `first` lands on the first real
    // token after the indentation.
    if (t.kind == Tok::Indent || t.kind == Tok::Dedent || t.kind == Tok::EndMarker) continue;
    if (!open) {
      if (t.kind == Tok::Nl) {
        ++blank;
        continue;
      }
      open = true;
      cur = LogicalLine{};
      cur.first = i;
      cur.start_line = t.line;
      cur.indent_level = expand_indent(src.lines.content(t.line));
      // Blank lines belong to whatever line comes next, comments included. With two blank lines, a
      // comment and then a def, the comment gets 2 and the def gets 0.
      cur.blank_lines = blank;
      blank = 0;
    }
    if (t.kind == Tok::Op) {
      const char c = src.text[t.start];
      if (c == '(' || c == '[' || c == '{') ++depth;
      else if ((c == ')' || c == ']' || c == '}') && depth > 0) --depth;
    }
    if (is_code(t.kind)) cur.has_code = true;
    // Inside brackets an Nl is just a wrapped line and the statement goes on. At depth 0 it ends a
    // comment standing on its own line.
    if (t.kind == Tok::Newline || (t.kind == Tok::Nl && depth == 0)) {
      cur.last = i + 1;
      cur.end_line = t.line;
      out.push_back(cur);
      open = false;
      depth = 0;
    }
  }
  // Reached when the buffer ends in a comment with no line terminator. The range then also takes
  // in the closing Dedent and EndMarker tokens, so readers filter by kind.
  if (open) {
    cur.last = static_cast<std::uint32_t>(toks.size());
    cur.end_line = src.lines.line_count() - 1;
    out.push_back(cur);
  }
  return out;
}

}  // namespace

// `lines` is declared before `stream`, so it is ready when tokenize reads it. `text` is a view, so
// the caller's buffer must outlive this object.
Source::Source(std::string_view t) : text(t), lines(t), stream(tokenize(t, lines)), newline(first_newline(t)) {
  logical = build_logical_lines(*this);
}

bool Source::is(std::uint32_t i, std::string_view spelled) const {
  const Token& t = stream.tokens[i];
  return (t.kind == Tok::Op || t.kind == Tok::Name) && str(t) == spelled;
}

}  // namespace zel::diag::py

namespace zel::diag::py {

std::uint32_t first_code(const Source& src, const LogicalLine& ll) {
  for (std::uint32_t i = ll.first; i < ll.last; ++i)
    if (is_code(src.tok(i).kind)) return i;
  return ll.last;
}

// Returns a token index, not a text offset. The header's colon is the first one outside brackets
// that no lambda claims: in `while lambda: 0: pass` the first colon uses up the lambda and the
// second is returned.
std::optional<std::uint32_t> block_colon(const Source& src, const LogicalLine& ll) {
  std::uint32_t i = first_code(src, ll);
  if (i >= ll.last) return std::nullopt;
  if (src.is(i, "async")) ++i;
  if (i >= ll.last) return std::nullopt;
  static constexpr std::string_view heads[] = {"if", "elif", "else", "for", "while", "try", "except", "finally",
                                               "with", "def", "class", "match", "case"};
  const auto word = src.str(i);
  bool compound = false;
  for (auto h : heads) compound |= src.tok(i).kind == Tok::Name && word == h;
  if (!compound) return std::nullopt;
  const bool soft = word == "match" || word == "case";
  if (soft && i + 1 < ll.last) {
    // "match = 1", "match.x" and "match(x)" with no colon are ordinary statements.
    const auto next = src.str(i + 1);
    if (next == "=" || next == "." || next == ":" || next == ",") return std::nullopt;
  }
  int depth = 0, lambdas = 0;
  for (std::uint32_t k = i; k < ll.last; ++k) {
    const Token& t = src.tok(k);
    if (t.kind == Tok::Name && src.str(t) == "lambda" && depth == 0) ++lambdas;
    if (t.kind != Tok::Op) continue;
    const char c = src.text[t.start];
    // Longer operators are passed over, so the `:=` in `if x := f():` is not taken for the
    // header's colon.
    if (t.end - t.start != 1) continue;
    if (c == '(' || c == '[' || c == '{') ++depth;
    else if (c == ')' || c == ']' || c == '}') --depth;
    else if (c == ':' && depth == 0) {
      if (lambdas > 0) --lambdas;
      else return k;
    }
  }
  return std::nullopt;
}

}  // namespace zel::diag::py
