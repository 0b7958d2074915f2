/*
 * Turns the backend's language, role, conversion and command tables into the source text of one
 * TypeScript module, so that the page reads the same names as the backend. Small helpers turn C
 * strings, arrays and enumerations into TypeScript literals, and one public function appends the
 * sections to a single string in a fixed order. The enumerations pass through id functions that
 * return null for None; the same functions give both the list of allowed ids and the id in a
 * language's row, which keeps the two in step. Nothing is written to disk here: the caller
 * receives the text.
 */
#include "zelvora/page_languages.h"

#include <string>
#include <string_view>
#include <vector>

#include "zel/json.h"
#include "zel/syntax/convert.h"
#include "zel/syntax/languages.h"
#include "zel/syntax/types.h"
#include "zelvora/dispatch.h"

namespace zelvora {
namespace {

using zel::syntax::Outline;
using zel::syntax::ScriptKind;

// The in-page TypeScript service's language id of each kind.
const char* script_id(ScriptKind kind) {
  // The ids must be non-null for the values from 1 up without a gap, since all_ids walks them by
  // number and takes the first null as the end.
  switch (kind) {
    case ScriptKind::None: return nullptr;
    case ScriptKind::TypeScript: return "typescript";
    case ScriptKind::TypeScriptJsx: return "typescriptreact";
    case ScriptKind::JavaScript: return "javascript";
    case ScriptKind::JavaScriptJsx: return "javascriptreact";
  }
  // Reached by the value all_ids tries after the last kind; this null is what stops its loop.
  return nullptr;
}

// The key of the outline's rule set in web/workbench/dock/outline.ts.
const char* outline_id(Outline outline) {
  switch (outline) {
    case Outline::None: return nullptr;
    case Outline::Script: return "script";
    case Outline::Python: return "python";
    case Outline::Rust: return "rust";
    case Outline::CSharp: return "csharp";
    case Outline::Css: return "css";
    case Outline::Markdown: return "markdown";
    case Outline::Keys: return "keys";
  }
  // Ends all_ids' walk, as in script_id.
  return nullptr;
}

// A null pointer becomes the bare word null, not a string, which fits the `| null` fields of the
// rows; other text is escaped as JSON, which TypeScript reads as a string literal.
std::string quoted(const char* text) { return text ? zel::json::write_compact(std::string(text)) : "null"; }

template <class List>
std::string list_of(const List& items) {
  std::string out = "[";
  for (const char* item : items) {
    // Null entries leave no gap: "a", null, "b" gives ["a", "b"].
    if (!item) continue;
    // The length tells whether an item was written already; an index would put a comma first when
    // the leading entries are null.
    if (out.size() > 1) out += ", ";
    out += quoted(item);
  }
  return out + "]";
}

// Every id of an enumeration whose None is 0, in its order: past the last value the id is null.
template <class Enum>
std::string all_ids(const char* (*id)(Enum)) {
  std::string out = "[";
  // Starts at 1 to leave out None. With ids for 1 and 2 and null for 3, the result holds two names
  // and one comma.
  for (int v = 1; const char* text = id(static_cast<Enum>(v)); ++v) out += (v > 1 ? ", " : "") + quoted(text);
  return out + "]";
}

// `export const name = [...] as const;` and the type of its members, one name a line.
template <class Names>
std::string name_list(const char* doc, const char* name, const char* type, const Names& names) {
  // The doc text, name and type go in unescaped, so they must be valid in a TypeScript comment and
  // as identifiers.
  std::string out = std::string("/** ") + doc + " */\nexport const " + name + " = [\n";
  for (const auto& n : names) out += "  " + zel::json::write_compact(std::string(n)) + ",\n";
  return out + "] as const;\nexport type " + type + " = (typeof " + name + ")[number];\n";
}

}  // namespace

std::string page_language_module() {
  namespace syn = zel::syntax;
  std::string out =
      "// Written by the build from the backend's tables: the languages (zel-syntax/include/zel/syntax/languages.h),\n"
      "// the token roles (zel/syntax/types.h), the conversions (zel-syntax/src/convert.cpp) and the commands\n"
      "// (zelvora-desktop/src/dispatch.cpp). Change the tables, not this file.\n\n";
  // `as const` keeps the literal types; without it the type derived below would be plain string
  // and accept any id.
  out += "export const scriptKinds = " +
         all_ids(script_id) +
         " as const;\n";
  out += "/** The in-page TypeScript service's language ids. */\n";
  out += "export type ScriptKind = (typeof scriptKinds)[number];\n\n";
  out += "export const outlineSets = " +
         all_ids(outline_id) +
         " as const;\n";
  out += "/** The outline's rule sets. */\n";
  out += "export type OutlineSet = (typeof outlineSets)[number];\n\n";
  out +=
      "export interface LanguageRow {\n"
      "  name: string;\n"
      "  extensions: readonly string[];\n"
      "  /** What the comment command puts before a line. */\n"
      "  lineComment: string | null;\n"
      "  /** Set for the files the TypeScript service checks. */\n"
      "  script: ScriptKind | null;\n"
      "  outline: OutlineSet | null;\n"
      "}\n\n";
  out += "/** One row per language, in the backend's order; Plain Text last. */\n";
  out += "export const languageRows: readonly LanguageRow[] = [\n";
  for (const syn::LanguageRow& row : syn::kLanguageTable) {
    // A None script or outline comes out as null, and so does a null line_comment.
    out += "  { name: " + quoted(row.name) + ", extensions: " + list_of(row.extensions) +
           ", lineComment: " + quoted(row.line_comment) + ", script: " + quoted(script_id(row.script)) +
           ", outline: " + quoted(outline_id(row.outline)) + " },\n";
  }
  out += "];\n\n";
  out +=
      "export interface LanguagePackRow {\n"
      "  id: string;\n"
      "  name: string;\n"
      "  /** Its languages' extensions, in the order the panel shows them. */\n"
      "  exts: readonly string[];\n"
      "}\n\n";
  out += "/** The language packages, in the panel's order. */\n";
  out += "export const languagePackRows: readonly LanguagePackRow[] = [\n";
  for (const syn::PackageRow& pack : syn::kPackageTable)
    out += "  { id: " + quoted(pack.id) + ", name: " + quoted(pack.name) + ", exts: " + list_of(pack.extensions) +
           " },\n";
  out += "];\n\n";
  out += "/** The languages with style findings, by display name, in the lint settings panel's order. */\n";
  out += "export const styleLanguages: readonly string[] = [\n";
  // The order table holds language values, so each display name is looked up in its row.
  for (zel::Language language : syn::kStyleSettingsOrder) out += "  " + quoted(syn::language_row(language).name) + ",\n";
  out += "];\n\n";
  // Gathers the bare names, because name_list builds a string from each element and a RoleName is
  // a record.
  std::vector<const char*> roles;
  for (const zel::RoleName& r : zel::kRoles) roles.push_back(r.name);
  out += name_list("The token roles of a plan's pieces, as the backend names them.", "tokenRoles", "TokenRole", roles);
  out += "\n";
  out += name_list("Every conversion the backend runs, by the id the convert command takes.", "conversionIds",
                   "ConversionId", syn::conversion_names());
  out += "\n";
  out += name_list("The backend's commands, by name.", "backendCommands", "BackendCommand", command_names());
  return out;
}

}  // namespace zelvora
