// Indentation of logical lines against the previous statement: multiples of four, expected and
// unexpected indents, over-indentation. Comment lines get their own codes.
#include "python/check.h"

namespace zel::diag::py {

namespace {

// The statement's last code token, which is ':' when it opens a block.
bool ends_with_colon(const Source& src, const LogicalLine& ll) {
  for (std::uint32_t i = ll.last; i-- > ll.first;) {
    const Tok k = src.tok(i).kind;
    if (is_code(k)) return src.is(i, ":");
  }
  return false;
}

}  // namespace

void check_indentation(const Check& c) {
  const Source& src = c.src;
  const std::uint32_t indent_size = 4;
  char indent_char = 0;
  std::uint32_t prev_level = 0;
  bool prev_opens_block = false;
  for (const LogicalLine& ll : src.logical) {
    const Token& first = src.tok(ll.first);
    const auto line = src.lines.content(ll.start_line);
    if (!indent_char && !line.empty() && (line[0] == ' ' || line[0] == '\t') && ll.has_code) indent_char = line[0];
    const std::uint32_t level = ll.indent_level;
    const std::uint32_t ls = src.lines.line_start(ll.start_line);
    const bool code = ll.has_code;
    auto at = [&](Rule r, std::string msg) {
      if (!c.on(r)) return;
      // The finding covers the indentation; an unindented line gets its first character.
      const std::uint32_t end = first.start > ls ? first.start : first.start + 1;
      c.report(r, ls, end, std::move(msg));
    };
    if (level % indent_size)
      at(code ? Rule::E111 : Rule::E114, code ? "Indentation is not a multiple of 4" : "Indentation is not a multiple of 4 (comment)");
    if (prev_opens_block && level <= prev_level)
      at(code ? Rule::E112 : Rule::E115, code ? "Expected an indented block" : "Expected an indented block (comment)");
    else if (!prev_opens_block && level > prev_level)
      at(code ? Rule::E113 : Rule::E116, code ? "Unexpected indentation" : "Unexpected indentation (comment)");
    if (prev_opens_block) {
      const std::uint32_t expected = indent_char == '\t' ? 8 : 4;
      if (level > prev_level + expected) at(Rule::E117, "Over-indented");
    }
    if (code) {
      prev_level = level;
      prev_opens_block = ends_with_colon(src, ll);
    }
  }
}

}  // namespace zel::diag::py
