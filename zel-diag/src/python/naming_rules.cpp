// Names that read like digits: l, O and I as variables, classes and functions.
#include <string>
#include <vector>

#include "python/check.h"

namespace zel::diag::py {

namespace {

bool ambiguous(std::string_view s) { return s == "l" || s == "O" || s == "I"; }

// A bare `=` fails the length test and the four comparisons are excluded, so `+=` and `//=` pass.
bool is_augmented(std::string_view s) {
  return s.size() >= 2 && s.back() == '=' && s != "==" && s != "!=" && s != "<=" && s != ">=";
}

// One frame per open bracket, above a base frame for the statement itself. `lambdas` counts the
// lambdas at that level whose ':' has not come yet.
struct Frame {
  char open = 0;
  bool params = false;   // a def's parameter list
  bool display = false;  // a tuple or list display, not a call or subscript
  int lambdas = 0;
};

}  // namespace

void check_names(const Check& c) {
  const Source& src = c.src;
  for (const LogicalLine& ll : src.logical) {
    if (!ll.has_code) continue;
    // Indexes into `code` skip the tokens that is_code rejects, so s(k - 1) and s(k + 1) are
    // neighbours in code; past the end, s gives an empty view.
    std::vector<std::uint32_t> code;
    for (std::uint32_t i = ll.first; i < ll.last; ++i)
      if (is_code(src.tok(i).kind)) code.push_back(i);
    const std::size_t n = code.size();
    auto s = [&](std::size_t k) { return k < n ? src.str(code[k]) : std::string_view{}; };
    auto report = [&](Rule r, std::size_t k, const char* what) {
      if (!c.on(r)) return;
      const Token& t = src.tok(code[k]);
      c.report(r, t.start, t.end, std::string("Ambiguous ") + what + " name: `" + std::string(s(k)) + "`");
    };
    // The last top-level '=' ends the assignment targets.
    std::size_t last_eq = n;
    {
      // In `l = x = 1` last_eq becomes 3, making both names targets. The `=` in `f(l=1)` is at
      // depth 1 and a lambda's default comes after the break, so neither counts.
      int depth = 0;
      for (std::size_t k = 0; k < n; ++k) {
        const auto v = s(k);
        if (v == "(" || v == "[" || v == "{") ++depth;
        else if (v == ")" || v == "]" || v == "}") --depth;
        else if (depth == 0 && v == "=") last_eq = k;
        else if (depth == 0 && v == "lambda") break;
      }
    }
    const bool names_statement = s(0) == "global" || s(0) == "nonlocal";
    std::vector<Frame> frames{Frame{0, false, true, 0}};
    bool in_for_target = false;
    int for_depth = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const auto v = s(k);
      const Token& t = src.tok(code[k]);
      if (t.kind == Tok::Op) {
        if (v == "(" || v == "[" || v == "{") {
          Frame f;
          f.open = v[0];
          f.params = v == "(" && k >= 2 && s(k - 2) == "def";
          const auto p = k > 0 ? s(k - 1) : std::string_view{};
          const bool after_operand = k > 0 && (src.tok(code[k - 1]).kind == Tok::Name ? !is_keyword(p) : (p == ")" || p == "]" || p == "}" || src.tok(code[k - 1]).kind == Tok::String));
          // A bracket after an operand is a call or subscript, and brackets nested inside inherit
          // that: the l in `f((l, x))` is read, the one in `(l, x) = pair` is bound.
          f.display = v != "{" && !after_operand && frames.back().display;
          frames.push_back(f);
        } else if ((v == ")" || v == "]" || v == "}") && frames.size() > 1) {
          frames.pop_back();
        } else if (v == ":" && frames.back().lambdas > 0) {
          --frames.back().lambdas;
        }
        continue;
      }
      if (t.kind != Tok::Name) continue;
      if (v == "lambda") {
        ++frames.back().lambdas;
        continue;
      }
      if (v == "for") {
        in_for_target = true;
        // Remembering the level lets only an `in` at the same bracket depth end the targets.
        for_depth = static_cast<int>(frames.size());
        continue;
      }
      if (v == "in" && in_for_target && static_cast<int>(frames.size()) == for_depth) {
        in_for_target = false;
        continue;
      }
      if (!ambiguous(v)) continue;
      const auto prev = k > 0 ? s(k - 1) : std::string_view{};
      const auto next = s(k + 1);
      // In `x.l` the name is an attribute, which these rules leave alone.
      if (prev == ".") continue;
      if (prev == "class") {
        report(Rule::E742, k, "class");
        continue;
      }
      if (prev == "def") {
        report(Rule::E743, k, "function");
        continue;
      }
      const Frame& f = frames.back();
      // `l.x = 1`, `l[0] = 1` and `l()` read l and do not bind it.
      const bool plain_next = next != "." && next != "(" && next != "[";
      // One match is enough. `l: int` is caught as the first token before ':', and `def f(a, l)`
      // by the parameter frame; the keyword in `f(l=1)` meets none of these tests.
      bool variable = false;
      if (prev == "as" || names_statement) variable = true;
      else if (in_for_target && plain_next) variable = true;
      else if (f.lambdas > 0 && (next == "," || next == ":" || next == "=")) variable = true;
      else if (f.params && (prev == "(" || prev == "," || prev == "*" || prev == "**")) variable = true;
      else if (next == ":=" || is_augmented(next)) variable = true;
      else if (k == 0 && next == ":" && frames.size() == 1) variable = true;
      // A tuple or list is a target only left of an assignment's '='; `return True, l` reads l.
      else if (last_eq < n && k < last_eq && f.display && plain_next && frames.size() >= 1 && (next == "=" || next == "," || next == ")" || next == "]")) variable = true;
      if (variable) report(Rule::E741, k, "variable");
    }
  }
}

}  // namespace zel::diag::py
