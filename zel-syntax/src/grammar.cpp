#include "zel/syntax/grammar.h"

#include <array>
#include <cstddef>

#include "zel/syntax/languages.h"

extern "C" {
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

struct GrammarRow {
  const TSLanguage* (*entry)(void);
  std::string_view name;
};

constexpr std::array<GrammarRow, kGrammarCount> kGrammars = {{
    {tree_sitter_typescript, "typescript"}, {tree_sitter_tsx, "tsx"},
    {tree_sitter_javascript, "javascript"}, {tree_sitter_json, "json"},
    {tree_sitter_yaml, "yaml"},             {tree_sitter_toml, "toml"},
    {tree_sitter_css, "css"},               {tree_sitter_python, "python"},
    {tree_sitter_c_sharp, "c-sharp"},       {tree_sitter_markdown, "markdown"},
    {tree_sitter_html, "html"},             {tree_sitter_xml, "xml"},
    {tree_sitter_bash, "bash"},             {tree_sitter_rust, "rust"},
    {tree_sitter_go, "go"},                 {tree_sitter_sql, "sql"},
    {tree_sitter_java, "java"},             {tree_sitter_c, "c"},
    {tree_sitter_cpp, "cpp"},
}};

struct QueryRow {
  const char* text;
  std::size_t size;
  const char* path;
};

#define ZEL_QUERY(name) QueryRow{kQuery_##name, kQueryLen_##name, kQueryPath_##name}
const std::array<QueryRow, kQueryFileCount> kQueries = {{
    ZEL_QUERY(javascript), ZEL_QUERY(javascript_jsx), ZEL_QUERY(typescript), ZEL_QUERY(json),
    ZEL_QUERY(yaml),       ZEL_QUERY(toml),           ZEL_QUERY(css),        ZEL_QUERY(python),
    ZEL_QUERY(c_sharp),    ZEL_QUERY(markdown),       ZEL_QUERY(html),       ZEL_QUERY(xml),
    ZEL_QUERY(bash),       ZEL_QUERY(rust),           ZEL_QUERY(go),         ZEL_QUERY(sql),
    ZEL_QUERY(java),       ZEL_QUERY(c),              ZEL_QUERY(cpp),
}};
#undef ZEL_QUERY

}  // namespace

const TSLanguage* grammar_language(Grammar grammar) {
  return kGrammars[static_cast<std::size_t>(grammar)].entry();
}

std::string_view grammar_name(Grammar grammar) {
  return kGrammars[static_cast<std::size_t>(grammar)].name;
}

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
  if (!row.grammar) return std::nullopt;
  std::string query;
  for (std::uint8_t i = 0; i < row.queries.count; ++i) {
    if (i) query += '\n';
    query += query_file_text(row.queries.files[i]);
  }
  return GrammarAndQuery{grammar_language(*row.grammar), std::move(query)};
}

}  // namespace zel::syntax
