// The security rules.
#include "js/ast_util.h"
#include "js/jsx_util.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

void no_dangerously_set_inner_html(Node n, RuleContext& ctx) {
  // The same prop can arrive as a JSX attribute or in the props object of a createElement call, so
  // the rule is registered for both node kinds.
  if (n.is("jsx_attribute")) {
    if (jsx_attribute_name(n) == "dangerouslySetInnerHTML")
      ctx.report(n.named_child(0), "Avoid passing content using the dangerouslySetInnerHTML prop.");
    return;
  }
  if (!is_create_element_call(n)) return;
  // A prop written as `key: value` is reported at its key; in other forms the node found is
  // reported itself.
  if (Node p = create_element_prop(n, "dangerouslySetInnerHTML"))
    ctx.report(p.is("pair") ? p.field("key") : p, "Avoid passing content using the dangerouslySetInnerHTML prop.");
}

void no_dangerously_set_inner_html_with_children(Node n, RuleContext& ctx) {
  constexpr const char* msg = "Avoid passing both children and the dangerouslySetInnerHTML prop.";
  if (is_jsx_element(n)) {
    Node danger = jsx_attribute(n, "dangerouslySetInnerHTML");
    if (!danger) return;
    // Children count whether they stand between the tags or are passed as a `children` prop.
    if (!jsx_children(n).empty() || jsx_attribute(n, "children")) ctx.report(danger.named_child(0), msg);
    return;
  }
  if (!is_create_element_call(n)) return;
  Node danger = create_element_prop(n, "dangerouslySetInnerHTML");
  if (!danger) return;
  // createElement takes the type, then the props, then the children, so a third argument already
  // means there are children.
  if (call_arguments(n).size() > 2 || create_element_prop(n, "children"))
    ctx.report(danger.is("pair") ? danger.field("key") : danger, msg);
}

// The name alone is not enough: a local variable or parameter called `window` is an ordinary
// object, which the scope check rules out.
bool is_global_object(Node n, RuleContext& ctx) {
  n = unparen(n);
  if (!n.is("identifier")) return false;
  std::string_view t = n.text();
  return (t == "globalThis" || t == "window" || t == "self" || t == "global") && ctx.semantic().is_global_reference(n);
}

void no_global_eval(Node n, RuleContext& ctx) {
  constexpr const char* msg = "eval() exposes to security risks and performance issues.";
  if (n.is("identifier")) {
    // A mere mention is reported, not just a call, so `const run = eval` is caught. A local
    // binding named `eval` is left alone.
    if (n.text() == "eval" && ctx.semantic().is_global_reference(n)) ctx.report(n, msg);
    return;
  }
  // globalThis.eval, window.eval
  if (member_property(n) == "eval" && is_global_object(n.field("object"), ctx)) ctx.report(n, msg);
}

}  // namespace

// The two HTML rules list `call_expression` beside the JSX kinds because they also examine
// createElement calls.
void add_security_rules(std::vector<RuleSpec>& out) {
  out.push_back({"security", "noDangerouslySetInnerHtml", {"jsx_attribute", "call_expression"}, no_dangerously_set_inner_html});
  out.push_back({"security", "noDangerouslySetInnerHtmlWithChildren", {"jsx_element", "jsx_self_closing_element", "call_expression"},
                 no_dangerously_set_inner_html_with_children});
  out.push_back({"security", "noGlobalEval", {"identifier", "member_expression"}, no_global_eval});
}

}  // namespace zel::diag::js
