// The fix pass per fixable family: the text it gives, the fixes it counts, and a second run that
// finds nothing left to fix.
#include <gtest/gtest.h>

#include "python_test_util.h"

namespace {

using zel::diag::LintConfig;
using zel::diag::python_fix;

struct FixCase {
  const char* before;
  const char* after;
  // Counts single fixes, not changed lines: "i=i+1" needs two, one for each operator.
  std::uint64_t applied;
};

// Runs the fixer on each text and then on its own result. The second run must count nothing and
// change nothing, so every expected text has to be one that the enabled rules leave alone.
void run_fixes(const std::vector<FixCase>& cases, const LintConfig& cfg = {}) {
  for (const auto& c : cases) {
    const auto r = python_fix(c.before, cfg);
    // A failed ASSERT returns from this helper and skips the remaining cases, but the calling test
    // goes on.
    ASSERT_TRUE(r) << c.before;
    EXPECT_EQ(r->text, c.after) << c.before;
    EXPECT_EQ(r->applied, c.applied) << c.before;
    const auto again = python_fix(r->text, cfg);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->applied, 0u) << "second run of " << c.before;
    EXPECT_EQ(again->text, r->text);
  }
}

// In the first row the trailing spaces and the missing final line end count as two fixes, while
// three surplus blank lines at the end count as one. A line end that has to be added follows the
// text, so the CRLF row gains a CRLF.
TEST(PythonFix, PhysicalLines) {
  run_fixes({
      {"x = 1  ", "x = 1\n", 2},
      {"x = 1   \n\t\ny = 2\n", "x = 1\n\ny = 2\n", 2},
      {"x = 1\n\n\n\n", "x = 1\n", 1},
      {"x = 1\r\ny = 2", "x = 1\r\ny = 2\r\n", 1},
      {"s = '\\d'\n", "s = '\\\\d'\n", 1},
      {"x = (1 + \\\n     2)\n", "x = (1 +\n     2)\n", 1},
  });
}

// Spaces on both sides of one sign are two fixes: "f(a = 1)" counts 2, as does "a = 4  +  5". The
// missing space in "[1,2]" counts 1.
TEST(PythonFix, WhitespaceAndComments) {
  run_fixes({
      {"i=i+1\n", "i = i + 1\n", 2},
      {"spam( ham[1], {eggs: 2} )\n", "spam(ham[1], {eggs: 2})\n", 2},
      {"x = [1,2]\n", "x = [1, 2]\n", 1},
      {"f(a = 1)\n", "f(a=1)\n", 2},
      {"def f(a: int=1):\n    pass\n", "def f(a: int = 1):\n    pass\n", 2},
      {"a = 4  +  5\n", "a = 4 + 5\n", 2},
      {"if  x:\n    pass\n", "if x:\n    pass\n", 1},
      {"if(x):\n    pass\n", "if (x):\n    pass\n", 1},
      {"x = 1 #comment\n", "x = 1  # comment\n", 2},
      {"#comment\n## more\nx = 1\n", "# comment\n# more\nx = 1\n", 2},
      {"print (x , y)\n", "print(x, y)\n", 2},
  });
}

// Blank lines missing in one place are one fix however many are added, so a function with code
// above and below it counts 2. A comment directly above a function stays attached and the blank
// lines go above it. Splitting an import keeps the indentation and the alias.
TEST(PythonFix, BlankLinesAndStatements) {
  run_fixes({
      {"x = 1\ndef f():\n    pass\ny = 2\n", "x = 1\n\n\ndef f():\n    pass\n\n\ny = 2\n", 2},
      {"x = 1\n# about f\ndef f():\n    pass\n", "x = 1\n\n\n# about f\ndef f():\n    pass\n", 1},
      {"x = 1\n\n\n\n\ny = 2\n", "x = 1\n\n\ny = 2\n", 1},
      {"@dec\n\ndef f():\n    pass\n", "@dec\ndef f():\n    pass\n", 1},
      {"class A:\n    x = 1\n    def f(self):\n        pass\n", "class A:\n    x = 1\n\n    def f(self):\n        pass\n", 1},
      {"import os, sys\n", "import os\nimport sys\n", 1},
      {"if x:\n    import os, sys as s\n", "if x:\n    import os\n    import sys as s\n", 1},
      {"do();\n", "do()\n", 1},
      {"if not x in y:\n    pass\n", "if x not in y:\n    pass\n", 1},
      {"if not x is y:\n    pass\n", "if x is not y:\n    pass\n", 1},
      // Stacked one-line overloads are a group; only the implementation of several lines is set apart.
      {"import typing\n\n\n@typing.overload\ndef f(x: int) -> int: ...\n@typing.overload\ndef f(x: str) -> str: ...\n"
       "def f(x):\n    return x\n",
       "import typing\n\n\n@typing.overload\ndef f(x: int) -> int: ...\n@typing.overload\ndef f(x: str) -> str: ...\n\n\n"
       "def f(x):\n    return x\n",
       1},
  });
}

// Some of these rewrites could change what the program does: "==" can be overloaded in Python, and
// spaces inside a triple-quoted string are part of its value.
TEST(PythonFix, UnsafeAndUnfixableFindingsLeaveTheTextAlone) {
  for (const char* text : {"if x == None:\n    pass\n", "if x == True:\n    pass\n", "f = lambda x: x\n", "l = 1\n",
                           "x = 1; y = 2\n", "s = '''\nx   \n'''\n",
                           // Comments that start with a mark another program may look for.
                           "#:attribute doc\nx = 1\n", "x = 1  #:doc\n", "###{section\n###}\n", "#%% cell\n",
                           "## @brief doc\n", "#-*- coding: utf-8 -*-\n"}) {
    const auto r = python_fix(text, {});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, text);
    EXPECT_EQ(r->applied, 0u) << text;
    // An empty line here also shows that the text parsed, since with no fix counted a syntax error
    // would have been reported.
    EXPECT_FALSE(r->syntax_error_line) << text;
  }
}

TEST(PythonFix, FixesThatUndoEachOtherStopWithoutCounting) {
  // In broken code E225 adds a space after '=' that E202 takes away before ']'.
  const std::string text = "if a =] b:\n    pass\n";
  const auto r = python_fix(text, {});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->text, text);
  EXPECT_EQ(r->applied, 0u);
  // Lines count from 0, so this is the first line. It is set because the fixes that cancelled out
  // were not counted.
  EXPECT_EQ(r->syntax_error_line, 0u);
}

TEST(PythonFix, LongLinesAreNeverFixed) {
  LintConfig cfg;
  cfg.lineLength = 40;
  // The line is 66 characters long against a limit of 40, so the long-line rule applies to it.
  const std::string text = "x = '" + std::string(60, 'a') + "'\n";
  const auto r = python_fix(text, cfg);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->applied, 0u);
  EXPECT_EQ(r->text, text);
}

TEST(PythonFix, SyntaxErrorLineOnlyWhenNothingWasFixed) {
  const auto broken = python_fix("x = 1\ny = 2\nz = (1 +\n", {});
  ASSERT_TRUE(broken);
  EXPECT_EQ(broken->applied, 0u);
  // Row 2, counted from 0, is the line with the unclosed parenthesis.
  EXPECT_EQ(broken->syntax_error_line, 2u);
  EXPECT_TRUE(pytest::has_code(pytest::codes("x = 1\ny = 2\nz = (1 +\n"), "invalid-syntax"));
  // The same broken text with trailing spaces on its first line: that one fix is counted, and the
  // error line stays empty although the parenthesis is still open.
  const auto fixed = python_fix("x = 1   \ny = 2\nz = (1 +\n", {});
  ASSERT_TRUE(fixed);
  EXPECT_EQ(fixed->applied, 1u);
  EXPECT_FALSE(fixed->syntax_error_line);
}

TEST(PythonFix, DisabledRulesAreNotFixed) {
  LintConfig cfg;
  cfg.disabled = {"W"};
  // With the W rules off, both the trailing spaces and the missing final line end stay, while the
  // operator spacing in the second row is still fixed.
  run_fixes({{"x = 1  ", "x = 1  ", 0}, {"i=1  \n", "i = 1  \n", 1}}, cfg);
  // This replaces the earlier list, so the W rules are on again; the prefix E7 covers the rule for
  // the trailing semicolon.
  cfg.disabled = {"E7"};
  run_fixes({{"do();\n", "do();\n", 0}}, cfg);
}

}  // namespace
