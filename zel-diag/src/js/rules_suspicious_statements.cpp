// The suspicious rules on statements, classes, object literals and JSX.
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "js/ast_util.h"
#include "js/flow.h"
#include "js/jsx_util.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {

// Called at the end of add_suspicious_statement_rules, so a single call fills the list with both
// sets of rules.
void add_suspicious_type_rules(std::vector<RuleSpec>& out);

namespace {


// The static name of a property key; empty for computed keys.
std::string key_name(Node key) {
  // The text is taken as written, so a private `#x` stays distinct from a public `x`.
  if (key.is("property_identifier") || key.is("private_property_identifier") || key.is("identifier") ||
      key.is("shorthand_property_identifier"))
    return std::string(key.text());
  if (key.is("string")) {
    // A quoted key is compared by its value, so `"a"` and `a` give the same name. If string_value
    // yields nothing, the result is empty, and the duplicate checks skip such a key.
    auto v = string_value(key);
    return v ? *v : std::string();
  }
  if (key.is("number")) return std::string(key.text());
  return {};
}

void no_debugger(Node n, RuleContext& ctx) { ctx.report(n, "This is an unexpected use of the debugger statement."); }

void no_confusing_labels(Node n, RuleContext& ctx) {
  // On a loop a label lets break and continue name an outer loop, so only labels on other
  // statements are reported.
  if (is_loop(n.field("body"))) return;
  Node label = n.field("label");
  ctx.report(label ? label : n, "Unexpected label.");
}

void no_duplicate_case(Node n, RuleContext& ctx) {
  // Holds the token text of each case value so far. Parentheses are dropped first, so `case (1):`
  // repeats `case 1:`. The first occurrence is never reported, only the later ones.
  std::unordered_set<std::string> seen;
  for (Node c : n.named_children()) {
    if (!c.is("switch_case")) continue;
    Node v = c.field("value");
    if (!v) continue;
    if (!seen.insert(token_text(unparen(v))).second) ctx.report(v, "Duplicate case label.");
  }
}

void no_fallthrough_switch_clause(Node n, RuleContext& ctx) {
  std::vector<Node> clauses;
  for (Node c : n.named_children())
    if (c.is("switch_case") || c.is("switch_default")) clauses.push_back(c);
  // The last clause has nothing to fall into, so the loop stops one short. Writing the bound as i
  // + 1 also keeps an empty switch from wrapping below zero.
  for (std::size_t i = 0; i + 1 < clauses.size(); ++i) {
    auto body = case_statements(clauses[i]);
    // An empty clause, as in `case 1: case 2: f();`, is a deliberate grouping and passes.
    if (body.empty()) continue;
    // A break, return or throw that ends every path keeps the list from completing normally. What
    // matters is whether control can reach the end, not which statement stands last.
    if (list_completes_normally(body)) ctx.report(clauses[i], "This case is falling through to the next case.");
  }
}

void use_default_switch_clause_last(Node n, RuleContext& ctx) {
  // Set once a default clause has been passed. The first case found after it proves that the
  // default is not last, and one report is enough for the whole switch.
  bool after_default = false;
  Node def;
  for (Node c : n.named_children()) {
    if (c.is("switch_default")) {
      def = c, after_default = true;
    } else if (c.is("switch_case") && after_default) {
      ctx.report(def, "This default clause should be the last switch clause.");
      return;
    }
  }
}

enum class MemberKind { Value, Getter, Setter };

// Tells accessors from plain members by the `get` or `set` token. Ordinary methods, fields and
// object pairs all count as Value, since each of them defines the whole property.
MemberKind member_kind(Node m) {
  if (m.is("method_definition")) {
    if (m.has_child_token("get")) return MemberKind::Getter;
    if (m.has_child_token("set")) return MemberKind::Setter;
  }
  return MemberKind::Value;
}

// Tracks names of one class body or object literal; accessor pairs are allowed.
struct MemberNames {
  // What has been seen under one name. A getter and a setter may both be set without a clash; a
  // value clashes with anything.
  struct Seen {
    bool value = false, getter = false, setter = false;
  };
  std::unordered_map<std::string, Seen> names;
  // Returns true when this member repeats an earlier one.
  bool add(const std::string& name, MemberKind k) {
    // The clash is judged against the earlier members, so it must be worked out before the flags
    // below are updated. For `get a`, `set a`, `a: 1` the results are false, false, true: the
    // setter finds only a getter, while the value finds both accessors.
    Seen& s = names[name];
    bool dup = s.value || (k == MemberKind::Value && (s.getter || s.setter)) || (k == MemberKind::Getter && s.getter) ||
               (k == MemberKind::Setter && s.setter);
    if (k == MemberKind::Value) s.value = true;
    if (k == MemberKind::Getter) s.getter = true;
    if (k == MemberKind::Setter) s.setter = true;
    return dup;
  }
};

void no_duplicate_class_members(Node n, RuleContext& ctx) {
  // Static members live on the class and the others on its prototype or instances, so the same
  // name may appear once on each side.
  MemberNames statics, instance;
  for (Node m : n.named_children()) {
    if (!m.is("method_definition") && !m.is("public_field_definition") && !m.is("field_definition")) continue;
    // The name of a member sits in `name` or `property`, depending on its node kind.
    Node key = m.field("name") ? m.field("name") : m.field("property");
    const std::string name = key_name(key);
    // A computed key has no name known from the source, so it can't be compared and is left out.
    if (name.empty()) continue;
    MemberNames& names = m.has_child_token("static") ? statics : instance;
    if (names.add(name, member_kind(m))) ctx.report(key, "Duplicate class member name \"" + name + "\".");
  }
}

void no_duplicate_object_keys(Node n, RuleContext& ctx) {
  // Report the earlier member: its value is the one silently overwritten.
  std::unordered_map<std::string, Node> first;
  // Decides whether a member clashes, while `first` remembers which key to report. For `{a: 1, a:
  // 2}` the second `a` makes add return true, and the report lands on the first `a`.
  MemberNames names;
  for (Node m : n.named_children()) {
    Node key;
    if (m.is("pair")) key = m.field("key");
    else if (m.is("method_definition")) key = m.field("name");
    else if (m.is("shorthand_property_identifier")) key = m;
    else if (m.is("spread_element")) continue;
    else continue;
    const std::string name = key_name(key);
    if (name.empty()) continue;
    if (names.add(name, member_kind(m))) {
      Node earlier = first.count(name) ? first[name] : key;
      ctx.report(earlier, "This property value named " + name +
                              " is later overwritten by an object member with the same name.");
    }
    // Keeps the earliest key only. An accessor pair is therefore represented by whichever half
    // came first.
    if (!first.count(name)) first[name] = key;
  }
}

void no_duplicate_jsx_props(Node n, RuleContext& ctx) {
  std::unordered_set<std::string_view> seen;
  for (Node a : n.fields("attribute")) {
    // Spread attributes carry no name of their own and are passed over.
    if (!a.is("jsx_attribute")) continue;
    std::string_view name = jsx_attribute_name(a);
    if (!seen.insert(name).second) ctx.report(a.named_child(0), "This JSX property is assigned multiple times.");
  }
}

void no_comment_text(Node n, RuleContext& ctx) {
  std::string_view t = n.text();
  std::size_t p = 0;
  while (p < t.size()) {
    std::size_t eol = t.find('\n', p);
    if (eol == std::string_view::npos) eol = t.size();
    std::string_view line = t.substr(p, eol - p);
    std::size_t s = line.find_first_not_of(" \t\r");
    // A line of blanks alone gives npos and is skipped, which also keeps substr from being called
    // with an invalid position.
    if (s != std::string_view::npos && (line.substr(s, 2) == "//" || line.substr(s, 2) == "/*")) {
      // The report covers the whole text node, so the first matching line ends the search.
      ctx.report(n, "Wrap comments inside children within braces.");
      return;
    }
    // Steps past the newline. On the last line eol equals the size, so p ends beyond it and the
    // loop stops.
    p = eol + 1;
  }
}

bool is_use_strict(Node statement) {
  Node s = statement.named_child(0);
  // The string must be the whole statement, so `"use strict" + x` is not taken for a directive.
  if (!statement.is("expression_statement") || !s.is("string") || statement.named_children().size() != 1) return false;
  auto v = string_value(s);
  return v && *v == "use strict";
}

// The directive prologue of a program or function body: its string statements before any other.
bool in_prologue(Node n) {
  for (Node prev = n.prev_sibling(); prev; prev = prev.prev_sibling()) {
    // Punctuation tokens and extras such as comments don't end a prologue, so they are ignored.
    if (!prev.named() || prev.extra()) continue;
    // Any statement other than a string before this one ends the prologue, and a later string is
    // then an ordinary expression.
    if (!prev.is("expression_statement") || !prev.named_child(0).is("string")) return false;
  }
  return true;
}

bool prologue_says_strict(Node container) {
  for (Node c = container.first_child(); c; c = c.next_sibling()) {
    if (!c.named() || c.extra()) continue;
    // The first statement that is not a string closes the prologue, so a later "use strict" has no
    // effect and is not looked for.
    if (!c.is("expression_statement") || !c.named_child(0).is("string")) return false;
    if (is_use_strict(c)) return true;
  }
  return false;
}

// Whether the code around the directive at `n` is strict without it: module code, a class body,
// or a surrounding function or the script itself with a directive of its own.
bool strict_without(Node n, RuleContext& ctx) {
  if (ctx.tree().module_code()) return true;
  // The climb starts above the container that holds the directive, so the directive can't count as
  // the reason for its own redundancy. For one directly in the program there is nothing above, and
  // only the module check can give true.
  const Node own = n.parent();
  for (Node a = own.parent(); a; a = a.parent()) {
    if (a.is("class_body")) return true;
    if (a.is("program")) return prologue_says_strict(a);
    // Only the body block of a function can have a prologue; blocks of if or for are passed by on
    // the way up.
    if (a.is("statement_block") && is_function_like(a.parent()) && prologue_says_strict(a)) return true;
  }
  return false;
}

void no_redundant_use_strict(Node n, RuleContext& ctx) {
  if (!is_use_strict(n)) return;
  Node container = n.parent();
  // A string in a plain block, such as the body of an if, is never a directive.
  const bool prologue_place = container.is("program") || (container.is("statement_block") && is_function_like(container.parent()));
  if (!prologue_place || !in_prologue(n)) return;
  // In a script the directive is what makes the code strict; only a repeated one may go. A
  // function's directive is part of its source, which may be read back and run elsewhere.
  if (!strict_without(n, ctx) || !container.is("program")) {
    // Reported without a fix, because removing the directive could change how the code runs.
    ctx.report(n, "Redundant use strict directive.");
    return;
  }
  // The removal takes the whole line when the directive stands alone on it. With `  "use strict";`
  // and a newline, the statement spans 2 to 15; end moves past the newline to 16 and start back to
  // 0, so no blank line is left.
  std::uint32_t end = n.end();
  std::string_view text = ctx.text();
  while (end < text.size() && (text[end] == ' ' || text[end] == '\t')) ++end;
  if (end < text.size() && text[end] == '\n') ++end;
  std::uint32_t start = n.start();
  std::uint32_t ls = start;
  while (ls > 0 && (text[ls - 1] == ' ' || text[ls - 1] == '\t')) --ls;
  // If other code precedes the directive on its line, only the statement itself goes, and the
  // trailing blanks and newline stay.
  if (ls == 0 || text[ls - 1] == '\n') start = ls;
  else end = n.end();
  ctx.report(n, "Redundant use strict directive.").safe_fix("Remove the redundant use strict directive.", {remove_range(start, end)});
}

bool is_then_key(Node key) { return key_name(key) == "then" && !key.is("number"); }

void no_then_property(Node n, RuleContext& ctx) {
  constexpr const char* msg = "Do not add then to an object.";
  std::string_view k = n.kind();
  if (k == "pair" || k == "method_definition" || k == "public_field_definition" || k == "field_definition") {
    // The field that holds the key depends on the node kind.
    Node key = k == "pair" ? n.field("key") : k == "field_definition" ? n.field("property") : n.field("name");
    if (is_then_key(key)) ctx.report(key, msg);
    return;
  }
  if (k == "shorthand_property_identifier") {
    if (n.text() == "then") ctx.report(n, msg);
    return;
  }
  if (k == "assignment_expression") {
    // Assignments count when they write the property, as in `a.then = f` or `a["then"] = f`.
    // Parentheses around the target or the index make no difference.
    Node left = unparen(n.field("left"));
    if (left.is("member_expression") && member_property(left) == "then") ctx.report(left, msg);
    if (left.is("subscript_expression") && is_then_key(unparen(left.field("index")))) ctx.report(left, msg);
    return;
  }
  if (k == "call_expression") {
    Node f = callee(n);
    if (!is_member(f, "Object", "defineProperty") && !is_member(f, "Reflect", "defineProperty")) return;
    auto args = call_arguments(n);
    // The property name is the second argument of defineProperty; with fewer arguments there is
    // nothing to check.
    if (args.size() >= 2 && is_then_key(unparen(args[1]))) ctx.report(args[1], msg);
    return;
  }
  // export function then() {}, export const then = ..., export { x as then }
  Node decl = n.field("declaration");
  // An exported name becomes a property of the module namespace object, so a module exporting
  // `then` looks like a thenable to `await import()`.
  if (decl) {
    if ((decl.is("function_declaration") || decl.is("generator_function_declaration") || decl.is("class_declaration")) &&
        decl.field("name").text() == "then")
      ctx.report(decl.field("name"), msg);
    if (decl.is("lexical_declaration") || decl.is("variable_declaration"))
      for (Node d : decl.named_children())
        if (d.is("variable_declarator") && d.field("name").is("identifier") && d.field("name").text() == "then")
          ctx.report(d.field("name"), msg);
    return;
  }
  for (Node c : n.named_children()) {
    if (!c.is("export_clause")) continue;
    for (Node s : c.named_children()) {
      // The name seen from outside is the alias when there is one: `x as then` is reported, `then
      // as x` is not.
      Node exported = s.field("alias") ? s.field("alias") : s.field("name");
      if (exported && exported.text() == "then") ctx.report(exported, msg);
    }
  }
}

void use_getter_return(Node n, RuleContext& ctx) {
  // The rule is registered for every method definition, so ordinary methods and setters leave
  // here.
  if (member_kind(n) != MemberKind::Getter) return;
  Node body = n.field("body");
  if (!body) return;
  // Nodes are numbered in document order and a subtree fills the range from index() to last(), so
  // the body can be scanned with a plain loop instead of recursion.
  const SyntaxTree* t = body.tree();
  // `return;` gives undefined on that path.
  for (std::uint32_t i = body.index(); i <= body.last(); ++i) {
    Node c = t->at(i);
    // A return inside a nested function or class belongs to that code, not to the getter. Setting
    // i to the last node of the subtree makes the loop go on just after it.
    if (i != body.index() && (is_function_like(c) || c.is("class_body"))) {
      i = c.last();
      continue;
    }
    if (c.is("return_statement") && !c.named_child(0)) {
      // One report per getter is enough, so the check for a missing return is skipped too.
      ctx.report(c, "This return should return a value.");
      return;
    }
  }
  // Catches paths that run off the end, as in `get a() { if (x) return 1; }`. A getter that only
  // throws does not complete normally and passes.
  if (list_completes_normally(statements_of(body)))
    ctx.report(n.field("name") ? n.field("name") : n, "This getter should return a value.");
}

// Array methods whose callback receives the element index, and its parameter position.
int index_param_of(std::string_view method) {
  // The reduce methods pass the accumulator first, which moves the index from position 1 to 2.
  static const std::unordered_map<std::string_view, int> methods = {
      {"map", 1}, {"forEach", 1}, {"filter", 1}, {"some", 1}, {"every", 1}, {"find", 1}, {"findIndex", 1},
      {"findLast", 1}, {"findLastIndex", 1}, {"flatMap", 1}, {"reduce", 2}, {"reduceRight", 2}};
  auto it = methods.find(method);
  return it == methods.end() ? -1 : it->second;
}

// Whether id names the index parameter of an array-method callback.
bool is_index_param(Node id, RuleContext& ctx) {
  const Binding* b = ctx.semantic().resolve(id);
  if (!b || b->kind != BindingKind::Parameter) return false;
  // The function must itself be the callback, so the nearest one around the binding is taken
  // rather than the one around the use. A key inside a nested function still finds the index of
  // the outer map.
  Node fn = b->id.ancestor({"arrow_function", "function_expression", "function"});
  Node params = fn.field("parameters");
  // An arrow function written as `x => ...` has no parameter list, and its one parameter can't be
  // the index.
  if (!params) return false;
  auto ps = params.named_children();
  Node args = outer_paren(fn).parent();
  Node call = args.parent();
  if (!args.is("arguments") || !call.is("call_expression")) return false;
  Node f = callee(call);
  if (!f.is("member_expression")) return false;
  const int pos = index_param_of(member_property(f));
  // contains() rather than equality, because the parameter node may wrap the name with a type or a
  // default. For `items.map((x, i) => ...)` pos is 1 and ps[1] holds `i`.
  if (pos < 0 || static_cast<int>(ps.size()) <= pos || !ps[pos].contains(b->id)) return false;
  // Only the first argument is the callback; a function passed elsewhere, such as a start value
  // for reduce, gets no index.
  return !call_arguments(call).empty() && call_arguments(call)[0] == outer_paren(fn);
}

// The key is the index itself, or text made from it: `${i}`, "k" + i, i.toString(), String(i).
// A lookup such as items[i].id is a different value and passes.
bool refers_to_index(Node expr, RuleContext& ctx) {
  expr = unparen(expr);
  if (expr.is("identifier")) return is_index_param(expr, ctx);
  if (expr.is("template_string")) {
    // One substitution made from the index is enough, even when others in the same template are
    // not.
    for (Node c : expr.named_children())
      if (c.is("template_substitution") && refers_to_index(c.named_child(0), ctx)) return true;
    return false;
  }
  // Both sides are followed, so in `"a" + b + i` the index is found however the additions nest.
  if (expr.is("binary_expression") && operator_of(expr) == "+")
    return refers_to_index(expr.field("left"), ctx) || refers_to_index(expr.field("right"), ctx);
  if (expr.is("call_expression")) {
    Node f = callee(expr);
    // The recursion goes into the object, so `i.toString()` is judged by `i` itself.
    if (f.is("member_expression") && member_property(f) == "toString") return refers_to_index(f.field("object"), ctx);
    auto args = call_arguments(expr);
    if (f.is("identifier") && f.text() == "String" && args.size() == 1) return refers_to_index(args[0], ctx);
  }
  return false;
}

void no_array_index_key(Node n, RuleContext& ctx) {
  constexpr const char* msg = "Avoid using the index of an array as key property in an element.";
  if (n.is("jsx_attribute")) {
    if (jsx_attribute_name(n) != "key") return;
    Node v = jsx_attribute_value(n);
    // A plain string value such as `key="a"` can't refer to the index.
    if (!v.is("jsx_expression")) return;
    Node e = v.named_child(0);
    if (e && refers_to_index(e, ctx)) ctx.report(e, msg);
    return;
  }
  // React.cloneElement(x, { key: i }) and createElement(type, { key: i })
  Node f = callee(n);
  if (!is_create_element_call(n) && !(is_member(f, "", "cloneElement") || (f.is("identifier") && f.text() == "cloneElement")))
    return;
  auto args = call_arguments(n);
  // The props are the second argument. A variable in that place can't be looked into and passes.
  if (args.size() < 2 || !args[1].is("object")) return;
  for (Node p : args[1].named_children()) {
    // Entries other than pairs are tested as they stand; a spread or a method gives an empty name
    // here and is skipped.
    Node key = p.is("pair") ? p.field("key") : p;
    if (key_name(key) != "key") continue;
    Node value = p.is("pair") ? p.field("value") : p;
    if (value && (value.is("shorthand_property_identifier") ? false : refers_to_index(value, ctx))) ctx.report(value, msg);
  }
}

}  // namespace

// Each entry gives the group, the rule name, the node kinds it is run on and its handler. Handlers
// that branch on the kind rely on this list: no_then_property treats whatever reaches its end as
// an export statement, so a new kind here needs a branch there.
void add_suspicious_statement_rules(std::vector<RuleSpec>& out) {
  out.push_back({"suspicious", "noArrayIndexKey", {"jsx_attribute", "call_expression"}, no_array_index_key});
  out.push_back({"suspicious", "noCommentText", {"jsx_text"}, no_comment_text});
  out.push_back({"suspicious", "noConfusingLabels", {"labeled_statement"}, no_confusing_labels});
  out.push_back({"suspicious", "noDebugger", {"debugger_statement"}, no_debugger});
  out.push_back({"suspicious", "noDuplicateCase", {"switch_body"}, no_duplicate_case});
  out.push_back({"suspicious", "noDuplicateClassMembers", {"class_body"}, no_duplicate_class_members});
  out.push_back({"suspicious", "noDuplicateJsxProps", {"jsx_opening_element", "jsx_self_closing_element"},
                 no_duplicate_jsx_props});
  out.push_back({"suspicious", "noDuplicateObjectKeys", {"object"}, no_duplicate_object_keys});
  out.push_back({"suspicious", "noFallthroughSwitchClause", {"switch_body"}, no_fallthrough_switch_clause});
  out.push_back({"suspicious", "noRedundantUseStrict", {"expression_statement"}, no_redundant_use_strict});
  out.push_back({"suspicious", "noThenProperty",
                 {"pair", "method_definition", "public_field_definition", "field_definition", "shorthand_property_identifier",
                  "assignment_expression", "call_expression", "export_statement"},
                 no_then_property});
  out.push_back({"suspicious", "useDefaultSwitchClauseLast", {"switch_body"}, use_default_switch_clause_last});
  out.push_back({"suspicious", "useGetterReturn", {"method_definition"}, use_getter_return});
  add_suspicious_type_rules(out);
}

}  // namespace zel::diag::js
