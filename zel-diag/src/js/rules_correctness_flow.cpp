// The correctness rules that follow control flow and function bodies: returns, jumps, super
// calls, generators, hooks.
#include <set>
#include <string>

#include "js/ast_util.h"
#include "js/flow.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

bool is_method_kind(Node method, std::string_view keyword) {
  for (Node c = method.first_child(); c; c = c.next_sibling()) {
    if (!c.named() && c.kind() == keyword) return true;
    if (c.field_name() == "name") break;
  }
  return false;
}

bool is_constructor(Node fn) { return fn.is("method_definition") && fn.field("name").text() == "constructor"; }

void no_constructor_return(Node n, RuleContext& ctx) {
  if (!n.named_child(0)) return;
  if (is_constructor(enclosing_function(n))) ctx.report(n, "The constructor should not return a value.");
}

void no_setter_return(Node n, RuleContext& ctx) {
  if (!n.named_child(0)) return;
  Node fn = enclosing_function(n);
  if (fn.is("method_definition") && is_method_kind(fn, "set")) ctx.report(n, "The setter should not return a value.");
}

void no_void_type_return(Node n, RuleContext& ctx) {
  if (!n.named_child(0)) return;
  Node fn = enclosing_function(n);
  Node rt = fn.field("return_type");
  if (!rt) return;
  Node type = rt.named_child(0);
  if (type.is("predefined_type") && type.text() == "void")
    ctx.report(n, "The function should not return a value because its return type is void.");
}

// super(...) calls of a constructor body, outside nested functions, in source order.
std::vector<Node> super_calls(Node body) {
  std::vector<Node> out;
  const SyntaxTree* t = body.tree();
  for (std::uint32_t i = body.index(); i <= body.last(); ++i) {
    Node n = t->at(i);
    if (is_function_like(n) && !n.is("arrow_function")) {
      i = n.last();
      continue;
    }
    if (n.is("call_expression") && callee(n).is("super")) out.push_back(n);
  }
  return out;
}

Node heritage_value(Node cls) {
  Node h = cls.child_of_kind("class_heritage");
  if (!h) return {};
  if (Node ext = h.child_of_kind("extends_clause")) return unparen(ext.field("value"));
  return unparen(h.named_child(0));
}

void no_invalid_constructor_super(Node n, RuleContext& ctx) {
  if (!is_constructor(n)) return;
  Node body = n.field("body");
  if (!body) return;
  Node cls = n.parent().parent();
  Node base = heritage_value(cls);
  auto calls = super_calls(body);
  if (!base) {
    if (!calls.empty()) ctx.report(calls[0], "This class should not have a super() call. You should remove it.");
    return;
  }
  std::string_view k = base.kind();
  if (k == "null" || k == "number" || k == "string" || k == "true" || k == "false" || k == "object" || k == "array" ||
      k == "template_string") {
    if (!calls.empty()) ctx.report(calls[0], "This class extends '" + std::string(base.text()) + "', which is not a constructor.");
    return;
  }
  if (calls.empty()) ctx.report(n.field("name"), "This constructor has code paths that return without calling super().");
}

void no_unreachable_super(Node n, RuleContext& ctx) {
  if (!is_constructor(n)) return;
  Node body = n.field("body");
  Node cls = n.parent().parent();
  if (!body || !heritage_value(cls)) return;
  auto calls = super_calls(body);
  if (calls.empty()) return;
  const SyntaxTree* t = body.tree();
  for (std::uint32_t i = body.index(); i < calls[0].index(); ++i) {
    Node x = t->at(i);
    if (is_function_like(x) && !x.is("arrow_function")) {
      i = x.last();
      continue;
    }
    if (x.is("this") || (x.is("super") && x.parent().is("member_expression"))) {
      ctx.report(x, "This constructor has code paths accessing this before super() is called.");
      return;
    }
  }
  // Two calls in the same straight-line statement list run one after the other.
  for (std::size_t i = 1; i < calls.size(); ++i) {
    Node a = calls[i - 1].ancestor({"expression_statement"});
    Node b = calls[i].ancestor({"expression_statement"});
    if (a && b && a.parent() == body && b.parent() == body) {
      ctx.report(calls[i], "This constructor calls super() more than once.");
      return;
    }
  }
  for (Node c : calls)
    for (Node p = c.parent(); p && p != body; p = p.parent())
      if (is_loop(p)) {
        ctx.report(c, "This constructor calls super() in a loop.");
        return;
      }
}

void no_switch_declarations(Node n, RuleContext& ctx) {
  for (Node s : case_statements(n)) {
    std::string_view k = s.kind();
    if (k == "lexical_declaration" || k == "function_declaration" || k == "class_declaration" ||
        k == "generator_function_declaration" || k == "using_declaration")
      ctx.report(s, "Other switch clauses can erroneously access this declaration. Wrap the declaration in a block "
                    "to restrict its access to the switch clause.");
  }
}

Node last_statement(Node block) {
  Node last;
  for (Node c : block.named_children()) last = c;
  return last;
}

void no_unnecessary_continue(Node n, RuleContext& ctx) {
  Node label = n.field("label");
  Node cur = n;
  for (Node p = n.parent(); p; cur = p, p = p.parent()) {
    if (p.is("statement_block")) {
      if (last_statement(p) != cur) return;
      continue;
    }
    if (p.is("if_statement") || p.is("else_clause")) continue;
    if (is_loop(p)) {
      if (cur.field_name() != "body") return;
      if (label) {
        bool ok = false;
        for (Node l = p.parent(); l.is("labeled_statement"); l = l.parent()) ok = ok || l.field("label").text() == label.text();
        if (!ok) return;
      }
      ctx.report(n, "Unnecessary continue statement").unsafe_fix("Delete the unnecessary continue statement", {remove(n)});
      return;
    }
    return;
  }
}

bool is_hoisted(Node s) {
  std::string_view k = s.kind();
  return k == "function_declaration" || k == "generator_function_declaration" || k == "empty_statement" ||
         k == "interface_declaration" || k == "type_alias_declaration" || k == "function_signature" ||
         (k == "variable_declaration" && [&] {
           for (Node d : s.named_children())
             if (d.field("value")) return false;
           return true;
         }());
}

void no_unreachable(Node n, RuleContext& ctx) {
  auto stmts = statements_of(n);
  for (std::size_t i = 0; i < stmts.size(); ++i) {
    if (completes_normally(stmts[i])) continue;
    Node first, last;
    for (std::size_t j = i + 1; j < stmts.size(); ++j) {
      if (is_hoisted(stmts[j])) continue;
      if (!first) first = stmts[j];
      last = stmts[j];
    }
    if (first) ctx.report(first.start(), last.end(), "This code is unreachable.");
    return;
  }
}

void no_unsafe_finally(Node n, RuleContext& ctx) {
  Node body = n.field("body");
  const SyntaxTree* t = body.tree();
  for (std::uint32_t i = body.index(); i <= body.last(); ++i) {
    Node x = t->at(i);
    if (is_function_like(x) || x.is("class_body")) {
      i = x.last();
      continue;
    }
    std::string_view k = x.kind();
    if (k != "return_statement" && k != "throw_statement" && k != "break_statement" && k != "continue_statement") continue;
    if (k == "break_statement" || k == "continue_statement") {
      // A jump to a loop or switch inside the finally block stays inside it.
      Node label = x.field("label");
      bool inside = false;
      for (Node p = x.parent(); p && p != body; p = p.parent()) {
        if (label) {
          if (p.is("labeled_statement") && p.field("label").text() == label.text()) inside = true;
        } else if (is_loop(p) || (k == "break_statement" && p.is("switch_statement"))) {
          inside = true;
        }
        if (inside) break;
      }
      if (inside) continue;
    }
    std::string word(k.substr(0, k.find('_')));
    ctx.report(x, "Unsafe usage of '" + word + "'.");
  }
}

bool chain_has_optional(Node n) {
  while (n.is("member_expression") || n.is("subscript_expression") || n.is("call_expression") ||
         n.is("non_null_expression")) {
    if (n.child_of_kind("optional_chain")) return true;
    if (n.is("call_expression")) {
      Node args = n.field("arguments");
      if (args && args.child_of_kind("optional_chain")) return true;
    }
    n = n.is("call_expression") ? n.field("function") : n.is("non_null_expression") ? n.named_child(0) : n.field("object");
  }
  return false;
}

void no_unsafe_optional_chaining(Node n, RuleContext& ctx) {
  // Only the end of a chain; the chain itself short-circuits safely.
  Node p = n.parent();
  std::string_view f = n.field_name();
  if ((p.is("member_expression") && f == "object") || (p.is("subscript_expression") && f == "object") ||
      (p.is("call_expression") && f == "function") || p.is("non_null_expression"))
    return;
  if (!chain_has_optional(n)) return;
  Node outer = outer_paren(n);
  Node op = outer.parent();
  std::string_view of = outer.field_name();
  std::string_view ok = op.kind();
  bool unsafe = false;
  if (outer != n) {
    unsafe = ((ok == "member_expression" || ok == "subscript_expression") && of == "object") ||
             (ok == "call_expression" && of == "function");
  }
  if ((ok == "call_expression" && of == "function" && outer != n)) unsafe = true;
  if (ok == "new_expression" && of == "constructor") unsafe = true;
  if (ok == "spread_element" && (op.parent().is("array") || op.parent().is("arguments"))) unsafe = true;
  if (ok == "for_in_statement" && of == "right" && operator_of(op) == "of") unsafe = true;
  if (ok == "variable_declarator" && of == "value" &&
      (op.field("name").is("object_pattern") || op.field("name").is("array_pattern")))
    unsafe = true;
  if (ok == "assignment_expression" && of == "right" &&
      (op.field("left").is("object_pattern") || op.field("left").is("array_pattern")))
    unsafe = true;
  if (ok == "binary_expression" && of == "right" && (operator_of(op) == "in" || operator_of(op) == "instanceof")) unsafe = true;
  if (ok == "extends_clause" || ok == "class_heritage") unsafe = true;
  if (ok == "call_expression" && of == "arguments" && outer.is("template_string")) unsafe = true;
  if (unsafe) ctx.report(n, "Unsafe usage of optional chaining.");
}

void no_unused_labels(Node n, RuleContext& ctx) {
  Node label = n.field("label");
  Node body = n.field("body");
  const SyntaxTree* t = n.tree();
  for (std::uint32_t i = body.index(); i <= body.last(); ++i) {
    Node x = t->at(i);
    if (is_function_like(x)) {
      i = x.last();
      continue;
    }
    if ((x.is("break_statement") || x.is("continue_statement")) && x.field("label").text() == label.text()) return;
  }
  ctx.report(label, "Unused label.").safe_fix("Remove the unused label.", {remove_range(n.start(), body.start())});
}

void use_yield(Node n, RuleContext& ctx) {
  const bool generator = n.is("generator_function") || n.is("generator_function_declaration") ||
                         (n.is("method_definition") && n.child_of_kind("*"));
  if (!generator) return;
  Node body = n.field("body");
  if (!body || body.named_children().empty()) return;
  const SyntaxTree* t = body.tree();
  for (std::uint32_t i = body.index(); i <= body.last(); ++i) {
    Node x = t->at(i);
    if (is_function_like(x)) {
      i = x.last();
      continue;
    }
    if (x.is("yield_expression")) return;
  }
  ctx.report(n, "This generator function doesn't contain yield.");
}

// +1 when the update moves the counter up, -1 down, 0 unknown.
int update_direction(Node update, std::string_view counter) {
  if (update.is("update_expression")) {
    if (unparen(update.field("argument")).text() != counter) return 0;
    return operator_of(update) == "++" ? 1 : -1;
  }
  if (update.is("augmented_assignment_expression")) {
    if (unparen(update.field("left")).text() != counter) return 0;
    Node r = unparen(update.field("right"));
    int sign = 1;
    if (r.is("unary_expression") && operator_of(r) == "-") sign = -1, r = unparen(r.field("argument"));
    if (!r.is("number")) return 0;
    std::string_view op = operator_of(update);
    if (op == "+=") return sign;
    if (op == "-=") return -sign;
  }
  return 0;
}

void use_valid_for_direction(Node n, RuleContext& ctx) {
  Node cond = n.field("condition");
  Node update = n.field("increment");
  if (!cond.is("binary_expression") || !update) return;
  std::string_view op = operator_of(cond);
  Node left = unparen(cond.field("left")), right = unparen(cond.field("right"));
  int wanted = 0;
  std::string_view counter;
  if (left.is("identifier")) {
    counter = left.text();
    wanted = (op == "<" || op == "<=") ? 1 : (op == ">" || op == ">=") ? -1 : 0;
  } else if (right.is("identifier")) {
    counter = right.text();
    wanted = (op == ">" || op == ">=") ? 1 : (op == "<" || op == "<=") ? -1 : 0;
  }
  if (!wanted) return;
  const int dir = update_direction(update, counter);
  if (dir && dir != wanted) ctx.report(n.start(), n.child_of_kind(")").end(), "The update clause in this loop moves the variable in the wrong direction.");
}

// ---- useExhaustiveDependencies ----

int deps_index(std::string_view hook) {
  if (hook == "useEffect" || hook == "useLayoutEffect" || hook == "useInsertionEffect" || hook == "useCallback" ||
      hook == "useMemo")
    return 1;
  if (hook == "useImperativeHandle") return 2;
  return -1;
}

std::string_view hook_name(Node call) {
  Node f = callee(call);
  if (f.is("identifier")) return f.text();
  if (is_member(f, "React", "")) return member_property(f);
  return {};
}

// Values React keeps the same between renders: state setters, dispatchers, refs.
bool is_stable(const Binding& b) {
  if (b.kind != BindingKind::Const) return false;
  Node decl = b.declaration;
  Node init = unparen(decl.field("value"));
  if (!init.is("call_expression")) return false;
  std::string_view hook = hook_name(init);
  if (hook == "useRef") return decl.field("name") == b.id;
  Node pattern = decl.field("name");
  if (!pattern.is("array_pattern")) return false;
  auto elems = pattern.named_children();
  const bool second = elems.size() >= 2 && elems[1] == b.id;
  return second && (hook == "useState" || hook == "useReducer" || hook == "useTransition");
}

std::string_view root_name(Node dep) {
  dep = unparen(dep);
  while (dep.is("member_expression") || dep.is("subscript_expression")) dep = unparen(dep.field("object"));
  return dep.is("identifier") ? dep.text() : std::string_view();
}

void use_exhaustive_dependencies(Node n, RuleContext& ctx) {
  std::string_view hook = hook_name(n);
  const int di = deps_index(hook);
  if (di < 0) return;
  auto args = call_arguments(n);
  if (static_cast<int>(args.size()) <= di) return;
  Node cb = unparen(args[0]);
  Node deps = unparen(args[static_cast<std::size_t>(di)]);
  if (!(cb.is("arrow_function") || cb.is("function_expression")) || !deps.is("array")) return;
  Node component = enclosing_function(n);
  if (!component) return;
  const Semantic& sem = ctx.semantic();
  std::set<std::string_view> captured, listed;
  for (const Reference& r : sem.references()) {
    if (!cb.contains(r.node) || r.binding == Node::npos || r.in_type) continue;
    const Binding& b = sem.bindings()[r.binding];
    if (cb.contains(b.id) || !component.contains(b.id) || is_stable(b)) continue;
    if (b.kind == BindingKind::TypeAlias || b.kind == BindingKind::Interface) continue;
    captured.insert(b.name);
  }
  for (Node d : deps.named_children()) {
    std::string_view name = root_name(d);
    if (name.empty()) continue;
    listed.insert(name);
    const Binding* b = sem.resolve(unparen(d).is("identifier") ? unparen(d) : Node());
    const bool outer = b && !component.contains(b->id);
    if (!captured.count(name) && !outer && sem.lookup(sem.scope_at(d), name) && component.contains(sem.lookup(sem.scope_at(d), name)->id))
      ctx.report(d, "This hook specifies more dependencies than necessary: " + std::string(d.text()));
  }
  for (std::string_view c : captured)
    if (!listed.count(c)) {
      ctx.report(callee(n), "This hook does not specify all of its dependencies: " + std::string(c));
      return;
    }
}

}  // namespace

void add_correctness_flow_rules(std::vector<RuleSpec>& out) {
  out.push_back({"correctness", "noConstructorReturn", {"return_statement"}, no_constructor_return});
  out.push_back({"correctness", "noInvalidConstructorSuper", {"method_definition"}, no_invalid_constructor_super});
  out.push_back({"correctness", "noSetterReturn", {"return_statement"}, no_setter_return});
  out.push_back({"correctness", "noSwitchDeclarations", {"switch_case", "switch_default"}, no_switch_declarations});
  out.push_back({"correctness", "noUnnecessaryContinue", {"continue_statement"}, no_unnecessary_continue});
  out.push_back({"correctness", "noUnreachable", {"program", "statement_block", "switch_case", "switch_default"}, no_unreachable});
  out.push_back({"correctness", "noUnreachableSuper", {"method_definition"}, no_unreachable_super});
  out.push_back({"correctness", "noUnsafeFinally", {"finally_clause"}, no_unsafe_finally});
  out.push_back({"correctness", "noUnsafeOptionalChaining", {"member_expression", "subscript_expression", "call_expression"},
                 no_unsafe_optional_chaining});
  out.push_back({"correctness", "noUnusedLabels", {"labeled_statement"}, no_unused_labels});
  out.push_back({"correctness", "noVoidTypeReturn", {"return_statement"}, no_void_type_return});
  out.push_back({"correctness", "useExhaustiveDependencies", {"call_expression"}, use_exhaustive_dependencies});
  out.push_back({"correctness", "useValidForDirection", {"for_statement"}, use_valid_for_direction});
  out.push_back({"correctness", "useYield", {"generator_function", "generator_function_declaration", "method_definition"}, use_yield});
}

}  // namespace zel::diag::js
