// Statement layout: imports on their own lines and at the top, one statement per line, no bare
// except, no lambda bound to a name.
#include <string>
#include <vector>

#include "python/check.h"

namespace zel::diag::py {

namespace {

// The result holds token indices, while the rules below mostly work with positions inside this
// vector. The two must not be mixed: `code[k]` turns a position into a token index.
std::vector<std::uint32_t> code_tokens(const Source& src, const LogicalLine& ll) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t i = ll.first; i < ll.last; ++i)
    if (is_code(src.tok(i).kind)) out.push_back(i);
  return out;
}

// Returns the raw characters, so tabs survive when a fix repeats them on a new line.
// `indent_level` holds only the expanded width and could not restore them.
std::string_view indentation(const Source& src, const LogicalLine& ll) {
  const auto line = src.lines.content(ll.start_line);
  return line.substr(0, line.find_first_not_of(" \t\f"));
}

// Top-level tokens spelled `what`, brackets skipped.
std::vector<std::size_t> top_level(const Source& src, const std::vector<std::uint32_t>& code, std::string_view what) {
  // Collects positions in `code`, not token indices. Only operator tokens are compared, so a comma
  // inside a string literal does not count.
  std::vector<std::size_t> out;
  int depth = 0;
  for (std::size_t k = 0; k < code.size(); ++k) {
    const auto s = src.str(code[k]);
    if (src.tok(code[k]).kind != Tok::Op) continue;
    if (s == "(" || s == "[" || s == "{") ++depth;
    else if (s == ")" || s == "]" || s == "}") --depth;
    else if (depth == 0 && s == what) out.push_back(k);
  }
  return out;
}

// Looks only at a statement that opens the logical line with `import`. A `from x import a, b`
// starts with another word and is left alone.
void multiple_imports(const Check& c, const LogicalLine& ll, const std::vector<std::uint32_t>& code) {
  const Source& src = c.src;
  if (code.empty() || !src.is(code[0], "import")) return;
  const auto commas = top_level(src, code, ",");
  const auto semis = top_level(src, code, ";");
  // Commas after the first semicolon belong to a later statement: in `import os; f(1), g(2)` the
  // import has none of its own, so nothing is reported.
  std::size_t stop = semis.empty() ? code.size() : semis[0];
  std::vector<std::size_t> mine;
  for (auto k : commas)
    if (k < stop) mine.push_back(k);
  if (mine.empty()) return;
  const Token& first = src.tok(code[0]);
  const Token& last = src.tok(code[stop - 1]);
  std::optional<Fix> fix;
  // A fix is offered only when the import is the sole statement and sits on one physical line.
  // Otherwise the finding is reported without one, since new lines could not simply replace the
  // text.
  const bool whole_line = semis.empty() && first.line == last.end_line && src.tok(ll.first).start == first.start;
  if (whole_line) {
    const auto indent = std::string(indentation(src, ll));
    std::string out;
    std::uint32_t from = src.tok(code[1]).start;
    // Runs once more than there are commas, because the last name ends at the statement's end. For
    // `import os, sys as s` the pieces are `os` and `sys as s`, giving `import os` and `import sys
    // as s` on separate lines.
    for (std::size_t j = 0; j <= mine.size(); ++j) {
      const std::uint32_t to = j < mine.size() ? src.tok(code[mine[j]]).start : last.end;
      auto alias = src.text.substr(from, to - from);
      while (!alias.empty() && (alias.back() == ' ' || alias.back() == '\t')) alias.remove_suffix(1);
      // The first piece needs no indentation because the edit starts after what is already on the
      // line.
      if (j > 0) out += src.newline + indent;
      out += "import " + std::string(alias);
      if (j < mine.size()) {
        std::size_t next = mine[j] + 1;
        from = next < stop ? src.tok(code[next]).start : to;
      }
    }
    fix = safe_edit(first.start, last.end, out);
  }
  c.report(Rule::E401, first.start, last.end, "Multiple imports on one line", fix);
}

// Needs five characters so that the leading and trailing underscores cannot overlap or stand
// alone. `__all__ = []` and `__version__: str = "1"` pass, but `__all__ += []` does not, because
// `+=` is a token of its own.
bool is_dunder_assignment(const Source& src, const std::vector<std::uint32_t>& code) {
  if (code.size() < 2 || src.tok(code[0]).kind != Tok::Name) return false;
  const auto name = src.str(code[0]);
  if (name.size() < 5 || name.substr(0, 2) != "__" || name.substr(name.size() - 2) != "__") return false;
  return src.is(code[1], "=") || src.is(code[1], ":");
}

void compound_statements(const Check& c, const LogicalLine& ll, const std::vector<std::uint32_t>& code) {
  const Source& src = c.src;
  if (const auto colon = block_colon(src, ll); colon && c.on(Rule::E701)) {
    // A `def` with its body on the header line is exempt from E701, with or without `async`. A
    // colon was found, so the line has at least one code token and `code[0]` exists.
    const bool is_def = src.is(code[0], "def") || (src.is(code[0], "async") && code.size() > 1 && src.is(code[1], "def"));
    bool body_follows = false;
    // Both sides are token indices here. A trailing comment is not in `code`, so `if x:  # note`
    // does not count as having a body.
    for (auto k : code) body_follows |= k > *colon;
    if (body_follows && !is_def) {
      const Token& t = src.tok(*colon);
      c.report(Rule::E701, t.start, t.end, "Multiple statements on one line (colon)");
    }
  }
  for (auto k : top_level(src, code, ";")) {
    const Token& t = src.tok(code[k]);
    // A semicolon with code after it separates statements; the last token on the line is merely
    // superfluous. `x = 1; y = 2;` therefore yields E702 for the first and E703 for the second.
    if (k + 1 < code.size()) {
      if (c.on(Rule::E702)) c.report(Rule::E702, t.start, t.end, "Multiple statements on one line (semicolon)");
    } else if (c.on(Rule::E703)) {
      // The deletion also takes the blanks before the semicolon, so `x = 1 ;` becomes `x = 1` with
      // no trailing whitespace left behind.
      std::uint32_t from = t.start;
      while (from > 0 && (src.text[from - 1] == ' ' || src.text[from - 1] == '\t')) --from;
      c.report(Rule::E703, t.start, t.end, "Statement ends with an unnecessary semicolon", safe_edit(from, t.end, ""));
    }
  }
}

void bare_except(const Check& c, const std::vector<std::uint32_t>& code) {
  const Source& src = c.src;
  // The colon must follow at once: `except ValueError:` has a name in between and passes.
  if (code.size() >= 2 && src.is(code[0], "except") && src.is(code[1], ":")) {
    const Token& t = src.tok(code[0]);
    c.report(Rule::E722, t.start, t.end, "Do not use bare `except`");
  }
}

void lambda_assignment(const Check& c, const LogicalLine& ll, const std::vector<std::uint32_t>& code) {
  const Source& src = c.src;
  // The shortest form that matters, `f = lambda:`, has four tokens.
  if (code.size() < 4 || src.tok(code[0]).kind != Tok::Name || is_keyword(src.str(code[0]))) return;
  // The first top-level `=` binds the name; later ones are the lambda's defaults (x=1).
  const auto eqs = top_level(src, code, "=");
  if (eqs.empty()) return;
  const std::size_t eq = eqs[0];
  // The `=` comes directly after the name, or the name carries an annotation as in `f: T = lambda:
  // 0`. This turns away `self.f = lambda: 0`, whose second token is a dot.
  if (eq != 1 && !src.is(code[1], ":")) return;
  if (eq + 1 >= code.size() || !src.is(code[eq + 1], "lambda")) return;
  // The lambda's own colon: the first top-level ':' after it.
  std::size_t colon = 0;
  // Depth tracking passes over colons in a default value: in `f = lambda x={1: 2}: x` the dict's
  // colon is at depth 1 and the next one is chosen.
  int depth = 0;
  for (std::size_t k = eq + 2; k < code.size() && !colon; ++k) {
    const auto s = src.str(code[k]);
    if (s == "(" || s == "[" || s == "{") ++depth;
    else if (s == ")" || s == "]" || s == "}") --depth;
    else if (s == ":" && depth == 0) colon = k;
  }
  const Token& first = src.tok(code[0]);
  const Token& last = src.tok(code.back());
  std::optional<Fix> fix;
  // Zero stands for "not found"; a real position is at least 3, since the search starts two past
  // the `=`. A lambda with no body is reported without a fix.
  if (colon && colon + 1 < code.size()) {
    const auto name = src.str(code[0]);
    const auto params = eq + 2 < colon ? src.text.substr(src.tok(code[eq + 2]).start, src.tok(code[colon - 1]).end - src.tok(code[eq + 2]).start)
                                       : std::string_view{};
    const auto body = src.text.substr(src.tok(code[colon + 1]).start, last.end - src.tok(code[colon + 1]).start);
    const auto indent = std::string(indentation(src, ll));
    // `f = lambda x, y=1: x + y` becomes `def f(x, y=1):` followed by an indented `return x + y`.
    // Parameters and body are copied as source text, so their spacing is kept.
    fix = Fix{{TextEdit{first.start, last.end,
                    "def " + std::string(name) + "(" + std::string(params) + "):" + src.newline + indent + "    return " + std::string(body)}},
              Applicability::Unsafe};
  }
  c.report(Rule::E731, first.start, last.end, "Do not assign a `lambda` expression, use a `def`", fix);
}

}  // namespace

void check_statements(const Check& c) {
  const Source& src = c.src;
  // Both flags last for the whole buffer and only ever go from false to true. Once
  // `seen_non_import` is set, each later unindented import is reported under E402.
  bool seen_docstring = false, seen_non_import = false;
  for (const LogicalLine& ll : src.logical) {
    if (!ll.has_code) continue;
    const auto code = code_tokens(src, ll);
    if (code.empty()) continue;
    if (c.on(Rule::E401)) multiple_imports(c, ll, code);
    // Indented lines do not touch the import state, so an import inside a function or a `try`
    // block is neither reported under E402 nor ends the import section.
    if (ll.indent_level == 0) {
      const auto head = src.str(code[0]);
      const bool import = src.tok(code[0]).kind == Tok::Name && (head == "import" || head == "from");
      if (import) {
        if (seen_non_import && c.on(Rule::E402))
          c.report(Rule::E402, src.tok(code[0]).start, src.tok(code.back()).end, "Module level import not at top of file");
      } else if (is_dunder_assignment(src, code)) {
      } else if (head == "try" || head == "except" || head == "else" || head == "finally" || head == "with" || head == "if" || head == "elif") {
        // Conditional and guarded imports may sit between the imports.
      } else if (src.tok(code[0]).kind == Tok::String && code.size() == 1) {
        // The first bare string is taken as the docstring and leaves the import section open; a
        // second one counts as ordinary code.
        if (seen_docstring) seen_non_import = true;
        seen_docstring = true;
      } else {
        seen_non_import = true;
      }
    }
    compound_statements(c, ll, code);
    if (c.on(Rule::E722)) bare_except(c, code);
    if (c.on(Rule::E731)) lambda_assignment(c, ll, code);
  }
}

}  // namespace zel::diag::py
