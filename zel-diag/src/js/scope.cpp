/*
 * Works out which declaration each name in a JavaScript or TypeScript file refers to. The
 * constructor first walks the tree once, opening scopes and storing each name as either a binding
 * or a reference, and only then resolves the references outward through the parent scopes. That
 * order lets a use come before its declaration. Scopes, bindings and references live in vectors
 * and point to each other by index, with npos for none, and two further tables lead from a tree
 * node to its binding or reference. The query methods read these tables.
 */
#include "js/scope.h"

#include <deque>
#include <mutex>
#include <string>

namespace zel::diag::js {
namespace {

// Scope kinds by grammar symbol (-1: none), built once per grammar from the node names.
const std::vector<std::int8_t>& scope_kinds(const TSLanguage* language) {
  // Each kind listed opens a scope over its whole subtree. A switch body is one block shared by
  // its cases. A static block counts as a function because a `var` inside it does not leave it.
  // Signatures and type declarations get a scope so that their parameters and type parameters stay
  // inside.
  static constexpr std::pair<std::string_view, ScopeKind> kKinds[] = {
      {"statement_block", ScopeKind::Block},
      {"switch_body", ScopeKind::Block},
      {"class_static_block", ScopeKind::Function},
      {"function_declaration", ScopeKind::Function},
      {"function_expression", ScopeKind::Function},
      {"function", ScopeKind::Function},
      {"generator_function_declaration", ScopeKind::Function},
      {"generator_function", ScopeKind::Function},
      {"arrow_function", ScopeKind::Function},
      {"method_definition", ScopeKind::Function},
      {"class_declaration", ScopeKind::Class},
      {"abstract_class_declaration", ScopeKind::Class},
      {"class", ScopeKind::Class},
      {"for_statement", ScopeKind::For},
      {"for_in_statement", ScopeKind::For},
      {"catch_clause", ScopeKind::Catch},
      {"interface_declaration", ScopeKind::Type},
      {"type_alias_declaration", ScopeKind::Type},
      {"function_type", ScopeKind::Type},
      {"constructor_type", ScopeKind::Type},
      {"call_signature", ScopeKind::Type},
      {"construct_signature", ScopeKind::Type},
      {"method_signature", ScopeKind::Type},
      {"function_signature", ScopeKind::Type},
      {"abstract_method_signature", ScopeKind::Type},
  };
  static std::mutex mutex;
  // Callers keep the returned reference after the lock is released. A deque does not move its
  // elements when it grows at the end, and a stored table is not changed again, so those
  // references stay good; a vector of pairs would break them.
  static std::deque<std::pair<const TSLanguage*, std::vector<std::int8_t>>> tables;  // stable references
  std::lock_guard<std::mutex> lock(mutex);
  for (const auto& [lang, table] : tables)
    if (lang == language) return table;
  std::vector<std::int8_t> table;
  for (const auto& [name, kind] : kKinds)
    for (std::uint16_t s : symbols_named(language, name)) {
      // The table reaches only as far as the highest symbol that opens a scope, and gaps are
      // filled with -1. Callers must therefore check the size before indexing.
      if (table.size() <= s) table.resize(s + 1, -1);
      table[s] = static_cast<std::int8_t>(kind);
    }
  tables.emplace_back(language, std::move(table));
  return tables.back().second;
}

// Tells whether a name in this position of a pattern is a target. In `{a: b = d}` only `b` is: the
// key is excluded by the `value` test and the default `d` by the `left` test, so `d` stays an
// ordinary read.
bool is_pattern_wrapper(Node p, std::string_view field) {
  std::string_view k = p.kind();
  if (k == "object_pattern" || k == "array_pattern" || k == "rest_pattern") return true;
  if (k == "pair_pattern") return field == "value";
  if (k == "assignment_pattern" || k == "object_assignment_pattern") return field == "left";
  return false;
}

BindingKind declarator_kind(Node declarator) {
  Node decl = declarator.parent();
  if (decl.is("variable_declaration")) return BindingKind::Var;
  if (decl.is("using_declaration")) return BindingKind::Using;
  // Let is the answer for any keyword other than those tested, and also when there is none.
  Node k = decl.field("kind");
  if (k && k.text() == "const") return BindingKind::Const;
  return BindingKind::Let;
}

BindingKind keyword_kind(std::string_view k) {
  if (k == "var") return BindingKind::Var;
  if (k == "const") return BindingKind::Const;
  return BindingKind::Let;
}

bool in_type_query(Node id) {
  // Climbs through member access, so `a` in `typeof a.b` is found to be part of a type query.
  Node p = id.parent();
  while (p && p.is("member_expression")) p = p.parent();
  return p.is("type_query") || id.parent().is("nested_type_identifier") || id.parent().is("nested_identifier");
}

}  // namespace

bool is_value_binding(BindingKind k) {
  // Only these three vanish at run time. The default covers the rest, so a new kind counts as a
  // value unless it is listed here.
  switch (k) {
    case BindingKind::TypeAlias:
    case BindingKind::Interface:
    case BindingKind::TypeParameter: return false;
    default: return true;
  }
}

bool is_type_binding(BindingKind k) {
  // Classes, enums, imports and namespaces appear in both tests, since their names can stand for a
  // value or a type.
  switch (k) {
    case BindingKind::Class:
    case BindingKind::Interface:
    case BindingKind::TypeAlias:
    case BindingKind::Enum:
    case BindingKind::Import:
    case BindingKind::TypeParameter:
    case BindingKind::Namespace: return true;
    default: return false;
  }
}

Semantic::Semantic(const SyntaxTree& tree) {
  // All three tables have one entry per node. Scope 0 is the module; npos means that the node is
  // not a reference or not a declaration.
  node_scope_.assign(tree.size(), 0);
  node_ref_.assign(tree.size(), Node::npos);
  node_binding_.assign(tree.size(), Node::npos);
  // Must finish before resolve_all, or names used above their declaration would stay unresolved.
  collect(tree);
  resolve_all();
}

void Semantic::declare(Node id, BindingKind kind, Node decl, std::uint32_t scope) {
  Binding b{id.text(), kind, id, decl, scope, false, {}};
  if (kind == BindingKind::Import) {
    // `import type { A }` marks the whole statement, so every name in it is type only. `import {
    // type A }` marks the one specifier, which is checked separately below.
    Node stmt = decl.ancestor({"import_statement"});
    for (Node c = stmt.first_child(); c; c = c.next_sibling())
      if (c.kind() == "type" && !c.named()) b.type_only = true;
    if (decl.is("import_specifier") && decl.child_of_kind("type")) b.type_only = true;
  }
  bindings_.push_back(b);
  const auto bi = static_cast<std::uint32_t>(bindings_.size() - 1);
  // A name can have several bindings in one scope, such as overloads or a merged interface and
  // class. They are kept in source order, which decides the first match later.
  scopes_[scope].names[b.name].push_back(bi);
  node_binding_[id.index()] = bi;
}

void Semantic::collect(const SyntaxTree& tree) {
  std::vector<std::uint32_t> stack;  // open scopes, innermost last
  const std::uint32_t n = tree.size();
  const std::vector<std::int8_t>& scope_kind = scope_kinds(tree.language());
  // `var` belongs to the nearest function or to the module, so blocks, loops, catch clauses and
  // classes are passed over. In `function f() { if (x) { var a; } }` the name `a` goes to the
  // scope of `f`.
  auto var_scope = [&]() {
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
      ScopeKind k = scopes_[*it].kind;
      if (k == ScopeKind::Function || k == ScopeKind::Module) return *it;
    }
    return 0u;
  };
  // The scope a declaration of owner's name goes to: outside owner when owner opened one.
  auto outside = [&](Node owner) {
    // The name node lies inside the scope its owner opened, yet callers must see it from outside.
    // For a top-level `function f(a) {}` the function opens scope 1; `f` goes to its parent 0, and
    // `a` stays in 1.
    const std::uint32_t top = stack.back();
    return scopes_[top].node == owner && scopes_[top].parent != Node::npos ? scopes_[top].parent : top;
  };
  for (std::uint32_t i = 0; i < n; ++i) {
    // Nodes come in document order, parents first, so a scope is finished as soon as i passes its
    // last node. The root covers every node and is never popped, so the stack stays filled.
    Node node = tree.at(i);
    while (!stack.empty() && scopes_[stack.back()].node.last() < i) stack.pop_back();
    const std::uint16_t sym = tree.symbol(i);
    if (i == 0) {
      scopes_.push_back({ScopeKind::Module, node, Node::npos, {}});
      stack.push_back(0);
    } else if (sym < scope_kind.size() && scope_kind[sym] >= 0) {
      // The parent is the innermost scope still open. The new scope is pushed before the node is
      // recorded, so a node that opens a scope belongs to that scope itself.
      scopes_.push_back({static_cast<ScopeKind>(scope_kind[sym]), node, stack.back(), {}});
      stack.push_back(static_cast<std::uint32_t>(scopes_.size() - 1));
    }
    const std::uint32_t top = stack.back();
    node_scope_[i] = top;

    std::string_view k = node.kind();
    const bool ident = k == "identifier";
    const bool type_ident = k == "type_identifier";
    const bool shorthand = k == "shorthand_property_identifier";
    const bool shorthand_pattern = k == "shorthand_property_identifier_pattern";
    if (!ident && !type_ident && !shorthand && !shorthand_pattern) continue;

    if (shorthand) {
      // `{a}` in an object literal is both the key and a read of the variable `a`.
      references_.push_back({node, Node::npos, top, true, false, false});
      node_ref_[i] = static_cast<std::uint32_t>(references_.size() - 1);
      continue;
    }

    // Climb through destructuring patterns to the construct that owns them.
    Node cur = node;
    // The field tells the role of cur in its parent. In `const {a: [b = 1]} = o` the climb from
    // `b` passes the default, the array, the pair and the object, and ends at the declarator with
    // the field `name`.
    std::string_view field = cur.field_name();
    Node p = cur.parent();
    while (p && is_pattern_wrapper(p, field)) {
      cur = p;
      field = cur.field_name();
      p = cur.parent();
    }
    std::string_view pk = p.kind();
    // A reference counts as a read unless a branch below finds that it is only written.
    bool is_ref = false, write = false, read = true;

    if (pk == "variable_declarator" && field == "name") {
      BindingKind bk = declarator_kind(p);
      declare(node, bk, p, bk == BindingKind::Var ? var_scope() : top);
      continue;
    }
    // Parameters sit directly in the list, in a typed wrapper, or alone before an arrow. They go
    // to the innermost scope, which is the one of their function or signature.
    if (pk == "formal_parameters" || ((pk == "required_parameter" || pk == "optional_parameter") && field == "pattern") ||
        (pk == "arrow_function" && field == "parameter")) {
      // Without a wrapper the outermost pattern stands in as the declaration, since the list
      // itself is shared by all the parameters.
      declare(node, BindingKind::Parameter, pk == "formal_parameters" ? cur : p, top);
      continue;
    }
    if (pk == "catch_clause" && field == "parameter") {
      declare(node, BindingKind::CatchParameter, p, top);
      continue;
    }
    if (pk == "for_in_statement" && field == "left") {
      // `for (const x of y)` declares `x`, while `for (x of y)` assigns to a variable that exists
      // already.
      if (Node kw = p.field("kind")) {
        BindingKind bk = keyword_kind(kw.text());
        declare(node, bk, p, bk == BindingKind::Var ? var_scope() : top);
        continue;
      }
      is_ref = true, write = true, read = false;
    } else if (pk == "assignment_expression" && field == "left") {
      is_ref = true, write = true, read = false;
    } else if ((pk == "augmented_assignment_expression" && field == "left") ||
               (pk == "update_expression" && field == "argument")) {
      // `a += 1` and `a++` read the old value before they write, so read stays true.
      is_ref = true, write = true;
    } else if (cur != node) {
      // A pattern in some other place (e.g. a malformed tree): not a reference.
      continue;
    } else if ((pk == "function_declaration" || pk == "generator_function_declaration" || pk == "function_signature") &&
               field == "name") {
      declare(node, BindingKind::Function, p, outside(p));
      continue;
    } else if ((pk == "function_expression" || pk == "function" || pk == "generator_function") && field == "name") {
      // The name of a function expression is visible only inside the function, so it stays in the
      // scope that the function opened. The same holds for class expressions below.
      declare(node, BindingKind::Function, p, top);
      continue;
    } else if ((pk == "class_declaration" || pk == "abstract_class_declaration") && field == "name") {
      declare(node, BindingKind::Class, p, outside(p));
      continue;
    } else if (pk == "class" && field == "name") {
      declare(node, BindingKind::Class, p, top);
      continue;
    } else if (pk == "import_specifier") {
      // In `import { a as b }` only `b` becomes a local name; `a` is skipped. Imports always
      // belong to the module scope.
      if (field == "alias" || !p.field("alias")) declare(node, BindingKind::Import, p, 0);
      continue;
    } else if (pk == "import_clause" || pk == "namespace_import" || pk == "import_require_clause") {
      declare(node, BindingKind::Import, p, 0);
      continue;
    } else if (pk == "import_alias" && field.empty() && node == p.named_child(0)) {
      // In `import A = B.C` the first name is declared; any other name in it goes on to the later
      // branches.
      declare(node, BindingKind::Import, p, top);
      continue;
    } else if (pk == "type_alias_declaration" && field == "name") {
      declare(node, BindingKind::TypeAlias, p, outside(p));
      continue;
    } else if (pk == "interface_declaration" && field == "name") {
      declare(node, BindingKind::Interface, p, outside(p));
      continue;
    } else if (pk == "enum_declaration" && field == "name") {
      // Enums and namespaces are not scope kinds of their own, so the current scope is already the
      // one around them.
      declare(node, BindingKind::Enum, p, top);
      continue;
    } else if ((pk == "internal_module" || pk == "module") && field == "name") {
      declare(node, BindingKind::Namespace, p, top);
      continue;
    } else if (pk == "type_parameter" && field == "name") {
      // Stays in the scope of the function, class or type that owns it, so it is visible there and
      // not outside.
      declare(node, BindingKind::TypeParameter, p, top);
      continue;
    } else if (pk == "export_specifier") {
      // `export { a as b }` uses only the local `a`. With a source, as in `export { a } from "m"`,
      // the name belongs to the other module and no local binding is meant.
      if (field != "name" || p.ancestor({"export_statement"}).field("source")) continue;
      is_ref = true;
    } else if (pk == "jsx_opening_element" || pk == "jsx_self_closing_element") {
      std::string_view t = node.text();
      // JSX treats lowercase names such as `div` as built-in elements, not variables.
      if (t.empty() || !(t[0] >= 'A' && t[0] <= 'Z')) continue;
      is_ref = true;
    } else if (pk == "jsx_closing_element" || pk == "mapped_type_clause" || pk == "infer_type") {
      // The closing tag repeats the opening one, so `<A></A>` counts as one use.
      continue;
    } else {
      is_ref = true;
    }
    if (!is_ref) continue;
    // The last flag marks uses in type positions, including `typeof x`. It does not steer the
    // lookup: resolve_all goes by the node kind, so `typeof x` still finds the value `x`.
    Reference r{node, Node::npos, top, read, write, type_ident || in_type_query(node)};
    references_.push_back(r);
    node_ref_[i] = static_cast<std::uint32_t>(references_.size() - 1);
  }
}

void Semantic::resolve_all() {
  // Tries each scope from the innermost outward. A name left without a match keeps npos, which is
  // how a global or undeclared name is recognised.
  for (std::uint32_t ri = 0; ri < references_.size(); ++ri) {
    Reference& r = references_[ri];
    const bool type_ns = r.node.kind() == "type_identifier";
    std::string_view name = r.node.text();
    for (std::uint32_t s = r.scope; s != Node::npos; s = scopes_[s].parent) {
      auto it = scopes_[s].names.find(name);
      if (it == scopes_[s].names.end()) continue;
      std::uint32_t found = Node::npos;
      for (std::uint32_t b : it->second) {
        BindingKind k = bindings_[b].kind;
        if (type_ns ? is_type_binding(k) : is_value_binding(k)) {
          found = b;
          break;
        }
      }
      // A name of the wrong sort doesn't hide an outer one. With `type T` in a block and `const T
      // = 1` around it, a value use of `T` in the block goes on to the const.
      if (found == Node::npos) continue;
      r.binding = found;
      // Links both ways: the reference knows its binding, and the binding lists its uses for
      // has_writes. With overloads all uses go to the first declaration, so the later ones keep an
      // empty list.
      bindings_[found].references.push_back(ri);
      break;
    }
  }
}

// For the name at its declaration; resolve is for names at their uses. A node is recorded as one
// or the other, so the wrong one of the two gives null.
const Binding* Semantic::declared_by(Node id) const {
  if (!id || id.index() >= node_binding_.size()) return nullptr;
  const std::uint32_t b = node_binding_[id.index()];
  return b == Node::npos ? nullptr : &bindings_[b];
}

const Reference* Semantic::reference(Node id) const {
  if (!id || id.index() >= node_ref_.size()) return nullptr;
  const std::uint32_t r = node_ref_[id.index()];
  return r == Node::npos ? nullptr : &references_[r];
}

const Binding* Semantic::resolve(Node id) const {
  const Reference* r = reference(id);
  return r && r->binding != Node::npos ? &bindings_[r->binding] : nullptr;
}

bool Semantic::is_global_reference(Node id) const {
  const Reference* r = reference(id);
  // Needs a recorded reference without a binding. A declaring name or a node that is no name gives
  // false, not true.
  return r && r->binding == Node::npos;
}

bool Semantic::is_global(Node node, std::string_view name) const {
  return node.is("identifier") && node.text() == name && is_global_reference(node);
}

// Finds a value by name alone, for code that has no node to resolve, such as a check whether a
// name is taken. Names that exist only as types are passed over and the search goes on outward.
const Binding* Semantic::lookup(std::uint32_t scope, std::string_view name) const {
  for (std::uint32_t s = scope; s != Node::npos; s = scopes_[s].parent) {
    auto it = scopes_[s].names.find(name);
    if (it == scopes_[s].names.end()) continue;
    for (std::uint32_t b : it->second)
      if (is_value_binding(bindings_[b].kind)) return &bindings_[b];
  }
  return nullptr;
}

// Counts assignments after the declaration. The initial value in `let a = 1` is part of the
// declaration and not a reference, so it is not a write.
bool Semantic::has_writes(const Binding& b) const {
  for (std::uint32_t r : b.references)
    if (references_[r].write) return true;
  return false;
}

}  // namespace zel::diag::js
