// The style rules about JavaScript syntax (the TypeScript ones are in rules_style_types.cpp).
#include <string>
#include <unordered_set>

#include "js/ast_util.h"
#include "js/flow.h"
#include "js/jsx_util.h"
#include "js/reach.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

void no_arguments(Node n, RuleContext& ctx) {
  // A parameter or variable that the code itself names `arguments` resolves to a binding and is
  // not reported.
  if (n.text() == "arguments" && ctx.semantic().is_global_reference(n))
    ctx.report(n, "Use the rest parameters instead of arguments.");
}

void no_comma_operator(Node n, RuleContext& ctx) {
  // When a sequence is nested directly in another, only the outermost is reported.
  if (n.parent().is("sequence_expression")) return;
  Node p = n.parent();
  const std::string_view f = n.field_name();
  // Exempts a sequence such as `i++, j--` in the first and last parts of a for header. One used as
  // the condition is still reported.
  if (p.is("for_statement") && (f == "initializer" || f == "increment")) return;
  Node comma = n.child_of_kind(",");
  ctx.report(comma ? comma : n, "The comma operator is disallowed.");
}

// Registered for the program, so it goes through the whole reference table in one visit and
// ignores the node.
void no_parameter_assign(Node, RuleContext& ctx) {
  const Semantic& sem = ctx.semantic();
  for (const Reference& r : sem.references()) {
    // An unresolved reference has npos as its binding, so this test must come before the binding
    // table is indexed.
    if (!r.write || r.binding == Node::npos) continue;
    if (sem.bindings()[r.binding].kind != BindingKind::Parameter) continue;
    ctx.report(r.node, "Reassigning a function parameter is confusing.");
  }
}

void no_unused_template_literal(Node n, RuleContext& ctx) {
  if (n.child_of_kind("template_substitution")) return;
  Node p = n.parent();
  // A tag function receives the template itself, so a plain string could not take its place.
  if (p.is("call_expression") && p.field("arguments") == n) return;  // tagged
  std::string_view t = n.text();
  // Keeps the subtraction below from wrapping around when the text is shorter than its two
  // backticks.
  if (t.size() < 2) return;
  std::string_view inner = t.substr(1, t.size() - 2);
  // The text is copied unchanged between double quotes, so a line break, a quote or a backslash
  // makes the rule stay silent.
  for (char c : inner)
    if (c == '\n' || c == '\'' || c == '"' || c == '\\') return;
  ctx.report(n, "Do not use template literals if interpolation and special-character handling are not needed.")
      .unsafe_fix("Replace with string literal", {replace(n, "\"" + std::string(inner) + "\"")});
}

// An empty Node counts as not leaving early, so a missing branch stops the check in
// no_useless_else.
bool breaks_early(Node stmt) { return stmt && !completes_normally(stmt); }

void no_useless_else(Node n, RuleContext& ctx) {
  // Only the head of an if / else if chain is visited; the chain's last else is useless when
  // every branch before it leaves early.
  if (n.parent().is("else_clause")) return;
  // In `if (a) return; else if (b) return; else c();` the loop passes both returns and reports the
  // last else. If the `b` branch could run to its end, the loop would stop there without a report.
  Node cur = n;
  for (;;) {
    if (!breaks_early(cur.field("consequence"))) return;
    Node alt = cur.field("alternative");
    if (!alt) return;
    Node inner = alt.named_child(0);
    if (inner.is("if_statement")) {
      cur = inner;
      continue;
    }
    ctx.report(alt, "This else clause can be omitted because previous branches break early.");
    return;
  }
}

// Searches all ancestors, so a `var` nested at any depth in a `declare` block counts too.
bool is_ambient(Node n) {
  for (Node p = n.parent(); p; p = p.parent())
    if (p.is("ambient_declaration")) return true;
  return false;
}

// Relies on a subtree filling one unbroken index range, from index() to last(). That finds
// destructured names at any depth: `let {a, b: [c]} = o` gives `a` and `c`.
std::vector<const Binding*> declared_in(Node decl, const Semantic& sem) {
  std::vector<const Binding*> out;
  for (std::uint32_t i = decl.index(); i <= decl.last(); ++i)
    if (const Binding* b = sem.declared_by(decl.tree()->at(i))) out.push_back(b);
  return out;
}

bool never_reassigned(const std::vector<const Binding*>& bs, const Semantic& sem) {
  for (const Binding* b : bs)
    if (sem.has_writes(*b)) return false;
  // An empty list gives false, so a declaration for which no binding was found is never taken for
  // a constant.
  return !bs.empty();
}

// A `const` must have a value, so `var a = 1, b;` can only become `let`.
bool all_initialized(Node decl) {
  for (Node d : decl.named_children())
    if (d.is("variable_declarator") && !d.field("value")) return false;
  return true;
}

void no_var(Node n, RuleContext& ctx) {
  if (n.is("for_in_statement")) {
    // `for (var key in obj)` and `for (var x of xs)`: let or const there changes what closures see.
    Node kw = n.field("kind");
    if (kw.is("var")) ctx.report(kw, "Use let or const instead of var.");
    return;
  }
  // In a `declare` context `var` is not reported at all.
  if (is_ambient(n)) return;
  Node kw = n.child_of_kind("var");
  auto r = ctx.report(kw ? kw : n, "Use let or const instead of var.");
  // In a for header `let` gives each iteration its own variable, which closures can notice, so the
  // report carries no fix.
  if (!kw || n.parent().is("for_statement")) return;
  // One keyword covers every declarator, so a single variable that is reassigned or lacks a value
  // turns the whole declaration into `let`.
  const bool to_const = all_initialized(n) && never_reassigned(declared_in(n, ctx.semantic()), ctx.semantic());
  r.unsafe_fix(to_const ? "Use 'const' instead." : "Use 'let' instead.", {replace(kw, to_const ? "const" : "let")});
}

// `let a; ... a = 1;`: one plain assignment, a statement of the declaration's own list, with
// no use of the variable before it.
bool assigned_once_later(const Binding& b, Node decl, const Semantic& sem) {
  const Reference* write = nullptr;
  // A second write settles the matter at once; without any write there is no statement the
  // declaration could be merged with.
  for (std::uint32_t ri : b.references) {
    const Reference& r = sem.references()[ri];
    if (r.write) {
      if (write) return false;
      write = &r;
    }
  }
  if (!write) return false;
  Node assign = write->node.parent();
  // The variable must be the whole left side, so destructuring as in `[a] = xs` is refused.
  if (!assign.is("assignment_expression") || assign.field("left") != write->node) return false;
  Node stmt = outer_paren(assign).parent();
  // Having the same parent means the same statement list. An assignment inside an `if` block, or
  // within a larger expression such as `b = a = 1`, is refused.
  if (!stmt.is("expression_statement") || stmt.parent() != decl.parent()) return false;
  // Compares text positions, so even a use inside an earlier function counts. The write itself
  // starts exactly where the assignment does and passes.
  for (std::uint32_t ri : b.references)
    if (sem.references()[ri].node.start() < assign.start()) return false;
  return true;
}

// Reports only if every declarator qualifies, because they share one keyword: `let a = 1, b = 2; b
// = 3;` is left alone. The fix has stricter conditions than the report and is dropped as soon as
// one of them fails.
void use_const(Node n, RuleContext& ctx) {
  Node kw = n.field("kind");
  if (!kw || kw.text() != "let") return;
  const Semantic& sem = ctx.semantic();
  bool fixable = true;
  std::vector<const Binding*> bs;
  if (n.is("lexical_declaration")) {
    // The variable of a classic for loop is skipped, together with anything else declared in that
    // header.
    if (n.parent().is("for_statement")) return;
    for (Node d : n.named_children()) {
      if (!d.is("variable_declarator")) continue;
      auto mine = declared_in(d, sem);
      if (d.field("value")) {
        if (!never_reassigned(mine, sem)) return;
      } else {
        if (mine.size() != 1 || !assigned_once_later(*mine[0], n, sem)) return;
        // `let a; a = 1;` is reported, but swapping the keyword would leave a `const` without a
        // value.
        fixable = false;
      }
      bs.insert(bs.end(), mine.begin(), mine.end());
    }
  } else {
    bs = declared_in(n.field("left"), sem);
    if (!never_reassigned(bs, sem)) return;
  }
  if (bs.empty()) return;
  auto r = ctx.report(bs.front()->id, "This let declares a variable that is only assigned once.");
  // Other scripts share the top level of a script, other files a namespace, and a string run by
  // eval may assign any variable it sees.
  if (home_of(bs.front()->id, ctx) == Home::Shared) fixable = false;
  for (const Binding* b : bs) fixable = fixable && !eval_reaches(*b, ctx);
  if (fixable) r.safe_fix("Use const instead.", {replace(kw, "const")});
}

// A default is an `assignment_pattern` in JavaScript, while the typed form is a
// `required_parameter` that has a value.
bool is_default_param(Node p) {
  return p.is("assignment_pattern") || (p.is("required_parameter") && p.field("value"));
}

bool is_required_param(Node p) {
  if (p.is("optional_parameter") || p.is("rest_pattern") || is_default_param(p)) return false;
  // In the typed form a rest parameter is wrapped in a `required_parameter`, so the pattern inside
  // must be checked too.
  if (p.is("required_parameter") && p.field("pattern").is("rest_pattern")) return false;
  return true;
}

void use_default_parameter_last(Node n, RuleContext& ctx) {
  auto params = n.named_children();
  // Stays -1 when no parameter is required, and then the second loop does not run. For `(a = 1, b,
  // c = 2)` it becomes 1, so `a` is reported and `c` is not. The signed index makes the comparison
  // with -1 work.
  int last_required = -1;
  for (int i = 0; i < static_cast<int>(params.size()); ++i)
    if (is_required_param(params[i])) last_required = i;
  for (int i = 0; i < last_required; ++i)
    if (is_default_param(params[i]))
      ctx.report(params[i], "This default parameter should follow the last required parameter or should be a required parameter.");
}

// Kinds that can stand beside `**` without parentheses. Others are wrapped: `a + b` would be
// regrouped, and a bare unary minus on the left of `**` is a syntax error.
bool is_simple_operand(Node n) {
  std::string_view k = n.kind();
  return k == "identifier" || k == "number" || k == "member_expression" || k == "call_expression" ||
         k == "parenthesized_expression" || k == "subscript_expression" || k == "string" || k == "this";
}

void use_exponentiation_operator(Node n, RuleContext& ctx) {
  Node f = callee(n);
  // With a local `Math` in scope, `pow` may be something else, so the object must be the global
  // one.
  if (!is_member(f, "Math", "pow") || !ctx.semantic().is_global_reference(unparen(f.field("object")))) return;
  auto args = call_arguments(n);
  auto r = ctx.report(n, "Use the '**' operator instead of 'Math.pow'.");
  // The call is still reported, but a spread hides how many values are passed, so there is no
  // reliable pair of operands for a fix.
  if (args.size() != 2 || args[0].is("spread_element") || args[1].is("spread_element")) return;
  auto wrap = [](Node a) {
    return is_simple_operand(a) ? std::string(a.text()) : "(" + std::string(a.text()) + ")";
  };
  std::string text = wrap(args[0]) + " ** " + wrap(args[1]);
  // Under these parents the new expression needs its own parentheses: `Math.pow(a, b).toFixed()`
  // becomes `(a ** b).toFixed()`, not `a ** b.toFixed()`.
  std::string_view pk = n.parent().kind();
  if (pk == "member_expression" || pk == "subscript_expression" || pk == "call_expression" || pk == "binary_expression" ||
      pk == "unary_expression" || pk == "await_expression" || pk == "update_expression")
    text = "(" + text + ")";
  r.unsafe_fix("Use the '**' operator instead of 'Math.pow'.", {replace(n, text)});
}

// Matched as whole names, which is why subpaths such as `fs/promises` are listed separately and
// `node:fs` is not found. The views point at string literals, so the static set never outlives its
// text.
const std::unordered_set<std::string_view>& node_builtins() {
  static const std::unordered_set<std::string_view> names = {
      "assert", "assert/strict", "async_hooks", "buffer", "child_process", "cluster", "console", "constants",
      "crypto", "dgram", "diagnostics_channel", "dns", "dns/promises", "domain", "events", "fs", "fs/promises",
      "http", "http2", "https", "inspector", "inspector/promises", "module", "net", "os", "path", "path/posix",
      "path/win32", "perf_hooks", "process", "punycode", "querystring", "readline", "readline/promises", "repl",
      "stream", "stream/consumers", "stream/promises", "stream/web", "string_decoder", "sys", "timers",
      "timers/promises", "tls", "trace_events", "tty", "url", "util", "util/types", "v8", "vm", "wasi",
      "worker_threads", "zlib"};
  return names;
}

// Shared by import, export and call forms. An export without a source, or a computed argument, is
// not a string and ends here.
void check_module_source(Node source, RuleContext& ctx) {
  if (!source.is("string")) return;
  auto v = string_value(source);
  if (!v || !node_builtins().count(*v)) return;
  Node frag = source.child_of_kind("string_fragment");
  auto r = ctx.report(source, "A Node.js builtin module should be imported with the node: protocol.");
  // Replaces only the text between the quotes, so the quote style of the file is kept: `'fs'`
  // becomes `'node:fs'`.
  if (frag) r.unsafe_fix("Add the node: protocol.", {replace(frag, "node:" + *v)});
}

void use_nodejs_import_protocol(Node n, RuleContext& ctx) {
  if (n.is("import_statement") || n.is("export_statement")) {
    check_module_source(n.field("source"), ctx);
    return;
  }
  // require("fs") and import("fs")
  Node f = n.field("function");
  // A `require` that the file declares itself is skipped, while `import` is a keyword and needs no
  // scope check.
  if (!(f.is("import") || (f.is("identifier") && f.text() == "require" && ctx.semantic().is_global_reference(f)))) return;
  auto args = call_arguments(n);
  if (args.size() == 1) check_module_source(args[0], ctx);
}

void use_number_namespace(Node n, RuleContext& ctx) {
  std::string_view name = n.text();
  if (name != "parseInt" && name != "parseFloat" && name != "NaN" && name != "Infinity" && name != "isNaN" &&
      name != "isFinite")
    return;
  // Names that are shadowed locally do not mean the global and are left alone.
  if (!ctx.semantic().is_global_reference(n)) return;
  std::string msg = "Use Number." + std::string(name) + " instead of the equivalent global.";
  // Where a local `Number` is in scope the fix would read from it.
  const bool number_shadowed = ctx.semantic().lookup(ctx.semantic().scope_at(n), "Number") != nullptr;
  const Applicability same = number_shadowed ? Applicability::Unsafe : Applicability::Safe;
  if (name == "Infinity") {
    // For `-Infinity` or `-(Infinity)` the whole negation is replaced, because Number has a
    // constant of its own for the negative value.
    Node outer = outer_paren(n);
    Node p = outer.parent();
    if (p.is("unary_expression") && operator_of(p) == "-") {
      ctx.report(p, "Use Number.NEGATIVE_INFINITY instead of the equivalent global.")
          .fix(same, "Use Number.NEGATIVE_INFINITY instead.", {replace(p, "Number.NEGATIVE_INFINITY")});
      return;
    }
    // In `{Infinity}` the name is both key and value, so the key has to be written out to keep the
    // property.
    auto repl = n.is("shorthand_property_identifier") ? "Infinity: Number.POSITIVE_INFINITY" : "Number.POSITIVE_INFINITY";
    ctx.report(n, "Use Number.POSITIVE_INFINITY instead of the equivalent global.")
        .fix(same, "Use Number.POSITIVE_INFINITY instead.", {replace(n, repl)});
    return;
  }
  std::string repl = "Number." + std::string(name);
  // As with Infinity above, `{NaN}` becomes `{NaN: Number.NaN}`.
  if (n.is("shorthand_property_identifier")) repl = std::string(name) + ": " + repl;
  // Number.isNaN and Number.isFinite do not convert their argument: isNaN("abc") is true,
  // Number.isNaN("abc") false. Number.parseInt and Number.parseFloat came with ES2015: whether the
  // project's library and engines have them is not in the file.
  const bool differs = name == "isNaN" || name == "isFinite" || name == "parseInt" || name == "parseFloat";
  ctx.report(n, msg).fix(differs ? Applicability::Unsafe : same, "Use Number." + std::string(name) + " instead.",
                         {replace(n, repl)});
}

void use_numeric_literals(Node n, RuleContext& ctx) {
  Node f = callee(n);
  bool parse_int = false;
  // Accepts the bare global as well as `Number.parseInt`; in the second form it is `Number` that
  // must be global.
  if (f.is("identifier")) parse_int = f.text() == "parseInt" && ctx.semantic().is_global_reference(f);
  else if (is_member(f, "Number", "parseInt")) parse_int = ctx.semantic().is_global_reference(unparen(f.field("object")));
  if (!parse_int) return;
  auto args = call_arguments(n);
  // The radix is compared as source text below, so a 16 written as `0x10` is not recognized.
  if (args.size() != 2 || !args[1].is("number")) return;
  auto digits = string_value(args[0]);
  if (!digits || digits->empty()) return;
  std::string_view radix = args[1].text();
  std::string prefix, kind;
  if (radix == "2") prefix = "0b", kind = "binary";
  else if (radix == "8") prefix = "0o", kind = "octal";
  else if (radix == "16") prefix = "0x", kind = "hexadecimal";
  else return;
  // parseInt stops at the first character it cannot use, whereas a literal would be a syntax
  // error: `parseInt("12", 2)` is 1, but `0b12` does not parse. Signs, blanks and prefixes are
  // refused the same way. `parseInt("1f", 16)` passes and becomes `0x1f`.
  for (char c : *digits) {
    const bool ok = radix == "2" ? (c == '0' || c == '1')
                    : radix == "8" ? (c >= '0' && c <= '7')
                                   : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'));
    if (!ok) return;
  }
  ctx.report(n, "This call to parseInt() can be replaced by a " + kind + " literal.")
      .unsafe_fix("Use the computed " + kind + " literal instead.", {replace(n, prefix + *digits)});
}

void use_self_closing_elements(Node n, RuleContext& ctx) {
  Node open = n.field("open_tag");
  // A fragment `<>` has no name and no self-closing form.
  if (!open || !open.field("name")) return;
  // Any named child besides the two tags counts as content; unnamed tokens do not.
  for (Node c = n.first_child(); c; c = c.next_sibling())
    if (c.named() && c != open && c != n.field("close_tag")) return;
  std::string_view t = open.text();
  // The bracket and the blanks before it are cut off so that `<div >` gives `<div />` with a
  // single space.
  t.remove_suffix(1);  // '>'
  while (!t.empty() && (t.back() == ' ' || t.back() == '\n' || t.back() == '\t')) t.remove_suffix(1);
  ctx.report(n, "JSX elements without children should be marked as self-closing.")
      .unsafe_fix("Use a self-closing element instead.", {replace(n, std::string(t) + " />")});
}

void use_single_var_declarator(Node n, RuleContext& ctx) {
  std::vector<Node> decls;
  for (Node d : n.named_children())
    if (d.is("variable_declarator")) decls.push_back(d);
  if (decls.size() < 2) return;
  Node p = n.parent();
  // A loop header has room for just one declaration, so splitting is impossible there.
  if (p.is("for_statement") || p.is("for_in_statement")) return;
  auto r = ctx.report(n, "Declare variables separately.");
  // The `export` or `declare` lies outside the replaced node and would apply only to the first of
  // the new statements.
  if (p.is("export_statement") || p.is("ambient_declaration")) return;
  Node kw = n.is("variable_declaration") ? n.child_of_kind("var") : n.field("kind");
  if (!kw) return;
  const std::string ind = indentation_at(ctx.text(), n.start());
  std::string out;
  for (std::size_t i = 0; i < decls.size(); ++i) {
    // Later declarations start on a new line with the indentation of the first, so `let a = 1, b;`
    // becomes `let a = 1;` and below it `let b;`.
    if (i) out += "\n" + ind;
    out += std::string(kw.text()) + " " + std::string(decls[i].text()) + ";";
  }
  r.unsafe_fix("Break out into multiple declarations.", {replace(n, out)});
}

// Operands of a chain of '+' (left-associative, parentheses end the chain); iterative, as
// generated code can chain thousands.
void plus_operands(Node n, std::vector<Node>& out) {
  // The tree leans left, so right operands come out last to first: for `a + b + c` this holds `c`,
  // `b`, and appending it in reverse after `a` restores the source order.
  std::vector<Node> rights;
  while (n.is("binary_expression") && operator_of(n) == "+") {
    rights.push_back(n.field("right"));
    n = n.field("left");
  }
  out.push_back(n);
  out.insert(out.end(), rights.rbegin(), rights.rend());
}

bool is_plus(Node n) { return n.is("binary_expression") && operator_of(n) == "+"; }

// Turns the source text of a quoted string into text for the inside of a template, working on the
// escapes as written instead of on the string's value.
std::string template_piece(Node s) {
  std::string_view t = s.text();
  std::string_view inner = t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view();
  std::string out;
  const char quote = t.empty() ? '"' : t[0];
  for (std::size_t i = 0; i < inner.size(); ++i) {
    const char c = inner[i];
    // The string's own quote needs no escape in a template, so `'it\'s'` becomes `it's`.
    if (c == '\\' && i + 1 < inner.size() && inner[i + 1] == quote) {
      out += quote;
      ++i;
      continue;
    }
    // Other escapes are copied as a pair. Reading both characters at once keeps the second
    // backslash of `\\` from being taken for the start of another escape.
    if (c == '\\' && i + 1 < inner.size()) {
      out += c;
      out += inner[++i];
      continue;
    }
    // A backtick would end the template and `${` would start a substitution, so both get a
    // backslash; the brace itself is copied on the next pass.
    if (c == '`') out += "\\`";
    else if (c == '$' && i + 1 < inner.size() && inner[i + 1] == '{') out += "\\$";
    else out += c;
  }
  return out;
}

void use_template(Node n, RuleContext& ctx) {
  // Only the top of a chain is handled, since its operands already include those of the inner
  // additions.
  if (!is_plus(n) || is_plus(n.parent())) return;
  std::vector<Node> ops;
  plus_operands(n, ops);
  bool any_string = false, any_other = false;
  for (Node o : ops) {
    if (o.is("string") || o.is("template_string")) any_string = true;
    else any_other = true;
  }
  // A chain of strings only, or one without any string, is not reported.
  if (!any_string || !any_other) return;
  // The top node is an addition, so ops holds at least two operands and the check of `ops[1]`
  // below is in range. `a + b + "px"` is reported without a fix, because `a + b` may be a sum.
  auto r = ctx.report(n, "Template literals are preferred over string concatenation.");
  // Numbers added before the first string would change meaning inside one template.
  if (!(ops[0].is("string") || ops[0].is("template_string") || ops[1].is("string") || ops[1].is("template_string")))
    return;
  std::string out = "`";
  for (Node o : ops) {
    if (o.is("string")) {
      out += template_piece(o);
    } else if (o.is("template_string")) {
      // The body of a template is already escaped for a template, so it is joined in without its
      // backticks.
      std::string_view t = o.text();
      out += t.substr(1, t.size() - 2);
    } else {
      // The braces do the grouping, so outer parentheses are dropped: `"n: " + (a + b)` gives `n:
      // ${a + b}` in backticks.
      out += "${" + std::string(unparen(o).text()) + "}";
    }
  }
  out += "`";
  r.unsafe_fix("Use a template literal.", {replace(n, out)});
}

void use_while(Node n, RuleContext& ctx) {
  Node init = n.field("initializer");
  // An omitted initializer shows up as an empty statement. A loop with an initializer or an
  // increment has no direct `while` form.
  if (!init || !init.is("empty_statement") || n.field("increment")) return;
  Node close = n.child_of_kind(")");
  if (!close) return;
  Node cond = n.field("condition");
  // `for (;;)` has no condition and becomes `while (true)`.
  std::string c = cond && cond.named() && !cond.is("empty_statement") ? std::string(cond.text()) : "true";
  // The edit ends at the closing parenthesis, so the loop body is untouched. Without an increment,
  // `continue` goes straight to the condition in both loops.
  ctx.report(n.start(), close.end(), "Use a while loop instead of a for loop.")
      .safe_fix("Use a while loop.", {TextEdit{n.start(), close.end(), "while (" + c + ")"}});
}

}  // namespace

// The kinds given here are what each function relies on. no_parameter_assign must stay on
// `program` alone, as it reports for the entire file on each visit, and no_var and use_const tell
// their two kinds apart themselves.
void add_style_rules(std::vector<RuleSpec>& out) {
  out.push_back({"style", "noArguments", {"identifier"}, no_arguments});
  out.push_back({"style", "noCommaOperator", {"sequence_expression"}, no_comma_operator});
  out.push_back({"style", "noParameterAssign", {"program"}, no_parameter_assign});
  out.push_back({"style", "noUnusedTemplateLiteral", {"template_string"}, no_unused_template_literal});
  out.push_back({"style", "noUselessElse", {"if_statement"}, no_useless_else});
  out.push_back({"style", "noVar", {"variable_declaration", "for_in_statement"}, no_var});
  out.push_back({"style", "useConst", {"lexical_declaration", "for_in_statement"}, use_const});
  out.push_back({"style", "useDefaultParameterLast", {"formal_parameters"}, use_default_parameter_last});
  out.push_back({"style", "useExponentiationOperator", {"call_expression"}, use_exponentiation_operator});
  out.push_back({"style", "useNodejsImportProtocol", {"import_statement", "export_statement", "call_expression"},
                 use_nodejs_import_protocol});
  out.push_back({"style", "useNumberNamespace", {"identifier", "shorthand_property_identifier"}, use_number_namespace});
  out.push_back({"style", "useNumericLiterals", {"call_expression"}, use_numeric_literals});
  out.push_back({"style", "useSelfClosingElements", {"jsx_element"}, use_self_closing_elements});
  out.push_back({"style", "useSingleVarDeclarator", {"lexical_declaration", "variable_declaration"}, use_single_var_declarator});
  out.push_back({"style", "useTemplate", {"binary_expression"}, use_template});
  out.push_back({"style", "useWhile", {"for_statement"}, use_while});
}

}  // namespace zel::diag::js
