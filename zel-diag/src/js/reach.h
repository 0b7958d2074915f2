#pragma once
// What can reach a declaration from outside what the file shows: other files (through exports,
// the global scope of scripts, namespaces and ambient blocks, which merge across files), code
// run at run time from a string (direct eval), and the compiler's decorator metadata. A safe fix
// must not change what any of these see.
#include <string_view>

#include "js/rule.h"
#include "js/scope.h"

namespace zel::diag::js {

enum class Home : std::uint8_t {
  Local,      // inside a function, a block or a class: no other file sees it
  ModuleTop,  // the top level of a module: other files see it only when it is exported
  Shared,     // the top level of a script or a declaration file, a namespace, an ambient block
};

// Where the declaration at `decl` (a declaration node or a node inside one) lives. The top level
// is the file's own in a module and in a CommonJS file (one that node runs as .cjs or that uses
// require, module or exports), shared in any other script: browsers and the compiler put all
// scripts in one global scope.
Home home_of(Node decl, RuleContext& ctx);

// Whether the top-level declaration `decl` of `name` is exported: by its own `export`, in an
// export list, as the default or as `export =`.
bool is_exported(Node decl, std::string_view name, RuleContext& ctx);

// Whether other files can merge with or augment a type or enum declared at `decl`.
bool other_files_reach(Node decl, std::string_view name, RuleContext& ctx);

// Whether the interface `iface` may be merged with: another declaration of its name in its
// scope, or other files (it is exported or global). A type alias cannot be merged with.
bool interface_merges(Node iface, RuleContext& ctx);

// Whether a direct eval call can see the binding: one inside the binding's scope.
bool eval_reaches(const Binding& b, RuleContext& ctx);

// Whether a JavaScript file already has an arrow function, and a regex literal with the flag. The
// engines a project supports are its configuration, so a fix writes such syntax only into a file
// that already has it: a file with let and const or classes may still be run where arrows or the
// u flag are not read.
bool file_shows_arrow_functions(RuleContext& ctx);
bool file_shows_regex_flag(RuleContext& ctx, char flag);

// Which forms of type-only imports and exports the file shows its compiler reads: `import type`
// and `export type { }` came with TypeScript 3.8, a `type` before a single name in braces with 4.5.
// The compiler a project builds with is its configuration, so a fix writes only forms the file has.
bool file_shows_type_only_imports(RuleContext& ctx);
bool file_shows_inline_type_names(RuleContext& ctx);

// Whether `n` lies in a class whose declarations the compiler may describe in decorator metadata:
// a class with a decorator on itself, a member or a parameter.
bool in_decorated_class(Node n);

}  // namespace zel::diag::js
