#include "zel/syntax/grammar.h"

#include <array>
#include <cstddef>
#include <initializer_list>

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

std::string joined(std::initializer_list<QueryFile> files) {
  std::string out;
  for (QueryFile f : files) {
    if (!out.empty()) out += '\n';
    out += query_file_text(f);
  }
  return out;
}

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

std::optional<Grammar> grammar_of(Language language) {
  switch (language) {
    case Language::TypeScript: return Grammar::TypeScript;
    case Language::TypeScriptReact: return Grammar::Tsx;
    case Language::JavaScript:
    case Language::JavaScriptReact: return Grammar::JavaScript;
    case Language::Json: return Grammar::Json;
    case Language::Yaml: return Grammar::Yaml;
    case Language::Toml: return Grammar::Toml;
    case Language::Css:
    case Language::Scss: return Grammar::Css;
    case Language::Python: return Grammar::Python;
    case Language::CSharp: return Grammar::CSharp;
    case Language::Markdown: return Grammar::Markdown;
    case Language::Html: return Grammar::Html;
    case Language::Xml: return Grammar::Xml;
    case Language::Shell: return Grammar::Bash;
    case Language::Rust: return Grammar::Rust;
    case Language::Go: return Grammar::Go;
    case Language::Sql: return Grammar::Sql;
    case Language::Java: return Grammar::Java;
    case Language::C: return Grammar::C;
    case Language::Cpp: return Grammar::Cpp;
    case Language::PlainText: break;
  }
  return std::nullopt;
}

std::optional<GrammarAndQuery> grammar_and_query(Language language) {
  using Q = QueryFile;
  std::optional<Grammar> grammar = grammar_of(language);
  if (!grammar) return std::nullopt;
  std::string query;
  switch (language) {
    case Language::TypeScript: query = joined({Q::JavaScript, Q::TypeScript}); break;
    case Language::TypeScriptReact: query = joined({Q::JavaScript, Q::JavaScriptJsx, Q::TypeScript}); break;
    case Language::JavaScript:
    case Language::JavaScriptReact: query = joined({Q::JavaScript, Q::JavaScriptJsx}); break;
    case Language::Json: query = joined({Q::Json}); break;
    case Language::Yaml: query = joined({Q::Yaml}); break;
    case Language::Toml: query = joined({Q::Toml}); break;
    case Language::Css:
    case Language::Scss: query = joined({Q::Css}); break;
    case Language::Python: query = joined({Q::Python}); break;
    case Language::CSharp: query = joined({Q::CSharp}); break;
    case Language::Markdown: query = joined({Q::Markdown}); break;
    case Language::Html: query = joined({Q::Html}); break;
    case Language::Xml: query = joined({Q::Xml}); break;
    case Language::Shell: query = joined({Q::Bash}); break;
    case Language::Rust: query = joined({Q::Rust}); break;
    case Language::Go: query = joined({Q::Go}); break;
    case Language::Sql: query = joined({Q::Sql}); break;
    case Language::Java: query = joined({Q::Java}); break;
    case Language::C: query = joined({Q::C}); break;
    case Language::Cpp: query = joined({Q::C, Q::Cpp}); break;
    case Language::PlainText: return std::nullopt;
  }
  return GrammarAndQuery{grammar_language(*grammar), std::move(query)};
}

}  // namespace zel::syntax
