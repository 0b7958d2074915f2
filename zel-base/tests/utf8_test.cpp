/*
 * Checks the UTF-8 and Unicode helpers against fixed byte strings and a plain recount. The first
 * two tests walk tables of input and expected output, for lossy decoding and for joining surrogate
 * halves. The counting test compares the fast counters with a simple loop over generated text, and
 * the last one covers lower-casing and trimming.
 */
#include <gtest/gtest.h>

#include <random>

#include "zel/unicode.h"
#include "zel/utf8.h"

using zel::utf8::decode_lossy;

TEST(Utf8, ReplacesMaximalInvalidSubsequences) {
  // The three bytes of U+FFFD, so the number of R in an expected string is the number of
  // replacements.
  const std::string R = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc", "abc"},
      {"a\xE2\x82", "a" + R},                      // truncated three-byte sequence: one
      {"\xED\xA0\x80", R + R + R},                 // a surrogate's encoding: three
      {"\xC0\xAF", R + R},                         // overlong
      {"\xF4\x90\x80\x80", R + R + R + R},         // past U+10FFFF
      {"\xE2\x82x", R + "x"},
      {"\xEF\xBF\xBD", R},                         // a real U+FFFD stays one
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(decode_lossy(c.in), c.out);
}

TEST(Utf8, JoinsSurrogatesInTheirThreeByteForm) {
  // lead is U+D83D and trail U+DE00; together they give 0x10000 + (0x3D << 10) + 0x200 = U+1F600,
  // the emoji.
  const std::string R = "\xEF\xBF\xBD", lead = "\xED\xA0\xBD", trail = "\xED\xB8\x80", emoji = "\xF0\x9F\x98\x80";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"x" + lead + trail + "y", "x" + emoji + "y"},
      {"x" + lead + "y", "x" + R + "y"},
      {trail + lead, R + R},
      {lead + lead + trail, R + emoji},
      {lead, R},
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},  // U+D7FF, just below the surrogates
      {"caf\xC3\xA9 " + emoji, "caf\xC3\xA9 " + emoji},
  };
  for (const auto& c : cases) EXPECT_EQ(zel::utf8::join_surrogates(c.in), c.out);
  EXPECT_TRUE(zel::utf8::ends_with_lead_surrogate("x" + lead));
  EXPECT_FALSE(zel::utf8::ends_with_lead_surrogate("x" + trail));
  EXPECT_FALSE(zel::utf8::ends_with_lead_surrogate(lead + "x"));
  EXPECT_FALSE(zel::utf8::ends_with_lead_surrogate(""));
}

// The word-at-a-time counts against byte-by-byte ones, over random texts long enough to fill the
// lanes' sums more than once.
TEST(Utf8, CountsMatchAByteByByteCount) {
  std::mt19937 rng(3);
  // 0x8A and 0x0B each differ from LF in one bit, so a word-wide compare that leaks between
  // neighbouring bytes would miscount.
  const unsigned char bytes[] = {'\n', 'a', 0x80, 0xBF, 0xC3, 0xE2, 0xFF, 0x00, 0x0A ^ 0x80, 0x0B};
  for (int round = 0; round < 50; ++round) {
    std::string s(rng() % 5000, '\0');
    for (char& c : s) c = static_cast<char>(bytes[rng() % std::size(bytes)]);
    std::size_t lf = 0, chars = 0;
    // A character is counted at each byte that is not 10xxxxxx, so the invalid 0xFF counts too.
    for (unsigned char c : s) lf += c == '\n', chars += (c & 0xC0) != 0x80;
    ASSERT_EQ(zel::utf8::count_lf(s), lf) << round;
    ASSERT_EQ(zel::utf8::char_count(s), chars) << round;
  }
}

TEST(Unicode, LowerAndTrim) {
  EXPECT_EQ(zel::unicode::to_lower("README.Md"), "readme.md");
  EXPECT_EQ(zel::unicode::to_lower("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
  // Starts with U+3000, so trimming must know more than ASCII spaces.
  EXPECT_EQ(zel::unicode::trim("\xE3\x80\x80 E501 \t"), "E501");
  EXPECT_EQ(zel::unicode::trim("  "), "");
}
