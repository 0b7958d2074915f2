// The suspicious rules about declarations and the names they bind: writes to bindings that
// should not change, names declared twice, names that hide built-ins.
#include <string>
#include <unordered_set>

#include "js/ast_util.h"
#include "js/registry.h"
#include "js/scope.h"

namespace zel::diag::js {
namespace {

// Built on the first call and then reused. The views point at string literals, so they stay valid
// for the whole run. A name added here affects both no_global_assign and
// no_shadow_restricted_names.
const std::unordered_set<std::string_view>& builtin_globals() {
  static const std::unordered_set<std::string_view> names = {
      "AggregateError", "Array", "ArrayBuffer", "Atomics", "BigInt", "BigInt64Array", "BigUint64Array",
      "Boolean", "DataView", "Date", "Error", "EvalError", "FinalizationRegistry", "Float32Array",
      "Float64Array", "Function", "Infinity", "Int16Array", "Int32Array", "Int8Array", "JSON", "Map", "Math",
      "NaN", "Number", "Object", "Promise", "Proxy", "RangeError", "ReferenceError", "Reflect", "RegExp", "Set",
      "SharedArrayBuffer", "String", "Symbol", "SyntaxError", "TypeError", "URIError", "Uint16Array",
      "Uint32Array", "Uint8Array", "Uint8ClampedArray", "WeakMap", "WeakRef", "WeakSet", "decodeURI",
      "decodeURIComponent", "encodeURI", "encodeURIComponent", "escape", "eval", "globalThis", "isFinite",
      "isNaN", "parseFloat", "parseInt", "undefined", "unescape"};
  return names;
}

// Each write to a binding of the given kind.
template <typename Report>
void for_each_write(RuleContext& ctx, BindingKind kind, Report report) {
  // Starts from the bindings and follows their references, which are indices into
  // sem.references(). Since these are resolved references, a write to an inner variable of the
  // same name isn't counted against the outer binding.
  const Semantic& sem = ctx.semantic();
  for (const Binding& b : sem.bindings()) {
    if (b.kind != kind) continue;
    for (std::uint32_t r : b.references) {
      const Reference& ref = sem.references()[r];
      if (ref.write) report(b, ref.node);
    }
  }
}

// Like the other rules here registered for `program`, it ignores its node and works on the
// semantic model of the whole file, so it must be run once per file, not per node.
void no_catch_assign(Node, RuleContext& ctx) {
  for_each_write(ctx, BindingKind::CatchParameter,
                 [&](const Binding&, Node at) { ctx.report(at, "Reassigning a catch parameter is confusing."); });
}

void no_class_assign(Node, RuleContext& ctx) {
  for_each_write(ctx, BindingKind::Class, [&](const Binding& b, Node at) {
    ctx.report(at, "'" + std::string(b.name) + "' is a class; do not reassign it.");
  });
}

void no_function_assign(Node, RuleContext& ctx) {
  for_each_write(ctx, BindingKind::Function, [&](const Binding& b, Node at) {
    // Only declarations: a named function expression's name is read-only anyway.
    if (!b.declaration.is("function_declaration") && !b.declaration.is("generator_function_declaration")) return;
    ctx.report(at, "Do not reassign a function declaration.");
  });
}

void no_import_assign(Node, RuleContext& ctx) {
  for_each_write(ctx, BindingKind::Import, [&](const Binding& b, Node at) {
    ctx.report(at, "The imported variable " + std::string(b.name) + " is read-only.");
  });
}

void no_global_assign(Node, RuleContext& ctx) {
  const Semantic& sem = ctx.semantic();
  for (const Reference& ref : sem.references()) {
    // npos marks a reference that resolved to no declaration in the file. A local variable called
    // `name` or `Map` therefore never gets this far.
    if (!ref.write || ref.binding != Node::npos) continue;
    std::string_view name = ref.node.text();
    if (builtin_globals().count(name) || name == "window" || name == "document")
      ctx.report(ref.node, "A global variable should not be reassigned.");
  }
  // `undefined` is a node of its own, not an identifier reference.
  const SyntaxTree& tree = ctx.tree();
  for (std::uint32_t i = 0; i < tree.size(); ++i) {
    Node n = tree.at(i);
    // The `left` field matters: `undefined = 1` is reported, while `x = undefined` only reads it.
    if (n.is("undefined") && (n.parent().is("assignment_expression") || n.parent().is("augmented_assignment_expression")) &&
        n.field_name() == "left")
      ctx.report(n, "A global variable should not be reassigned.");
  }
}

void no_shadow_restricted_names(Node, RuleContext& ctx) {
  for (const Binding& b : ctx.semantic().bindings()) {
    // Type-only names are allowed to match a built-in, so `interface Map {}` passes, while `let
    // Map` is reported.
    if (!is_value_binding(b.kind) || !b.id.is("identifier")) continue;
    // `arguments` isn't in the set of globals, as it belongs to functions, and is tested
    // separately.
    if (b.name == "arguments" || builtin_globals().count(b.name))
      ctx.report(b.id, "Do not shadow the global \"" + std::string(b.name) + "\" property.");
  }
}

bool is_overload_or_ambient(const Binding& b) {
  Node d = b.declaration;
  // Overload signatures repeat the name of the function that implements them, so they must not
  // count as a second declaration.
  if (d.is("function_signature")) return true;
  return bool(d.ancestor({"ambient_declaration"}));
}

// A function expression's own name: it lives in a scope of its own around the function, so a
// parameter or var of the same name inside is a new binding, not a second declaration.
bool own_name_of_function_expression(const Binding& b) {
  return b.kind == BindingKind::Function &&
         (b.declaration.is("function_expression") || b.declaration.is("function") || b.declaration.is("generator_function"));
}

// Whether two declarations of one name in one scope are a legitimate merge.
bool merges(const Binding& a, const Binding& b) {
  if (own_name_of_function_expression(a) || own_name_of_function_expression(b)) return true;
  auto pair_is = [&](BindingKind x, BindingKind y) {
    return (a.kind == x && b.kind == y) || (a.kind == y && b.kind == x);
  };
  if (a.kind == BindingKind::Namespace || b.kind == BindingKind::Namespace) return true;
  // A class with an interface is accepted here because no_unsafe_declaration_merging reports that
  // pair; otherwise the user would get two reports for it.
  if (pair_is(BindingKind::Interface, BindingKind::Interface) || pair_is(BindingKind::Enum, BindingKind::Enum) ||
      pair_is(BindingKind::Class, BindingKind::Interface))
    return true;
  // A type and a value may share a name.
  const bool a_type_only = !is_value_binding(a.kind), b_type_only = !is_value_binding(b.kind);
  // `type A` next to `const A` is fine, since one name lives among the types and the other among
  // the values. Two type aliases of one name aren't covered by this and are reported by
  // no_redeclare.
  if (a_type_only != b_type_only) return true;
  if (a.kind == BindingKind::Parameter && b.kind == BindingKind::Parameter) return true;  // noDuplicateParameters
  return is_overload_or_ambient(a) || is_overload_or_ambient(b);
}

void no_redeclare(Node, RuleContext& ctx) {
  const Semantic& sem = ctx.semantic();
  for (const Scope& scope : sem.scopes())
    for (const auto& [name, ids] : scope.names) {
      for (std::size_t i = 1; i < ids.size(); ++i) {
        const Binding& later = sem.bindings()[ids[i]];
        // A later declaration is checked against all earlier ones, not just the one before it.
        // With a function f, a type f and a var f, the var merges with the type but clashes with
        // the function. The break gives one report per declaration, so three `var a` produce two
        // reports.
        for (std::size_t j = 0; j < i; ++j) {
          const Binding& earlier = sem.bindings()[ids[j]];
          if (merges(earlier, later)) continue;
          ctx.report(later.id, "Shouldn't redeclare '" + std::string(name) + "'. Consider to delete it or rename it.");
          break;
        }
      }
    }
}

void no_unsafe_declaration_merging(Node, RuleContext& ctx) {
  const Semantic& sem = ctx.semantic();
  for (const Scope& scope : sem.scopes())
    for (const auto& [name, ids] : scope.names) {
      // Only the first class and the first interface are kept, so a name gets at most one report
      // in a scope, placed on the interface. Their order in the source makes no difference.
      const Binding *cls = nullptr, *iface = nullptr;
      for (std::uint32_t id : ids) {
        const Binding& b = sem.bindings()[id];
        if (b.kind == BindingKind::Class && !cls) cls = &b;
        if (b.kind == BindingKind::Interface && !iface) iface = &b;
      }
      if (cls && iface)
        ctx.report(iface->id, "This interface is unsafely merged with the class " + std::string(name) + ".");
    }
}

void no_duplicate_parameters(Node, RuleContext& ctx) {
  const Semantic& sem = ctx.semantic();
  for (const Scope& scope : sem.scopes())
    for (const auto& [name, ids] : scope.names) {
      int params = 0;
      for (std::uint32_t id : ids) {
        const Binding& b = sem.bindings()[id];
        if (b.kind != BindingKind::Parameter) continue;
        // Testing for exactly 2 puts the report on the second parameter and keeps it to one per
        // name: `(a, a, a)` is reported once.
        if (++params == 2) ctx.report(b.id, "Duplicate parameter name.");
      }
    }
}

void no_label_var(Node n, RuleContext& ctx) {
  Node label = n.field("label");
  if (!label) return;
  // The label is looked up as if it were a variable used at this statement; finding a binding
  // means the two share a name.
  if (ctx.semantic().lookup(ctx.semantic().scope_at(n), label.text()))
    ctx.report(label, "Do not use the " + std::string(label.text()) + " variable name as a label.");
}

}  // namespace

// Rules on `program` scan the whole file in one run. noLabelVar is the exception and is registered
// for each labeled statement, because it needs the scope at that place.
void add_suspicious_binding_rules(std::vector<RuleSpec>& out) {
  out.push_back({"suspicious", "noCatchAssign", {"program"}, no_catch_assign});
  out.push_back({"suspicious", "noClassAssign", {"program"}, no_class_assign});
  out.push_back({"suspicious", "noDuplicateParameters", {"program"}, no_duplicate_parameters});
  out.push_back({"suspicious", "noFunctionAssign", {"program"}, no_function_assign});
  out.push_back({"suspicious", "noGlobalAssign", {"program"}, no_global_assign});
  out.push_back({"suspicious", "noImportAssign", {"program"}, no_import_assign});
  out.push_back({"suspicious", "noLabelVar", {"labeled_statement"}, no_label_var});
  out.push_back({"suspicious", "noRedeclare", {"program"}, no_redeclare});
  out.push_back({"suspicious", "noShadowRestrictedNames", {"program"}, no_shadow_restricted_names});
  out.push_back({"suspicious", "noUnsafeDeclarationMerging", {"program"}, no_unsafe_declaration_merging});
}

}  // namespace zel::diag::js
