#pragma once
// The table of languages: one row each, in the order of Language, holding the language's name, file
// extensions, highlighter, formatter and what the lint commands run for it. Everything else about a language
// is read from its row; adding a language is adding its enumerator and its row.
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
};

namespace detail {
using G = Grammar;
using Q = QueryFile;
using T = LintTool;
using F = Fixer;
using P = Formatter;
constexpr HighlightQueries q(QueryFile a) { return {1, {a}}; }
constexpr HighlightQueries q(QueryFile a, QueryFile b) { return {2, {a, b}}; }
constexpr HighlightQueries q(QueryFile a, QueryFile b, QueryFile c) { return {3, {a, b, c}}; }

inline constexpr LanguageRow kRows[] = {
    {Language::TypeScript, "TypeScript", {"ts", "mts", "cts"}, G::TypeScript,
     q(Q::JavaScript, Q::TypeScript), T::None, F::JsLinter, P::Prettier, true},
    {Language::TypeScriptReact, "TypeScript React", {"tsx"}, G::Tsx,
     q(Q::JavaScript, Q::JavaScriptJsx, Q::TypeScript), T::None, F::JsLinter, P::Prettier, true},
    {Language::JavaScript, "JavaScript", {"js", "mjs", "cjs"}, G::JavaScript,
     q(Q::JavaScript, Q::JavaScriptJsx), T::None, F::JsLinter, P::Prettier, true},
    {Language::JavaScriptReact, "JavaScript React", {"jsx"}, G::JavaScript,
     q(Q::JavaScript, Q::JavaScriptJsx), T::None, F::JsLinter, P::Prettier, true},
    {Language::Json, "JSON", {"json", "jsonc"}, G::Json, q(Q::Json), T::None, F::None, P::Json, true},
    {Language::Yaml, "YAML", {"yaml", "yml"}, G::Yaml, q(Q::Yaml), T::None, F::None, P::Tidy, false},
    {Language::Toml, "TOML", {"toml"}, G::Toml, q(Q::Toml), T::None, F::None, P::Toml, true},
    {Language::Css, "CSS", {"css"}, G::Css, q(Q::Css), T::None, F::None, P::Prettier, true},
    {Language::Scss, "SCSS", {"scss", "sass"}, G::Css, q(Q::Css), T::None, F::None, P::Prettier, true},
    {Language::Python, "Python", {"py", "pyi"}, G::Python, q(Q::Python),
     T::PythonLinter, F::PythonLinter, P::Ruff, false},
    {Language::CSharp, "C#", {"cs"}, G::CSharp, q(Q::CSharp), T::None, F::None, P::Tidy, false},
    {Language::Markdown, "Markdown", {"md", "mkd", "mdown", "markdown"}, G::Markdown, q(Q::Markdown),
     T::None, F::None, P::Markdown, true},
    {Language::Html, "HTML", {"html", "htm"}, G::Html, q(Q::Html), T::None, F::None, P::Tidy, false},
    {Language::Xml, "XML", {"xml", "svg", "xhtml"}, G::Xml, q(Q::Xml), T::None, F::None, P::Tidy, false},
    {Language::Shell, "Shell", {"sh", "bash", "zsh"}, G::Bash, q(Q::Bash),
     T::Shellcheck, F::ToolFixes, P::Tidy, false},
    {Language::Rust, "Rust", {"rs"}, G::Rust, q(Q::Rust), T::Rustc, F::ToolFixes, P::Rustfmt, true},
    {Language::Go, "Go", {"go"}, G::Go, q(Q::Go), T::GoVet, F::ToolFixes, P::Gofmt, true},
    {Language::Sql, "SQL", {"sql"}, G::Sql, q(Q::Sql), T::None, F::None, P::Tidy, false},
    {Language::Java, "Java", {"java"}, G::Java, q(Q::Java), T::None, F::None, P::Tidy, false},
    {Language::C, "C", {"c", "h"}, G::C, q(Q::C), T::Clang, F::ToolFixes, P::Tidy, false},
    {Language::Cpp, "C++", {"cc", "hh", "cpp", "cxx", "c++", "hpp", "hxx"}, G::Cpp, q(Q::C, Q::Cpp),
     T::Clang, F::ToolFixes, P::Tidy, false},
    {Language::PlainText, "Plain Text", {}, std::nullopt, {}, T::None, F::None, P::Tidy, false},
};
}  // namespace detail

inline constexpr auto& kLanguageTable = detail::kRows;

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
  }
  return true;
}
}  // namespace detail
static_assert(detail::rows_in_enum_order(), "one row per Language, in its order");
static_assert(kLanguageTable[kLanguageCount - 1].language == Language::PlainText, "Plain Text stays last");
static_assert(detail::columns_agree(), "a row's columns contradict one another");

// The row of a language; Plain Text's for a value outside the enumeration.
constexpr const LanguageRow& language_row(Language language) {
  const auto i = static_cast<std::size_t>(language);
  return i < std::size(kLanguageTable) ? kLanguageTable[i] : kLanguageTable[std::size(kLanguageTable) - 1];
}

}  // namespace zel::syntax
