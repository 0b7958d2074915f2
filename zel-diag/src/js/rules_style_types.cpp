// The style rules about TypeScript syntax: annotations, enums, imports and exports of types.
#include <string>

#include "js/ast_util.h"
#include "js/reach.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

// The primitive type a literal initializer has: "number", "string", "boolean", "bigint", "null".
std::string_view literal_primitive(Node v) {
  // Parentheses are stripped here and again after a sign, so `(5)`, `-5` and `-(5)` all end up at
  // the same `number` node and give "number".
  v = unparen(v);
  if (v.is("unary_expression") && (operator_of(v) == "-" || operator_of(v) == "+")) v = unparen(v.field("argument"));
  std::string_view k = v.kind();
  // BigInt literals share the `number` node kind, so the trailing `n` tells them apart: `10n`
  // gives "bigint" and `10` gives "number".
  if (k == "number") return !v.text().empty() && v.text().back() == 'n' ? "bigint" : "number";
  if (k == "string") return "string";
  // A template with a substitution gives the empty string, as does every kind not listed here.
  // no_inferrable_types takes that as "no answer" and stays silent.
  if (k == "template_string") return v.child_of_kind("template_substitution") ? "" : "string";
  if (k == "true" || k == "false") return "boolean";
  if (k == "null") return "null";
  return "";
}

// Compares source text, not values: type `'a'` matches value `('a')` because the value is
// unwrapped first, but not `"a"`, since the quotes differ. A type that isn't a literal type leaves
// `lit` null, and the result is false.
bool same_literal(Node type, Node value) {
  Node lit = type.is("literal_type") ? type.named_child(0) : Node();
  return lit && unparen(value).text() == lit.text();
}

// Removes ": T" from a declaration.
TextEdit remove_annotation(Node annotation) { return remove(annotation); }

// Reports an annotation that repeats what the initializer already says. `let x: number = 5` is
// reported because the type text equals the primitive of `5`. `const x: number = 5` isn't, because
// without the annotation the type would narrow to `5`.
void no_inferrable_types(Node n, RuleContext& ctx) {
  Node ann = n.field("type");
  Node value = n.field("value");
  if (!ann || !value || !ann.is("type_annotation")) return;
  Node type = ann.named_child(0);
  std::string_view prim = literal_primitive(value);
  if (prim.empty()) return;
  bool is_const = false;
  // Only declarators and fields can set is_const. A parameter with a default value matches neither
  // branch and is treated like `let`.
  if (n.is("variable_declarator")) {
    Node decl = n.parent();
    Node kw = decl.field("kind");
    is_const = kw && kw.text() == "const";
  } else if (n.is("public_field_definition")) {
    is_const = bool(n.child_of_kind("readonly"));
    // An optional field is left alone whatever its type, because the `?` is written together with
    // the annotation.
    if (n.child_of_kind("?")) return;
  }
  bool inferrable;
  // A `const` or `readonly` name is inferred as the literal itself, so only an annotation spelling
  // the same literal is redundant, as in `const x: 5 = 5`. A mutable name is widened to the
  // primitive, so there the keyword is compared.
  if (is_const) inferrable = same_literal(type, value);
  else inferrable = type.is("predefined_type") ? type.text() == prim : (prim == "null" && type.text() == "null");
  if (!inferrable) return;
  // What is inferred for null depends on strictNullChecks (any without it), and decorator
  // metadata is written from the annotation.
  const bool keeps = prim != "null" && !in_decorated_class(n);
  // The report is made either way; `keeps` decides only whether the fix is marked safe or unsafe.
  ctx.report(ann, "This type annotation is trivially inferred from its initialization.")
      .fix(keeps ? Applicability::Safe : Applicability::Unsafe, "Remove the type annotation.", {remove_annotation(ann)});
}

void no_non_null_assertion(Node n, RuleContext& ctx) {
  if (n.parent().is("non_null_expression")) return;  // reported once, on the outermost
  auto r = ctx.report(n, "Forbidden non-null assertion.");
  Node p = n.parent();
  Node bang = n.child_of_kind("!");
  // A fix is offered only when the asserted value is the object of a member access. In `a!.b` the
  // edit covers `!` and the dot, two characters, and writes `?.`, giving `a?.b`. It is withheld
  // when the member expression sits directly in an assignment, since an optional chain can't be
  // assigned to. It is unsafe because `?.` yields undefined where the original access would throw.
  if (bang && p.is("member_expression") && p.field("object") == n && !p.parent().is("assignment_expression"))
    r.unsafe_fix("Replace with optional chain operator ?.", {TextEdit{bang.start(), bang.end() + (p.child_of_kind(".") ? 1u : 0u), "?."}});
}

void use_as_const_assertion(Node n, RuleContext& ctx) {
  constexpr const char* msg = "Use as const instead of as with a literal type.";
  if (n.is("as_expression") || n.is("type_assertion")) {
    // The two assertion forms hold their parts in opposite order: `'a' as 'a'` has the value
    // first, `<'a'>'a'` the type first. The angle-bracket type sits inside a wrapper node, hence
    // the second named_child(0).
    Node value = n.is("as_expression") ? n.named_child(0) : n.named_child(1);
    Node type = n.is("as_expression") ? n.named_child(1) : n.named_child(0).named_child(0);
    if (!type || !value || !same_literal(type, value)) return;
    // Only the type is replaced, so the same edit serves both forms: `'a' as 'a'` becomes `'a' as
    // const`, and `<'a'>'a'` becomes `<const>'a'`.
    ctx.report(type, msg).safe_fix("Replace with as const.", {replace(type, "const")});
    return;
  }
  // let x: 'a' = 'a'
  Node ann = n.field("type");
  Node value = n.field("value");
  if (!ann || !value) return;
  Node kw = n.parent().field("kind");
  // A `const` declaration already infers the literal type, so `as const` would add nothing there.
  if (n.parent().is("lexical_declaration") && kw && kw.text() == "const") return;
  Node type = ann.named_child(0);
  if (!same_literal(type, value)) return;
  // Both edits belong to one fix and must be applied together: `let x: 'a' = 'a'` becomes `let x =
  // 'a' as const`. Dropping the annotation alone would widen x to string.
  ctx.report(type, msg).safe_fix("Replace with as const.", {remove(ann), insert_at(value.end(), " as const")});
}

// Walks the members in source order while tracking the value TypeScript would assign next. For
// `enum E { A, B = 5, C }` the edits write `A = 0` and `C = 6`, which keeps the run-time values as
// they were. One report covers the whole enum.
void use_enum_initializers(Node n, RuleContext& ctx) {
  if (n.parent().is("ambient_declaration")) return;
  Node body = n.field("body");
  bool missing = false;
  std::vector<TextEdit> edits;
  bool fixable = true;
  long long next = 0;
  for (Node m : body.named_children()) {
    if (m.is("enum_assignment")) {
      Node v = unparen(m.field("value"));
      std::string_view t = v.text();
      // Only plain decimal digits are followed. A hex number, a negative number, a string or an
      // expression ends the tracking, because the next implicit value isn't worked out from those.
      bool numeric = v.is("number") && !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
      if (numeric) next = std::stoll(std::string(t)) + 1;
      else fixable = false;  // later members follow a computed or string value
      continue;
    }
    missing = true;
    if (!fixable) continue;
    edits.push_back(insert_at(m.end(), " = " + std::to_string(next)));
    ++next;
  }
  if (!missing) return;
  auto r = ctx.report(n.field("name"), "This enum declaration contains members that are implicitly initialized.");
  if (fixable) r.safe_fix("Initialize all enum members.", std::move(edits));
}

// Decides whether an enum value is built from literals alone, going down through unary and binary
// operators. `1 << 2` and `A | B`, with A and B earlier members, pass; a call such as `f()`
// doesn't. The enum body is passed along so that names can be looked up in it.
bool is_literal_enum_value(Node v, Node enum_body) {
  DepthGuard guard;
  if (guard.deep()) return true;  // not reported rather than guessed
  v = unparen(v);
  std::string_view k = v.kind();
  if (k == "number" || k == "string") return true;
  if (k == "template_string") return !v.child_of_kind("template_substitution");
  if (k == "unary_expression") {
    std::string_view op = operator_of(v);
    return (op == "-" || op == "+" || op == "~") && is_literal_enum_value(v.field("argument"), enum_body);
  }
  if (k == "binary_expression") {
    std::string_view op = operator_of(v);
    static const char* ok[] = {"|", "&", "^", "<<", ">>", ">>>", "+", "-", "*", "/", "%", "**"};
    bool allowed = false;
    for (const char* o : ok) allowed = allowed || op == o;
    return allowed && is_literal_enum_value(v.field("left"), enum_body) &&
           is_literal_enum_value(v.field("right"), enum_body);
  }
  // A reference to an earlier member, as `A` or `E.A`.
  std::string_view name;
  if (k == "identifier") name = v.text();
  else if (k == "member_expression" && unparen(v.field("object")).text() == enum_body.parent().field("name").text())
    name = member_property(v);
  if (name.empty()) return false;
  for (Node m : enum_body.named_children()) {
    // Members come in source order, so the search can stop at the first one that starts at or
    // after the reference. A name declared further down is therefore not accepted.
    if (m.start() >= v.start()) break;
    // A member without an initializer is itself the name node; one with a value keeps its name in
    // a field.
    Node mn = m.is("enum_assignment") ? m.field("name") : m;
    if (mn.text() == name) return true;
  }
  return false;
}

void use_literal_enum_members(Node n, RuleContext& ctx) {
  Node v = n.field("value");
  Node body = n.parent();
  if (!v || !body.is("enum_body")) return;
  if (!is_literal_enum_value(v, body))
    ctx.report(v, "The enum member should be initialized with a literal value such as a number or a string.");
}

// Handles an interface or object type whose only member is a call signature. `interface F { (a:
// string): void }` becomes `type F = (a: string) => void;`, while an object type is replaced in
// place by the arrow form alone.
void use_shorthand_function_type(Node n, RuleContext& ctx) {
  Node body = n.is("interface_declaration") ? n.field("body") : n;
  auto members = body.named_children();
  // With a second member, such as a property beside the call signature, a plain function type
  // couldn't express the whole type.
  if (members.size() != 1 || !members[0].is("call_signature")) return;
  Node sig = members[0];
  Node ret = sig.field("return_type");
  std::string fn;
  if (Node tp = sig.field("type_parameters")) fn += tp.text();
  fn += std::string(sig.field("parameters").text()) + " => ";
  // A call signature without a return type means `any`, but an arrow type must spell its return
  // type out.
  fn += ret ? std::string(ret.named_child(0).text()) : std::string("any");
  constexpr const char* msg = "Use a function type instead of a call signature.";
  if (n.is("interface_declaration")) {
    // An alias to the bare function type would lose whatever the interface inherits.
    if (n.child_of_kind("extends_type_clause")) return;
    std::string text = "type " + std::string(n.field("name").text());
    if (Node tp = n.field("type_parameters")) text += tp.text();
    text += " = " + fn + ";";
    auto r = ctx.report(sig, msg);
    // `this` means the interface only inside it.
    bool uses_this = false;
    for (std::uint32_t i = sig.index(); i <= sig.last(); ++i) uses_this = uses_this || sig.tree()->at(i).is("this_type");
    // The report stands but carries no fix in these cases. An alias can't merge with another
    // declaration of the same name, so a merging interface has to stay an interface.
    if (uses_this || interface_merges(n, ctx)) return;
    r.safe_fix("Alias a function type instead of using an interface with a call signature.", {replace(n, text)});
    return;
  }
  // An object type literal { (): T } standing alone.
  Node p = n.parent();
  // Without parentheses the arrow's return type would swallow what follows: `{ (): A } | B` would
  // become `() => A | B`, a function returning `A | B`. An array type has the same problem and
  // needs `(() => A)[]`.
  const bool wrap = p.is("union_type") || p.is("intersection_type") || p.is("array_type");
  ctx.report(sig, msg).safe_fix("Use a function type instead of an object type with a call signature.",
                                {replace(n, wrap ? "(" + fn + ")" : fn)});
}

// Names declared in the module scope as types only (no value of the same name).
bool is_type_only_name(const Semantic& sem, std::string_view name) {
  const Scope& module = sem.scopes()[0];
  auto it = module.names.find(name);
  if (it == module.names.end()) return false;
  bool type = false;
  // One binding that also exists as a value settles the answer. A class or enum is such a binding,
  // so exporting it as type-only would take the value away from importers.
  for (std::uint32_t b : it->second) {
    const Binding& bd = sem.bindings()[b];
    if (bd.kind == BindingKind::Interface || bd.kind == BindingKind::TypeAlias || (bd.kind == BindingKind::Import && bd.type_only))
      type = true;
    else
      return false;
  }
  return type;
}

void use_export_type(Node n, RuleContext& ctx) {
  Node clause = n.named_children().empty() ? Node() : n.child_of_kind("export_clause");
  // A re-export with a source is skipped because its names aren't looked up in this module's
  // scope, and `export type { ... }` is already in the wanted form.
  if (!clause || n.field("source") || has_type_keyword(n)) return;
  auto specs = clause.named_children();
  if (specs.empty()) return;
  std::vector<Node> types;
  for (Node s : specs)
    if (!has_type_keyword(s) && is_type_only_name(ctx.semantic(), s.field("name").text())) types.push_back(s);
  if (types.empty()) return;
  Node kw = n.child_of_kind("export");
  // Only a form of type-only export the file shows its compiler reads.
  if (types.size() == specs.size()) {
    ctx.report(n, "All exports are only types and should thus use export type.")
        .fix(file_shows_type_only_imports(ctx) ? Applicability::Safe : Applicability::Unsafe, "Use export type.",
             {insert_at(kw.end(), " type")});
    return;
  }
  std::vector<TextEdit> edits;
  for (Node s : types) edits.push_back(insert_at(s.start(), "type "));
  ctx.report(types[0], "Several exports are only types and should thus use export type.")
      .fix(file_shows_inline_type_names(ctx) ? Applicability::Safe : Applicability::Unsafe, "Add inline type keywords.",
           std::move(edits));
}

// Whether every reference to b is in a type position (and there is at least one).
bool used_only_as_type(const Semantic& sem, const Binding& b) {
  // An import with no references is not called a type, so use_import_type doesn't report it for
  // being unused.
  if (b.references.empty()) return false;
  for (std::uint32_t r : b.references)
    if (!sem.references()[r].in_type) return false;
  return true;
}

// With decorator metadata the compiler writes a decorated class's parameter and member types as
// values (`design:paramtypes`): there a name used as a type is a value the import must keep.
bool described_by_metadata(const Semantic& sem, const Binding& b) {
  for (std::uint32_t r : b.references)
    if (in_decorated_class(sem.references()[r].node)) return true;
  return false;
}

// Gathers the names the import binds, notes which are used only as types, then picks one of two
// fixes: `import type` for the whole statement, or `type` in front of single named imports. An
// import without a clause, such as `import './a'`, binds nothing and is skipped.
void use_import_type(Node n, RuleContext& ctx) {
  if (has_type_keyword(n)) return;
  Node clause = n.child_of_kind("import_clause");
  if (!clause) return;
  const Semantic& sem = ctx.semantic();
  struct Item {
    Node id;
    Node spec;  // import_specifier, or null for default/namespace imports
    bool type_only;
    const Binding* binding;
  };
  std::vector<Item> items;
  for (std::uint32_t i = clause.index(); i <= clause.last(); ++i) {
    Node id = clause.tree()->at(i);
    // The loop visits every node under the clause; those that declare no binding are passed over.
    // In `B as C` it is the declaring name that becomes an item.
    const Binding* b = sem.declared_by(id);
    if (!b) continue;
    Node spec = id.parent().is("import_specifier") ? id.parent() : Node();
    // Specifiers already marked `type` need no change and don't become items. They are noticed
    // again below through has_inline, since `import type { type A }` isn't valid.
    if (spec && has_type_keyword(spec)) continue;
    items.push_back({id, spec, used_only_as_type(sem, *b), b});
  }
  if (items.empty()) return;
  std::size_t types = 0;
  bool any_default = false;
  for (const Item& it : items) {
    types += it.type_only;
    any_default = any_default || !it.spec;
  }
  if (types == 0) return;
  Node kw = n.child_of_kind("import");
  bool has_inline = false;
  for (std::uint32_t i = clause.index(); i <= clause.last(); ++i) {
    Node s = clause.tree()->at(i);
    if (s.is("import_specifier") && has_type_keyword(s)) has_inline = true;
  }
  // `import type A, { B }` is not valid, so a default import next to named ones stays inline.
  const bool whole = types == items.size() && !has_inline && (!any_default || items.size() == 1);
  if (whole) {
    // Whether the module is still loaded for its effects after `import type` depends on the
    // compiler's settings (verbatimModuleSyntax keeps a plain import that names only types).
    ctx.report(n, "All these imports are only used as types.").unsafe_fix("Use import type.", {insert_at(kw.end(), " type")});
    return;
  }
  std::vector<TextEdit> edits;
  Node first;
  bool metadata = false;
  for (const Item& it : items)
    if (it.type_only && it.spec) {
      edits.push_back(insert_at(it.spec.start(), "type "));
      if (!first) first = it.spec;
      metadata = metadata || described_by_metadata(sem, *it.binding);
    }
  if (edits.empty()) return;
  auto r = ctx.report(first, "Some named imports are only used as types.");
  const bool safe = !metadata && file_shows_inline_type_names(ctx);
  r.fix(safe ? Applicability::Safe : Applicability::Unsafe, "Add inline type keywords.", std::move(edits));
}

}  // namespace

// Each entry gives the rule's group, its name, the node kinds it handles and its function. The
// functions rely on that list: no_inferrable_types, for example, reads `type` and `value` fields
// that belong to these three kinds. A new kind needs a matching branch in the function.
void add_style_type_rules(std::vector<RuleSpec>& out) {
  out.push_back({"style", "noInferrableTypes", {"variable_declarator", "public_field_definition", "required_parameter"},
                 no_inferrable_types});
  out.push_back({"style", "noNonNullAssertion", {"non_null_expression"}, no_non_null_assertion});
  out.push_back({"style", "useAsConstAssertion", {"as_expression", "type_assertion", "variable_declarator"}, use_as_const_assertion});
  out.push_back({"style", "useEnumInitializers", {"enum_declaration"}, use_enum_initializers});
  out.push_back({"style", "useExportType", {"export_statement"}, use_export_type});
  out.push_back({"style", "useImportType", {"import_statement"}, use_import_type});
  out.push_back({"style", "useLiteralEnumMembers", {"enum_assignment"}, use_literal_enum_members});
  out.push_back({"style", "useShorthandFunctionType", {"interface_declaration", "object_type"}, use_shorthand_function_type});
}

}  // namespace zel::diag::js
