/*
 * Checks that the languages, their grammars and their highlight queries fit together in the
 * tree-sitter runtime. The first test walks the Language values by index, so a newly added
 * language is covered without touching the test. The others pin how a query is joined from its
 * files and that a small TypeScript line parses cleanly.
 */
#include "zel/syntax/grammar.h"

#include <gtest/gtest.h>

#include <memory>

#include "zel/syntax/languages.h"

namespace zel::syntax {
namespace {

TEST(Grammar, EveryGrammarLoadsAndItsQueriesCompile) {
  for (int i = 0; i < kLanguageCount; ++i) {
    auto language = static_cast<Language>(i);
    auto gq = grammar_and_query(language);
    // Plain text is the one language that must have no grammar, so an empty result is the pass
    // here and a failure for the rest.
    if (language == Language::PlainText) {
      EXPECT_FALSE(gq.has_value());
      continue;
    }
    ASSERT_TRUE(gq.has_value()) << i;
    ASSERT_NE(gq->grammar, nullptr) << i;
    std::unique_ptr<TSParser, decltype(&ts_parser_delete)> parser(ts_parser_new(), ts_parser_delete);
    // Returns false when the grammar was generated for an ABI version the linked runtime does not
    // support.
    EXPECT_TRUE(ts_parser_set_language(parser.get(), gq->grammar)) << "language " << i;
    uint32_t error_offset = 0;
    TSQueryError error = TSQueryErrorNone;
    TSQuery* query = ts_query_new(gq->grammar, gq->query.data(), static_cast<uint32_t>(gq->query.size()),
                                  &error_offset, &error);
    EXPECT_NE(query, nullptr) << "language " << i << " error " << error << " at " << error_offset;
    if (query) ts_query_delete(query);
  }
}

TEST(Grammar, QueriesJoinTheirFilesInOrder) {
  auto ts = grammar_and_query(Language::TypeScript);
  ASSERT_TRUE(ts);
  // Order matters: a later pattern wins for the same node, so the TypeScript patterns must follow
  // the JavaScript ones.
  std::string expected = std::string(query_file_text(QueryFile::JavaScript)) + "\n" +
                         std::string(query_file_text(QueryFile::TypeScript));
  EXPECT_EQ(ts->query, expected);
  EXPECT_EQ(grammar_and_query(Language::Scss)->query, grammar_and_query(Language::Css)->query);
  // Sizes identify the published versions.
  EXPECT_EQ(query_file_text(QueryFile::JavaScript).size(), 2739u);
  EXPECT_EQ(query_file_text(QueryFile::Sql).size(), 7775u);
  EXPECT_EQ(query_file_text(QueryFile::CSharp).size(), 2783u);
}

TEST(Grammar, TypeScriptParsesWithoutErrors) {
  std::unique_ptr<TSParser, decltype(&ts_parser_delete)> parser(ts_parser_new(), ts_parser_delete);
  ASSERT_TRUE(ts_parser_set_language(parser.get(), grammar_language(Grammar::TypeScript)));
  std::string src = "const x: number = 1;\n";
  TSTree* tree = ts_parser_parse_string(parser.get(), nullptr, src.data(), static_cast<uint32_t>(src.size()));
  ASSERT_NE(tree, nullptr);
  // A tree comes back even for broken source, so the error flag is what proves a clean parse.
  EXPECT_FALSE(ts_node_has_error(ts_tree_root_node(tree)));
  ts_tree_delete(tree);
}

}  // namespace
}  // namespace zel::syntax
