#pragma once
// The table of languages: one row each, in the order of Language, holding the language's name, file
// extensions, highlighter, formatter, what the lint commands run for it and what the page does with it.
// Everything else about a language is read from its row, the page's too: the build writes the page's copy
// (web/editor/languages.generated.ts). ARCHITECTURE.md's recipe counts what adding a language takes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>

#include "zel/syntax/grammar.h"
#include "zel/syntax/types.h"

namespace zel::syntax {

// The program whose findings the external diagnostics report.
enum class LintTool : std::uint8_t { None, PythonLinter, Shellcheck, Rustc, GoVet, Clang };
// What fixing lint issues runs: the built-in linters or the fixes the row's tool suggests.
enum class Fixer : std::uint8_t { None, JsLinter, PythonLinter, ToolFixes };
// What the format command runs: a built-in formatter, an external program, or only the tidy
// clean-up that every text falls back to.
enum class Formatter : std::uint8_t { Tidy, Json, Toml, Markdown, Prettier, Ruff, Rustfmt, Gofmt };

// The page's language packages (Language Packages panel), in the panel's order; None for Plain Text.
enum class Package : std::uint8_t {
  TypeScript,
  Json,
  Yaml,
  Toml,
  Css,
  Html,
  Xml,
  Markdown,
  Python,
  Rust,
  Go,
  CSharp,
  Shell,
  Sql,
  Java,
  C,
  Cpp,
  None,
};
// The file kind that the JavaScript/TypeScript linter and the page's TypeScript service read a text as.
enum class ScriptKind : std::uint8_t { None, TypeScript, TypeScriptJsx, JavaScript, JavaScriptJsx };
// The page outline's rule set for a language; a language with None has no outline.
enum class Outline : std::uint8_t { None, Script, Python, Rust, CSharp, Css, Markdown, Keys };

struct HighlightQueries {
  std::uint8_t count = 0;
  std::array<QueryFile, 3> files{};  // joined in this order
};

struct LanguageRow {
  Language language;
  const char* name;
  std::array<const char*, 7> extensions;  // unused slots are null
  std::optional<Grammar> grammar;         // none: no highlighting
  HighlightQueries queries;
  LintTool tool;
  Fixer fixer;
  Formatter formatter;
  bool style;  // style findings: the JavaScript/TypeScript lint and the formatter's differences
  const char* line_comment;  // what the editor's comment command puts before a line; null: none
  Package package;
  ScriptKind script;
  Outline outline;
};

struct PackageRow {
  Package package;
  const char* id;    // stored in the page's list of installed packages
  const char* name;
  std::array<const char*, 8> extensions;  // its languages' extensions, in the order the panel shows them
};

namespace detail {
using G = Grammar;
using Q = QueryFile;
using T = LintTool;
using F = Fixer;
using P = Formatter;
using K = Package;
using S = ScriptKind;
using O = Outline;
constexpr HighlightQueries q(QueryFile a) { return {1, {a}}; }
constexpr HighlightQueries q(QueryFile a, QueryFile b) { return {2, {a, b}}; }
constexpr HighlightQueries q(QueryFile a, QueryFile b, QueryFile c) { return {3, {a, b, c}}; }

inline constexpr LanguageRow kRows[] = {
    {Language::TypeScript, "TypeScript", {"ts", "mts", "cts"}, G::TypeScript,
     q(Q::JavaScript, Q::TypeScript), T::None, F::JsLinter, P::Prettier, true,
     "//", K::TypeScript, S::TypeScript, O::Script},
    {Language::TypeScriptReact, "TypeScript React", {"tsx"}, G::Tsx,
     q(Q::JavaScript, Q::JavaScriptJsx, Q::TypeScript), T::None, F::JsLinter, P::Prettier, true,
     "//", K::TypeScript, S::TypeScriptJsx, O::Script},
    {Language::JavaScript, "JavaScript", {"js", "mjs", "cjs"}, G::JavaScript,
     q(Q::JavaScript, Q::JavaScriptJsx), T::None, F::JsLinter, P::Prettier, true,
     "//", K::TypeScript, S::JavaScript, O::Script},
    {Language::JavaScriptReact, "JavaScript React", {"jsx"}, G::JavaScript,
     q(Q::JavaScript, Q::JavaScriptJsx), T::None, F::JsLinter, P::Prettier, true,
     "//", K::TypeScript, S::JavaScriptJsx, O::Script},
    {Language::Json, "JSON", {"json", "jsonc"}, G::Json, q(Q::Json), T::None, F::None, P::Json, true,
     nullptr, K::Json, S::None, O::Keys},
    {Language::Yaml, "YAML", {"yaml", "yml"}, G::Yaml, q(Q::Yaml), T::None, F::None, P::Tidy, false,
     "#", K::Yaml, S::None, O::Keys},
    {Language::Toml, "TOML", {"toml"}, G::Toml, q(Q::Toml), T::None, F::None, P::Toml, true,
     "#", K::Toml, S::None, O::Keys},
    {Language::Css, "CSS", {"css"}, G::Css, q(Q::Css), T::None, F::None, P::Prettier, true,
     nullptr, K::Css, S::None, O::Css},
    {Language::Scss, "SCSS", {"scss", "sass"}, G::Css, q(Q::Css), T::None, F::None, P::Prettier, true,
     "//", K::Css, S::None, O::Css},
    {Language::Python, "Python", {"py", "pyi"}, G::Python, q(Q::Python),
     T::PythonLinter, F::PythonLinter, P::Ruff, false,
     "#", K::Python, S::None, O::Python},
    {Language::CSharp, "C#", {"cs"}, G::CSharp, q(Q::CSharp), T::None, F::None, P::Tidy, false,
     "//", K::CSharp, S::None, O::CSharp},
    {Language::Markdown, "Markdown", {"md", "mkd", "mdown", "markdown"}, G::Markdown, q(Q::Markdown),
     T::None, F::None, P::Markdown, true,
     nullptr, K::Markdown, S::None, O::Markdown},
    {Language::Html, "HTML", {"html", "htm"}, G::Html, q(Q::Html), T::None, F::None, P::Tidy, false,
     nullptr, K::Html, S::None, O::None},
    {Language::Xml, "XML", {"xml", "svg", "xhtml"}, G::Xml, q(Q::Xml), T::None, F::None, P::Tidy, false,
     nullptr, K::Xml, S::None, O::None},
    {Language::Shell, "Shell", {"sh", "bash", "zsh"}, G::Bash, q(Q::Bash),
     T::Shellcheck, F::ToolFixes, P::Tidy, false,
     "#", K::Shell, S::None, O::None},
    {Language::Rust, "Rust", {"rs"}, G::Rust, q(Q::Rust), T::Rustc, F::ToolFixes, P::Rustfmt, true,
     "//", K::Rust, S::None, O::Rust},
    {Language::Go, "Go", {"go"}, G::Go, q(Q::Go), T::GoVet, F::ToolFixes, P::Gofmt, true,
     "//", K::Go, S::None, O::None},
    {Language::Sql, "SQL", {"sql"}, G::Sql, q(Q::Sql), T::None, F::None, P::Tidy, false,
     "--", K::Sql, S::None, O::None},
    {Language::Java, "Java", {"java"}, G::Java, q(Q::Java), T::None, F::None, P::Tidy, false,
     "//", K::Java, S::None, O::None},
    {Language::C, "C", {"c", "h"}, G::C, q(Q::C), T::Clang, F::ToolFixes, P::Tidy, false,
     "//", K::C, S::None, O::None},
    {Language::Cpp, "C++", {"cc", "hh", "cpp", "cxx", "c++", "hpp", "hxx"}, G::Cpp, q(Q::C, Q::Cpp),
     T::Clang, F::ToolFixes, P::Tidy, false,
     "//", K::Cpp, S::None, O::None},
    {Language::PlainText, "Plain Text", {}, std::nullopt, {}, T::None, F::None, P::Tidy, false,
     nullptr, K::None, S::None, O::None},
};

inline constexpr PackageRow kPackageRows[] = {
    {K::TypeScript, "typescript", "JavaScript & TypeScript", {"ts", "tsx", "mts", "cts", "js", "jsx", "mjs", "cjs"}},
    {K::Json, "json", "JSON", {"json", "jsonc"}},
    {K::Yaml, "yaml", "YAML", {"yaml", "yml"}},
    {K::Toml, "toml", "TOML", {"toml"}},
    {K::Css, "css", "CSS & SCSS", {"css", "scss", "sass"}},
    {K::Html, "html", "HTML", {"html", "htm"}},
    {K::Xml, "xml", "XML", {"xml", "svg", "xhtml"}},
    {K::Markdown, "markdown", "Markdown", {"md", "markdown", "mdown", "mkd"}},
    {K::Python, "python", "Python", {"py", "pyi"}},
    {K::Rust, "rust", "Rust", {"rs"}},
    {K::Go, "go", "Go", {"go"}},
    {K::CSharp, "csharp", "C#", {"cs"}},
    {K::Shell, "shell", "Shell", {"sh", "bash", "zsh"}},
    {K::Sql, "sql", "SQL", {"sql"}},
    {K::Java, "java", "Java", {"java"}},
    {K::C, "c", "C", {"c", "h"}},
    {K::Cpp, "cpp", "C++", {"cpp", "cc", "cxx", "c++", "hpp", "hh", "hxx"}},
};
}  // namespace detail

inline constexpr auto& kLanguageTable = detail::kRows;
// One row per Package but None, in its order.
inline constexpr auto& kPackageTable = detail::kPackageRows;
// The languages the lint settings panel offers for style warnings, in the panel's order: exactly the
// rows with a style check.
inline constexpr Language kStyleSettingsOrder[] = {
    Language::TypeScript, Language::TypeScriptReact, Language::JavaScript, Language::JavaScriptReact,
    Language::Css,        Language::Scss,            Language::Rust,       Language::Go,
    Language::Json,       Language::Toml,            Language::Markdown,
};

inline constexpr int kLanguageCount = static_cast<int>(std::size(kLanguageTable));

namespace detail {
constexpr bool rows_in_enum_order() {
  for (int i = 0; i < kLanguageCount; ++i)
    if (static_cast<int>(kLanguageTable[i].language) != i) return false;
  return true;
}
// Tool fixes need a tool that suggests them; the Python linter is both the tool and the fixer; a
// grammar comes with its highlight queries; a style check compares with a formatter's output.
constexpr bool columns_agree() {
  for (const LanguageRow& r : kLanguageTable) {
    if (r.fixer == Fixer::ToolFixes && (r.tool == LintTool::None || r.tool == LintTool::PythonLinter)) return false;
    if ((r.fixer == Fixer::PythonLinter) != (r.tool == LintTool::PythonLinter)) return false;
    if (r.grammar.has_value() != (r.queries.count > 0)) return false;
    if (r.style && r.formatter == Formatter::Tidy) return false;
    if ((r.fixer == Fixer::JsLinter) != (r.script != ScriptKind::None)) return false;
    if ((r.package == Package::None) != (r.language == Language::PlainText)) return false;
  }
  return true;
}

constexpr bool same_text(const char* a, const char* b) {
  while (*a && *a == *b) ++a, ++b;
  return *a == *b;
}
template <std::size_t N>
constexpr int occurrences(const char* ext, const std::array<const char*, N>& list) {
  int n = 0;
  for (const char* e : list) n += e && same_text(e, ext);
  return n;
}
// A package lists each extension of its languages once and nothing else.
constexpr bool packages_hold_their_languages() {
  for (std::size_t i = 0; i < std::size(kPackageTable); ++i) {
    const PackageRow& p = kPackageTable[i];
    if (static_cast<std::size_t>(p.package) != i) return false;
    int listed = 0, owned = 0;
    for (const char* e : p.extensions) {
      if (!e) continue;
      ++listed;
      int in_languages = 0;
      for (const LanguageRow& r : kLanguageTable)
        if (r.package == p.package) in_languages += occurrences(e, r.extensions);
      if (in_languages != 1 || occurrences(e, p.extensions) != 1) return false;
    }
    for (const LanguageRow& r : kLanguageTable)
      if (r.package == p.package)
        for (const char* e : r.extensions) owned += e != nullptr;
    if (listed != owned || owned == 0) return false;
  }
  return std::size(kPackageTable) == static_cast<std::size_t>(Package::None);
}
constexpr bool style_order_complete() {
  std::size_t styled = 0;
  for (const LanguageRow& r : kLanguageTable) {
    if (!r.style) continue;
    ++styled;
    int seen = 0;
    for (Language l : kStyleSettingsOrder) seen += l == r.language;
    if (seen != 1) return false;
  }
  return styled == std::size(kStyleSettingsOrder);
}
}  // namespace detail
static_assert(detail::rows_in_enum_order(), "one row per Language, in its order");
static_assert(kLanguageTable[kLanguageCount - 1].language == Language::PlainText, "Plain Text stays last");
static_assert(detail::columns_agree(), "a row's columns contradict one another");
static_assert(detail::packages_hold_their_languages(), "one package row per Package, listing its languages' extensions");
static_assert(detail::style_order_complete(), "kStyleSettingsOrder lists each row with a style check once");

// The row of a language; Plain Text's for a value outside the enumeration.
constexpr const LanguageRow& language_row(Language language) {
  const auto i = static_cast<std::size_t>(language);
  return i < std::size(kLanguageTable) ? kLanguageTable[i] : kLanguageTable[std::size(kLanguageTable) - 1];
}

}  // namespace zel::syntax
