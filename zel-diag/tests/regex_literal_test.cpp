#include <gtest/gtest.h>

#include "js/regex/regex_literal.h"

using namespace zel::diag::regex;

TEST(RegexLiteral, SplitsBodyAndFlags) {
  auto s = split_literal("/a\\/b/gi");
  ASSERT_TRUE(s);
  EXPECT_EQ(s->first, "a\\/b");
  EXPECT_EQ(s->second, "gi");
  EXPECT_FALSE(split_literal("a/b/"));
  EXPECT_FALSE(split_literal("/"));
}

TEST(RegexLiteral, ControlCharacters) {
  struct Case {
    const char* pattern;
    const char* flags;
    std::vector<std::string_view> sources;
  } cases[] = {
      {"\\x1f", "", {"\\x1f"}},
      {"a\\u000Cb", "", {"\\u000C"}},
      {"\\u{1F}", "u", {"\\u{1F}"}},
      {"\\u{1F}", "", {}},  // without u this is "u" repeated
      {"\x01", "", {"\x01"}},
      {"\\t\\n\\x20", "", {}},
      {"[\\x00-\\x1f]", "", {"\\x00", "\\x1f"}},
  };
  for (const auto& c : cases) {
    auto p = parse(c.pattern, c.flags);
    ASSERT_TRUE(p) << c.pattern;
    std::vector<std::string_view> got;
    for (const auto& cc : p->controls) got.push_back(cc.source);
    EXPECT_EQ(got, c.sources) << c.pattern;
  }
}

TEST(RegexLiteral, Classes) {
  auto p = parse("a[]b[^]c[\\d-z]", "");
  ASSERT_TRUE(p);
  ASSERT_EQ(p->classes.size(), 3u);
  EXPECT_TRUE(p->classes[0].members.empty());
  EXPECT_FALSE(p->classes[0].negated);
  EXPECT_TRUE(p->classes[1].negated);
  EXPECT_TRUE(p->classes[2].has_class_escape);
  EXPECT_EQ(p->classes[2].members.size(), 1u);
  // An astral character is two code units without the u flag, one with it.
  EXPECT_EQ(parse("[\xF0\x9F\x91\x8D]", "")->classes[0].members.size(), 2u);
  EXPECT_EQ(parse("[\xF0\x9F\x91\x8D]", "u")->classes[0].members.size(), 1u);
  EXPECT_EQ(parse("[\\uD83D\\uDC4D]", "u")->classes[0].members.size(), 1u);
  EXPECT_EQ(parse("[\\uD83D\\uDC4D]", "")->classes[0].members.size(), 2u);
  EXPECT_EQ(parse("[-a]", "")->classes[0].members.size(), 2u);
  EXPECT_EQ(parse("[^a-]", "")->classes[0].members.size(), 2u);
  EXPECT_EQ(parse("[a-z]", "")->classes[0].members.size(), 2u);
  EXPECT_FALSE(parse("[abc", ""));
  EXPECT_FALSE(parse("\\u{zz}", "u"));
  EXPECT_TRUE(is_combining(0x0301));
  EXPECT_FALSE(is_combining('a'));
}

// A literal is read with the file: any pattern that does not read in some engine must be left a
// RegExp call. Each row was checked against node's RegExp.
TEST(RegexLiteral, PatternsThatReadAsLiteralsEverywhere) {
  struct Case {
    const char* pattern;
    const char* flags;
    bool reads;
  } cases[] = {
      {"a+b", "g", true},
      {"(?:a|b)*?c{2,3}", "im", true},
      {"[a-z\\d-]\\/", "", true},
      {"a{", "", true},  // a brace that is no quantifier is a character without u
      {"\\u{1F600}", "u", true},
      {"[\\u0041-\\x5A]", "u", false},  // doubtful ranges count as not
      {"*", "", false},
      {"a**", "", false},
      {"(", "", false},
      {"a)", "", false},
      {"[a", "", false},
      {"z-a", "", true},
      {"[z-a]", "", false},
      {"a{2,1}", "", false},
      {"{2}", "", false},
      {"^*", "", false},
      {"\\", "", false},
      {"a", "gg", false},
      {"a", "x", false},
      {"a{", "u", false},
      {"\\-", "u", false},
      {"[\\-]", "u", true},
      {"\\c", "u", false},
      {"[a]", "v", false},   // newer than ES2015
      {"a.b", "s", false},
      {"a", "d", false},
      {"(?<=a)b", "", false},
      {"(?<name>a)", "", false},
      {"\\p{L}", "u", false},
      {"a\nb", "", false},
      {"a\xE2\x80\xA8" "b", "", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(literal_pattern_reads_everywhere(c.pattern, c.flags), c.reads) << "/" << c.pattern << "/" << c.flags;
}
