#pragma once
// The scope and binding model: which identifiers declare what, which refer to which
// declaration, which write to it, and which refer to globals (no declaration in the file).
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "js/syntax_tree.h"

namespace zel::diag::js {

enum class BindingKind : std::uint8_t {
  Var, Let, Const, Using, Function, Class, Parameter, CatchParameter, Import,
  TypeAlias, Interface, Enum, Namespace, TypeParameter,
};

enum class ScopeKind : std::uint8_t { Module, Function, Block, Class, Catch, For, Type };

struct Reference {
  Node node;
  std::uint32_t binding = Node::npos;  // npos: a global (unresolved)
  std::uint32_t scope = 0;
  bool read = true;
  bool write = false;
  bool in_type = false;  // a type position (type names, typeof queries, qualified type names)
};

struct Binding {
  std::string_view name;
  BindingKind kind;
  Node id;           // the declaring identifier
  Node declaration;  // variable_declarator, function_declaration, import_specifier, ...
  std::uint32_t scope = 0;
  bool type_only = false;  // `import type` or a `type` specifier
  std::vector<std::uint32_t> references;
};

struct Scope {
  ScopeKind kind;
  Node node;
  std::uint32_t parent = Node::npos;
  std::unordered_map<std::string_view, std::vector<std::uint32_t>> names;
};

class Semantic {
 public:
  explicit Semantic(const SyntaxTree& tree);

  const std::vector<Binding>& bindings() const { return bindings_; }
  const std::vector<Reference>& references() const { return references_; }
  const std::vector<Scope>& scopes() const { return scopes_; }

  // The binding an identifier declares; null for other nodes.
  const Binding* declared_by(Node id) const;
  // The reference record of an identifier; null when it is no reference.
  const Reference* reference(Node id) const;
  // The binding a reference resolves to; null for globals and non-references.
  const Binding* resolve(Node id) const;
  // A reference to a name declared nowhere in the file, e.g. the global `Math`.
  bool is_global_reference(Node id) const;
  // True when `node` is an identifier referring to the unshadowed global `name`.
  bool is_global(Node node, std::string_view name) const;
  std::uint32_t scope_at(Node n) const { return n ? node_scope_[n.index()] : 0; }
  // The binding `name` would resolve to from scope s (value namespace); null when none.
  const Binding* lookup(std::uint32_t scope, std::string_view name) const;
  // Any write to the binding, wherever it stands: a write placed before the declaration may still
  // run after it (inside a function called later), so position alone cannot rule one out.
  bool has_writes(const Binding& b) const;

 private:
  void collect(const SyntaxTree& tree);
  void resolve_all();
  void declare(Node id, BindingKind kind, Node decl, std::uint32_t scope);

  std::vector<Binding> bindings_;
  std::vector<Reference> references_;
  std::vector<Scope> scopes_;
  std::vector<std::uint32_t> node_scope_;
  std::vector<std::uint32_t> node_ref_;
  std::vector<std::uint32_t> node_binding_;
};

bool is_value_binding(BindingKind k);
bool is_type_binding(BindingKind k);

}  // namespace zel::diag::js
