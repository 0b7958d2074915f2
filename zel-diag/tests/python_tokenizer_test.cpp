// The Python tokenizer and the logical lines built on it.
#include <gtest/gtest.h>

#include "python/source.h"

namespace {

using zel::diag::py::Source;
using zel::diag::py::Tok;

// The kinds and texts of the tokens, indentation and line ends left out.
std::vector<std::string> words(const std::string& text) {
  const Source src(text);
  std::vector<std::string> out;
  // Comments are let through beside the code tokens, so a row can show where one begins.
  for (const auto& t : src.stream.tokens)
    if (zel::diag::py::is_code(t.kind) || t.kind == Tok::Comment) out.emplace_back(src.str(t));
  return out;
}

// An f-string is one token, nested strings and replacement fields included, while adjacent strings
// stay separate. Operators take the longest match, and the sign in "1e+9" belongs to the number.
TEST(PythonTokenizer, StringsOfEveryPrefix) {
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"x = 'a' \"b\"\n", {"x", "=", "'a'", "\"b\""}},
      {"r'\\'' b'x' Rb'y' u'z' BR\"w\"\n", {"r'\\''", "b'x'", "Rb'y'", "u'z'", "BR\"w\""}},
      {"s = '''a\n'b'\n''' + 1\n", {"s", "=", "'''a\n'b'\n'''", "+", "1"}},
      {"f'{a[\"k\"]}' + f\"{x:{w}}\" + rf'{y!r}'\n", {"f'{a[\"k\"]}'", "+", "f\"{x:{w}}\"", "+", "rf'{y!r}'"}},
      {"f'{{literal}}' f'{\"nested\" + f\"{z}\"}'\n", {"f'{{literal}}'", "f'{\"nested\" + f\"{z}\"}'"}},
      {"f'''{\na\n}'''\n", {"f'''{\na\n}'''"}},
      {"s = 'a\\\nb'\n", {"s", "=", "'a\\\nb'"}},
      {"x = 1 # '''not a string\n", {"x", "=", "1", "# '''not a string"}},
      {"a = 0x1F + 1_000.5e-3j + .5 - 1e+9\n", {"a", "=", "0x1F", "+", "1_000.5e-3j", "+", ".5", "-", "1e+9"}},
      {"a **= b // c -> d := e != f ...\n", {"a", "**=", "b", "//", "c", "->", "d", ":=", "e", "!=", "f", "..."}},
      {"caf\xC3\xA9 = 1\n", {"caf\xC3\xA9", "=", "1"}},
  };
  for (const auto& c : cases) EXPECT_EQ(words(c.text), c.expected) << c.text;
}

TEST(PythonTokenizer, LogicalLinesAndIndentation) {
  const Source src(
      "# top\n"
      "x = (1,\n"
      "     # inside\n"
      "     2)\n"
      "\n"
      "if x:\r\n"
      "    y = 1 + \\\n"
      "        2\r"
      "    z = '''\n"
      "a'''\n");
  struct Expect {
    std::uint32_t start, end, indent, blanks;
    bool code;
  } expected[] = {
      {0, 0, 0, 0, false}, {1, 3, 0, 0, true}, {5, 5, 0, 1, true}, {6, 7, 4, 0, true}, {8, 9, 4, 0, true},
  };
  // Must stop here on a mismatch, since the loop indexes expected by the same count.
  ASSERT_EQ(src.logical.size(), std::size(expected));
  for (std::size_t i = 0; i < src.logical.size(); ++i) {
    const auto& ll = src.logical[i];
    EXPECT_EQ(ll.start_line, expected[i].start) << i;
    EXPECT_EQ(ll.end_line, expected[i].end) << i;
    EXPECT_EQ(ll.indent_level, expected[i].indent) << i;
    EXPECT_EQ(ll.blank_lines, expected[i].blanks) << i;
    EXPECT_EQ(ll.has_code, expected[i].code) << i;
  }
  // Only the backslash after "1 +" counts; line breaks inside the brackets do not.
  ASSERT_EQ(src.stream.continuations.size(), 1u);
  EXPECT_FALSE(src.stream.continuations[0].in_brackets);
  EXPECT_TRUE(src.stream.errors.empty());
  int indents = 0, dedents = 0;
  for (const auto& t : src.stream.tokens) {
    indents += t.kind == Tok::Indent;
    dedents += t.kind == Tok::Dedent;
  }
  // The text ends inside the block, so the matching Dedent has to come from the end of input.
  EXPECT_EQ(indents, 1);
  EXPECT_EQ(dedents, 1);
}

// Bad input must still give a Source, with at least one error recorded. The "if x:" row dedents to
// column 4 when only 0 and 8 are open.
TEST(PythonTokenizer, ReportsWhatCannotBeTokenized) {
  for (const char* text : {"s = 'abc\n", "s = '''abc\n", "x = (1,\n", "x = 1)\n", "x = [1)\n", "if x:\n        a\n    b\n", "x = 1 \\ y\n", "x = $\n", "x = \\"}) {
    const Source src(text);
    EXPECT_FALSE(src.stream.errors.empty()) << text;
  }
}

}  // namespace
