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
