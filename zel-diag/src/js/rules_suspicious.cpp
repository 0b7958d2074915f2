// The suspicious rules on expressions and operators: code that is likely a mistake.
#include <cmath>
#include <cstdlib>
#include <string>

#include "js/ast_util.h"
#include "js/jsx_util.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {

// Both are declared outside the unnamed namespace on purpose. Inside it they would have internal
// linkage and couldn't refer to definitions in other source files.
void add_suspicious_binding_rules(std::vector<RuleSpec>& out);
void add_suspicious_statement_rules(std::vector<RuleSpec>& out);

namespace {


// Includes the ordering operators, so no_compare_neg_zero and no_self_compare also cover `x < -0`
// and `a >= a`.
bool is_comparison(std::string_view op) {
  return op == "==" || op == "===" || op == "!=" || op == "!==" || op == "<" || op == ">" || op == "<=" ||
         op == ">=";
}

bool is_neg_zero(Node n) {
  n = unparen(n);
  if (!n.is("unary_expression") || operator_of(n) != "-") return false;
  Node arg = unparen(n.field("argument"));
  // Matches by spelling, so `-0`, `(-0)` and `-(0.0)` count, while forms such as `-0x0` do not.
  return arg.is("number") && (arg.text() == "0" || arg.text() == "0.0");
}

void no_compare_neg_zero(Node n, RuleContext& ctx) {
  std::string_view op = operator_of(n);
  if (!is_comparison(op)) return;
  for (Node side : {n.field("left"), n.field("right")}) {
    if (!is_neg_zero(side)) continue;
    // JavaScript comparisons treat 0 and -0 as equal, so the replacement can't change the result.
    // The whole operand is replaced, parentheses included. The loop ends after the first match, so
    // `-0 === -0` gets a single report.
    ctx.report(n, "Do not use the " + std::string(op) + " operator to compare against -0.")
        .safe_fix("Replace -0 with 0", {replace(side, "0")});
    return;
  }
}

void no_double_equals(Node n, RuleContext& ctx) {
  std::string_view op = operator_of(n);
  if (op != "==" && op != "!=") return;
  // Comparing with null on purpose also matches undefined.
  if (unparen(n.field("left")).is("null") || unparen(n.field("right")).is("null")) return;
  // The report points at the operator token, or at the whole comparison if the tree has no such
  // field.
  Node tok = n.field("operator");
  ctx.report(tok ? tok : n, std::string("Use ") + (op == "==" ? "===" : "!==") + " instead of " + std::string(op) + ".");
}

void no_self_compare(Node n, RuleContext& ctx) {
  if (!is_comparison(operator_of(n))) return;
  Node l = n.field("left"), r = n.field("right");
  if (!l || !r) return;
  // Both sides are unwrapped and compared by their tokens, so `(a.b) === a.b` is reported as well.
  if (token_text(unparen(l)) == token_text(unparen(r))) ctx.report(n, "Comparing to itself is potentially pointless.");
}

void no_unsafe_negation(Node n, RuleContext& ctx) {
  std::string_view op = operator_of(n);
  if (op != "in" && op != "instanceof") return;
  Node l = n.field("left");
  // The left side is deliberately not unwrapped: `!a in b` negates a first and is reported, while
  // `(!a) in b` shows the order was intended and passes.
  if (l.is("unary_expression") && operator_of(l) == "!")
    ctx.report(n, "The negation operator is used unsafely on the left side of this binary expression.");
}

void use_is_array(Node n, RuleContext& ctx) {
  if (operator_of(n) != "instanceof") return;
  Node r = unparen(n.field("right"));
  // The name is checked through the semantic model and not by its text alone, so that an `Array`
  // declared in the file isn't mistaken for the built-in.
  if (r.is("identifier") && ctx.semantic().is_global(r, "Array"))
    ctx.report(n, "Use Array.isArray() instead of instanceof Array.");
}

bool is_valid_type_name(std::string_view s) {
  return s == "undefined" || s == "object" || s == "boolean" || s == "number" || s == "string" ||
         s == "function" || s == "symbol" || s == "bigint";
}

// Finds the `typeof` operand on either side and checks the other one. A known string must be a
// name typeof can return, another literal or undefined is reported, and an operand such as a
// variable or call is left alone because its value isn't known.
void use_valid_typeof(Node n, RuleContext& ctx) {
  std::string_view op = operator_of(n);
  if (op != "==" && op != "===" && op != "!=" && op != "!==") return;
  Node l = unparen(n.field("left")), r = unparen(n.field("right"));
  auto is_typeof = [](Node x) { return x.is("unary_expression") && operator_of(x) == "typeof"; };
  Node other;
  if (is_typeof(l)) other = r;
  else if (is_typeof(r)) other = l;
  else return;
  // `typeof a === typeof b` compares two valid type names.
  if (is_typeof(other)) return;
  std::optional<std::string> value = string_value(other);
  if (!value && other.is("template_string") && !other.child_of_kind("template_substitution")) {
    std::string_view t = other.text();
    // Cuts off the two backticks: a template holding `string` is 8 characters long, and substr(1,
    // 6) gives `string`. The size test keeps the subtraction from wrapping around on shorter text.
    value = std::string(t.size() >= 2 ? t.substr(1, t.size() - 2) : t);
  }
  if (value) {
    if (!is_valid_type_name(*value))
      ctx.report(other, "Invalid typeof comparison value: \"" + *value + "\" is not a valid type name.");
    return;
  }
  // Undefined may appear as an identifier or as a node kind of its own, so both are tested. typeof
  // returns a string, so comparing it with the value undefined and not the string "undefined"
  // can't match under `===`.
  const bool undefined_id = other.is("identifier") && other.text() == "undefined";
  if (undefined_id || (is_literal(other) && !other.is("template_string")) || other.is("undefined"))
    ctx.report(other, "Invalid typeof comparison value: this expression is not a string literal.");
}

void no_sparse_array(Node n, RuleContext& ctx) {
  // A hole is a comma right after '[' or another comma.
  bool after_separator = false;
  for (Node c = n.first_child(); c; c = c.next_sibling()) {
    // Comments between elements are skipped without touching the flag; otherwise a comment between
    // two commas would hide the hole.
    if (c.extra()) continue;
    if (!c.named() && (c.text() == "[" || c.text() == ",")) {
      // In `[1,,2]` the second comma finds the flag set and is reported, as is the first comma of
      // `[,1]`. The trailing comma of `[1,]` is not, because the element before it cleared the
      // flag.
      if (c.text() == "," && after_separator) {
        ctx.report(n, "This array contains an empty slot.");
        return;
      }
      after_separator = true;
    } else {
      after_separator = false;
    }
  }
}

void no_assign_in_expressions(Node n, RuleContext& ctx) {
  // Looks at where the assignment sits once its parentheses are ignored. A statement of its own,
  // as in `(a = 1);`, is accepted.
  Node outer = outer_paren(n);
  Node p = outer.parent();
  // Sequences pass the question to where the sequence sits.
  while (p.is("sequence_expression")) {
    outer = outer_paren(p);
    p = outer.parent();
  }
  if (p.is("expression_statement")) return;
  // A loop's condition isn't among the accepted fields, so `for (; a = b; )` is reported while
  // `for (i = 0, j = 0; ...; i += 1)` passes.
  if (p.is("for_statement") && (outer.field_name() == "initializer" || outer.field_name() == "increment")) return;
  ctx.report(n, "The assignment should not be in an expression.");
}

void no_async_promise_executor(Node n, RuleContext& ctx) {
  Node ctor = unparen(n.field("constructor"));
  if (!ctor.is("identifier") || ctor.text() != "Promise") return;
  auto args = call_arguments(n);
  if (args.empty()) return;
  Node fn = unparen(args[0]);
  // Only a function written directly as the first argument is examined; an executor passed by name
  // isn't followed to its declaration.
  if ((fn.is("arrow_function") || fn.is("function_expression") || fn.is("function")) && fn.has_child_token("async"))
    ctx.report(fn, "Promise executor functions should not be `async`.");
}

void no_prototype_builtins(Node n, RuleContext& ctx) {
  Node f = callee(n);
  std::string_view prop;
  if (f.is("member_expression")) {
    prop = member_property(f);
  } else if (f.is("subscript_expression")) {
    // prop is a view, and `v` is gone once this statement ends. Mapping to string literals, which
    // live as long as the program, keeps prop valid for the message below.
    if (auto v = string_value(unparen(f.field("index")))) prop = *v == "hasOwnProperty" ? "hasOwnProperty"
                                                               : *v == "isPrototypeOf" ? "isPrototypeOf"
                                                               : *v == "propertyIsEnumerable" ? "propertyIsEnumerable"
                                                                                              : "";
  } else {
    return;
  }
  // The member form puts any property name into prop, so the filter is needed here. It also drops
  // the empty string left by other or non-constant subscripts.
  if (prop != "hasOwnProperty" && prop != "isPrototypeOf" && prop != "propertyIsEnumerable") return;
  ctx.report(f, "Do not access Object.prototype method '" + std::string(prop) + "' from target object.");
}

// Shared by the two rules below, which differ only in the name. The rule visits every identifier,
// and the semantic check leaves out local names that happen to be spelled the same.
void no_global_is(Node n, RuleContext& ctx, std::string_view name) {
  if (!ctx.semantic().is_global(n, name)) return;
  ctx.report(n, std::string(name) + " is unsafe. It attempts a type coercion. Use Number." + std::string(name) +
                    " instead.");
}
void no_global_is_finite(Node n, RuleContext& ctx) { no_global_is(n, ctx, "isFinite"); }
void no_global_is_nan(Node n, RuleContext& ctx) { no_global_is(n, ctx, "isNaN"); }

void no_extra_non_null_assertion(Node n, RuleContext& ctx) {
  Node inner = n.named_child(0);
  // `inner` itself must be an assertion, so `a!!` counts as doubled but `(a!)!` doesn't.
  const bool doubled = unparen(inner).is("non_null_expression") && inner.is("non_null_expression");
  Node p = n.parent();
  // `a!?.b` and `a!?.()`: the optional chain already allows null.
  const bool before_chain = (p.is("member_expression") && p.field("object") == n && p.field("optional_chain")) ||
                            (p.is("call_expression") && p.field("function") == n && p.has_child_token("?."));
  if (!doubled && !before_chain) return;
  // The assertion's own `!` is the last character of its node. In `a!!!` the two outer assertions
  // are both reported, and each removes its own character, so their edits don't overlap.
  const std::uint32_t bang = n.end() - 1;
  if (ctx.text().substr(bang, 1) != "!") return;
  // Before ?. the assertion decides the chain's type: without it the result may be undefined.
  ctx.report(n, "Forbidden extra non-null assertion.")
      .fix(doubled ? Applicability::Safe : Applicability::Unsafe, "Remove extra non-null assertion.",
           {remove_range(bang, bang + 1)});
}

void no_misrefactored_shorthand_assign(Node n, RuleContext& ctx) {
  std::string_view op = operator_of(n);
  if (op.size() < 2 || op.back() != '=') return;
  // Dropping the final `=` gives the binary operator to look for: `+=` gives `+` and `>>>=` gives
  // `>>>`.
  std::string_view bin_op = op.substr(0, op.size() - 1);
  Node right = unparen(n.field("right"));
  if (!right.is("binary_expression") || operator_of(right) != bin_op) return;
  const std::string left = token_text(n.field("left"));
  const bool commutative = bin_op == "+" || bin_op == "*" || bin_op == "&" || bin_op == "|" || bin_op == "^";
  // `a -= a - b` is reported, but `a -= b - a` isn't, because the right operand is compared only
  // for the operators listed as commutative.
  if (token_text(unparen(right.field("left"))) == left ||
      (commutative && token_text(unparen(right.field("right"))) == left))
    ctx.report(n, "Variable is read again on the right side of this compound assignment.");
}

struct Constant {
  const char* name;
  double value;
};
// The names are properties of `Math` and are pasted into the message, so they must be spelled
// exactly as JavaScript has them.
constexpr Constant kConstants[] = {
    {"E", 2.718281828459045},      {"LN10", 2.302585092994046}, {"LN2", 0.6931471805599453},
    {"LOG10E", 0.4342944819032518}, {"LOG2E", 1.4426950408889634}, {"PI", 3.141592653589793},
    {"SQRT1_2", 0.7071067811865476}, {"SQRT2", 1.4142135623730951},
};

// Compares a decimal literal with each constant cut or rounded to the same number of decimals. For
// `3.1416` there are 4 decimals: pi truncates to 3.1415 and rounds to 3.1416, and the second
// matches.
void no_approximative_numeric_constant(Node n, RuleContext& ctx) {
  std::string digits;
  for (char c : n.text())
    if (c != '_') digits += c;
  const auto dot = digits.find('.');
  if (dot == std::string::npos) return;
  // Anything but digits and a dot ends the check, which leaves out exponents. Separators were
  // removed above, so `3.141_59` is still compared.
  for (char c : digits)
    if (!((c >= '0' && c <= '9') || c == '.')) return;
  const std::size_t decimals = digits.size() - dot - 1;
  // With fewer than three decimals, chance matches would be common, so `3.14` is not reported.
  // `.693` has three and matches LN2.
  if (decimals < 3) return;
  const double v = std::strtod(digits.c_str(), nullptr);
  const double scale = std::pow(10.0, static_cast<double>(decimals));
  for (const Constant& k : kConstants) {
    const double truncated = std::trunc(k.value * scale) / scale, rounded = std::round(k.value * scale) / scale;
    // Scaling and dividing leave tiny floating-point errors, so the values are compared within a
    // tolerance and not for equality.
    if (std::fabs(v - truncated) < 1e-12 || std::fabs(v - rounded) < 1e-12) {
      ctx.report(n, "Prefer constants from the standard library: use Math." + std::string(k.name) + " instead.");
      return;
    }
  }
}

}  // namespace

// Registers this group's expression rules, then lets the two functions declared at the top append
// theirs to the same list, so a caller needs only this one call.
void add_suspicious_rules(std::vector<RuleSpec>& out) {
  out.push_back({"suspicious", "noApproximativeNumericConstant", {"number"}, no_approximative_numeric_constant});
  out.push_back({"suspicious", "noAssignInExpressions", {"assignment_expression", "augmented_assignment_expression"},
                 no_assign_in_expressions});
  out.push_back({"suspicious", "noAsyncPromiseExecutor", {"new_expression"}, no_async_promise_executor});
  out.push_back({"suspicious", "noCompareNegZero", {"binary_expression"}, no_compare_neg_zero});
  out.push_back({"suspicious", "noDoubleEquals", {"binary_expression"}, no_double_equals});
  out.push_back({"suspicious", "noExtraNonNullAssertion", {"non_null_expression"}, no_extra_non_null_assertion});
  out.push_back({"suspicious", "noGlobalIsFinite", {"identifier"}, no_global_is_finite});
  out.push_back({"suspicious", "noGlobalIsNan", {"identifier"}, no_global_is_nan});
  out.push_back({"suspicious", "noMisrefactoredShorthandAssign", {"augmented_assignment_expression"},
                 no_misrefactored_shorthand_assign});
  out.push_back({"suspicious", "noPrototypeBuiltins", {"call_expression"}, no_prototype_builtins});
  out.push_back({"suspicious", "noSelfCompare", {"binary_expression"}, no_self_compare});
  out.push_back({"suspicious", "noSparseArray", {"array"}, no_sparse_array});
  out.push_back({"suspicious", "noUnsafeNegation", {"binary_expression"}, no_unsafe_negation});
  out.push_back({"suspicious", "useIsArray", {"binary_expression"}, use_is_array});
  out.push_back({"suspicious", "useValidTypeof", {"binary_expression"}, use_valid_typeof});
  // Without these two calls the binding and statement rules would not be added through this
  // function.
  add_suspicious_binding_rules(out);
  add_suspicious_statement_rules(out);
}

}  // namespace zel::diag::js
