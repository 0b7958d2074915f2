/*
 * Gives each Grammar its tree-sitter language and name, and each QueryFile the text and path of
 * its highlight query. Both tables are indexed directly by the enumerator's value, with no search
 * and no bounds check at run time, so the static assertions carry the burden: they compare the
 * order with the enumerations and the set of rows with kLanguageTable. A Language is resolved
 * through its language_row, which names an optional grammar and a list of query files;
 * grammar_and_query() brings the two together.
 */
#include "zel/syntax/grammar.h"

#include <cstddef>

#include "zel/syntax/languages.h"

extern "C" {
// The generated parsers export these with C linkage; declared as C++ functions they would not
// link.
const TSLanguage* tree_sitter_typescript(void);
const TSLanguage* tree_sitter_tsx(void);
const TSLanguage* tree_sitter_javascript(void);
const TSLanguage* tree_sitter_json(void);
const TSLanguage* tree_sitter_yaml(void);
const TSLanguage* tree_sitter_toml(void);
const TSLanguage* tree_sitter_css(void);
const TSLanguage* tree_sitter_python(void);
const TSLanguage* tree_sitter_c_sharp(void);
const TSLanguage* tree_sitter_markdown(void);
const TSLanguage* tree_sitter_html(void);
const TSLanguage* tree_sitter_xml(void);
const TSLanguage* tree_sitter_bash(void);
const TSLanguage* tree_sitter_rust(void);
const TSLanguage* tree_sitter_go(void);
const TSLanguage* tree_sitter_sql(void);
const TSLanguage* tree_sitter_java(void);
const TSLanguage* tree_sitter_c(void);
const TSLanguage* tree_sitter_cpp(void);
}

namespace zel::syntax {
namespace {

#include "zel_highlight_queries.inc"

// Holds the entry function and not its result, because the table is built at compile time and the
// call can only happen at run time.
struct GrammarRow {
  Grammar grammar;
  const TSLanguage* (*entry)(void);
  std::string_view name;
};

// Each row names its enumerator, so a dropped or swapped row fails the build below.
constexpr GrammarRow kGrammars[] = {
    {Grammar::TypeScript, tree_sitter_typescript, "typescript"},
    {Grammar::Tsx, tree_sitter_tsx, "tsx"},
    {Grammar::JavaScript, tree_sitter_javascript, "javascript"},
    {Grammar::Json, tree_sitter_json, "json"},
    {Grammar::Yaml, tree_sitter_yaml, "yaml"},
    {Grammar::Toml, tree_sitter_toml, "toml"},
    {Grammar::Css, tree_sitter_css, "css"},
    {Grammar::Python, tree_sitter_python, "python"},
    {Grammar::CSharp, tree_sitter_c_sharp, "c-sharp"},
    {Grammar::Markdown, tree_sitter_markdown, "markdown"},
    {Grammar::Html, tree_sitter_html, "html"},
    {Grammar::Xml, tree_sitter_xml, "xml"},
    {Grammar::Bash, tree_sitter_bash, "bash"},
    {Grammar::Rust, tree_sitter_rust, "rust"},
    {Grammar::Go, tree_sitter_go, "go"},
    {Grammar::Sql, tree_sitter_sql, "sql"},
    {Grammar::Java, tree_sitter_java, "java"},
    {Grammar::C, tree_sitter_c, "c"},
    {Grammar::Cpp, tree_sitter_cpp, "cpp"},
};

struct QueryRow {
  QueryFile file;
  const char* text;
  std::size_t size;
  const char* path;
};

// One word gives all the names of a row: ZEL_QUERY(CSharp, c_sharp) reads kQuery_c_sharp,
// kQueryLen_c_sharp and kQueryPath_c_sharp. The first argument must be the matching enumerator, as
// only the order is checked.
#define ZEL_QUERY(file, name) QueryRow{QueryFile::file, kQuery_##name, kQueryLen_##name, kQueryPath_##name}
constexpr QueryRow kQueries[] = {
    ZEL_QUERY(JavaScript, javascript), ZEL_QUERY(JavaScriptJsx, javascript_jsx),
    ZEL_QUERY(TypeScript, typescript), ZEL_QUERY(Json, json),
    ZEL_QUERY(Yaml, yaml),             ZEL_QUERY(Toml, toml),
    ZEL_QUERY(Css, css),               ZEL_QUERY(Python, python),
    ZEL_QUERY(CSharp, c_sharp),        ZEL_QUERY(Markdown, markdown),
    ZEL_QUERY(Html, html),             ZEL_QUERY(Xml, xml),
    ZEL_QUERY(Bash, bash),             ZEL_QUERY(Rust, rust),
    ZEL_QUERY(Go, go),                 ZEL_QUERY(Sql, sql),
    ZEL_QUERY(Java, java),             ZEL_QUERY(C, c),
    ZEL_QUERY(Cpp, cpp),
};
#undef ZEL_QUERY

// The member pointer picks the column to test, so one function serves both tables. Row i must hold
// the enumerator of value i; after swapping two rows the first of them already fails.
template <typename Row, std::size_t N, typename Key>
constexpr bool in_enum_order(const Row (&rows)[N], Key Row::*key) {
  for (std::size_t i = 0; i < N; ++i)
    if (static_cast<std::size_t>(rows[i].*key) != i) return false;
  return true;
}
static_assert(in_enum_order(kGrammars, &GrammarRow::grammar), "one grammar row per Grammar, in its order");
static_assert(in_enum_order(kQueries, &QueryRow::file), "one query row per QueryFile, in its order");

// The rows are exactly what the language table names: every grammar and query file it names has its
// row, and every row is named, so a row too few or too many fails the build (their order is checked above).
constexpr bool grammar_named(std::size_t g) {
  for (const LanguageRow& row : kLanguageTable)
    if (row.grammar && static_cast<std::size_t>(*row.grammar) == g) return true;
  return false;
}
// Only the first `count` entries of files are in use, so the rest must not be read as names.
constexpr bool query_named(std::size_t q) {
  for (const LanguageRow& row : kLanguageTable)
    for (std::uint8_t i = 0; i < row.queries.count; ++i)
      if (static_cast<std::size_t>(row.queries.files[i]) == q) return true;
  return false;
}
// The first loop finds a row that no language uses, the second a named value without a row. With
// the 19 grammar rows, 0 to 18 must be named and 19 to 255 must not.
constexpr bool rows_are_the_named(std::size_t rows, bool (*named)(std::size_t)) {
  for (std::size_t i = 0; i < rows; ++i)
    if (!named(i)) return false;
  // No enumerator past the last row is named; the enumerations have fewer than 256 values.
  for (std::size_t i = rows; i < 256; ++i)
    if (named(i)) return false;
  return true;
}
static_assert(rows_are_the_named(std::size(kGrammars), grammar_named), "one kGrammars row per grammar the language table names");
static_assert(rows_are_the_named(std::size(kQueries), query_named), "one kQueries row per query file the language table names");

}  // namespace

// The language is static data of the parser, so callers do not free it.
const TSLanguage* grammar_language(Grammar grammar) {
  return kGrammars[static_cast<std::size_t>(grammar)].entry();
}

std::string_view grammar_name(Grammar grammar) {
  return kGrammars[static_cast<std::size_t>(grammar)].name;
}

// The view points at static data and stays valid for the whole run.
std::string_view query_file_text(QueryFile file) {
  const QueryRow& row = kQueries[static_cast<std::size_t>(file)];
  return {row.text, row.size};
}

std::string_view query_file_path(QueryFile file) {
  return kQueries[static_cast<std::size_t>(file)].path;
}

std::optional<Grammar> grammar_of(Language language) { return language_row(language).grammar; }

std::optional<GrammarAndQuery> grammar_and_query(Language language) {
  const LanguageRow& row = language_row(language);
  // A language without a grammar gives nothing, which differs from a grammar with no query files:
  // that gives an empty query.
  if (!row.grammar) return std::nullopt;
  std::string query;
  for (std::uint8_t i = 0; i < row.queries.count; ++i) {
    // The newline keeps the last line of one file from running into the first of the next, where a
    // closing comment would swallow it. tree-sitter numbers patterns in text order, so patterns of
    // later files get the higher numbers.
    if (i) query += '\n';
    query += query_file_text(row.queries.files[i]);
  }
  return GrammarAndQuery{grammar_language(*row.grammar), std::move(query)};
}

}  // namespace zel::syntax
