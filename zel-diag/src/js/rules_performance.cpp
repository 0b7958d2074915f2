// The performance rules.
#include "js/ast_util.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

// Whether fn is the callback of `.reduce(...)` or `.reduceRight(...)`.
bool is_reduce_callback(Node fn) {
  // Parentheses around the function are stepped over on both sides of the comparison. It must be
  // the first argument, and only the method name is checked, not the type of the receiver.
  Node args = outer_paren(fn).parent();
  if (!args.is("arguments") || args.named_child(0) != outer_paren(fn)) return false;
  Node call = args.parent();
  if (!call.is("call_expression")) return false;
  std::string_view p = member_property(callee(call));
  return p == "reduce" || p == "reduceRight";
}

// Covers `acc => ...`, a plain parameter list, and the typed form that wraps the name in a
// pattern. A destructured first parameter gives an empty Node.
Node first_parameter_id(Node fn) {
  if (Node single = fn.field("parameter")) return single;
  Node params = fn.field("parameters");
  Node first = params.named_child(0);
  if (first.is("required_parameter")) first = first.field("pattern");
  return first.is("identifier") ? first : Node();
}

void no_accumulating_spread(Node n, RuleContext& ctx) {
  Node arg = unparen(n.named_child(0));
  if (!arg.is("identifier")) return;
  const Binding* b = ctx.semantic().resolve(arg);
  if (!b || b->kind != BindingKind::Parameter) return;
  // The search starts from the parameter's declaration, not from the spread, so a spread in a
  // function nested inside the reducer still leads to the reducer. In `xs.reduce((acc, x) =>
  // [...acc, ...x], [])` only `...acc` is reported.
  Node fn = b->id.ancestor({"arrow_function", "function_expression", "function"});
  if (!fn || first_parameter_id(fn) != b->id || !is_reduce_callback(fn)) return;
  ctx.report(n, "Avoid the use of spread (`...`) syntax on accumulators.");
}

void no_delete(Node n, RuleContext& ctx) {
  if (operator_of(n) != "delete") return;
  Node arg = unparen(n.field("argument"));
  if (!arg.is("member_expression") && !arg.is("subscript_expression")) return;
  auto r = ctx.report(n, "Avoid the delete operator which can impact performance.");
  // The fix is offered only where the result of `delete` is discarded, since an assignment yields
  // another value, and not on an optional chain, which cannot be assigned to. It is unsafe because
  // the key stays in the object.
  if (outer_paren(n).parent().is("expression_statement") && !arg.child_of_kind("optional_chain"))
    r.unsafe_fix("Use an undefined assignment instead.", {replace(n, std::string(arg.text()) + " = undefined")});
}

}  // namespace

void add_performance_rules(std::vector<RuleSpec>& out) {
  out.push_back({"performance", "noAccumulatingSpread", {"spread_element"}, no_accumulating_spread});
  out.push_back({"performance", "noDelete", {"unary_expression"}, no_delete});
}

}  // namespace zel::diag::js
