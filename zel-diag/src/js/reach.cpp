/*
 * Tells rules who besides the visible code could depend on a declaration or on a kind of syntax,
 * so that a fix can hold back. home_of places a declaration by its nearest deciding ancestor, and
 * other_files_reach and interface_merges build on that place and on the exported names. The
 * file-wide facts are gathered by walks over the tree or the references, handed to ctx.file_index
 * under a descriptive key. Where the tree or the scopes give no answer, the reach functions assume
 * that something outside can see the declaration.
 */
#include "js/reach.h"

#include <vector>

#include "js/ast_util.h"

namespace zel::diag::js {

namespace {

bool is_namespace(Node n) { return n.is("internal_module") || n.is("module"); }

bool is_class(Node n) { return n.is("class_declaration") || n.is("abstract_class_declaration") || n.is("class"); }

// The order of the tests matters: a declaration file is shared even if it has module code, and the
// CommonJS search is left for JavaScript files that nothing earlier has settled.
bool top_level_is_own(RuleContext& ctx) {
  const SyntaxTree& tree = ctx.tree();
  if (tree.declarations_only()) return false;
  if (tree.module_code() || tree.source_type() == SourceType::Script) return true;
  if (is_typescript(tree.kind())) return false;
  return ctx.file_index<bool>("uses CommonJS", [&] {
    for (const Reference& r : ctx.semantic().references()) {
      const std::string_view name = r.node.text();
      // Only names without a binding in the file count, so a local variable called `module` does
      // not make the file CommonJS.
      if (r.binding == Node::npos && (name == "require" || name == "module" || name == "exports")) return true;
    }
    return false;
  });
}

}  // namespace

Home home_of(Node decl, RuleContext& ctx) {
  // Starts at the parent, so a function or class declaration is not taken for its own container.
  // The first ancestor that matches decides.
  for (Node p = decl.parent(); p; p = p.parent()) {
    if (p.is("ambient_declaration") || is_namespace(p)) return Home::Shared;
    if (p.is("program")) return top_level_is_own(ctx) ? Home::ModuleTop : Home::Shared;
    // Must come before the general block test. In `namespace N { interface A {} }` the parent of A
    // is a statement_block, which would otherwise make A local.
    if (p.is("statement_block") && (is_namespace(p.parent()) || p.parent().is("ambient_declaration")))
      return Home::Shared;
    if (p.is("statement_block") || p.is("class_body") || p.is("switch_body") || is_function_like(p) ||
        p.is("for_statement") || p.is("for_in_statement") || p.is("catch_clause"))
      return Home::Local;
  }
  return Home::Shared;
}

// The climb accepts an export at any level above decl, so something nested in an exported
// declaration counts as exported too.
bool is_exported(Node decl, std::string_view name, RuleContext& ctx) {
  for (Node p = decl.parent(); p && !p.is("program"); p = p.parent())
    if (p.is("export_statement")) return true;
  // `export { A }`, `export { A as B }`, `export default A`, `export = A`.
  using Names = std::vector<std::string_view>;
  const Names& names = ctx.file_index<Names>("exported names", [&] {
    Names out;
    for (Node s : ctx.tree().root().named_children()) {
      // `export { A } from "m"` passes on the A of another module and says nothing about a local
      // A.
      if (!s.is("export_statement") || s.field("source")) continue;
      // The name field is the local side: `export { A as B }` records A, which is what callers ask
      // about.
      if (Node clause = s.child_of_kind("export_clause"))
        for (Node spec : clause.named_children())
          if (Node n = spec.field("name")) out.push_back(n.text());
      if (Node v = unparen(s.field("value")); v.is("identifier")) out.push_back(v.text());
      for (Node c : s.named_children())
        if (c.is("identifier") && s.has_child_token("=")) out.push_back(c.text());
    }
    return out;
  });
  for (std::string_view n : names)
    if (n == name) return true;
  return false;
}

// An export matters only at the top level of a module: a local declaration is out of reach and a
// shared one is in reach without any export.
bool other_files_reach(Node decl, std::string_view name, RuleContext& ctx) {
  switch (home_of(decl, ctx)) {
    case Home::Local: return false;
    case Home::ModuleTop: return is_exported(decl, name, ctx);
    case Home::Shared: return true;
  }
  return true;
}

bool interface_merges(Node iface, RuleContext& ctx) {
  Node name = iface.field("name");
  if (other_files_reach(iface, name.text(), ctx)) return true;
  const Semantic& sem = ctx.semantic();
  const Binding* b = sem.declared_by(name);
  // With no binding for the name its other declarations cannot be counted, so a merge is assumed.
  if (!b) return true;
  const auto& names = sem.scopes()[b->scope].names;
  const auto it = names.find(name.text());
  // The lookup covers only the scope that declares the interface; the same name in an inner or
  // outer scope is a different declaration.
  return it != names.end() && it->second.size() > 1;
}

// Compares positions: a call counts if it starts within the scope's node, nested functions
// included. For a scope over bytes 10 to 50, a call at 49 counts and one at 50 does not.
bool eval_reaches(const Binding& b, RuleContext& ctx) {
  using Calls = std::vector<std::uint32_t>;
  const Calls& calls = ctx.file_index<Calls>("direct eval calls", [&] {
    Calls out;
    const SyntaxTree& tree = ctx.tree();
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
      Node n = tree.at(i);
      if (!n.is("call_expression")) continue;
      Node f = n.field("function");
      // Only a plain call of the global `eval` runs in the local scope. `window.eval(s)` and `(0,
      // eval)(s)` run in the global scope, and a local function named eval is an ordinary call.
      if (f.is("identifier") && f.text() == "eval" && ctx.semantic().is_global_reference(f)) out.push_back(n.start());
    }
    return out;
  });
  if (calls.empty()) return false;
  Node scope = ctx.semantic().scopes()[b.scope].node;
  if (!scope) return true;
  for (std::uint32_t at : calls)
    if (at >= scope.start() && at < scope.end()) return true;
  return false;
}

bool file_shows_arrow_functions(RuleContext& ctx) {
  return ctx.file_index<bool>("shows arrow functions", [&] {
    const SyntaxTree& tree = ctx.tree();
    for (std::uint32_t i = 0; i < tree.size(); ++i)
      if (tree.at(i).is("arrow_function")) return true;
    return false;
  });
}

bool file_shows_regex_flag(RuleContext& ctx, char flag) {
  // Joins the flags of all regex literals into one string: `/a/gi` and `/b/u` give "giu", which
  // answers for each single flag.
  const std::string& flags = ctx.file_index<std::string>("regex flags", [&] {
    std::string seen;
    const SyntaxTree& tree = ctx.tree();
    for (std::uint32_t i = 0; i < tree.size(); ++i)
      if (Node n = tree.at(i); n.is("regex_flags")) seen += n.text();
    return seen;
  });
  return flags.find(flag) != std::string::npos;
}

namespace {

struct TypeOnlyForms {
  bool statements = false;  // import type { }, export type { }
  bool names = false;       // import { type A }, export { type A }
};

// One walk fills both fields, so the two public questions below share it.
const TypeOnlyForms& type_only_forms(RuleContext& ctx) {
  return ctx.file_index<TypeOnlyForms>("type-only forms", [&] {
    TypeOnlyForms forms;
    const SyntaxTree& tree = ctx.tree();
    for (std::uint32_t i = 0; i < tree.size(); ++i) {
      Node n = tree.at(i);
      if ((n.is("import_statement") || n.is("export_statement")) && has_type_keyword(n)) forms.statements = true;
      if ((n.is("import_specifier") || n.is("export_specifier")) && has_type_keyword(n)) forms.names = true;
    }
    return forms;
  });
}

}  // namespace

bool file_shows_type_only_imports(RuleContext& ctx) {
  const TypeOnlyForms& forms = type_only_forms(ctx);
  return forms.statements || forms.names;
}

bool file_shows_inline_type_names(RuleContext& ctx) { return type_only_forms(ctx).names; }

// Checks each class around `n`, not just the nearest, so a plain class inside a method of a
// decorated one gives true.
bool in_decorated_class(Node n) {
  for (Node c = n.parent(); c; c = c.parent()) {
    if (!is_class(c)) continue;
    // A decorator written before `export class` belongs to the export statement.
    if (c.parent().is("export_statement") && c.parent().child_of_kind("decorator")) return true;
    // Scans the whole class subtree for a decorator on a member or parameter. One in a nested
    // class counts as well, which errs towards true.
    const SyntaxTree* t = c.tree();
    for (std::uint32_t i = c.index() + 1; i <= c.last(); ++i)
      if (t->at(i).is("decorator")) return true;
  }
  return false;
}

}  // namespace zel::diag::js
