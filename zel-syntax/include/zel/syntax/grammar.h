#pragma once
// The compiled-in tree-sitter grammars and their published highlight queries.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <tree_sitter/api.h>

#include "zel/syntax/types.h"

namespace zel::syntax {

enum class Grammar : std::uint8_t {
  TypeScript = 0,
  Tsx,
  JavaScript,
  Json,
  Yaml,
  Toml,
  Css,
  Python,
  CSharp,
  Markdown,  // block grammar
  Html,
  Xml,
  Bash,
  Rust,
  Go,
  Sql,
  Java,
  C,
  Cpp,
};

// One published highlights file of a grammar package.
enum class QueryFile : std::uint8_t {
  JavaScript = 0,
  JavaScriptJsx,
  TypeScript,
  Json,
  Yaml,
  Toml,
  Css,
  Python,
  CSharp,
  Markdown,
  Html,
  Xml,
  Bash,
  Rust,
  Go,
  Sql,
  Java,
  C,
  Cpp,
};

const TSLanguage* grammar_language(Grammar grammar);
std::string_view grammar_name(Grammar grammar);

std::string_view query_file_text(QueryFile file);
// Where the file was read from at build time, relative to third_party/node_modules.
std::string_view query_file_path(QueryFile file);

// The grammar of a language; none for Plain Text.
std::optional<Grammar> grammar_of(Language language);

struct GrammarAndQuery {
  const TSLanguage* grammar = nullptr;
  std::string query;  // the language's highlight files joined with "\n"
};
std::optional<GrammarAndQuery> grammar_and_query(Language language);

}  // namespace zel::syntax
