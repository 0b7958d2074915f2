/*
 * Checks the line splitter and the diff built on it, first with fixed examples and then with
 * random texts. Texts go through lines() into views that keep their line breaks, and diff_lines()
 * turns two such lists into runs of equal, deleted, inserted or replaced lines. The views point
 * into the original text, so that text has to outlive them.
 */
#include "zel/diag/line_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace zel::diag {
namespace {

using K = DiffOp::Kind;

std::vector<std::string_view> lines(std::string_view s) { return split_keeping_breaks(s); }

TEST(LineDiff, SplitKeepsEachKindOfBreak) {
  EXPECT_EQ(lines("a\nb\r\nc\rd"), (std::vector<std::string_view>{"a\n", "b\r\n", "c\r", "d"}));
  EXPECT_TRUE(lines("").empty());
  // The first CR stands before another CR and is a break by itself; the second joins the LF.
  EXPECT_EQ(lines("\r\r\n"), (std::vector<std::string_view>{"\r", "\r\n"}));
}

TEST(LineDiff, GroupsChangedRuns) {
  struct Case {
    const char* old_text;
    const char* new_text;
    std::vector<DiffOp> want;
  };
  const Case cases[] = {
      {"a\nb\nc", "a\nb\nc", {{K::Equal, 0, 3, 0, 3}}},
      {"a\nb\nc", "a\nc", {{K::Equal, 0, 1, 0, 1}, {K::Delete, 1, 1, 1, 0}, {K::Equal, 2, 1, 1, 1}}},
      {"a\nc", "a\nb\nc", {{K::Equal, 0, 1, 0, 1}, {K::Insert, 1, 0, 1, 1}, {K::Equal, 1, 1, 2, 1}}},
      {"a\nx\ny\nc", "a\nxy\nc", {{K::Equal, 0, 1, 0, 1}, {K::Replace, 1, 2, 1, 1}, {K::Equal, 3, 1, 2, 1}}},
      {"x", "x\ny", {{K::Replace, 0, 1, 0, 2}}},  // "x" lacks the break that "x\n" has
      {"", "a", {{K::Insert, 0, 0, 0, 1}}},
  };
  for (const auto& c : cases) EXPECT_EQ(diff_lines(lines(c.old_text), lines(c.new_text)), c.want) << c.old_text;
}

// The operations must cover both texts in order and rebuild the new text from the old one.
TEST(LineDiff, OperationsRebuildTheNewText) {
  // The fixed seed repeats the same texts on every run. Up to 29 lines drawn from four letters
  // give many duplicates, so there are many ways to match them.
  std::mt19937 rng(11);
  for (int round = 0; round < 300; ++round) {
    auto random_text = [&] {
      std::string s;
      const int n = static_cast<int>(rng() % 30);
      for (int i = 0; i < n; ++i) s += std::string(1, static_cast<char>('a' + rng() % 4)) + "\n";
      return s;
    };
    const std::string a = random_text(), b = random_text();
    const auto la = lines(a), lb = lines(b);
    std::string rebuilt;
    std::size_t oi = 0, ni = 0, changed = 0;
    for (const DiffOp& op : diff_lines(la, lb)) {
      ASSERT_EQ(op.old_index, oi);
      ASSERT_EQ(op.new_index, ni);
      if (op.kind == K::Equal)
        for (std::size_t i = 0; i < op.old_len; ++i) ASSERT_EQ(la[oi + i], lb[ni + i]);
      else
        changed += op.old_len + op.new_len;
      for (std::size_t i = 0; i < op.new_len; ++i) rebuilt += lb[ni + i];
      oi += op.old_len, ni += op.new_len;
    }
    // The old side needs this check of its own; the new side is covered by comparing the rebuilt
    // text.
    EXPECT_EQ(oi, la.size());
    EXPECT_EQ(rebuilt, b) << "round " << round;
    EXPECT_LE(changed, la.size() + lb.size());
  }
}

}  // namespace
}  // namespace zel::diag
