// The complexity rules: code that says more than it needs to.
#include <charconv>
#include <cmath>
#include <string>
#include <unordered_set>

#include "js/ast_util.h"
#include "js/jsx_util.h"
#include "js/regex/regex_literal.h"
#include "js/reach.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

void no_banned_types(Node n, RuleContext& ctx) {
  if (n.is("object_type")) {
    if (!n.named_children().empty()) return;
    ctx.report(n, "Don't use '{}' as a type.");
    return;
  }
  std::string_view t = n.text();
  if (t != "String" && t != "Boolean" && t != "Number" && t != "Symbol" && t != "BigInt" && t != "Function" &&
      t != "Object")
    return;
  // Declarations of the name and references to a local type of that name are fine.
  if (!ctx.semantic().reference(n) || ctx.semantic().resolve(n)) return;
  Node p = n.parent();
  if (p.is("nested_type_identifier") || p.is("class_heritage") || p.is("implements_clause")) return;
  auto r = ctx.report(n, "Don't use '" + std::string(t) + "' as a type.");
  if (t == "Function" || t == "Object") return;
  std::string lower(t);
  lower = t == "BigInt" ? "bigint" : std::string(1, static_cast<char>(lower[0] - 'A' + 'a')) + lower.substr(1);
  // The primitive is narrower: callers in other files that pass a String object no longer compile.
  r.unsafe_fix("Use '" + lower + "' instead", {replace(n, lower)});
}

void no_empty_type_parameters(Node n, RuleContext& ctx) {
  if (n.named_children().empty()) ctx.report(n, "Using an empty type parameter list is confusing.");
}

// Whether the value of n (a parenthesis-free expression) is only used as a boolean.
bool in_boolean_context(Node n) {
  Node outer = outer_paren(n);
  Node p = outer.parent();
  std::string_view f = outer.field_name();
  std::string_view pk = p.kind();
  if ((pk == "if_statement" || pk == "while_statement" || pk == "do_statement" || pk == "ternary_expression") &&
      f == "condition")
    return true;
  if (pk == "for_statement" && f == "condition") return true;
  if (pk == "unary_expression" && operator_of(p) == "!") return true;
  if (pk == "arguments") {
    Node call = p.parent();
    Node fn = call.field("function") ? call.field("function") : call.field("constructor");
    return p.named_child(0) == outer && fn.is("identifier") && fn.text() == "Boolean";
  }
  return false;
}

bool is_boolean_call(Node n, RuleContext& ctx) {
  if (!n.is("call_expression")) return false;
  Node f = callee(n);
  return f.is("identifier") && f.text() == "Boolean" && ctx.semantic().is_global_reference(f) &&
         call_arguments(n).size() == 1;
}

std::string as_operand_of(Node parent_context, Node value) {
  // Inside `!` a non-primary expression keeps its own parentheses.
  std::string t(value.text());
  std::string_view k = value.kind();
  const bool primary = k == "identifier" || k == "member_expression" || k == "call_expression" ||
                       k == "parenthesized_expression" || k == "subscript_expression" || k == "this" ||
                       k == "number" || k == "string";
  if (outer_paren(parent_context).parent().is("unary_expression") && !primary) return "(" + t + ")";
  return t;
}

// Whether a value is plainly no function and no promise. The compiler reports a condition that
// is one (a function not called, a promise not awaited), which `!!` or Boolean() keeps it from seeing.
bool plainly_no_function(Node v) {
  DepthGuard guard;
  if (guard.deep()) return false;
  v = unparen(v);
  std::string_view k = v.kind();
  if (k == "number" || k == "string" || k == "template_string" || k == "true" || k == "false" || k == "null" ||
      k == "unary_expression" || k == "update_expression")
    return true;
  if (k == "ternary_expression") return plainly_no_function(v.field("consequence")) && plainly_no_function(v.field("alternative"));
  if (k != "binary_expression") return false;
  std::string_view op = operator_of(v);
  if (op == "&&" || op == "||" || op == "??") return plainly_no_function(v.field("left")) && plainly_no_function(v.field("right"));
  return true;  // comparisons and arithmetic
}

// Whether n (a parenthesis-free expression) is the condition of a statement or of `?:`, where the
// compiler checks what the value is.
bool is_condition(Node n) {
  Node outer = outer_paren(n);
  std::string_view pk = outer.parent().kind();
  return outer.field_name() == "condition" &&
         (pk == "if_statement" || pk == "while_statement" || pk == "do_statement" || pk == "for_statement" ||
          pk == "ternary_expression");
}

Applicability cast_removal(Node n, Node value) {
  return !is_condition(n) || plainly_no_function(value) ? Applicability::Safe : Applicability::Unsafe;
}

void no_extra_boolean_cast(Node n, RuleContext& ctx) {
  if (n.is("unary_expression")) {
    if (operator_of(n) != "!") return;
    Node inner = unparen(n.field("argument"));
    if (!inner.is("unary_expression") || operator_of(inner) != "!") return;
    if (!in_boolean_context(n)) return;
    Node value = inner.field("argument");
    ctx.report(n, "Avoid redundant double-negation.")
        .fix(cast_removal(n, value), "Remove redundant double-negation",
             {replace(n, as_operand_of(n, value))});
    return;
  }
  if (!is_boolean_call(n, ctx) || !in_boolean_context(n)) return;
  Node value = call_arguments(n)[0];
  if (value.is("spread_element")) return;
  ctx.report(n, "Avoid redundant `Boolean` call")
      .fix(cast_removal(n, value), "Remove redundant `Boolean` call",
           {replace(n, as_operand_of(n, value))});
}

std::size_t param_count(Node fn) {
  if (fn.field("parameter")) return 1;
  Node ps = fn.field("parameters");
  return ps ? ps.named_children().size() : 0;
}

void no_for_each(Node n, RuleContext& ctx) {
  Node f = callee(n);
  if (!f.is("member_expression") || member_property(f) != "forEach") return;
  auto args = call_arguments(n);
  if (args.empty()) return;
  Node cb = unparen(args[0]);
  // A callback that takes the index has no plain for...of equivalent.
  if ((cb.is("arrow_function") || cb.is("function_expression")) && param_count(cb) > 1) return;
  ctx.report(n, "Prefer for...of instead of forEach.");
}

bool is_quantifier(char c) { return c == '*' || c == '+' || c == '?' || c == '{'; }

// Whether a regex literal is only matched with, where it stands: its source text (`source`,
// toString) can be read wherever the literal itself can be reached.
bool source_unread(Node literal) {
  Node outer = outer_paren(literal);
  Node p = outer.parent();
  if (p.is("member_expression") && p.field("object") == outer) {
    const std::string_view m = member_property(p);
    return (m == "test" || m == "exec") && p.parent().is("call_expression") && p.parent().field("function") == p;
  }
  if (!p.is("arguments") || call_arguments(p.parent()).empty() || call_arguments(p.parent())[0] != outer) return false;
  Node f = callee(p.parent());
  const std::string_view m = f.is("member_expression") ? member_property(f) : "";
  return m == "replace" || m == "replaceAll" || m == "match" || m == "matchAll" || m == "split" || m == "search";
}

void no_multiple_spaces_in_regex(Node n, RuleContext& ctx) {
  Node pat = n.field("pattern");
  if (!pat) return;
  std::string_view t = pat.text();
  Node flags = n.field("flags");
  auto parsed = regex::parse(t, flags ? flags.text() : std::string_view());
  if (!parsed) return;
  const std::vector<regex::Atom>& lits = parsed->literals;
  std::vector<TextEdit> edits;
  std::uint32_t first_start = 0, first_end = 0;
  for (std::size_t k = 0; k < lits.size(); ++k) {
    if (lits[k].value != ' ') continue;
    // A run of spaces written side by side outside any class.
    std::size_t last = k;
    while (last + 1 < lits.size() && lits[last + 1].value == ' ' && lits[last + 1].start == lits[last].end) ++last;
    const std::size_t i = lits[k].start, j = lits[last].end;
    k = last;
    const std::size_t count = j - i;
    if (count >= 2) {
      const std::uint32_t s = pat.start() + static_cast<std::uint32_t>(i);
      const std::uint32_t e = pat.start() + static_cast<std::uint32_t>(j);
      if (edits.empty()) first_start = s, first_end = e;
      // A quantifier after the spaces applies to the last one, which stays apart.
      const bool quantified = j < t.size() && is_quantifier(t[j]);
      const std::size_t grouped = quantified ? count - 1 : count;
      std::string repl = " {" + std::to_string(grouped) + "}" + (quantified ? " " : "");
      edits.push_back({s, e, repl});
    }
  }
  if (edits.empty()) return;
  ctx.report(first_start, first_end, "This regular expression contains unclear uses of consecutive spaces.")
      .fix(source_unread(n) ? Applicability::Safe : Applicability::Unsafe, "Use a quantifier instead.", std::move(edits));
}

bool is_static_member(Node m) {
  for (Node c = m.first_child(); c; c = c.next_sibling()) {
    if (c.kind() == "static") return true;
    if (c.named() && !c.is("decorator") && !c.is("accessibility_modifier") && !c.extra()) break;
  }
  return false;
}

void no_static_only_class(Node n, RuleContext& ctx) {
  if (n.child_of_kind("class_heritage") || n.child_of_kind("decorator")) return;
  auto members = n.field("body").named_children();
  std::size_t count = 0;
  for (Node m : members) {
    if (m.is("decorator")) return;
    if (m.is("class_static_block")) {
      ++count;
      continue;
    }
    if (!m.is("method_definition") && !m.is("public_field_definition") && !m.is("field_definition") &&
        !m.is("method_signature") && !m.is("abstract_method_signature"))
      continue;
    if (!is_static_member(m)) return;
    ++count;
  }
  if (count == 0) return;
  ctx.report(n, "Avoid classes that contain only static members.");
}

void no_this_in_static(Node n, RuleContext& ctx) {
  if (n.is("super") && !n.parent().is("member_expression")) return;  // super() is another rule's concern
  for (Node p = n.parent(); p; p = p.parent()) {
    if (p.is("arrow_function")) continue;
    if (p.is("class_static_block")) break;
    if (p.is("method_definition") || p.is("public_field_definition") || p.is("field_definition")) {
      if (!is_static_member(p)) return;
      break;
    }
    if (binds_this(p) || p.is("class_body")) return;
    if (p.is("program")) return;
  }
  ctx.report(n, std::string("Using ") + std::string(n.text()) + " in a static context can be confusing.");
}

void no_useless_catch(Node n, RuleContext& ctx) {
  Node param = n.field("parameter");
  if (!param.is("identifier")) return;
  auto body = n.field("body").named_children();
  if (body.size() != 1 || !body[0].is("throw_statement")) return;
  Node thrown = unparen(body[0].named_child(0));
  if (!thrown.is("identifier") || thrown.text() != param.text()) return;
  ctx.report(n, "The catch clause that only rethrows the original error is useless.");
}

bool has_parameter_property(Node params) {
  for (Node p : params.named_children()) {
    if (p.is("decorator") || p.child_of_kind("decorator")) return true;
    if (p.child_of_kind("accessibility_modifier") || p.child_of_kind("readonly") || p.child_of_kind("override_modifier"))
      return true;
  }
  return false;
}

// Whether the call forwards exactly the constructor's parameters: super(a, b) or super(...args).
bool forwards_parameters(Node call, Node params) {
  auto args = call_arguments(call);
  auto ps = params.named_children();
  if (args.size() != ps.size()) return false;
  for (std::size_t i = 0; i < ps.size(); ++i) {
    Node p = ps[i].is("required_parameter") ? ps[i].field("pattern") : ps[i];
    if (ps[i].field("value") || ps[i].field("type")) return false;
    if (p.is("identifier")) {
      if (!args[i].is("identifier") || args[i].text() != p.text()) return false;
    } else if (p.is("rest_pattern")) {
      Node rid = p.named_child(0);
      if (!args[i].is("spread_element") || unparen(args[i].named_child(0)).text() != rid.text()) return false;
    } else {
      return false;
    }
  }
  return true;
}

void no_useless_constructor(Node n, RuleContext& ctx) {
  if (n.field("name").text() != "constructor") return;
  Node body = n.field("body");
  Node params = n.field("parameters");
  if (!body || !params || has_parameter_property(params)) return;
  if (n.child_of_kind("accessibility_modifier")) return;  // private or protected constructors restrict `new`
  Node cls = n.parent().parent();
  const bool derived = bool(cls.child_of_kind("class_heritage"));
  auto stmts = body.named_children();
  bool useless = false;
  if (!derived) {
    useless = stmts.empty();
  } else if (stmts.size() == 1 && stmts[0].is("expression_statement")) {
    Node call = stmts[0].named_child(0);
    useless = call.is("call_expression") && callee(call).is("super") && forwards_parameters(call, params);
  }
  if (!useless) return;
  ctx.report(n, "This constructor is unnecessary.").unsafe_fix("Remove the unnecessary constructor.", {remove(n)});
}

// A declaration file and an ambient module export every declaration until an export list, an
// `export *`, `export =` or `export default` of a value says what they export.
bool in_ambient_context(Node n, const SyntaxTree& tree) {
  for (Node p = n.parent(); p; p = p.parent())
    if (p.is("ambient_declaration")) return true;
  return tree.declarations_only();
}

bool says_what_is_exported(Node s) {
  return s.is("export_statement") && !s.field("declaration") && !s.has_child_token("namespace");
}

void no_useless_empty_export(Node n, RuleContext& ctx) {
  Node clause = n.child_of_kind("export_clause");
  if (!clause || !clause.named_children().empty() || n.field("source") || n.child_of_kind("type")) return;
  const bool ambient = in_ambient_context(n, ctx.tree());
  for (Node s : n.parent().named_children()) {
    if (s == n) continue;
    if (ambient && !says_what_is_exported(s)) continue;
    // `export as namespace X` names a global for the module's declarations; it makes no module.
    if (s.is("export_statement") && s.has_child_token("namespace")) continue;
    if (s.is("import_statement") || s.is("export_statement")) {
      ctx.report(n, "This empty export is useless because there's another export or import.")
          .safe_fix("Remove this useless empty export.", {remove(n)});
      return;
    }
  }
}

bool is_fragment(Node element) {
  if (!element.is("jsx_element")) return false;
  Node open = element.field("open_tag");
  Node name = open.field("name");
  if (!name) return true;
  std::string_view t = name.text();
  if (t != "Fragment" && t != "React.Fragment") return false;
  return open.fields("attribute").empty();  // a keyed fragment is needed
}

void no_useless_fragments(Node n, RuleContext& ctx) {
  if (!is_fragment(n)) return;
  auto children = jsx_children(n);
  if (children.size() > 1) return;
  const bool in_jsx = is_jsx_element(n.parent());
  if (children.size() == 1 && !in_jsx && !is_jsx_element(children[0])) return;
  ctx.report(n, "Avoid using unnecessary Fragment.");
}

// The innermost loop (or switch, for break) a jump belongs to; null across a function.
Node jump_target(Node jump) {
  const bool is_break = jump.is("break_statement");
  for (Node p = jump.parent(); p; p = p.parent()) {
    if (is_function_like(p)) return {};
    std::string_view k = p.kind();
    if (k == "for_statement" || k == "for_in_statement" || k == "while_statement" || k == "do_statement" ||
        (is_break && k == "switch_statement"))
      return p;
  }
  return {};
}

void no_useless_label(Node n, RuleContext& ctx) {
  Node label = n.field("label");
  if (!label) return;
  Node target = jump_target(n);
  if (!target) return;
  for (Node p = target.parent(); p.is("labeled_statement"); p = p.parent()) {
    if (p.field("label").text() != label.text()) continue;
    Node kw = n.first_child();
    ctx.report(label, "Unnecessary label.").safe_fix("Remove the unnecessary label.", {remove_range(kw.end(), label.end())});
    return;
  }
}

bool declares_in_block(Node block) {
  for (Node s : block.named_children()) {
    std::string_view k = s.kind();
    if (k == "lexical_declaration" || k == "class_declaration" || k == "function_declaration" ||
        k == "generator_function_declaration" || k == "using_declaration" || k == "abstract_class_declaration" ||
        k == "enum_declaration" || k == "interface_declaration" || k == "type_alias_declaration")
      return true;
  }
  return false;
}

// Whether a statement ends so that the next one cannot continue it: with a semicolon, or with the
// brace of a statement's own block (not of an object or a function expression).
bool ends_closed(Node stmt) {
  Node last = stmt.tree()->at(stmt.last());
  if (last.is(";")) return true;
  if (!last.is("}")) return false;
  Node container = last.parent();
  if (container == stmt) return true;
  std::string_view owner = container.parent().kind();
  static constexpr std::string_view kStatements[] = {
      "function_declaration", "generator_function_declaration", "class_declaration", "abstract_class_declaration",
      "if_statement", "else_clause", "for_statement", "for_in_statement", "while_statement", "try_statement",
      "catch_clause", "finally_clause", "switch_statement", "labeled_statement", "with_statement",
      "enum_declaration", "interface_declaration", "internal_module", "module", "statement_block"};
  for (std::string_view k : kStatements)
    if (owner == k) return true;
  return false;
}

// Whether code starting at `at` could continue an unfinished statement before it.
bool continues_before(std::string_view text, std::uint32_t at) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
  return at < text.size() && std::string_view("([`+-/<.,*%=?").find(text[at]) != std::string_view::npos;
}

Node statement_sibling(Node n, bool after) {
  for (Node s = after ? n.next_sibling() : n.prev_sibling(); s; s = after ? s.next_sibling() : s.prev_sibling())
    if (s.named() && !s.extra()) return s;
  return {};
}

// Whether removing the block's braces would join its statements with those around it: an
// unfinished statement before it would run on into the first one, the last into the next, and a
// string first would become a directive.
bool braces_separate(Node block, std::string_view text) {
  auto inner = block.named_children();
  Node prev = statement_sibling(block, false), next = statement_sibling(block, true);
  if (inner.empty()) return prev && !ends_closed(prev) && next && continues_before(text, next.start());
  if (inner[0].is("expression_statement") && inner[0].named_child(0).is("string")) return true;
  if (prev && !ends_closed(prev) && continues_before(text, inner[0].start())) return true;
  return next && !ends_closed(inner.back()) && continues_before(text, next.start());
}

// `{{` and `}}` are how templates mark what a build fills in ({{name}}, {{{name}}}), and a file
// that is one may still read as code: a brace that touches another one is left as it is.
bool touches_brace(Node open, Node close, std::string_view text) {
  return (open.start() > 0 && text[open.start() - 1] == '{') || (open.end() < text.size() && text[open.end()] == '{') ||
         (close.start() > 0 && text[close.start() - 1] == '}') || (close.end() < text.size() && text[close.end()] == '}');
}

// Removes n, and with it its line where nothing else stands there, so no blank line is left behind.
TextEdit remove_with_own_line(Node n, std::string_view text) {
  std::uint32_t from = n.start(), to = n.end();
  while (from > 0 && (text[from - 1] == ' ' || text[from - 1] == '\t')) --from;
  while (to < text.size() && (text[to] == ' ' || text[to] == '\t')) ++to;
  if (to < text.size() && text[to] == '\r' && to + 1 < text.size() && text[to + 1] == '\n') ++to;
  if ((from == 0 || text[from - 1] == '\n') && to < text.size() && text[to] == '\n') return {from, to + 1, {}};
  return remove(n);
}

void no_useless_lone_block(Node n, RuleContext& ctx) {
  Node p = n.parent();
  if (!p.is("statement_block") && !p.is("program")) return;
  if (p.is("statement_block") && p.parent().is("class_static_block")) return;
  if (declares_in_block(n)) return;
  Node open = n.child_of_kind("{");
  Node close = n.first_child();
  bool comments = false;
  for (Node c = n.first_child(); c; c = c.next_sibling()) {
    close = c;
    comments = comments || c.extra();
  }
  auto r = ctx.report(n, "This block statement doesn't serve any purpose and can be safely removed.");
  const std::string_view text = ctx.text();
  if (!open || !close.is("}") || braces_separate(n, text) || touches_brace(open, close, text)) return;
  // A block of comments alone keeps them: only its braces go.
  if (n.named_children().empty() && !comments) r.safe_fix("Remove redundant block.", {remove_with_own_line(n, text)});
  else r.safe_fix("Remove redundant block.", {remove_with_own_line(open, text), remove_with_own_line(close, text)});
}

void no_useless_rename(Node n, RuleContext& ctx) {
  constexpr const char* msg = "Useless rename.";
  if (n.is("import_specifier") || n.is("export_specifier")) {
    Node name = n.field("name"), alias = n.field("alias");
    if (!alias || !name || alias.text() != name.text()) return;
    std::string keep = n.child_of_kind("type") ? "type " + std::string(name.text()) : std::string(name.text());
    ctx.report(n, msg).safe_fix("Remove the renaming.", {replace(n, keep)});
    return;
  }
  // { a: a } and { a: a = 1 } in destructuring
  Node key = n.field("key"), value = n.field("value");
  if (!key.is("property_identifier") && !key.is("identifier")) return;
  Node target = value.is("assignment_pattern") ? value.field("left") : value;
  if (!target.is("identifier") || target.text() != key.text()) return;
  ctx.report(n, msg).safe_fix("Remove the renaming.", {replace(n, std::string(value.text()))});
}

void no_useless_switch_case(Node n, RuleContext& ctx) {
  // Empty cases that fall into the default clause, or that the default clause falls into.
  auto clauses = n.named_children();
  for (std::size_t i = 0; i < clauses.size(); ++i) {
    if (!clauses[i].is("switch_default")) continue;
    for (std::size_t j = i; j-- > 0;) {
      if (!clauses[j].is("switch_case") || !case_statements(clauses[j]).empty()) break;
      ctx.report(clauses[j], "Useless case clause.");
    }
    if (!case_statements(clauses[i]).empty()) break;
    for (std::size_t j = i + 1; j < clauses.size(); ++j) {
      if (!clauses[j].is("switch_case")) break;
      ctx.report(clauses[j], "Useless case clause.");
      if (!case_statements(clauses[j]).empty()) break;
    }
  }
}

void no_useless_this_alias(Node n, RuleContext& ctx) {
  if (!unparen(n.field("value")).is("this") || !n.field("name").is("identifier")) return;
  const Semantic& sem = ctx.semantic();
  const Binding* b = sem.declared_by(n.field("name"));
  if (!b || b->kind == BindingKind::Var || sem.has_writes(*b)) return;
  Node home = enclosing_function(n);
  // Through an ordinary function the alias holds another `this` than the function's own.
  std::vector<TextEdit> edits;
  for (std::uint32_t ri : b->references) {
    Node ref = sem.references()[ri].node;
    for (Node p = ref.parent(); p && p != home; p = p.parent())
      if (binds_this(p)) return;
    if (sem.references()[ri].in_type) return;
    edits.push_back(ref.is("shorthand_property_identifier") ? replace(ref, std::string(ref.text()) + ": this")
                                                            : replace(ref, "this"));
  }
  Node decl = n.parent();
  auto r = ctx.report(n, "This aliasing of this is unnecessary.");
  if (decl.named_children().size() != 1) return;
  // Other scripts, or a string run by eval, may read the alias by its name.
  if (home_of(decl, ctx) == Home::Shared || eval_reaches(*b, ctx)) return;
  edits.push_back(remove(decl));
  r.safe_fix("Use this instead of an alias.", std::move(edits));
}

// In TSX a lone type parameter before an arrow's parameters reads as a JSX tag unless a comma
// follows it: `<T,>(x: T) => x`.
bool reads_as_tag_without_comma(Node type_parameters, FileKind kind) {
  if (kind != FileKind::TypeScriptJsx || type_parameters.named_children().size() != 1) return false;
  Node owner = type_parameters.parent();
  return (owner.is("arrow_function") || owner.is("function_expression") || owner.is("function")) &&
         !type_parameters.has_child_token(",");
}

void no_useless_type_constraint(Node n, RuleContext& ctx) {
  Node type = n.named_child(0);
  if (!type.is("predefined_type") || (type.text() != "any" && type.text() != "unknown")) return;
  Node prev = n.prev_sibling();
  const std::uint32_t from = prev ? prev.end() : n.start();
  Node param = n.parent();
  std::vector<TextEdit> edits{remove_range(from, n.end())};
  if (reads_as_tag_without_comma(param.parent(), ctx.kind())) {
    if (param.end() == n.end()) edits[0].text = ",";
    else edits.push_back(insert_at(param.end(), ","));
  }
  ctx.report(n, "Constraining a type parameter to any or unknown is useless.").safe_fix("Remove the constraint.", std::move(edits));
}

void no_with(Node n, RuleContext& ctx) { ctx.report(n, "Unexpected use of with statement."); }

// Whether anything in fn (outside nested ordinary functions) needs fn's own this, arguments,
// new.target or super.
bool needs_own_context(Node fn) {
  const SyntaxTree* t = fn.tree();
  for (std::uint32_t i = fn.index() + 1; i <= fn.last(); ++i) {
    Node n = t->at(i);
    if (binds_this(n)) {
      i = n.last();
      continue;
    }
    std::string_view k = n.kind();
    if (k == "this" || k == "super" || k == "meta_property") return true;
    if (k == "identifier" && n.text() == "arguments") return true;
  }
  return false;
}

// Whether the expression at `e` (parentheses included) is constructed or has its prototype read:
// `new e`, `e.prototype`, `x instanceof e`, `class extends e`, `inherits(e, ...)`.
bool constructor_use(Node e) {
  e = outer_paren(e);
  Node p = e.parent();
  if (p.is("new_expression") && p.field("constructor") == e) return true;
  if (p.is("member_expression") && p.field("object") == e && member_property(p) == "prototype") return true;
  if (p.is("binary_expression") && p.field("right") == e && operator_of(p) == "instanceof") return true;
  if (p.is("class_heritage") || p.is("extends_clause")) return true;
  if (p.is("arguments")) {
    Node call = p.parent();
    Node f = call.is("call_expression") ? callee(call) : Node();
    std::string_view name = f.is("identifier") ? f.text() : f.is("member_expression") ? member_property(f) : "";
    if (name == "inherits" || name == "construct" || name == "setPrototypeOf") return true;
  }
  return false;
}

// A function that is constructed or whose prototype is used stays a function: arrows have
// neither. Its uses are found through the name it is stored under.
bool used_as_constructor(Node fn, RuleContext& ctx) {
  if (constructor_use(fn)) return true;
  Node outer = outer_paren(fn);
  Node p = outer.parent();
  Node target;
  if (p.is("variable_declarator") && p.field("value") == outer) target = p.field("name");
  else if (p.is("assignment_expression") && p.field("right") == outer) target = unparen(p.field("left"));
  if (!target) return false;
  Semantic& sem = ctx.semantic();
  if (target.is("identifier")) {
    const Binding* b = sem.declared_by(target);
    if (!b) b = sem.resolve(target);
    if (b) {
      for (std::uint32_t ri : b->references)
        if (constructor_use(sem.references()[ri].node)) return true;
      return false;
    }
  }
  if (!target.is("identifier") && !target.is("member_expression")) return false;
  // A global or a property: any expression that reads the same way and is constructed.
  using Texts = std::unordered_set<std::string>;
  const Texts& constructed = ctx.file_index<Texts>("constructed expressions", [&] {
    Texts texts;
    const SyntaxTree& tree = ctx.tree();
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
      Node x = tree.at(i);
      if ((x.is("identifier") || x.is("member_expression")) && constructor_use(x)) texts.insert(token_text(x));
    }
    return texts;
  });
  return constructed.count(token_text(target)) > 0;
}

// Whether a function expression is handed straight to a callee that only calls it: the array and
// promise methods, timers and event listeners. Anything else may construct it or read its source
// (an arrow has no constructor and another text), and that is decided where it is used, maybe in
// another file.
bool only_called(Node fn, RuleContext& ctx) {
  Node outer = outer_paren(fn);
  Node args = outer.parent();
  if (!args.is("arguments")) return false;
  Node call = args.parent();
  if (call.is("new_expression")) {
    Node c = unparen(call.field("constructor"));
    return c.is("identifier") && c.text() == "Promise" && ctx.semantic().is_global_reference(c);
  }
  if (!call.is("call_expression") || call.field("arguments") != args) return false;
  Node f = callee(call);
  if (f.is("identifier")) {
    static constexpr std::string_view kTimers[] = {"setTimeout", "setInterval", "setImmediate", "queueMicrotask",
                                                   "requestAnimationFrame"};
    for (std::string_view t : kTimers)
      if (f.text() == t) return ctx.semantic().is_global_reference(f);
    return false;
  }
  if (!f.is("member_expression")) return false;
  static constexpr std::string_view kMethods[] = {
      "map",     "filter",    "forEach",       "reduce",  "reduceRight", "some",   "every",   "find",
      "findIndex", "findLast", "findLastIndex", "flatMap", "sort",        "toSorted", "then",   "catch",
      "finally", "addEventListener", "nextTick"};
  const std::string_view m = member_property(f);
  for (std::string_view k : kMethods)
    if (m == k) return true;
  return false;
}

// Whether a parameter list names one parameter twice, which a sloppy function may and an arrow may not.
bool repeats_a_parameter(Node params) {
  std::unordered_set<std::string_view> names;
  for (Node p : params.named_children())
    if (p.is("identifier") && !names.insert(p.text()).second) return true;
  return false;
}

// Whether the source of a function around fn may be read by code the file does not show: a function
// expression handed to a callee other than one that only calls it, or a function declared here and
// passed on as a value. Such code may send the text to another engine (a page, a worker).
bool around_text_handed_on(Node fn, RuleContext& ctx) {
  Semantic& sem = ctx.semantic();
  for (Node a = fn.parent(); a; a = a.parent()) {
    const std::string_view k = a.kind();
    const bool expression = k == "function_expression" || k == "function" || k == "arrow_function";
    if (expression && outer_paren(a).parent().is("arguments") && !only_called(a, ctx)) return true;
    if (k != "function_declaration" && k != "generator_function_declaration") continue;
    const Binding* b = sem.declared_by(a.field("name"));
    if (!b) continue;
    for (std::uint32_t ri : b->references) {
      Node use = outer_paren(sem.references()[ri].node);
      Node p = use.parent();
      if (p.is("arguments") || (p.is("member_expression") && p.field("object") == use)) return true;
    }
  }
  return false;
}

void use_arrow_function(Node n, RuleContext& ctx) {
  if (n.child_of_kind("*") || needs_own_context(n)) return;
  // A named expression's name is observable (recursion, stack traces, component names).
  if (n.field("name")) return;
  if (used_as_constructor(n, ctx)) return;
  Node params = n.field("parameters");
  Node body = n.field("body");
  if (!params || !body || repeats_a_parameter(params)) return;
  // TypeScript compiles an arrow to what the project's target reads.
  const bool safe = only_called(n, ctx) && (is_typescript(ctx.kind()) || file_shows_arrow_functions(ctx)) &&
                    !around_text_handed_on(n, ctx);
  // A `this` parameter has no arrow form.
  Node first = params.named_child(0);
  if (first && (first.text().rfind("this", 0) == 0) && (first.text().size() == 4 || first.text()[4] == ':')) return;
  std::string text = n.child_of_kind("async") ? "async " : "";
  if (Node tp = n.field("type_parameters")) {
    std::string_view t = tp.text();
    text += reads_as_tag_without_comma(tp, ctx.kind()) ? std::string(t.substr(0, t.size() - 1)) + ",>" : std::string(t);
  }
  text += params.text();
  if (Node rt = n.field("return_type")) text += rt.text();
  text += " => ";
  text += body.text();
  Node outer = outer_paren(n);
  Node p = outer.parent();
  std::string_view pk = p.kind();
  const bool needs_parens = outer == n && (pk == "call_expression" || pk == "member_expression" ||
                                           pk == "subscript_expression" || pk == "binary_expression" ||
                                           pk == "new_expression" || pk == "ternary_expression" ||
                                           pk == "unary_expression" || pk == "as_expression");
  if (needs_parens) text = "(" + text + ")";
  ctx.report(n, "This function expression can be turned into an arrow function.")
      .fix(safe ? Applicability::Safe : Applicability::Unsafe, "Use an arrow function instead.", {replace(n, text)});
}

// Whether an expression is plainly an array: a literal, Array.from, Object.keys and the like, an
// array method's result on one, or a const bound to one. Other values (collections of a library,
// observables) may have map and flat methods of their own and no flatMap.
bool plainly_array(Node e, RuleContext& ctx) {
  DepthGuard guard;
  if (guard.deep()) return false;
  e = unparen(e);
  if (e.is("array")) return true;
  if (e.is("new_expression")) {
    Node c = unparen(e.field("constructor"));
    return c.is("identifier") && c.text() == "Array" && ctx.semantic().is_global_reference(c);
  }
  if (e.is("identifier")) {
    const Binding* b = ctx.semantic().resolve(e);
    if (!b || b->kind != BindingKind::Const || !b->declaration.is("variable_declarator")) return false;
    Node value = b->declaration.field("value");
    return value && b->declaration.field("name") == b->id && plainly_array(value, ctx);
  }
  if (!e.is("call_expression")) return false;
  Node f = callee(e);
  if (!f.is("member_expression") || f.child_of_kind("optional_chain")) return false;
  Node object = unparen(f.field("object"));
  const std::string_view m = member_property(f);
  if (object.is("identifier") && ctx.semantic().is_global_reference(object)) {
    if (object.text() == "Array") return m == "from" || m == "of";
    if (object.text() == "Object") return m == "keys" || m == "values" || m == "entries";
  }
  static constexpr std::string_view kArrayResults[] = {"map", "filter", "slice", "concat", "flat", "flatMap", "toSorted", "toReversed"};
  for (std::string_view k : kArrayResults)
    if (m == k) return plainly_array(object, ctx);
  return false;
}

void use_flat_map(Node n, RuleContext& ctx) {
  Node f = callee(n);
  if (!f.is("member_expression") || member_property(f) != "flat" || f.child_of_kind("optional_chain")) return;
  auto flat_args = call_arguments(n);
  if (flat_args.size() > 1 || (flat_args.size() == 1 && flat_args[0].text() != "1")) return;
  Node map_call = unparen(f.field("object"));
  if (!map_call.is("call_expression")) return;
  Node mf = callee(map_call);
  if (!mf.is("member_expression") || member_property(mf) != "map" || mf.child_of_kind("optional_chain")) return;
  if (call_arguments(map_call).size() != 1) return;
  std::string text = std::string(mf.field("object").text()) + ".flatMap" + std::string(map_call.field("arguments").text());
  ctx.report(n, "The call chain .map().flat() can be replaced with a single .flatMap() call.")
      .fix(plainly_array(mf.field("object"), ctx) ? Applicability::Safe : Applicability::Unsafe,
           "Replace the chain with .flatMap().", {replace(n, text)});
}

void use_literal_keys(Node n, RuleContext& ctx) {
  constexpr const char* msg = "The computed expression can be simplified without the use of a string literal.";
  if (n.is("subscript_expression")) {
    Node idx = n.field("index");
    auto v = string_value(idx);
    if (!v || !is_identifier_name(*v)) return;
    if (n.parent().is("assignment_expression") && false) return;
    std::string repl = (n.child_of_kind("optional_chain") ? std::string() : std::string(".")) + *v;
    Node open = n.child_of_kind("[");
    Node close = n.child_of_kind("]");
    auto r = ctx.report(idx, msg);
    if (open && close) r.unsafe_fix("Use a literal key instead.", {TextEdit{open.start(), close.end(), repl}});
    return;
  }
  // { ["a"]: 1 }
  Node s = n.named_child(0);
  if (!s.is("string") || !string_value(s)) return;
  auto v = *string_value(s);
  ctx.report(n, msg).unsafe_fix("Use a literal key instead.",
                                {replace(n, is_identifier_name(v) ? v : std::string(s.text()))});
}

// Chain positions in last where each earlier operand ends; empty when one is no prefix.
bool optional_chain_prefixes(const std::vector<Node>& ops, std::vector<std::size_t>& cuts) {
  std::string_view last = ops.back().text();
  for (std::size_t i = 0; i + 1 < ops.size(); ++i) {
    std::string_view a = ops[i].text(), b = ops[i + 1].text();
    if (b.size() <= a.size() || b.substr(0, a.size()) != a) return false;
    const char next = b[a.size()];
    if (next != '.' && next != '[' && next != '(') return false;
    if (b.compare(a.size(), 2, "?.") == 0) return false;
    Node inner = unparen(ops[i + 1]);
    if (!inner.is("member_expression") && !inner.is("call_expression") && !inner.is("subscript_expression"))
      return false;
    if (last.substr(0, a.size()) != a) return false;
    cuts.push_back(a.size());
  }
  return true;
}

void and_operands(Node n, std::vector<Node>& out) {
  std::vector<Node> rights;
  while (n.is("binary_expression") && operator_of(n) == "&&") {
    rights.push_back(unparen(n.field("right")));
    n = n.field("left");
  }
  out.push_back(unparen(n));
  out.insert(out.end(), rights.rbegin(), rights.rend());
}

void use_optional_chain(Node n, RuleContext& ctx) {
  if (operator_of(n) != "&&") return;
  if (n.parent().is("binary_expression") && operator_of(n.parent()) == "&&") return;
  std::vector<Node> ops;
  and_operands(n, ops);
  // Only the leading run of operands that extend one another is an optional chain.
  std::size_t run = 1;
  while (run < ops.size()) {
    std::vector<std::size_t> c;
    if (!optional_chain_prefixes({ops[run - 1], ops[run]}, c)) break;
    ++run;
  }
  if (run < 2) return;
  std::vector<Node> chain(ops.begin(), ops.begin() + static_cast<long>(run));
  std::vector<std::size_t> cuts;
  if (!optional_chain_prefixes(chain, cuts)) return;
  if (!unparen(chain[0]).is("identifier") && !unparen(chain[0]).is("member_expression") &&
      !unparen(chain[0]).is("this") && !unparen(chain[0]).is("call_expression") &&
      !unparen(chain[0]).is("subscript_expression"))
    return;
  std::string_view last = chain.back().text();
  std::string out;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    out += last.substr(at, cut - at);
    out += last[cut] == '.' ? "?" : "?.";
    at = cut;
  }
  out += last.substr(at);
  auto r = ctx.report(chain.front().start(), chain.back().end(), "Change to an optional chain.");
  if (run == ops.size()) r.unsafe_fix("Change to an optional chain.", {replace(n, out)});
}

bool escape_regex_body(const std::string& v, std::string& out) {
  for (std::size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    if (c == '\n' || c == '\r') return false;
    if (c == '\\' && i + 1 < v.size()) {
      out += c;
      out += v[++i];
      continue;
    }
    if (c == '/') out += "\\/";
    else out += c;
  }
  return true;
}

// Whether n runs inside a try block of its own function.
bool inside_try(Node n) {
  for (Node p = n.parent(); p && !is_function_like(p); p = p.parent())
    if (p.is("statement_block") && p.parent().is("try_statement") && p.field_name() == "body") return true;
  return false;
}

void use_regex_literals(Node n, RuleContext& ctx) {
  Node f = n.is("new_expression") ? n.field("constructor") : n.field("function");
  f = unparen(f);
  if (!f.is("identifier") || f.text() != "RegExp" || !ctx.semantic().is_global_reference(f)) return;
  auto args = call_arguments(n);
  if (args.empty() || args.size() > 2) return;
  auto pattern = string_value(args[0]);
  if (!pattern) return;
  std::optional<std::string> flags = std::string();
  if (args.size() == 2) flags = string_value(args[1]);
  if (!flags) return;
  for (char c : *flags)
    if (std::string_view("dgimsuyv").find(c) == std::string_view::npos) return;
  auto r = ctx.report(n, "Use a regular expression literal instead of the RegExp constructor.");
  // A constructor throws when it runs, a literal fails the whole file as it is read: only a pattern
  // that reads in every engine becomes one, and none whose error the code is ready to catch.
  if (!regex::literal_pattern_reads_everywhere(*pattern, *flags) || inside_try(n)) return;
  // The u and y flags came with ES2015: TypeScript refuses them in a literal below that target,
  // which the file does not show, and a JavaScript file may be written for older engines unless
  // its own literals already carry the flag.
  for (char f : std::string_view("uy"))
    if (flags->find(f) != std::string::npos && (is_typescript(ctx.kind()) || !file_shows_regex_flag(ctx, f))) return;
  std::string body;
  if (!escape_regex_body(*pattern, body)) return;
  if (body.empty()) body = "(?:)";
  r.safe_fix("Use a literal notation instead.", {replace(n, "/" + body + "/" + *flags)});
}

std::optional<double> number_value(std::string_view t) {
  std::string s;
  for (char c : t)
    if (c != '_') s += c;
  if (s.size() > 2 && s[0] == '0') {
    int base = 0;
    const char p = static_cast<char>(s[1] | 0x20);
    if (p == 'x') base = 16;
    else if (p == 'b') base = 2;
    else if (p == 'o') base = 8;
    if (base) {
      double v = 0;
      for (std::size_t i = 2; i < s.size(); ++i) {
        const char c = static_cast<char>(s[i] | 0x20);
        const int d = c >= 'a' ? c - 'a' + 10 : c - '0';
        if (d < 0 || d >= base) return std::nullopt;
        v = v * base + d;
      }
      return v;
    }
  }
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size()) return std::nullopt;
  return v;
}

void use_simple_number_keys(Node n, RuleContext& ctx) {
  Node key = n.field("key");
  if (!key.is("number")) return;
  std::string_view t = key.text();
  if (!t.empty() && t.back() == 'n') return;
  auto v = number_value(t);
  if (!v || !std::isfinite(*v)) return;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, *v);
  std::string simple(buf, res.ptr);
  if (simple == t) return;
  // Large values print with an exponent, which is no simpler.
  if (simple.find('e') != std::string::npos) return;
  std::string what = "This number literal key should be written in its simple decimal form.";
  ctx.report(key, what).safe_fix("Replace with " + simple + ".", {replace(key, simple)});
}

}  // namespace

void add_complexity_rules(std::vector<RuleSpec>& out) {
  out.push_back({"complexity", "noBannedTypes", {"type_identifier", "object_type"}, no_banned_types});
  out.push_back({"complexity", "noEmptyTypeParameters", {"type_parameters"}, no_empty_type_parameters});
  out.push_back({"complexity", "noExtraBooleanCast", {"unary_expression", "call_expression"}, no_extra_boolean_cast});
  out.push_back({"complexity", "noForEach", {"call_expression"}, no_for_each});
  out.push_back({"complexity", "noMultipleSpacesInRegularExpressionLiterals", {"regex"}, no_multiple_spaces_in_regex});
  out.push_back({"complexity", "noStaticOnlyClass", {"class_declaration", "class", "abstract_class_declaration"},
                 no_static_only_class});
  out.push_back({"complexity", "noThisInStatic", {"this", "super"}, no_this_in_static});
  out.push_back({"complexity", "noUselessCatch", {"catch_clause"}, no_useless_catch});
  out.push_back({"complexity", "noUselessConstructor", {"method_definition"}, no_useless_constructor});
  out.push_back({"complexity", "noUselessEmptyExport", {"export_statement"}, no_useless_empty_export});
  out.push_back({"complexity", "noUselessFragments", {"jsx_element"}, no_useless_fragments});
  out.push_back({"complexity", "noUselessLabel", {"break_statement", "continue_statement"}, no_useless_label});
  out.push_back({"complexity", "noUselessLoneBlockStatements", {"statement_block"}, no_useless_lone_block});
  out.push_back({"complexity", "noUselessRename", {"import_specifier", "export_specifier", "pair_pattern"}, no_useless_rename});
  out.push_back({"complexity", "noUselessSwitchCase", {"switch_body"}, no_useless_switch_case});
  out.push_back({"complexity", "noUselessThisAlias", {"variable_declarator"}, no_useless_this_alias});
  out.push_back({"complexity", "noUselessTypeConstraint", {"constraint"}, no_useless_type_constraint});
  out.push_back({"complexity", "noWith", {"with_statement"}, no_with});
  out.push_back({"complexity", "useArrowFunction", {"function_expression", "function"}, use_arrow_function});
  out.push_back({"complexity", "useFlatMap", {"call_expression"}, use_flat_map});
  out.push_back({"complexity", "useLiteralKeys", {"subscript_expression", "computed_property_name"}, use_literal_keys});
  out.push_back({"complexity", "useOptionalChain", {"binary_expression"}, use_optional_chain});
  out.push_back({"complexity", "useRegexLiterals", {"new_expression", "call_expression"}, use_regex_literals});
  out.push_back({"complexity", "useSimpleNumberKeys", {"pair"}, use_simple_number_keys});
}

}  // namespace zel::diag::js
