/*
 * Tests the regular expression engine behind the query predicates: what it matches, that long
 * input is handled, and which patterns it refuses. Searching is unanchored unless the pattern says
 * otherwise, so "b" is found in "abc".
 */
#include "query_regex.h"

#include <gtest/gtest.h>

namespace zel::syntax {
namespace {

TEST(Regex, SearchesLikeThePredicatesExpect) {
  struct Case {
    const char* pattern;
    const char* text;
    bool want;
  };
  // An anchor binds to its own alternative: "x|^y" fails on "ay" because there is no x and y is
  // not first. The last case nests repeats that can match nothing, which would take exponential
  // time under naive backtracking.
  const Case cases[] = {
      {"^[A-Z]", "Foo", true},
      {"^[A-Z]", "foo", false},
      {"^[A-Z_][A-Z\\d_]+$", "MAX_2", true},
      {"^[A-Z_][A-Z\\d_]+$", "Max", false},
      {"^_*[A-Z][A-Z\\d_]+$", "__AB", true},
      {"^(arguments|module|console|window|document)$", "console", true},
      {"^(arguments|module|console|window|document)$", "consoles", false},
      {"^[a-z][^.]*$", "div", true},
      {"^[a-z][^.]*$", "a.b", false},
      {"^[a-z][^.]*$", "d\xC3\xA9v", true},
      {"^-", "-x", true},
      {"^--", "-x", false},
      {"[-+]?%d+", "%d", true},  // a literal percent sign, not a digit class
      {"^[-+]?%d+$", "12", false},
      {"b", "abc", true},
      {"^a?b{2,3}c*$", "abbbcc", true},
      {"^a?b{2,3}c*$", "abbbb", false},
      {"x|^y", "ay", false},
      {"(?:ab)+$", "xabab", true},
      {"\\.", "a.b", true},
      {"\\.", "ab", false},
      {"^$", "", true},
      {"^(a*)*$", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", false},
  };
  for (const Case& c : cases) {
    auto re = Regex::compile(c.pattern);
    ASSERT_TRUE(re) << c.pattern << ": " << re.error();
    EXPECT_EQ(re->search(c.text), c.want) << c.pattern << " on " << c.text;
  }
}

TEST(Regex, LongTextDoesNotExhaustTheStack) {
  auto re = Regex::compile("^[a-z][^.]*$");
  ASSERT_TRUE(re);
  // The text is 1,048,576 characters and $ forces the repeat to consume them all, so one stack
  // frame per character would overflow.
  EXPECT_TRUE(re->search(std::string(1 << 20, 'a')));
}

// Unsupported syntax must fail at compile, not match something else: "(?i)a" is refused although
// the group "(?:ab)" is accepted.
TEST(Regex, RejectsWhatItCannotMatchFaithfully) {
  for (const char* bad : {"(ab", "[a-", "a)", "*a", "(?i)a", "\\p{L}", "[z-a]"}) {
    auto re = Regex::compile(bad);
    EXPECT_FALSE(re) << bad;
    if (!re) {
      EXPECT_NE(re.error().find("regex"), std::string::npos) << re.error();
    }
  }
}

}  // namespace
}  // namespace zel::syntax
