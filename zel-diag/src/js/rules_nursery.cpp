// The nursery rules: test-framework call patterns, stray JSX semicolons, useless ternaries.
#include <string>
#include <unordered_set>

#include "js/ast_util.h"
#include "js/registry.h"

namespace zel::diag::js {
namespace {

// The identifier a callee chain starts from: `it` in it.only.each(...)
Node root_name(Node f) {
  // Each pass moves to the object of a member access or to the callee of a call, so
  // `test.only.each(table)` goes through `test.only.each` and `test.only` to `test`. A chain that
  // ends in anything but an identifier, such as `this.it`, gives an empty Node.
  f = unparen(f);
  while (true) {
    if (f.is("member_expression")) f = unparen(f.field("object"));
    else if (f.is("call_expression")) f = callee(f);  // test.each([...])(name, fn)
    else break;
  }
  return f.is("identifier") ? f : Node();
}

bool is_test_name(std::string_view s) {
  return s == "it" || s == "test" || s == "xit" || s == "xtest" || s == "fit";
}
bool is_describe_name(std::string_view s) { return s == "describe" || s == "xdescribe" || s == "fdescribe"; }
bool is_hook_name(std::string_view s) {
  return s == "beforeEach" || s == "afterEach" || s == "beforeAll" || s == "afterAll";
}

// Goes by the text of the root identifier alone, with no scope lookup, so a local function called
// `test` counts too. A node that is not a call, or has no root identifier, gives an empty view,
// which the three name predicates reject; callers need no check of their own.
std::string_view test_call_name(Node call) {
  if (!call.is("call_expression")) return {};
  Node id = root_name(call.field("function"));
  return id ? id.text() : std::string_view();
}

bool is_describe_call(Node call) { return is_describe_name(test_call_name(call)); }

// The function argument a test or hook runs.
Node test_callback(Node call) {
  // Searching from the end passes over a trailing timeout, as in `test("a", fn, 500)`. A callback
  // passed by name is not a function node and gives an empty Node.
  auto args = call_arguments(call);
  for (auto it = args.rbegin(); it != args.rend(); ++it) {
    Node a = unparen(*it);
    if (a.is("arrow_function") || a.is("function_expression") || a.is("function")) return a;
  }
  return {};
}

// Whatever the first parameter is called, it is taken for the completion callback: `it("a", done
// => {})` is reported at `done`. Describe calls are left out.
void no_done_callback(Node n, RuleContext& ctx) {
  std::string_view name = test_call_name(n);
  if (!is_test_name(name) && !is_hook_name(name)) return;
  // `test.each(table)(name, fn)`: fn's parameters are the table's values.
  if (callee(n).is("call_expression")) return;
  Node fn = test_callback(n);
  if (!fn || fn.has_child_token("async")) return;
  // An arrow function with one bare parameter keeps it in `parameter`; the parenthesized forms
  // keep a list in `parameters`, which may be empty.
  Node param = fn.field("parameter");
  if (!param) {
    Node ps = fn.field("parameters");
    auto list = ps.named_children();
    if (list.empty()) return;
    param = list[0];
  }
  ctx.report(param, "Disallow using a callback in asynchronous tests and hooks.");
}

void no_duplicate_test_hooks(Node n, RuleContext& ctx) {
  // The statements of one describe callback body or the file.
  std::unordered_set<std::string> seen;
  // Only direct statements are read, so a hook in a nested describe is compared with the hooks of
  // its own body and not with these.
  for (Node s : statements_of(n)) {
    if (!s.is("expression_statement")) continue;
    Node call = s.named_child(0);
    if (!call.is("call_expression")) continue;
    Node f = callee(call);
    if (!f.is("identifier") || !is_hook_name(f.text())) continue;
    // insert() fails for a name already in the set, so the first hook passes and each later one of
    // that name is reported.
    if (!seen.insert(std::string(f.text())).second)
      ctx.report(call, "Duplicate " + std::string(f.text()) + " hook found.");
  }
}

// Serves two node kinds: the program is checked as it is, while a block must first prove to be the
// body of a describe callback.
void no_duplicate_test_hooks_visit(Node n, RuleContext& ctx) {
  if (n.is("program")) {
    no_duplicate_test_hooks(n, ctx);
    return;
  }
  // A describe callback's body.
  Node fn = n.parent();
  if (!fn.is("arrow_function") && !fn.is("function_expression") && !fn.is("function")) return;
  // Climbs from the function, out of its parentheses, to the argument list and then to the call.
  // If the function stands elsewhere, the node reached is not a describe call and the block is
  // skipped.
  Node call = outer_paren(fn).parent().parent();
  if (is_describe_call(call)) no_duplicate_test_hooks(n, ctx);
}

void no_excessive_nested_test_suites(Node n, RuleContext& ctx) {
  if (!is_describe_call(n)) return;
  // The call itself is level 1 and each describe call among its ancestors adds one. With five such
  // ancestors the depth is 6 and the call is reported; one level further in it is 7 and stays
  // silent.
  int depth = 1;
  for (Node p = n.parent(); p; p = p.parent())
    if (p.is("call_expression") && is_describe_call(p)) ++depth;
  // Reported once, at the first level past the limit.
  if (depth == 6) ctx.report(callee(n), "Excessive `describe()` nesting detected.");
}

// Walks the flat node table of the whole tree, whatever node is passed in, and stops at the first
// match. Hooks alone do not make a file a test file.
bool has_test_calls(Node root) {
  const SyntaxTree* t = root.tree();
  for (std::uint32_t i = 0; i < t->size(); ++i) {
    Node c = t->at(i);
    if (!c.is("call_expression")) continue;
    std::string_view name = test_call_name(c);
    if (is_test_name(name) || is_describe_name(name)) return true;
  }
  return false;
}

// Looks at the direct children of the program only, once a test or describe call has been found
// somewhere in the file.
void no_exports_in_test(Node n, RuleContext& ctx) {
  if (!has_test_calls(n)) return;
  for (Node s : n.named_children()) {
    if (s.is("export_statement")) ctx.report(s, "Do not export from a test file.");
    if (s.is("expression_statement")) {
      Node a = s.named_child(0);
      // For a statement that is not a plain assignment, left stays an empty Node and matches none
      // of the forms below. The last of them covers `module.exports.x = 1`, where the object of
      // the target is itself `module.exports`.
      Node left = a.is("assignment_expression") ? unparen(a.field("left")) : Node();
      if (is_member(left, "module", "exports") || is_member(left, "exports", "") ||
          (left.is("member_expression") && is_member(left.field("object"), "module", "exports")))
        ctx.report(s, "Do not export from a test file.");
    }
  }
}

void no_focused_tests(Node n, RuleContext& ctx) {
  Node f = callee(n);
  if (f.is("call_expression")) return;  // the outer call of test.only.each(...)(...) is reported inside
  Node id = root_name(f);
  if (!id) return;
  std::string_view name = id.text();
  // These names focus by themselves, so the identifier is reported and the chain is not searched
  // for `only`.
  if (name == "fit" || name == "fdescribe") {
    ctx.report(id, "Don't focus the test.");
    return;
  }
  if (!is_test_name(name) && !is_describe_name(name)) return;
  // Follows the same path as root_name, from the outside in. For `test.only.each(table)` it starts
  // at `test.only.each`, whose property is `each`, then finds `only` one step further and stops
  // after that one report.
  for (Node m = f; m.is("member_expression") || m.is("call_expression");
       m = m.is("member_expression") ? unparen(m.field("object")) : callee(m))
    if (m.is("member_expression") && member_property(m) == "only") {
      ctx.report(m.field("property"), "Don't focus the test.");
      return;
    }
}

void no_semicolon_in_jsx(Node n, RuleContext& ctx) {
  std::string_view t = n.text();
  // The semicolon must be the very first character of the text, directly after the element or
  // expression checked next.
  if (t.empty() || t[0] != ';') return;
  Node prev = n.prev_sibling();
  if (!prev.is("jsx_element") && !prev.is("jsx_self_closing_element") && !prev.is("jsx_expression")) return;
  // A semicolon ending the line after an element was meant to end a statement.
  std::size_t i = 1;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t' || t[i] == '\r')) ++i;
  // After `<b/>;` a line break is reported, but other text on the same line, as in `<b/>; more`,
  // makes the semicolon look like punctuation.
  if (i < t.size() && t[i] != '\n') return;
  // Here only blanks followed the semicolon up to the end of the text node. It is reported before
  // the closing tag or at the end of the siblings, but not between two elements, as in `<b/>;
  // <i/>`.
  if (i == t.size() && n.next_sibling() && !n.next_sibling().is("jsx_closing_element")) return;
  ctx.report(n.start(), n.start() + 1, "There is a suspicious semicolon in the JSX element.");
}

void no_useless_ternary(Node n, RuleContext& ctx) {
  Node a = unparen(n.field("consequence")), b = unparen(n.field("alternative"));
  // Both branches must be literals, though not different ones: `x ? true : true` is reported as
  // well.
  const bool a_bool = a.is("true") || a.is("false"), b_bool = b.is("true") || b.is("false");
  if (a_bool && b_bool) ctx.report(n, "Unnecessary use of boolean literals in conditional expression.");
}

}  // namespace

// The node kinds listed here and the functions must agree: no_duplicate_test_hooks_visit, for one,
// treats whatever is not a program as a block.
void add_nursery_rules(std::vector<RuleSpec>& out) {
  out.push_back({"nursery", "noDoneCallback", {"call_expression"}, no_done_callback});
  out.push_back({"nursery", "noDuplicateTestHooks", {"program", "statement_block"}, no_duplicate_test_hooks_visit});
  out.push_back({"nursery", "noExcessiveNestedTestSuites", {"call_expression"}, no_excessive_nested_test_suites});
  out.push_back({"nursery", "noExportsInTest", {"program"}, no_exports_in_test});
  out.push_back({"nursery", "noFocusedTests", {"call_expression"}, no_focused_tests});
  out.push_back({"nursery", "noSemicolonInJsx", {"jsx_text"}, no_semicolon_in_jsx});
  out.push_back({"nursery", "noUselessTernary", {"ternary_expression"}, no_useless_ternary});
}

}  // namespace zel::diag::js
