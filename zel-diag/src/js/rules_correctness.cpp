// The correctness rules about expressions, declarations and JSX (the ones that follow control
// flow or function bodies are in rules_correctness_flow.cpp).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

#include "js/ast_util.h"
#include "js/jsx_util.h"
#include "js/regex/regex_literal.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

// Handles both ways of passing the prop. For a JSX attribute the report covers its first named
// child. For a createElement call it covers the key of a key/value pair, or the whole property
// when it is not a pair and so has no key field to point at.
void no_children_prop(Node n, RuleContext& ctx) {
  constexpr const char* msg = "Avoid passing children using a prop";
  if (n.is("jsx_attribute")) {
    if (jsx_attribute_name(n) == "children") ctx.report(n.named_child(0), msg);
    return;
  }
  if (!is_create_element_call(n)) return;
  if (Node p = create_element_prop(n, "children")) ctx.report(p.is("pair") ? p.field("key") : p, msg);
}

// Works from the finished reference table instead of the node it is given, so one call covers the
// whole program.
void no_const_assign(Node, RuleContext& ctx) {
  const Semantic& sem = ctx.semantic();
  for (const Reference& r : sem.references()) {
    // Unresolved references carry npos, which must be ruled out before r.binding is used as an
    // index into bindings().
    if (!r.write || r.binding == Node::npos) continue;
    const Binding& b = sem.bindings()[r.binding];
    if (b.kind != BindingKind::Const && b.kind != BindingKind::Using) continue;
    ctx.report(r.node, "Can't assign " + std::string(b.name) + " because it's a constant");
  }
}

// Declared ahead because is_constant_boolean_call calls is_constant, which in turn reaches it
// through has_constant_value. The default depth is given here, so the definitions below must not
// repeat it.
bool is_constant(Node n, RuleContext& ctx, int depth = 0);
bool has_constant_value(Node n, RuleContext& ctx, int depth = 0);

// Deeper than this an expression counts as not constant, keeping the stack small.
constexpr int kMaxDepth = 200;

// Boolean() is false, and Boolean(x) is fixed as soon as the truthiness of x is, which is why this
// asks is_constant and not has_constant_value. The caller's depth is passed on, so the limit
// counts the whole nesting. A Boolean declared in the program itself doesn't count.
bool is_constant_boolean_call(Node n, RuleContext& ctx, int depth) {
  Node f = callee(n);
  if (!f.is("identifier") || f.text() != "Boolean" || !ctx.semantic().is_global_reference(f)) return false;
  auto args = call_arguments(n);
  return args.empty() || (args.size() == 1 && is_constant(args[0], ctx, depth));
}

// These three are ordinary identifiers that a scope can redeclare, so the name alone proves
// nothing without the global check.
bool is_global_constant_name(Node n, RuleContext& ctx) {
  return n.is("identifier") && (n.text() == "undefined" || n.text() == "NaN" || n.text() == "Infinity") &&
         ctx.semantic().is_global_reference(n);
}

// Whether the value itself is fixed (so comparing it gives a fixed answer).
bool has_constant_value(Node n, RuleContext& ctx, int depth) {
  // depth is passed by value, so it measures nesting along one path and siblings don't add to each
  // other. Giving up means "not constant", which leads to no report.
  if (++depth > kMaxDepth) return false;
  n = unparen(n);
  std::string_view k = n.kind();
  if (k == "string" || k == "number" || k == "true" || k == "false" || k == "null" || k == "undefined") return true;
  // Without a substitution a template is just a string literal.
  if (k == "template_string") return !n.child_of_kind("template_substitution");
  if (k == "identifier") return is_global_constant_name(n, ctx);
  if (k == "unary_expression") {
    std::string_view op = operator_of(n);
    // void gives undefined whatever its operand is, so the operand isn't examined.
    if (op == "void") return true;
    // The string typeof returns depends on its operand, so the value is open here, though
    // is_constant accepts typeof because that string can't be empty.
    if (op == "typeof" || op == "delete") return false;
    return has_constant_value(n.field("argument"), ctx, depth);
  }
  if (k == "binary_expression") {
    std::string_view op = operator_of(n);
    if (op == "in" || op == "instanceof") return false;
    // Both sides must be fixed, also for logical operators, which arrive here as binary
    // expressions: 1 + 2 counts as constant, x && 1 does not.
    return has_constant_value(n.field("left"), ctx, depth) && has_constant_value(n.field("right"), ctx, depth);
  }
  if (k == "call_expression") return is_constant_boolean_call(n, ctx, depth);
  return false;
}

// Whether the truthiness is fixed.
bool is_constant(Node n, RuleContext& ctx, int depth) {
  if (++depth > kMaxDepth) return false;
  n = unparen(n);
  std::string_view k = n.kind();
  // Objects, functions and classes are truthy whatever they contain. They are missing from
  // has_constant_value because each evaluation makes a new object, so only their truthiness is
  // fixed.
  if (k == "regex" || k == "object" || k == "array" || k == "arrow_function" || k == "function_expression" ||
      k == "function" || k == "class")
    return true;
  if (k == "unary_expression") {
    std::string_view op = operator_of(n);
    if (op == "typeof" || op == "void") return true;
    // Negation flips the truthiness but keeps it fixed, so ![] is constant. Other operators such
    // as minus fall through to the stricter value check at the end.
    if (op == "!") return is_constant(n.field("argument"), ctx, depth);
  }
  if (k == "binary_expression") {
    std::string_view op = operator_of(n);
    // Fixed truthiness on both sides is enough here, so [] && {} is constant. Other binary
    // operators go on to has_constant_value, as comparing two objects says nothing about their
    // truthiness.
    if (op == "&&" || op == "||" || op == "??")
      return is_constant(n.field("left"), ctx, depth) && is_constant(n.field("right"), ctx, depth);
  }
  if (k == "sequence_expression") {
    auto parts = n.named_children();
    // A comma expression yields its last operand, so the earlier ones don't matter.
    return !parts.empty() && is_constant(parts.back(), ctx, depth);
  }
  // An assignment evaluates to its right side, so if (x = 0) is constant although x is a variable.
  if (k == "assignment_expression") return is_constant(n.field("right"), ctx, depth);
  if (k == "new_expression") {
    Node c = unparen(n.field("constructor"));
    // new Boolean(false) is an object and therefore truthy, so the argument is not looked at.
    return c.is("identifier") && c.text() == "Boolean" && ctx.semantic().is_global_reference(c);
  }
  return has_constant_value(n, ctx, depth);
}

void no_constant_condition(Node n, RuleContext& ctx) {
  Node cond = n.field("condition");
  // A for loop may leave its condition out, and then there is nothing to judge.
  if (!cond || !cond.named() || cond.is("empty_statement")) return;
  // The condition can come wrapped in a statement node, which is_constant doesn't know and would
  // call not constant.
  if (cond.is("expression_statement")) cond = cond.named_child(0);
  // Every registered kind other than if and the ternary is taken for a loop, do-while included.
  const bool loop = !n.is("if_statement") && !n.is("ternary_expression");
  // `while (true)` and `for (; true; )` are the usual way to write a loop left by break.
  if (loop && unparen(cond).is("true")) return;
  if (loop) {
    // A loop in a generator may wait on a yield forever.
    Node fn = enclosing_function(n);
    // A generator shows up either by its own node kind or by a star token among the children of
    // the function node. The whole generator is exempt, whether or not this loop holds a yield.
    if (fn && (fn.child_of_kind("*") || fn.is("generator_function") || fn.is("generator_function_declaration"))) return;
  }
  if (is_constant(cond, ctx)) ctx.report(unparen(cond), "Unexpected constant condition.");
}

// Looks for [] in a regex literal, which can't match any character. A pattern that doesn't parse
// is skipped.
void no_empty_character_class_in_regex(Node n, RuleContext& ctx) {
  Node pat = n.field("pattern");
  if (!pat) return;
  Node flags = n.field("flags");
  auto parsed = regex::parse(pat.text(), flags ? flags.text() : std::string_view());
  if (!parsed) return;
  for (const regex::CharClass& c : parsed->classes) {
    // An empty class spans exactly its two brackets. The negated [^] matches any character, so it
    // is left alone.
    if (c.negated || c.end != c.start + 2) continue;
    // Class offsets count from the start of the pattern, reports from the start of the file: a
    // class at 3 in a pattern at 10 is reported as 13 to 15.
    const std::uint32_t s = pat.start() + static_cast<std::uint32_t>(c.start);
    ctx.report(s, s + 2, "The regular expression includes this empty character class.");
  }
}

void no_empty_pattern(Node n, RuleContext& ctx) {
  if (!n.named_children().empty()) return;
  ctx.report(n, n.is("object_pattern") ? "Unexpected empty object pattern." : "Unexpected empty array pattern.");
}

// Only a bare name is matched, so Math() and new Math() are reported while Math.max() has a member
// expression as callee and passes. A local variable with one of these names passes too.
void no_global_object_calls(Node n, RuleContext& ctx) {
  Node f = unparen(n.is("new_expression") ? n.field("constructor") : n.field("function"));
  if (!f.is("identifier")) return;
  std::string_view t = f.text();
  if (t != "Math" && t != "JSON" && t != "Reflect" && t != "Atomics" && t != "Intl") return;
  if (!ctx.semantic().is_global_reference(f)) return;
  ctx.report(n, std::string(t) + " is not a function.");
}

// Decides by the direct parent of the var declaration. Program level, for headers, exports and
// ambient declarations are accepted at once. A block is accepted only as the body of a function,
// static block or module, so a var in the block of an if or a loop is reported, as is one under
// any other parent.
void no_inner_declarations(Node n, RuleContext& ctx) {
  Node p = n.parent();
  std::string_view pk = p.kind();
  if (pk == "program" || pk == "for_statement" || pk == "for_in_statement" || pk == "export_statement" ||
      pk == "ambient_declaration")
    return;
  if (pk == "statement_block") {
    Node owner = p.parent();
    if (is_function_like(owner) || owner.is("class_static_block") || owner.is("internal_module") || owner.is("module"))
      return;
  }
  Node kw = n.child_of_kind("var");
  ctx.report(kw ? kw : n, "This var should be declared at the root of the enclosing function.");
}

void no_invalid_new_builtin(Node n, RuleContext& ctx) {
  Node c = unparen(n.field("constructor"));
  if (!c.is("identifier") || (c.text() != "Symbol" && c.text() != "BigInt")) return;
  if (!ctx.semantic().is_global_reference(c)) return;
  Node kw = n.child_of_kind("new");
  auto r = ctx.report(n, std::string(c.text()) + " cannot be called as a constructor.");
  // The removed range runs from the keyword up to the constructor name, so the space between them
  // goes too: new Symbol("a") becomes Symbol("a"). The fix is unsafe because code that threw a
  // TypeError now yields a value.
  if (kw) r.unsafe_fix("Remove new.", {remove_range(kw.start(), c.start())});
}

// Walks up from the reference and stops before testing decl_owner, so the scope that holds the
// declaration doesn't count as deferring. In function f() { return x; } let x = 1; the function f
// lies between the use and the program, so the use is deferred.
bool is_deferred(Node ref, Node decl_owner) {
  // A use inside a function that is not the declaration's own runs later.
  for (Node p = ref.parent(); p && p != decl_owner; p = p.parent())
    if (is_function_like(p) || p.is("class_body")) return true;
  return false;
}

void no_invalid_use_before_declaration(Node, RuleContext& ctx) {
  const Semantic& sem = ctx.semantic();
  for (const Binding& b : sem.bindings()) {
    const bool param = b.kind == BindingKind::Parameter;
    // Bindings of other kinds, var among them, are skipped: reading a var early gives undefined
    // instead of throwing.
    if (b.kind != BindingKind::Let && b.kind != BindingKind::Const && b.kind != BindingKind::Class && !param &&
        b.kind != BindingKind::Using)
      continue;
    Node owner = sem.scopes()[b.scope].node;
    for (std::uint32_t ri : b.references) {
      const Reference& r = sem.references()[ri];
      // Compares source positions, so uses at or after the declared name pass. References in types
      // are dropped because types aren't evaluated at run time.
      if (r.node.start() >= b.id.start() || r.in_type) continue;
      // An export specifier names the binding without reading its value, so it may come before the
      // declaration.
      if (r.node.parent().is("export_specifier")) continue;
      if (is_deferred(r.node, owner)) continue;
      ctx.report(r.node, param ? "This parameter is used before its declaration."
                               : "This variable is used before its declaration.");
    }
  }
}

void no_nonoctal_decimal_escape(Node n, RuleContext& ctx) {
  std::string_view t = n.text();
  // The node text is raw source, a backslash followed by the digit, so t[1] below is the digit
  // that stays.
  if (t != "\\8" && t != "\\9") return;
  ctx.report(n, "Don't use \\8 and \\9 escape sequences in string literals.")
      .unsafe_fix("Replace with the digit.", {replace(n, std::string(1, t[1]))});
}

// Significant digits and decimal exponent of a decimal literal: "12.50e3" -> ("125", 4).
bool decimal_digits(std::string_view t, std::string& digits, int& exponent) {
  // Collects the digits without point or separators, while point remembers how many of them stood
  // before the decimal point.
  std::string mant;
  int point = -1;
  std::size_t i = 0;
  for (; i < t.size() && t[i] != 'e' && t[i] != 'E'; ++i) {
    if (t[i] == '_') continue;
    if (t[i] == '.') {
      point = static_cast<int>(mant.size());
      continue;
    }
    if (t[i] < '0' || t[i] > '9') return false;
    mant += t[i];
  }
  int e = 0;
  // atoi accepts a leading sign, which also covers the e+15 form that snprintf prints.
  if (i < t.size()) e = std::atoi(std::string(t.substr(i + 1)).c_str());
  if (point < 0) point = static_cast<int>(mant.size());
  std::size_t lead = mant.find_first_not_of('0');
  // For zero the digits come back empty and exponent is left untouched, so callers must test for
  // empty digits before using it.
  if (lead == std::string::npos) {
    digits.clear();
    return true;
  }
  const std::size_t trail = mant.find_last_not_of('0');
  digits = mant.substr(lead, trail - lead + 1);
  // The scale is that of 0.digits times ten to the exponent. For 12.50e3, point is 2, lead 0 and e
  // 3, giving 5, and 0.125e5 is 12500. For 0.00125, point is 1 and lead 3, giving -2.
  exponent = point - static_cast<int>(lead) + e;
  return true;
}

// Converts the literal to a double, prints it with as many significant digits as were written and
// compares. 0.1 prints as 1e-01 and matches, so it is fine although no double equals it exactly.
// 9007199254740993 comes back ending in 992 and counts as a loss.
bool loses_precision_decimal(std::string_view t) {
  std::string digits;
  int exponent = 0;
  // Zero loses nothing. Leaving here also keeps the precision passed to snprintf below from
  // becoming -1.
  if (!decimal_digits(t, digits, exponent) || digits.empty()) return false;
  std::string clean;
  // strtod doesn't know the underscore separator and would stop at it.
  for (char c : t)
    if (c != '_') clean += c;
  const double v = std::strtod(clean.c_str(), nullptr);
  // The digits aren't all zero at this point, so a zero result means underflow and an infinite one
  // overflow, as with 1e400.
  if (v == 0 || !std::isfinite(v)) return true;
  char buf[512];
  // %e prints one digit before the point, hence one less than the digit count as precision.
  std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(digits.size()) - 1, v);
  std::string printed, pd;
  int pe = 0;
  // "d.ddde+XX"
  std::string_view s(buf);
  if (!decimal_digits(s, pd, pe)) return false;
  return pd != digits || pe != exponent;
}

// Expects a 0x, 0o or 0b prefix, which the caller has checked. Writes the number out as a bit
// string, so literals of any length can be judged without an integer type to hold them.
bool loses_precision_radix(std::string_view t) {
  const char p = static_cast<char>(t[1] | 0x20);
  const int bits = p == 'x' ? 4 : p == 'o' ? 3 : 1;
  std::string bin;
  for (std::size_t i = 2; i < t.size(); ++i) {
    if (t[i] == '_') continue;
    // Setting this bit lowers letters and leaves the digits 0 to 9 as they are, because they
    // already have it.
    const char c = static_cast<char>(t[i] | 0x20);
    const int d = c >= 'a' ? c - 'a' + 10 : c - '0';
    for (int b = bits - 1; b >= 0; --b) bin += ((d >> b) & 1) ? '1' : '0';
  }
  const std::size_t first = bin.find('1');
  if (first == std::string::npos) return false;
  const std::size_t width = bin.size() - first;
  // A double holds 53 significant bits, so a longer number is still exact if all the bits beyond
  // them are zero. 0x20000000000000 needs 54 bits but ends in 0 and passes; 0x20000000000001 has a
  // 1 in the last place and is reported.
  return width > 53 && bin.find('1', first + 53) != std::string::npos;
}

void no_precision_loss(Node n, RuleContext& ctx) {
  std::string_view t = n.text();
  // A trailing n marks a BigInt, which has no precision limit.
  if (t.empty() || t.back() == 'n') return;
  bool loss;
  // The prefix test must come first: 0x10 also starts with 0 and has no point or exponent, so the
  // next branch would take it for legacy octal and skip it.
  if (t.size() > 2 && t[0] == '0' && std::string_view("xXoObB").find(t[1]) != std::string_view::npos) loss = loses_precision_radix(t);
  else if (t.size() > 1 && t[0] == '0' && t.find_first_of(".eE") == std::string_view::npos) return;  // legacy octal
  else loss = loses_precision_decimal(t);
  if (loss) ctx.report(n, "This number literal will lose precision at runtime.");
}

void no_render_return_value(Node n, RuleContext& ctx) {
  Node f = callee(n);
  if (!is_member(f, "ReactDOM", "render") && !is_member(f, "ReactDom", "render")) return;
  // Parentheses around the call are stepped over, so a parenthesised call standing as a statement
  // still counts as discarding the result.
  Node p = outer_paren(n).parent();
  // Only a statement of its own drops the result. As the expression body of an arrow function the
  // call's value is returned, so that case goes on to the report.
  if (p.is("expression_statement") || p.is("arrow_function")) {
    if (p.is("expression_statement")) return;
  }
  ctx.report(n, "Do not depend on the value returned by the function ReactDOM.render().");
}

// Answers true only for simple references: names, this, and member or index chains built on them.
// Calls and other expressions give false, since evaluating them twice may give different results.
bool same_reference(Node a, Node b) {
  DepthGuard guard;
  if (guard.deep()) return false;
  a = unparen(a), b = unparen(b);
  if (a.kind() != b.kind()) {
    // { a } pattern against { a } object
    return (a.is("shorthand_property_identifier_pattern") || a.is("identifier")) &&
           (b.is("shorthand_property_identifier") || b.is("identifier")) && a.text() == b.text();
  }
  std::string_view k = a.kind();
  if (k == "identifier" || k == "this") return a.text() == b.text();
  if (k == "member_expression")
    return member_property(a) == member_property(b) && !a.child_of_kind("optional_chain") &&
           same_reference(a.field("object"), b.field("object"));
  if (k == "subscript_expression") {
    Node ia = unparen(a.field("index")), ib = unparen(b.field("index"));
    // Indexes are compared by source text and only in these simple forms, so a[0] matches a[0] and
    // a[i] matches a[i], but a[f()] matches nothing.
    if (!(ia.is("number") || ia.is("string") || ia.is("identifier")) || ia.text() != ib.text()) return false;
    return same_reference(a.field("object"), b.field("object"));
  }
  return false;
}

// Takes destructuring apart until it reaches single targets, pairing array elements by position
// and object properties by key. [a, b] = [a, c] therefore reports just the a on the right.
void check_self_assign(Node left, Node right, RuleContext& ctx) {
  DepthGuard guard;
  if (guard.deep()) return;
  left = unparen(left), right = unparen(right);
  if (left.is("array_pattern") && right.is("array")) {
    auto l = left.named_children(), r = right.named_children();
    for (std::size_t i = 0; i < l.size() && i < r.size(); ++i) {
      // A spread adds an unknown number of elements, so positions after it can no longer be
      // paired.
      if (r[i].is("spread_element")) break;
      check_self_assign(l[i], r[i], ctx);
    }
    return;
  }
  if (left.is("object_pattern") && right.is("object")) {
    for (Node lp : left.named_children()) {
      // A shorthand entry is its own key and value, while a pair is split. Thus { a: b } = { a: b
      // } compares b with b under the key a.
      std::string_view key = lp.is("pair_pattern") ? lp.field("key").text() : lp.text();
      Node lv = lp.is("pair_pattern") ? lp.field("value") : lp;
      for (Node rp : right.named_children()) {
        std::string_view rkey = rp.is("pair") ? rp.field("key").text() : rp.text();
        Node rv = rp.is("pair") ? rp.field("value") : rp;
        // Methods and spreads in the object are neither kind and are ignored. Keys are matched by
        // their source text.
        if (rkey == key && (rp.is("pair") || rp.is("shorthand_property_identifier"))) check_self_assign(lv, rv, ctx);
      }
    }
    return;
  }
  if (same_reference(left, right)) ctx.report(right, std::string(right.text()) + " is assigned to itself.");
}

void no_self_assign(Node n, RuleContext& ctx) {
  if (n.is("augmented_assignment_expression")) {
    std::string_view op = operator_of(n);
    // Logical assignments of a value to itself change nothing, whereas a += a does. The backslash
    // keeps the two question marks and the equals sign from being read as a trigraph.
    if (op != "&&=" && op != "||=" && op != "?\?=") return;
  }
  check_self_assign(n.field("left"), n.field("right"), ctx);
}

void no_string_case_mismatch(Node n, RuleContext& ctx) {
  std::string_view op = operator_of(n);
  if (op != "==" && op != "===" && op != "!=" && op != "!==") return;
  Node a = unparen(n.field("left")), b = unparen(n.field("right"));
  // Lets the literal stand on either side. If neither side is a call, or both are, the next check
  // returns.
  if (!a.is("call_expression")) std::swap(a, b);
  if (!a.is("call_expression") || !b.is("string")) return;
  std::string_view m = member_property(callee(a));
  if (m != "toUpperCase" && m != "toLowerCase") return;
  auto v = string_value(b);
  if (!v) return;
  const bool upper = m == "toUpperCase";
  // One ASCII letter in the wrong case settles it: s.toUpperCase() === "Abc" can't be true because
  // of the b. Other letters are not judged.
  for (char c : *v)
    if ((upper && c >= 'a' && c <= 'z') || (!upper && c >= 'A' && c <= 'Z')) {
      // The operators that pass the check above and start with an exclamation mark are the
      // inequalities, which hold whenever the strings differ.
      ctx.report(n, "This expression always returns " + std::string(op[0] == '!' ? "true" : "false") + ".");
      return;
    }
}

const std::unordered_set<std::string_view>& void_elements() {
  static const std::unordered_set<std::string_view> names = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                                             "link", "meta", "param", "source", "track", "wbr", "menuitem"};
  return names;
}

void no_void_elements_with_children(Node n, RuleContext& ctx) {
  std::string_view tag;
  bool children = false;
  if (is_jsx_element(n)) {
    tag = jsx_tag_name(n);
    if (!void_elements().count(tag)) return;
    // Nested content, a children prop and dangerouslySetInnerHTML all count as content.
    children = !jsx_children(n).empty() || jsx_attribute(n, "children") || jsx_attribute(n, "dangerouslySetInnerHTML");
  } else {
    if (!is_create_element_call(n)) return;
    auto args = call_arguments(n);
    if (args.empty()) return;
    auto v = string_value(args[0]);
    // A component passed by name has no string value and is skipped, so only literal tag names are
    // looked up.
    if (!v || !void_elements().count(*v)) return;
    // tag is read after v has gone out of scope, so it views the source text, with the quotes cut
    // off.
    tag = args[0].text();
    tag = tag.substr(1, tag.size() - 2);
    // The first two arguments of createElement are the type and the props; any further ones are
    // children.
    children = args.size() > 2 || create_element_prop(n, "children") || create_element_prop(n, "dangerouslySetInnerHTML");
  }
  if (children) ctx.report(n, std::string(tag) + " is a void element tag and must not have children.");
}

// Accepts NaN and Number.NaN, and in both cases the leading name must be the global one. The
// object field is read only after is_member has confirmed the shape.
bool is_nan(Node n, RuleContext& ctx) {
  n = unparen(n);
  if (n.is("identifier")) return n.text() == "NaN" && ctx.semantic().is_global_reference(n);
  return is_member(n, "Number", "NaN") && ctx.semantic().is_global_reference(unparen(n.field("object")));
}

void use_is_nan(Node n, RuleContext& ctx) {
  if (n.is("binary_expression")) {
    std::string_view op = operator_of(n);
    static const char* cmp[] = {"==", "===", "!=", "!==", "<", ">", "<=", ">="};
    bool is_cmp = false;
    for (const char* c : cmp) is_cmp = is_cmp || op == c;
    // NaN makes equality and ordering tests false and inequality tests true, so the other operand
    // doesn't matter. Arithmetic with NaN isn't reported.
    if (is_cmp && (is_nan(n.field("left"), ctx) || is_nan(n.field("right"), ctx)))
      ctx.report(n, "Use the Number.isNaN function to compare with NaN.");
    return;
  }
  if (n.is("switch_statement")) {
    // switch compares with strict equality, under which NaN doesn't even equal itself.
    if (is_nan(n.field("value"), ctx))
      ctx.report(unparen(n.field("value")), "'switch(NaN)' can never match a case clause. Use Number.isNaN instead of the switch.");
    return;
  }
  if (n.is("switch_case") && is_nan(n.field("value"), ctx))
    ctx.report(n.field("value"), "'case NaN' can never match. Use Number.isNaN before the switch.");
}

}  // namespace

// Each entry ties a rule name to the node kinds it is run for and to its function. The functions
// rely on these lists: those on program scan the semantic tables in a single pass, and
// no_constant_condition treats any kind it doesn't name as a loop, so a kind added here needs a
// look at the function too.
void add_correctness_rules(std::vector<RuleSpec>& out) {
  out.push_back({"correctness", "noChildrenProp", {"jsx_attribute", "call_expression"}, no_children_prop});
  out.push_back({"correctness", "noConstAssign", {"program"}, no_const_assign});
  out.push_back({"correctness", "noConstantCondition",
                 {"if_statement", "while_statement", "do_statement", "for_statement", "ternary_expression"},
                 no_constant_condition});
  out.push_back({"correctness", "noEmptyCharacterClassInRegex", {"regex"}, no_empty_character_class_in_regex});
  out.push_back({"correctness", "noEmptyPattern", {"object_pattern", "array_pattern"}, no_empty_pattern});
  out.push_back({"correctness", "noGlobalObjectCalls", {"call_expression", "new_expression"}, no_global_object_calls});
  out.push_back({"correctness", "noInnerDeclarations", {"variable_declaration"}, no_inner_declarations});
  out.push_back({"correctness", "noInvalidNewBuiltin", {"new_expression"}, no_invalid_new_builtin});
  out.push_back({"correctness", "noInvalidUseBeforeDeclaration", {"program"}, no_invalid_use_before_declaration});
  out.push_back({"correctness", "noNonoctalDecimalEscape", {"escape_sequence"}, no_nonoctal_decimal_escape});
  out.push_back({"correctness", "noPrecisionLoss", {"number"}, no_precision_loss});
  out.push_back({"correctness", "noRenderReturnValue", {"call_expression"}, no_render_return_value});
  out.push_back({"correctness", "noSelfAssign", {"assignment_expression", "augmented_assignment_expression"}, no_self_assign});
  out.push_back({"correctness", "noStringCaseMismatch", {"binary_expression"}, no_string_case_mismatch});
  out.push_back({"correctness", "noVoidElementsWithChildren", {"jsx_element", "jsx_self_closing_element", "call_expression"},
                 no_void_elements_with_children});
  out.push_back({"correctness", "useIsNan", {"binary_expression", "switch_statement", "switch_case"}, use_is_nan});
}

}  // namespace zel::diag::js
