/*
 * Checks the parsers that turn shellcheck, rustc, clang and go vet output into `Diagnostic`
 * values, and the pass that turns byte columns into character columns. The tools count lines and
 * columns from one; the expected values count from zero, with an end column just past the range.
 * Most tests walk a table of inputs, where `std::nullopt` means that the parser must reject the
 * entry rather than guess a position. The tests share no state, and each failure prints the input
 * or message of its row.
 */
#include "zel/diag/findings.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace zel::diag {
namespace {

using test::diag;
using test::E;
using test::W;

struct LineCase {
  const char* input;
  std::optional<Diagnostic> want;
};

// A usable line is required: a missing, negative or fractional one rejects the comment, while a
// missing code becomes 0 and a missing message stays empty. The end is `endColumn` less one, but
// at least one past the start: column 5 with `endColumn` 9 gives 4 to 8, with `endColumn` 2 it
// gives 4 to 5. Column 0 stays at 0 instead of wrapping below zero.
TEST(ShellcheckFindings, Comments) {
  const LineCase cases[] = {
      {R"({"line":3,"column":5,"level":"info","code":2034,"message":"x unused"})", diag(2, 4, 5, W, "SC2034: x unused")},
      {R"({"line":3,"column":5,"level":"ErRoR","code":1,"message":"m"})", diag(2, 4, 5, E, "SC1: m")},
      {R"({"line":1,"column":5,"endColumn":9,"code":2,"message":"m"})", diag(0, 4, 8, W, "SC2: m")},
      {R"({"line":1,"column":5,"endColumn":2,"code":2,"message":"m"})", diag(0, 4, 5, W, "SC2: m")},
      {R"({"line":1,"column":0,"code":2,"message":"m"})", diag(0, 0, 1, W, "SC2: m")},
      {R"({"line":1,"column":1,"code":2086})", diag(0, 0, 1, W, "SC2086: ")},
      {R"({"line":1,"column":1,"message":"no code"})", diag(0, 0, 1, W, "SC0: no code")},
      {R"({"column":5,"code":2,"message":"m"})", std::nullopt},
      {R"({"line":-1,"column":5})", std::nullopt},
      {R"({"line":1.0,"column":5})", std::nullopt},
      {R"([1,2])", std::nullopt},
  };
  for (const auto& c : cases) {
    auto v = json::parse_text(c.input);
    // Must be an ASSERT, since the next line dereferences `v`.
    ASSERT_TRUE(v) << c.input;
    EXPECT_EQ(parse_shellcheck_comment(*v), c.want) << c.input;
  }
}

TEST(ShellcheckFindings, WholeOutput) {
  for (const char* bad : {"", "not json", R"({"line":1})", "{\"comments\":5}"})
    EXPECT_TRUE(parse_shellcheck_json(bad).empty()) << bad;
  // The json1 form on a tab-indented line: columns are characters, the tab counts one.
  const auto found = parse_shellcheck_json(test::fixture("shellcheck_tab.json1"));
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1], diag(1, 6, 8, W, "SC2086: Double quote to prevent globbing and word splitting."));
  EXPECT_EQ(found[0].severity, E);

  // Builds a bare array of 250 findings, the other accepted form besides an object with
  // `comments`; the result is capped at 200.
  std::string many = "[";
  for (int i = 0; i < 250; ++i) many += std::string(i ? "," : "") + R"({"line":1,"column":1,"code":1})";
  EXPECT_EQ(parse_shellcheck_json(many + "]").size(), 200u);
}

// The span marked primary gives the position even when another comes first, and without
// `column_end` the range is one column wide. Unlike shellcheck's, the level is matched by exact
// case and the message is required.
TEST(RustcFindings, Lines) {
  const LineCase cases[] = {
      {R"({"level":"warning","message":"m","spans":[{"line_start":10,"column_start":5,"column_end":9}]})",
       diag(9, 4, 8, W, "m")},
      {R"({"level":"error","message":"m","spans":[{"line_start":1,"column_start":1,"column_end":2,"is_primary":false},)"
       R"({"line_start":4,"column_start":2,"column_end":3,"is_primary":true}]})",
       diag(3, 1, 2, E, "m")},
      {R"({"level":"warning","message":"m","spans":[{"line_start":2,"column_start":7}]})", diag(1, 6, 7, W, "m")},
      {R"({"level":"warning","message":"m","spans":[]})", std::nullopt},
      {R"({"level":"note","message":"m","spans":[{"line_start":2,"column_start":7}]})", std::nullopt},
      {R"({"level":"Error","message":"m","spans":[{"line_start":2,"column_start":7}]})", std::nullopt},
      {R"({"level":"error","spans":[{"line_start":2,"column_start":7}]})", std::nullopt},
      {R"({"level":"error","message":"m","spans":[{"column_start":7}]})", std::nullopt},
      {"not json", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_rustc_line(c.input), c.want) << c.input;

  const std::string captured = test::fixture("rustc_unused_mut.jsonl");
  // The parser takes one JSON object, so only the first line of the capture is passed.
  const std::string first = captured.substr(0, captured.find('\n'));
  EXPECT_EQ(parse_rustc_line(first), diag(1, 8, 13, W, "variable does not need to be mutable"));
}

// Clang gives no end, so the column itself serves as the exclusive end: 5 becomes 4 to 5, and 0
// becomes the empty range 0 to 0. Only the first separators split the line, so later colons stay
// in the message.
TEST(ClangFindings, Lines) {
  const LineCase cases[] = {
      {"<stdin>:12:5: warning: unused variable 'x'", diag(11, 4, 5, W, "unused variable 'x'")},
      {"<stdin>:1:2: error: expected ';': after 'x': here ", diag(0, 1, 2, E, "expected ';': after 'x': here")},
      {"<stdin>:0:0: error: m", diag(0, 0, 0, E, "m")},
      {"<stdin>:+3: 4 : error: m", diag(2, 3, 4, E, "m")},
      {"<stdin>:12:5: note: declared here", std::nullopt},
      {"<stdin>:12:5: fatal error: 'x.h' file not found", std::nullopt},
      {"x.c:12:5: warning: m", std::nullopt},
      {"<stdin>:12:5: warning", std::nullopt},
      {"<stdin>:-1:5: warning: m", std::nullopt},
      {"<stdin>:1 2:5: warning: m", std::nullopt},
      {"<stdin>:99999999999999999999:5: warning: m", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_clang_line(c.input), c.want) << c.input;
}

// The `vet: ` prefix is what makes a finding an error; without it the same position is a warning.
// Findings in files other than `main.go` are dropped.
TEST(GoVetFindings, Lines) {
  const LineCase cases[] = {
      {"vet: ./main.go:4:2: undefined: x", diag(3, 1, 2, E, "undefined: x")},
      {"./main.go:4:2: unreachable code", diag(3, 1, 2, W, "unreachable code")},
      {"main.go:4:2: m: with colon", diag(3, 1, 2, W, "m: with colon")},
      {"main.go:4:0:", diag(3, 0, 0, W, "")},
      {"./other.go:4:2: m", std::nullopt},
      {"./main.go:4: m", std::nullopt},
      {"# zelvora_buffer", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_go_vet_line(c.input), c.want) << c.input;
}

TEST(FindingNumbers, DecimalAndSeverity) {
  EXPECT_EQ(parse_decimal(" +12 "), 12u);
  EXPECT_EQ(parse_decimal("18446744073709551615"), UINT64_MAX);
  // 18446744073709551616 is one above `UINT64_MAX` and must fail, not wrap to 0.
  for (const char* bad : {"", "+", "-1", "1 2", "18446744073709551616", "0x1"})
    EXPECT_EQ(parse_decimal(bad), std::nullopt) << bad;
  EXPECT_EQ(severity_of_level("ERROR"), E);
  EXPECT_EQ(severity_of_level("errors"), W);
  EXPECT_EQ(severity_of_level("style"), W);
}

TEST(ByteColumns, BecomeCharacterColumns) {
  // "é" is two bytes, "😀" four, "你" three.
  const std::string text = "aé😀b\n你x\n";
  // In the first line, bytes 3 to 6 hold "😀", character 2. A start inside it moves back to 2 and
  // an end inside it moves on to 3, so the range covers the whole character. Past the line's 8
  // bytes each extra byte counts as one character: byte 10 gives 4 + 2 = 6. A line that the text
  // lacks leaves the columns unchanged.
  struct Case {
    Diagnostic in;
    std::uint64_t start, end;
  } cases[] = {
      {diag(0, 0, 1, W, "a"), 0, 1},      {diag(0, 3, 4, W, "😀"), 2, 3},   {diag(0, 7, 8, W, "b"), 3, 4},
      {diag(0, 4, 5, W, "inside 😀"), 2, 3}, {diag(0, 2, 3, W, "inside é"), 1, 2}, {diag(1, 3, 4, W, "x"), 1, 2},
      {diag(0, 8, 9, W, "line end"), 4, 5}, {diag(0, 10, 10, W, "past it"), 6, 6}, {diag(5, 3, 4, W, "no line"), 3, 4},
      {diag(2, 0, 1, W, "empty last line"), 0, 1},
  };
  for (const auto& c : cases) {
    std::vector<Diagnostic> found{c.in};
    chars_from_byte_columns(text, found);
    EXPECT_EQ(std::pair(found[0].start_col, found[0].end_col), std::pair(c.start, c.end)) << c.in.message;
  }
}

}  // namespace
}  // namespace zel::diag
