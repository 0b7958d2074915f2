/*
 * Runs the syntax checker over small snippets and pins the positions, messages and length of its
 * list. All but the last test pass raw text; that one goes through a document. Sizes are asserted
 * before indexing, so a short result ends the test early.
 */
#include "zel/syntax/syntax_errors.h"

#include <gtest/gtest.h>

#include "zel/syntax/document.h"

namespace zel::syntax {
namespace {

TEST(SyntaxErrors, MissingNodesInCharacterColumnsOnCrlfText) {
  // "é" is two bytes: the byte column of the missing ")" is 11, its character column 10.
  auto errors = syntax_errors_of_text(Language::TypeScript, "let \xC3\xA9 = (1;\r\nlet b = [2;\r\n");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0], (Diagnostic{0, 10, 11, Severity::Error, "missing `)`"}));
  EXPECT_EQ(errors[1], (Diagnostic{1, 10, 11, Severity::Error, "missing `]`"}));
}

TEST(SyntaxErrors, ErrorNodesAndTheirColumns) {
  EXPECT_TRUE(syntax_errors_of_text(Language::Python, "x = 1\n").empty());
  EXPECT_TRUE(syntax_errors_of_text(Language::PlainText, "((((").empty());

  auto errors = syntax_errors_of_text(Language::Json, "{\"a\": 1 2}");
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].message, "syntax error");
  EXPECT_GT(errors[0].end_col, errors[0].start_col);

  // An error running over several lines ends at its first line's end.
  auto multi = syntax_errors_of_text(Language::C, "int x = }\n}\n}");
  ASSERT_FALSE(multi.empty());
  // The closing line's brace ends at column 1, so an end column taken from there could fall before
  // a start such as 8 on the first line.
  for (const Diagnostic& d : multi) EXPECT_GT(d.end_col, d.start_col);
}

TEST(SyntaxErrors, CappedAtTwoHundredInPreOrder) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "let a" + std::to_string(i) + " = (1;\n";
  auto errors = syntax_errors_of_text(Language::TypeScript, text);
  ASSERT_EQ(errors.size(), kMaxSyntaxErrors);
  EXPECT_EQ(errors.front().line, 0u);
  EXPECT_EQ(errors.back().line, 199u);
}

TEST(SyntaxErrors, DocumentErrorsUseTheFoldedText) {
  auto errors = document_syntax_errors(new_document("a.ts", "f(\r\n"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].line, 0u);
}

}  // namespace
}  // namespace zel::syntax
