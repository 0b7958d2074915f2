#include "zel/syntax/highlight.h"

#include <gtest/gtest.h>

#include "grammar_fixtures.h"
#include "role_map.h"
#include "zel/syntax/document.h"
#include "zel/syntax/languages.h"

namespace zel::syntax {
namespace {

using testing::char_index_of;
using testing::role_map;
using testing::fixtures;
using testing::Fixture;
using testing::Expect;

// The tests over every grammar walk the fixtures, so a language without one would pass them unseen.
TEST(FullHighlighter, EveryHighlightedLanguageHasOneFixture) {
  for (const LanguageRow& row : kLanguageTable) {
    int n = 0;
    for (const Fixture& fx : fixtures()) n += language_of_path(fx.path) == row.language;
    EXPECT_EQ(n, row.grammar ? 1 : 0) << row.name << ": its files in grammar_fixtures.h";
  }
}

TEST(FullHighlighter, EachGrammarColoursItsFixture) {
  for (const Fixture& fx : fixtures()) {
    Document doc = new_document(fx.path, fx.text);
    auto spans = highlight_document(doc);
    ASSERT_TRUE(spans) << fx.path;
    std::vector<TokenRole> roles = role_map(doc.text, *spans);
    for (const Expect& e : fx.expects) {
      std::size_t at = char_index_of(doc.text, e.needle, e.occurrence);
      ASSERT_NE(at, std::string::npos) << fx.path << " " << e.needle;
      std::size_t len = utf8::char_count(e.needle);
      for (std::size_t i = at; i < at + len; ++i) {
        EXPECT_EQ(roles[i], e.role) << fx.path << ": '" << e.needle << "' char " << (i - at);
      }
    }
  }
}

TEST(FullHighlighter, LinesAndColumns) {
  auto empty = highlight_text(Language::TypeScript, "");
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 1u);
  EXPECT_TRUE((*empty)[0].empty());

  auto two = highlight_text(Language::TypeScript, "a\n");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->size(), 2u);

  // A comment over three lines: one span per line, none over the LFs, none on the empty line.
  auto block = highlight_text(Language::C, "/* a\n\n b */");
  ASSERT_TRUE(block);
  ASSERT_EQ(block->size(), 3u);
  EXPECT_EQ((*block)[0], (std::vector<LineSpan>{{0, 4, TokenRole::Comment}}));
  EXPECT_TRUE((*block)[1].empty());
  EXPECT_EQ((*block)[2], (std::vector<LineSpan>{{0, 5, TokenRole::Comment}}));

  // Columns count characters: the number after "é = " starts at column 4.
  auto accented = highlight_text(Language::Python, "\xC3\xA9 = 1");
  ASSERT_TRUE(accented);
  ASSERT_FALSE((*accented)[0].empty());
  EXPECT_EQ((*accented)[0].back(), (LineSpan{4, 5, TokenRole::Number}));

  EXPECT_FALSE(highlight_text(Language::PlainText, "x"));
}

TEST(FullHighlighter, EscapeInsideStringIsItsOwnSpan) {
  // The Rust query captures escape sequences inside string literals.
  auto spans = highlight_text(Language::Rust, "let s = \"a\\nb\";");
  ASSERT_TRUE(spans);
  std::vector<LineSpan> strings;
  for (const LineSpan& s : (*spans)[0]) {
    if (s.role == TokenRole::String) strings.push_back(s);
  }
  // The escape is its own span although its role is also string.
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0], (LineSpan{8, 10, TokenRole::String}));
  EXPECT_EQ(strings[1], (LineSpan{10, 12, TokenRole::String}));
  EXPECT_EQ(strings[2], (LineSpan{12, 14, TokenRole::String}));
}

TEST(FullHighlighter, LaterPatternWinsForTheSameNode) {
  // In the joined TypeScript query a type pattern comes after the JavaScript ones.
  auto spans = highlight_text(Language::TypeScript, "let v: Foo = new Bar();");
  ASSERT_TRUE(spans);
  std::vector<TokenRole> roles = role_map("let v: Foo = new Bar();", *spans);
  EXPECT_EQ(roles[7], TokenRole::Type);   // Foo
  EXPECT_EQ(roles[17], TokenRole::Type);  // Bar, a constructor
}

TEST(FullHighlighter, CrIsAnOrdinaryCharacter) {
  auto spans = highlight_text(Language::Python, "x = 1\r\ny = 2");
  ASSERT_TRUE(spans);
  ASSERT_EQ(spans->size(), 2u);
  EXPECT_EQ((*spans)[1].back(), (LineSpan{4, 5, TokenRole::Number}));
}

}  // namespace
}  // namespace zel::syntax
