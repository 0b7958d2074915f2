// Blank lines between definitions and statements: two around top-level definitions, one between
// methods, none after a decorator, not too many anywhere.
#include <string>

#include "python/check.h"

namespace zel::diag::py {

namespace {

struct LineFacts {
  bool top_level_def = false;  // def, async def, class or a decorator
  bool def = false;            // def or async def
  bool decorator = false;
  bool docstring = false;      // starts with a string literal
};

LineFacts facts(const Source& src, const LogicalLine& ll) {
  LineFacts f;
  const std::uint32_t i = first_code(src, ll);
  if (i >= ll.last) return f;
  const bool async_def = src.is(i, "async") && i + 1 < ll.last && src.is(i + 1, "def");
  f.def = src.is(i, "def") || async_def;
  f.decorator = src.is(i, "@");
  f.top_level_def = f.def || f.decorator || src.is(i, "class");
  f.docstring = src.tok(i).kind == Tok::String;
  return f;
}

bool is_one_liner(const Source& src, const LogicalLine& ll) {
  const auto colon = block_colon(src, ll);
  if (!colon) return false;
  for (std::uint32_t k = *colon + 1; k < ll.last; ++k)
    if (is_code(src.tok(k).kind)) return true;
  return false;
}

// Whether the definition that starts at logical line idx, past its decorators, is on one line.
bool defines_one_liner(const Source& src, const std::vector<LogicalLine>& lls, std::size_t idx) {
  while (idx < lls.size() && (!lls[idx].has_code || facts(src, lls[idx]).decorator)) ++idx;
  return idx < lls.size() && facts(src, lls[idx]).top_level_def && is_one_liner(src, lls[idx]);
}

std::string_view first_word(std::string_view s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string_view::npos) return {};
  const auto e = s.find_first_of(" \t(:", b);
  return s.substr(b, e == std::string_view::npos ? std::string_view::npos : e - b);
}

std::string repeat(const std::string& s, std::uint32_t n) {
  std::string out;
  for (std::uint32_t i = 0; i < n; ++i) out += s;
  return out;
}

}  // namespace

void check_blank_lines(const Check& c) {
  const Source& src = c.src;
  const auto& lls = src.logical;
  const std::uint32_t top = 2, method = 1;
  bool have_prev = false;
  LineFacts prev;
  std::uint32_t prev_indent = 0;
  bool prev_unindented_def = false;
  bool prev_one_liner = false;  // the last code line was a definition on one line
  std::uint32_t blank_before = 0;
  for (std::size_t idx = 0; idx < lls.size(); ++idx) {
    const LogicalLine& ll = lls[idx];
    const std::uint32_t blank = ll.blank_lines;
    blank_before = std::max(blank_before, blank);
    const LineFacts f = facts(src, ll);
    const std::uint32_t at = src.tok(ll.first).start;
    // Missing lines go above the comments that sit directly on top of the line.
    auto insert_point = [&] {
      std::size_t p = idx;
      while (p > 0 && lls[p].blank_lines == 0 && !lls[p - 1].has_code) --p;
      return src.lines.line_start(lls[p].start_line);
    };
    auto blank_span = [&](std::uint32_t keep) {
      return safe_edit(src.lines.line_start(ll.start_line - blank), src.lines.line_start(ll.start_line - keep), "");
    };
    const std::uint32_t end = src.tok(ll.first).end;
    if (!have_prev && blank_before < top) {
      // Nothing before the first statement asks for blank lines.
    } else if (prev.decorator) {
      if (blank && c.on(Rule::E304))
        c.report(Rule::E304, at, end, "Blank lines found after function decorator (" + std::to_string(blank) + ")", blank_span(0));
    } else if (blank > top || (ll.indent_level && blank == method + 1)) {
      if (c.on(Rule::E303))
        c.report(Rule::E303, at, end, "Too many blank lines (" + std::to_string(blank) + ")", blank_span(ll.indent_level ? method : top));
    } else if (f.top_level_def && ll.has_code) {
      // One-line definitions may stand in a group without blank lines (stacked overloads, stubs):
      // this one fits on one line, its decorators aside, and so did the definition before it.
      const bool grouped_one_liner = blank_before == 0 && prev_one_liner && prev_indent == ll.indent_level &&
                                     defines_one_liner(src, lls, idx);
      if (grouped_one_liner) {
      } else if (ll.indent_level) {
        if (!(blank_before == method || prev_indent < ll.indent_level || prev.docstring)) {
          std::uint32_t ancestor = ll.indent_level;
          bool nested = false;
          for (std::uint32_t l = ll.start_line; l-- > 0;) {
            const auto text = src.lines.content(l);
            if (text.find_first_not_of(" \t\f") == std::string_view::npos) continue;
            const std::uint32_t level = expand_indent(text);
            if (level >= ancestor) continue;
            ancestor = level;
            const auto w = first_word(text);
            nested = w == "def" || (w == "async" && text.find("def") != std::string_view::npos);
            if (nested || ancestor == 0) break;
          }
          const Rule r = nested ? Rule::E306 : Rule::E301;
          if (c.on(r))
            c.report(r, at, end, nested ? "Expected 1 blank line before a nested definition, found 0" : "Expected 1 blank line, found 0",
                     safe_edit(insert_point(), insert_point(), src.newline));
        }
      } else if (blank_before != top && c.on(Rule::E302)) {
        std::optional<Fix> fix;
        if (blank_before < top) fix = safe_edit(insert_point(), insert_point(), repeat(src.newline, top - blank_before));
        c.report(Rule::E302, at, end, "Expected 2 blank lines, found " + std::to_string(blank_before), fix);
      }
    } else if (ll.has_code && !ll.indent_level && blank_before != top && prev_unindented_def && c.on(Rule::E305)) {
      std::optional<Fix> fix;
      if (blank_before < top) fix = safe_edit(insert_point(), insert_point(), repeat(src.newline, top - blank_before));
      c.report(Rule::E305, at, end, "Expected 2 blank lines after class or function definition, found " + std::to_string(blank_before), fix);
    }
    if (ll.has_code) {
      have_prev = true;
      prev_one_liner = f.top_level_def && !f.decorator && is_one_liner(src, ll);
      prev = f;
      prev_indent = ll.indent_level;
      if (!ll.indent_level) prev_unindented_def = f.top_level_def;
      blank_before = 0;
    }
  }
}

}  // namespace zel::diag::py
