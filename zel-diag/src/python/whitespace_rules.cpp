// White space between the tokens of a statement: brackets, punctuation, operators, keyword
// arguments and keywords.
#include <string>
#include <vector>

#include "python/check.h"

namespace zel::diag::py {

namespace {

// State of one open bracket, or of the statement itself when open is 0. The innermost frame
// decides what a ':', '=' or ',' means: slice, annotation, default or plain assignment.
struct Frame {
  char open = 0;
  bool def_params = false;  // the parameter list of a def
  bool annotated = false;   // the current parameter has an annotation
  // A count, not a flag, because a lambda can sit in another's defaults: in `lambda f=lambda: 0:
  // f` two are pending at the first ':', and each ':' settles one.
  int lambdas = 0;          // lambdas whose ':' is still to come
};

bool is_operator_char(char c) {
  static constexpr std::string_view ops = "-+*/|!<=>%&^";
  return ops.find(c) != std::string_view::npos;
}

// Operators whose surrounding white space E221-E224 measure.
bool is_spacing_operator(std::string_view s) {
  if (s == ":=") return true;
  for (char c : s)
    if (!is_operator_char(c)) return false;
  return !s.empty();
}

// A space missing on either side of these is E225. The operators of is_optional_space_op get E225
// only when one side is spaced and the other is not.
bool is_needed_space_op(std::string_view s) {
  static constexpr std::string_view ops[] = {"**=", "*=", "/=", "//=", "+=", "-=", "!=", "<", ">", "%=", "^=", "&=",
                                             "|=", "==", "<=", ">=", "<<=", ">>=", "=", "->", ":=", "@="};
  for (auto o : ops)
    if (o == s) return true;
  return false;
}

bool is_arithmetic(std::string_view s) { return s == "**" || s == "*" || s == "/" || s == "//" || s == "+" || s == "-" || s == "@"; }
bool is_optional_space_op(std::string_view s) { return is_arithmetic(s) || s == "^" || s == "&" || s == "|" || s == "<<" || s == ">>" || s == "%"; }
// These words can also be ordinary names, but the space before the bracket in `match (x)` or `case
// [a]` is not a call's, so E211 leaves them alone.
bool is_soft_keyword(std::string_view s) { return s == "match" || s == "case" || s == "type" || s == "_"; }
bool is_singleton(std::string_view s) { return s == "None" || s == "True" || s == "False"; }

// Checks one logical line. A position k is an index into code, not into the token list, so k - 1
// and k + 1 are the neighbouring code tokens and need a bounds test before use.
struct LineCheck {
  const Check& c;
  const Source& src;
  std::vector<std::uint32_t> code;  // code tokens of the logical line
  std::vector<Frame> frames{Frame{}};

  std::string_view s(std::size_t k) const { return src.str(code[k]); }
  const Token& t(std::size_t k) const { return src.tok(code[k]); }
  // Compares a's last row with b's first, so a triple-quoted string that ends on b's row still
  // counts as its neighbour.
  bool same_line(std::size_t a, std::size_t b) const { return t(a).end_line == t(b).line; }
  // White space between two neighbouring code tokens on one line.
  std::string_view gap(std::size_t a, std::size_t b) const {
    return src.text.substr(t(a).end, t(b).start - t(a).end);
  }
  bool is_kw(std::size_t k) const { return t(k).kind == Tok::Name && is_keyword(s(k)); }
  // Whether the token before an operator ends an operand, making the operator binary.
  bool ends_operand(std::size_t k) const {
    const Token& p = t(k);
    if (p.kind == Tok::Number || p.kind == Tok::String) return true;
    // `None`, `True` and `False` are operands though they are keywords: the '-' in `None - x` is
    // binary, the one in `return -x` unary.
    if (p.kind == Tok::Name) return !is_keyword(s(k)) || is_singleton(s(k));
    const auto v = s(k);
    return v == ")" || v == "]" || v == "}";
  }

  void run();
  void brackets_and_punctuation(std::size_t k);
  void operator_spacing(std::size_t k);
  void missing_operator_space(std::size_t k);
  void keyword_equals(std::size_t k);
  void keyword_spacing(std::size_t k);
  void after_punctuation(std::size_t k);
  void update_frames(std::size_t k);
};

void LineCheck::brackets_and_punctuation(std::size_t k) {
  const auto v = s(k);
  const std::size_t n = code.size();
  if ((v == "(" || v == "[" || v == "{") && k + 1 < n && same_line(k, k + 1) && t(k + 1).start > t(k).end && c.on(Rule::E201))
    c.report(Rule::E201, t(k).end, t(k + 1).start, "Whitespace after '" + std::string(v) + "'", safe_edit(t(k).end, t(k + 1).start, ""));
  if (k == 0) return;
  // A line break before the token does not count as space, so the checks below leave a bracket or
  // comma that starts a row alone.
  const bool spaced_before = same_line(k - 1, k) && t(k).start > t(k - 1).end;
  if (!spaced_before) return;
  if ((v == ")" || v == "]" || v == "}") && s(k - 1) != "," && c.on(Rule::E202))
    c.report(Rule::E202, t(k - 1).end, t(k).start, "Whitespace before '" + std::string(v) + "'", safe_edit(t(k - 1).end, t(k).start, ""));
  if ((v == "," || v == ";" || v == ":") && c.on(Rule::E203)) {
    // PEP 8 spaces a slice's colon like a binary operator when its bounds are expressions.
    const bool slice = v == ":" && frames.back().open == '[' && frames.back().lambdas == 0;
    // `x[a + 1 : b]` and `x[a :]` pass, since the colon has space, a line break, ']' or ',' after
    // it; `x[a :b]` is lopsided and is reported.
    const bool symmetric = k + 1 < code.size() && (!same_line(k, k + 1) || t(k + 1).start > t(k).end || s(k + 1) == "]" || s(k + 1) == ",");
    if (!(slice && symmetric))
      c.report(Rule::E203, t(k - 1).end, t(k).start, "Whitespace before '" + std::string(v) + "'", safe_edit(t(k - 1).end, t(k).start, ""));
  }
  if ((v == "(" || v == "[") && c.on(Rule::E211)) {
    const auto p = s(k - 1);
    const bool callee = (t(k - 1).kind == Tok::Name && !is_keyword(p) && !is_soft_keyword(p)) || p == ")" || p == "]" || p == "}";
    // In `class A (B)` the token two back is `class`, so the bracket holds bases and is not a
    // call.
    const bool class_base = k >= 2 && s(k - 2) == "class";
    if (callee && !class_base)
      c.report(Rule::E211, t(k - 1).end, t(k).start, "Whitespace before '" + std::string(v) + "'", safe_edit(t(k - 1).end, t(k).start, ""));
  }
}

void LineCheck::operator_spacing(std::size_t k) {
  const std::size_t n = code.size();
  // The gap after a comma, as in `f(a,  *b)`, is after_punctuation's to report; without this test
  // it would be reported twice.
  if (k > 0 && same_line(k - 1, k) && t(k).start > t(k - 1).end && s(k - 1) != ",") {
    const auto g = gap(k - 1, k);
    // A tab anywhere in the gap decides the rule and is reported even at width 1; plain spaces
    // need two or more. `a  + b` has a gap of 2, so E221 replaces bytes 1 to 3 with one space.
    const Rule r = g.find('\t') != std::string_view::npos ? Rule::E223 : Rule::E221;
    if ((r == Rule::E223 || g.size() > 1) && c.on(r))
      c.report(r, t(k - 1).end, t(k).start, r == Rule::E223 ? "Tab before operator" : "Multiple spaces before operator",
               safe_edit(t(k - 1).end, t(k).start, " "));
  }
  if (k + 1 < n && same_line(k, k + 1) && t(k + 1).start > t(k).end) {
    const auto g = gap(k, k + 1);
    const Rule r = g.find('\t') != std::string_view::npos ? Rule::E224 : Rule::E222;
    if ((r == Rule::E224 || g.size() > 1) && c.on(r))
      c.report(r, t(k).end, t(k + 1).start, r == Rule::E224 ? "Tab after operator" : "Multiple spaces after operator",
               safe_edit(t(k).end, t(k + 1).start, " "));
  }
}

void LineCheck::missing_operator_space(std::size_t k) {
  const auto v = s(k);
  const std::size_t n = code.size();
  if (k == 0 || k + 1 >= n) return;
  const Frame& f = frames.back();
  if (v == "=" && (f.open == '(' || f.open == '[' || f.lambdas > 0)) return;  // keyword arguments and defaults
  // A line break counts as space here, so an operator that starts or ends a row lacks nothing on
  // that side.
  const bool before = !same_line(k - 1, k) || t(k).start > t(k - 1).end;
  const bool after = !same_line(k, k + 1) || t(k + 1).start > t(k).end;
  const bool keyword_op = t(k).kind == Tok::Name;
  auto fix = [&](bool both) {
    Fix fx{{}, Applicability::Safe};
    if (!before || both) fx.edits.push_back({t(k).start, t(k).start, " "});
    if (!after || both) fx.edits.push_back({t(k).end, t(k).end, " "});
    return fx;
  };
  if (keyword_op) {
    // The space after a keyword is E275's to report.
    if (!before && c.on(Rule::E225))
      c.report(Rule::E225, t(k).start, t(k).end, "Missing whitespace around operator", safe_edit(t(k).start, t(k).start, " "));
    return;
  }
  if (is_needed_space_op(v)) {
    if ((!before || !after) && c.on(Rule::E225))
      c.report(Rule::E225, t(k).start, t(k).end, "Missing whitespace around operator", fix(false));
    return;
  }
  if (!is_optional_space_op(v)) return;
  const bool unary_capable = v == "-" || v == "+" || v == "*" || v == "**" || v == "@";
  // A '-' after '=', '(' or `return` has no left operand, so it is unary and may stay tight; the
  // same test lets `f(*args)` and `f(**kw)` through.
  if (unary_capable && !ends_operand(k - 1)) return;
  if (v == "/" && (s(k + 1) == "," || s(k + 1) == ")")) return;  // positional-only marker
  // Uneven space is reported even for an optional operator: `a -b` gets E225, while `a-b` goes on
  // to E226.
  if (before != after) {
    if (c.on(Rule::E225)) c.report(Rule::E225, t(k).start, t(k).end, "Missing whitespace around operator", fix(false));
    return;
  }
  if (before || v == "**") return;
  // '%' is tested first because is_arithmetic does not cover it and it would end up as E227. `a*b`
  // gives E226 and `a|b` E227.
  const Rule r = v == "%" ? Rule::E228 : is_arithmetic(v) ? Rule::E226 : Rule::E227;
  const char* what = r == Rule::E228 ? "modulo" : r == Rule::E226 ? "arithmetic" : "bitwise or shift";
  if (c.on(r)) c.report(r, t(k).start, t(k).end, std::string("Missing whitespace around ") + what + " operator", fix(true));
}

void LineCheck::keyword_equals(std::size_t k) {
  const Frame& f = frames.back();
  if (s(k) != "=" || !(f.open == '(' || f.lambdas > 0) || k == 0 || k + 1 >= code.size()) return;
  const bool before = same_line(k - 1, k) && t(k).start > t(k - 1).end;
  const bool after = same_line(k, k + 1) && t(k + 1).start > t(k).end;
  // An annotated default wants the opposite of a keyword argument: `def f(a: int=1)` yields two
  // E252 findings, one for each side, while `f(a = 1)` yields two E251. A lambda's parameters
  // cannot be annotated, so a pending lambda takes the E251 path.
  if (f.def_params && f.annotated && f.lambdas == 0) {
    if (!c.on(Rule::E252)) return;
    if (t(k).start == t(k - 1).end)
      c.report(Rule::E252, t(k).start, t(k).end, "Missing whitespace around parameter equals", safe_edit(t(k).start, t(k).start, " "));
    if (t(k + 1).start == t(k).end)
      c.report(Rule::E252, t(k).start, t(k).end, "Missing whitespace around parameter equals", safe_edit(t(k).end, t(k).end, " "));
    return;
  }
  if (!c.on(Rule::E251)) return;
  if (before)
    c.report(Rule::E251, t(k - 1).end, t(k).start, "Unexpected spaces around keyword / parameter equals", safe_edit(t(k - 1).end, t(k).start, ""));
  if (after)
    c.report(Rule::E251, t(k).end, t(k + 1).start, "Unexpected spaces around keyword / parameter equals", safe_edit(t(k).end, t(k + 1).start, ""));
}

void LineCheck::keyword_spacing(std::size_t k) {
  const auto v = s(k);
  if (!is_keyword(v) || is_singleton(v)) return;
  const std::size_t n = code.size();
  if (k > 0 && same_line(k - 1, k) && t(k).start > t(k - 1).end) {
    const auto g = gap(k - 1, k);
    const Rule r = g.find('\t') != std::string_view::npos ? Rule::E274 : Rule::E272;
    if ((r == Rule::E274 || g.size() > 1) && c.on(r))
      c.report(r, t(k - 1).end, t(k).start, r == Rule::E274 ? "Tab before keyword" : "Multiple spaces before keyword",
               safe_edit(t(k - 1).end, t(k).start, " "));
  }
  if (k + 1 >= n || !same_line(k, k + 1)) return;
  if (t(k + 1).start > t(k).end) {
    const auto g = gap(k, k + 1);
    const Rule r = g.find('\t') != std::string_view::npos ? Rule::E273 : Rule::E271;
    if ((r == Rule::E273 || g.size() > 1) && c.on(r))
      c.report(r, t(k).end, t(k + 1).start, r == Rule::E273 ? "Tab after keyword" : "Multiple spaces after keyword",
               safe_edit(t(k).end, t(k + 1).start, " "));
    return;
  }
  const auto next = s(k + 1);
  // `else:`, `(yield)` and `pass;` need no space after the keyword.
  static constexpr std::string_view closers[] = {":", ")", ",", ";", "]", "}"};
  for (auto cl : closers)
    if (next == cl) return;
  if ((v == "except" && next == "*") || !c.on(Rule::E275)) return;
  c.report(Rule::E275, t(k).start, t(k).end, "Missing whitespace after keyword", safe_edit(t(k).end, t(k).end, " "));
}

void LineCheck::after_punctuation(std::size_t k) {
  const auto v = s(k);
  if (v != "," && v != ";" && v != ":") return;
  if (k + 1 >= code.size() || !same_line(k, k + 1)) return;
  const Frame& f = frames.back();
  const auto next = s(k + 1);
  if (t(k + 1).start == t(k).end) {
    if (v == "," && (next == ")" || next == "]")) return;
    if (v == ":" && f.open == '[' && f.lambdas == 0) return;  // slice
    if (c.on(Rule::E231))
      c.report(Rule::E231, t(k).start, t(k).end, "Missing whitespace after '" + std::string(v) + "'", safe_edit(t(k).end, t(k).end, " "));
    return;
  }
  const auto g = gap(k, k + 1);
  const bool tab = g.find('\t') != std::string_view::npos;
  // A gap with a tab never falls through to E241, even when E242 is off.
  if (tab && c.on(Rule::E242))
    c.report(Rule::E242, t(k).end, t(k + 1).start, "Tab after '" + std::string(v) + "'", safe_edit(t(k).end, t(k + 1).start, " "));
  else if (!tab && g.size() > 1 && c.on(Rule::E241))
    c.report(Rule::E241, t(k).end, t(k + 1).start, "Multiple spaces after '" + std::string(v) + "'", safe_edit(t(k).end, t(k + 1).start, " "));
}

// Runs after the checks on token k, so an opening bracket is judged in the frame around it and a
// closing one in its own.
void LineCheck::update_frames(std::size_t k) {
  const auto v = s(k);
  if (t(k).kind == Tok::Name) {
    if (v == "lambda") ++frames.back().lambdas;
    return;
  }
  if (v == "(" || v == "[" || v == "{") {
    Frame f;
    f.open = v[0];
    // The token two back is `def`, with the function's name between them; a depth of 1 means no
    // bracket is open yet.
    f.def_params = v == "(" && k >= 2 && s(k - 2) == "def" && frames.size() == 1;
    frames.push_back(f);
  } else if ((v == ")" || v == "]" || v == "}") && frames.size() > 1) {
    // The bottom frame is never popped, even on a stray closer, so frames.back() stays valid.
    frames.pop_back();
  } else if (v == ":") {
    Frame& f = frames.back();
    if (f.lambdas > 0) --f.lambdas;
    else if (f.def_params) f.annotated = true;
  } else if (v == "," && frames.back().def_params) {
    // Ends one parameter and its annotation. The comma in `a: dict[str, int] = {}` belongs to the
    // '[' frame and leaves the flag set.
    frames.back().annotated = false;
  }
}

void LineCheck::run() {
  const bool decorator = !code.empty() && s(0) == "@";
  if (decorator && code.size() > 1 && same_line(0, 1) && t(1).start > t(0).end && c.on(Rule::E204))
    c.report(Rule::E204, t(0).end, t(1).start, "Whitespace after decorator '@'", safe_edit(t(0).end, t(1).start, ""));
  for (std::size_t k = 0; k < code.size(); ++k) {
    const Tok kind = t(k).kind;
    const auto v = s(k);
    // A ':' closes its lambda before the spacing after it is judged.
    const bool lambda_colon = v == ":" && kind == Tok::Op && frames.back().lambdas > 0;
    if (kind == Tok::Op) {
      brackets_and_punctuation(k);
      if (is_spacing_operator(v)) operator_spacing(k);
      if (!(decorator && k == 0)) missing_operator_space(k);
      keyword_equals(k);
    } else if (kind == Tok::Name) {
      keyword_spacing(k);
      // On the left, keyword_spacing sees only a gap that exists; `1or x` has none, so the word
      // operators get that check here.
      if ((v == "and" || v == "or" || v == "in" || v == "is") && k > 0 && same_line(k - 1, k) && t(k).start == t(k - 1).end)
        missing_operator_space(k);
    }
    if (lambda_colon) {
      // The colon is settled here, and the continue skips update_frames, which would take it for
      // another lambda's colon or for an annotation.
      --frames.back().lambdas;
      after_punctuation(k);
      continue;
    }
    if (kind == Tok::Op) after_punctuation(k);
    update_frames(k);
  }
}

}  // namespace

// Each logical line gets its own LineCheck, so brackets and lambdas left open in one never affect
// the next.
void check_whitespace(const Check& c) {
  const Source& src = c.src;
  for (const LogicalLine& ll : src.logical) {
    if (!ll.has_code) continue;
    LineCheck lc{c, src, {}, {Frame{}}};
    for (std::uint32_t i = ll.first; i < ll.last; ++i)
      if (is_code(src.tok(i).kind)) lc.code.push_back(i);
    lc.run();
  }
}

}  // namespace zel::diag::py
