// Comparisons with a better spelling: to None, True and False, negated membership and identity
// tests, and comparisons of types.
#include <string>
#include <vector>

#include "python/check.h"

namespace zel::diag::py {

namespace {

bool is_singleton(std::string_view s) { return s == "None" || s == "True" || s == "False"; }

// "not" is listed so that `not in` is noticed at its first word; a prefix `not` matches as well.
bool is_comparison(const Source& src, std::uint32_t i) {
  const auto s = src.str(i);
  static constexpr std::string_view ops[] = {"==", "!=", "<", ">", "<=", ">=", "in", "is", "not", "<>"};
  for (auto o : ops)
    if (s == o) return true;
  return false;
}

// Whether an operand can end at this token. It tells the `not` of `x not in y`, which follows an
// operand, from the prefix `not` in `and not x`. Keywords do not count, except the three that are
// values.
bool ends_operand(const Source& src, std::uint32_t i) {
  const Token& t = src.tok(i);
  if (t.kind == Tok::Number || t.kind == Tok::String) return true;
  const auto s = src.str(t);
  if (t.kind == Tok::Name) return !is_keyword(s) || is_singleton(s);
  return s == ")" || s == "]" || s == "}";
}

std::string singleton_message(std::string_view singleton, bool eq) {
  if (singleton == "None") return eq ? "Comparison to `None` should be `cond is None`" : "Comparison to `None` should be `cond is not None`";
  const bool t = singleton == "True";
  if (eq) return t ? "Comparison to `True` should be `cond is True` or `if cond:`" : "Comparison to `False` should be `cond is False` or `if not cond:`";
  return t ? "Comparison to `True` should be `cond is not True` or `if not cond:`" : "Comparison to `False` should be `cond is not False` or `if cond:`";
}

// The code tokens of one logical line. Positions given to its methods index `code`, not the token
// stream, so k - 1 and k + 1 are neighbours in code even when other tokens stand between them.
struct LineTokens {
  const Source& src;
  std::vector<std::uint32_t> code;
  std::string_view s(std::size_t k) const { return src.str(code[k]); }
  const Token& t(std::size_t k) const { return src.tok(code[k]); }
  bool adjacent(std::size_t a, std::size_t b) const { return t(a).end == t(b).start; }
};

void singleton_comparisons(const Check& c, const LineTokens& lt) {
  for (std::size_t k = 0; k < lt.code.size(); ++k) {
    const auto op = lt.s(k);
    if (lt.t(k).kind != Tok::Op || (op != "==" && op != "!=")) continue;
    // The right side is tried first, and an operator gets at most one finding. For k == 0, k - 1
    // wraps to a huge value, which the size check below rejects.
    for (std::size_t side : {k + 1, k - 1}) {
      if (side >= lt.code.size() || !is_singleton(lt.s(side))) continue;
      // "x == None.attr" and "f(x) == None(...)" compare something else.
      if (side == k + 1 && side + 1 < lt.code.size() && (lt.s(side + 1) == "." || lt.s(side + 1) == "(")) continue;
      if (side + 1 == k && side > 0 && lt.s(side - 1) == ".") continue;
      const Rule r = lt.s(side) == "None" ? Rule::E711 : Rule::E712;
      if (!c.on(r)) break;
      // Equality and identity can disagree: `1 == True` holds but `1 is True` does not, so the
      // edit is marked Unsafe.
      Fix fix{{TextEdit{lt.t(k).start, lt.t(k).end, op == "==" ? "is" : "is not"}}, Applicability::Unsafe};
      c.report(r, lt.t(side).start, lt.t(side).end, singleton_message(lt.s(side), op == "=="), fix);
      break;
    }
  }
}

// The end of a comparison that starts at k: the index of the first token that leaves it.
std::size_t comparison_end(const LineTokens& lt, std::size_t k, bool& chained) {
  int depth = 0;
  chained = false;
  for (; k < lt.code.size(); ++k) {
    const auto s = lt.s(k);
    if (s == "(" || s == "[" || s == "{") { ++depth; continue; }
    if (s == ")" || s == "]" || s == "}") {
      // A closing bracket that was not opened since k belongs to an enclosing expression, so the
      // comparison ends here.
      if (depth == 0) return k;
      --depth;
      continue;
    }
    if (depth) continue;
    static constexpr std::string_view stops[] = {"and", "or", "if", "else", "for", ",", ":", ";", "=", "async"};
    for (auto st : stops)
      if (s == st) return k;
    // Only operators outside brackets chain: from `b`, the text `b == c` sets the flag while `(b
    // == c)` does not.
    if (is_comparison(lt.src, lt.code[k])) chained = true;
  }
  return k;
}

// Looks for a prefix `not` before a membership or identity test, as in `not x.y in z`. There k is
// 0, the operand runs from 1 to 3 and the operator is at 4.
void negated_tests(const Check& c, const LineTokens& lt) {
  const std::size_t n = lt.code.size();
  for (std::size_t k = 0; k + 3 < n; ++k) {
    if (lt.s(k) != "not" || lt.t(k).kind != Tok::Name) continue;
    // After an operand or `is`, this `not` is part of the operator `not in` or `is not`, which is
    // already the wanted spelling.
    if (k > 0 && (ends_operand(lt.src, lt.code[k - 1]) || lt.s(k - 1) == "is")) continue;
    // A simple operand: adjacent tokens without brackets, such as x, x.y or 'a'.
    auto bracket = [&](std::size_t i) {
      const auto v = lt.s(i);
      return v == "(" || v == "[" || v == "{" || v == ")" || v == "]" || v == "}";
    };
    std::size_t j = k + 1;
    if (bracket(j)) continue;
    while (j + 1 < n && lt.adjacent(j, j + 1) && !bracket(j + 1)) ++j;
    const std::size_t op = j + 1;
    // The operator must come right after the touching tokens. So `not f(x) in y` stops at "(" and
    // `not a + b in c` at "+", and neither is reported.
    if (op >= n || (lt.s(op) != "in" && lt.s(op) != "is") || lt.t(op).kind != Tok::Name) continue;
    // `not x is not y` is already negated twice and is left alone.
    if (op + 1 < n && lt.s(op + 1) == "not") continue;
    const bool in = lt.s(op) == "in";
    const Rule r = in ? Rule::E713 : Rule::E714;
    if (!c.on(r)) continue;
    bool chained = false;
    comparison_end(lt, op + 1, chained);
    std::optional<Fix> fix;
    // In a chain the prefix `not` negates the whole: `not a in b == c` also denies `b == c`,
    // whereas `a not in b == c` would require it. Such a chain is reported without a fix.
    if (!chained)
      fix = Fix{{TextEdit{lt.t(k).start, lt.t(k + 1).start, ""}, TextEdit{lt.t(op).start, lt.t(op).end, in ? "not in" : "is not"}}, Applicability::Safe};
    c.report(r, lt.t(k).start, lt.t(op).end,
             in ? "Test for membership should be `not in`" : "Test for object identity should be `is not`", fix);
  }
}

// Whether tokens [a, b) are one call of the built-in type: type(...).
bool is_type_call(const LineTokens& lt, std::size_t a, std::size_t b) {
  // The shortest call, `type()`, takes three tokens. This test comes first so that the reads at a
  // + 1 and b - 1 stay inside the range.
  if (b < a + 3 || lt.s(a) != "type" || lt.s(a + 1) != "(" || lt.s(b - 1) != ")") return false;
  if (a > 0 && lt.s(a - 1) == ".") return false;
  int depth = 0;
  for (std::size_t k = a + 1; k < b; ++k) {
    const auto s = lt.s(k);
    if (s == "(" || s == "[" || s == "{") ++depth;
    else if (s == ")" || s == "]" || s == "}") {
      // The first bracket has to close at the last token. In `type(a)(b)` the depth is back to 0
      // at the fourth of seven tokens, so the range is not a single call.
      if (--depth == 0 && k + 1 != b) return false;
    }
  }
  return depth == 0;
}

void type_comparisons(const Check& c, const LineTokens& lt) {
  const std::size_t n = lt.code.size();
  // Starting at 1 and stopping before the last token gives the operator a neighbour on both sides.
  for (std::size_t k = 1; k + 1 < n; ++k) {
    if (lt.s(k) != "==" && lt.s(k) != "!=") continue;
    bool hit = false;
    // The right side: type(...) directly after the operator.
    if (lt.s(k + 1) == "type" && k + 2 < n && lt.s(k + 2) == "(") {
      int depth = 0;
      for (std::size_t j = k + 2; j < n; ++j) {
        if (lt.s(j) == "(") ++depth;
        else if (lt.s(j) == ")" && --depth == 0) {
          // With a "." after the call, as in `x == type(y).__name__`, an attribute is compared and
          // not the type. A call that never closes leaves hit false.
          hit = j + 1 >= n || lt.s(j + 1) != ".";
          break;
        }
      }
    }
    // The left side: a type(...) call ending right before it.
    if (!hit && lt.s(k - 1) == ")") {
      int depth = 0;
      // Walks back to the "(" that matches the one before the operator. In `foo(type(a)) == b`
      // that bracket belongs to foo, so the inner call does not count.
      for (std::size_t j = k; j-- > 0;) {
        if (lt.s(j) == ")") ++depth;
        else if (lt.s(j) == "(" && --depth == 0) {
          hit = j > 0 && is_type_call(lt, j - 1, k);
          break;
        }
      }
    }
    if (hit) c.report(Rule::E721, lt.t(k).start, lt.t(k).end, "Do not compare types, for exact checks use `is` / `is not`, for instance checks use `isinstance()`");
  }
}

}  // namespace

void check_comparisons(const Check& c) {
  const Source& src = c.src;
  const bool singletons = c.on(Rule::E711) || c.on(Rule::E712);
  const bool negated = c.on(Rule::E713) || c.on(Rule::E714);
  for (const LogicalLine& ll : src.logical) {
    if (!ll.has_code) continue;
    LineTokens lt{src, {}};
    for (std::uint32_t i = ll.first; i < ll.last; ++i)
      if (is_code(src.tok(i).kind)) lt.code.push_back(i);
    if (singletons) singleton_comparisons(c, lt);
    if (negated) negated_tests(c, lt);
    // type_comparisons does not ask whether its rule is on, so it must be asked here. The other
    // two passes serve two rules each and check again for each finding.
    if (c.on(Rule::E721)) type_comparisons(c, lt);
  }
}

}  // namespace zel::diag::py
