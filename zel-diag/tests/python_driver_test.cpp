// The driver around the Python linter: rule selection from the settings, suppression comments,
// conversion of findings into diagnostics, and the syntax-error line.
#include <gtest/gtest.h>

#include "python/driver.h"
#include "python/linter.h"
#include "python_test_util.h"

namespace {

using zel::diag::LintConfig;
namespace py = zel::diag::py;

TEST(PythonDriver, SelectsSixtyFourRulesAndTheLongLineRuleOnlyWithALength) {
  LintConfig cfg;
  auto s = zel::diag::python_lint_settings(cfg);
  EXPECT_EQ(s.enabled.count(), 64u);
  EXPECT_EQ(s.fixable, s.enabled);
  for (auto r : {py::Rule::E501, py::Rule::W505, py::Rule::E999}) EXPECT_FALSE(py::has(s.enabled, r));
  EXPECT_EQ(s.line_length, 88u);
  cfg.lineLength = 100;
  s = zel::diag::python_lint_settings(cfg);
  EXPECT_TRUE(py::has(s.enabled, py::Rule::E501));
  EXPECT_FALSE(py::has(s.fixable, py::Rule::E501));
  EXPECT_EQ(s.max_line_length, 100u);
  cfg.disabled = {"E5"};
  s = zel::diag::python_lint_settings(cfg);
  EXPECT_FALSE(py::has(s.enabled, py::Rule::E501));
  EXPECT_FALSE(py::has(s.enabled, py::Rule::E502));
}

TEST(PythonDriver, DisabledPrefixes) {
  struct Case {
    std::vector<std::string> disabled;
    std::vector<std::string> off;  // rules that must not run
    std::vector<std::string> on;   // rules that still run
  } cases[] = {
      {{"E7"}, {"E701", "E702", "E703", "E711", "E712", "E713", "E714", "E721", "E722", "E731", "E741", "E742", "E743"}, {"E225", "W291"}},
      {{"W"}, {"W191", "W291", "W292", "W293", "W391", "W605"}, {"E701"}},
      {{"W2"}, {"W291", "W292", "W293"}, {"W605", "W191"}},
      {{"e7"}, {}, {"E701", "E711", "E741"}},
  };
  for (const auto& c : cases) {
    LintConfig cfg;
    cfg.disabled = c.disabled;
    const auto s = zel::diag::python_lint_settings(cfg);
    for (const auto& code : c.off) EXPECT_FALSE(py::has(s.enabled, *py::rule_from_code(code))) << code;
    for (const auto& code : c.on) EXPECT_TRUE(py::has(s.enabled, *py::rule_from_code(code))) << code;
  }
  LintConfig cfg;
  cfg.disabled = {"E7"};
  EXPECT_TRUE(pytest::codes("if x == None: l = 1; y = 2;\n", cfg).empty());
  cfg.disabled = {"W"};
  EXPECT_TRUE(pytest::codes("x = 1  \n\n", cfg).empty());
  cfg.disabled = {"e7"};
  EXPECT_TRUE(pytest::has_code(pytest::codes("if x == None:\n    pass\n", cfg), "E711"));
}

TEST(PythonDriver, SuppressionComments) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  } cases[] = {
      {"import os, sys  # noqa: E401\nx=1 # noqa: E225\n", {"E261 1:3"}},
      {"x=1  # noqa\n", {}},
      {"x=1  # NOQA\n", {}},
      {"x=1  #noqa:E225\n", {"E262 0:5"}},  // the comment itself still wants "# "
      {"x=1  # noqa: E501,E225\n", {}},
      {"x=1  # noqa: E501 E225\n", {}},
      {"x=1  # noqa: e225\n", {}},
      {"x=1  # noqa: E501\n", {"E225 0:1"}},
      {"x=1  # type: ignore # noqa: E225\n", {}},
      {"x = 1  # noqa   \n", {}},              // the trailing white space is on the marked line
      {"x = '# noqa'  \n", {"W291 0:12"}},      // not a comment
      {"s = '''\n  x  \n'''  # noqa: W291\n", {}},  // the comment covers the lines of its string
      {"x = (  # noqa\n", {"invalid-syntax 0:4"}},  // syntax errors are never silenced
  };
  for (const auto& c : cases) EXPECT_EQ(pytest::findings(c.text), c.expected) << c.text;
}

TEST(PythonDriver, ColumnsAreCharacters) {
  struct Case {
    const char* text;
    std::vector<std::string> expected;
  } cases[] = {
      {"s = '\xC3\xA9'  \n", {"W291 0:7"}},           // a two-byte letter is one column
      {"s = '\xF0\x9F\x98\x80'  \n", {"W291 0:7"}},  // so is a four-byte one
      {"if x:\n\ty=1\n", {"W191 1:0", "E225 1:2"}},  // a tab is one column
      {"x = 1\ry=2\r", {"E225 1:1"}},               // a lone CR ends a line
      {"x = 1\r\ny=2\r\n", {"E225 1:1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(pytest::findings(c.text), c.expected) << c.text;
}

TEST(PythonDriver, ConvertsFindings) {
  const std::string text = "ab\ncd\xC3\xA9" "f\n";
  py::Finding f;
  f.kind = "x";
  f.rule = py::Rule::E225;
  f.message = "Missing whitespace around operator";
  struct Case {
    std::uint32_t start, end;
    std::uint64_t line, start_col, end_col;
  } cases[] = {
      {3, 7, 1, 0, 3},  // "cd\xC3\xA9" is three characters
      {4, 4, 1, 1, 2},  // an empty range is one character wide
      {1, 5, 0, 1, 2},  // a range onto a later line is marked on its first line only
      {9, 9, 2, 0, 1},  // the end of a text after its last line end
  };
  const py::LineIndex lines(text);
  for (const auto& c : cases) {
    f.range = py::TextRange{c.start, c.end};
    const auto d = zel::diag::python_diagnostic(f, lines);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->line, c.line);
    EXPECT_EQ(d->start_col, c.start_col) << c.start;
    EXPECT_EQ(d->end_col, c.end_col) << c.start;
    EXPECT_EQ(d->message, "E225: Missing whitespace around operator");
    EXPECT_EQ(d->severity, zel::Severity::Warning);
  }
  f.range.reset();
  EXPECT_FALSE(zel::diag::python_diagnostic(f, lines));
}

TEST(PythonDriver, SyntaxErrors) {
  const std::string text = "x = 1\ny = 2\nz = (1 +\n";
  const auto diags = zel::diag::python_lint_diagnostics(text, {});
  ASSERT_FALSE(diags.empty());
  EXPECT_EQ(diags[0].message.rfind("invalid-syntax: ", 0), 0u);
  EXPECT_EQ(diags[0].severity, zel::Severity::Error);
  const auto findings = py::lint(text, zel::diag::python_lint_settings({}));
  EXPECT_EQ(zel::diag::first_syntax_error_line(findings, py::LineIndex(text)), 2u);
  EXPECT_FALSE(zel::diag::first_syntax_error_line(py::lint("x = 1\n", {}), py::LineIndex("x = 1\n")));
  for (const char* bad : {"def f(:\n    pass\n", "s = 'abc\n", "s = '''abc\n", "if x:\n        a\n    b\n", "x = )\n"})
    EXPECT_TRUE(pytest::has_code(pytest::codes(bad), "invalid-syntax")) << bad;
  for (const char* good : {"x = f'{a[\"k\"]}'\n", "async def f():\n    await g()\n", "match x:\n    case [a, *b]:\n        pass\n",
                           "s = rb'\\'' + Rb\"\" + f'''{x\n}'''\n", "x = 1 if y else \\\n    2\n"})
    EXPECT_FALSE(pytest::has_code(pytest::codes(good), "invalid-syntax")) << good;
}

TEST(PythonDriver, SyntaxErrorsOfALongBufferParsedInPieces) {
  // Big enough to be cut into pieces; the faults sit in different ones, one inside a block that
  // an else continues.
  std::string text;
  for (int i = 0; i < 4000; ++i) text += "def f" + std::to_string(i) + "(a):\n    return a\n\n\n";
  const std::size_t line_a = 4000 * 4;
  text += "if x:\n    y = = 1\nelse:\n    pass\n";
  for (int i = 0; i < 4000; ++i) text += "z" + std::to_string(i) + " = 1\n";
  text += "w = = 2\n";
  const auto findings = py::lint(text, zel::diag::python_lint_settings({}));
  const py::LineIndex lines(text);
  std::vector<std::uint32_t> rows;
  for (const auto& f : findings)
    if (!f.rule) rows.push_back(lines.row_col(f.range->start).row - 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], line_a + 1);
  EXPECT_EQ(rows[1], line_a + 4 + 4000);
}

TEST(PythonDriver, KeepsTheFirstTwoHundredFindings) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "x=1\n";
  const auto diags = zel::diag::python_lint_diagnostics(text, {});
  ASSERT_EQ(diags.size(), 200u);
  EXPECT_EQ(diags.back().line, 199u);
  LintConfig cfg;
  cfg.disabled = {"E225"};
  EXPECT_TRUE(zel::diag::python_lint_diagnostics(text, cfg).empty());
}

TEST(PythonDriver, EmptyAndOddBuffers) {
  for (const char* text : {"", "\n", "\r", "   ", "#", "\\", "'", "\"\"\"", "(((", "\xFF\xFE", "x = '\xC3'\n"}) {
    (void)zel::diag::python_lint_diagnostics(text, {});
    const auto r = zel::diag::python_fix(text, {});
    ASSERT_TRUE(r) << text;
  }
  EXPECT_TRUE(pytest::findings("").empty());
  EXPECT_EQ(pytest::findings("\n"), std::vector<std::string>{"W391 0:0"});
}

}  // namespace
