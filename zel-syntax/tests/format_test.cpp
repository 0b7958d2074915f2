/*
 * Exercises the built-in JSON, Markdown, TOML and tidy formatters on text in memory, without
 * starting any program. Small helpers flatten a result to its text or "ERR " plus the message, so
 * tables can compare both kinds of answer. Several tests feed the output back in, because
 * formatted text must not change when formatted again. The budget tests lower a time limit through
 * SyntaxBudget's static setter and have to put it back, as the setting outlives the call that made
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "zel/syntax/budget.h"
#include "zel/syntax/format.h"

using namespace zel::syntax;
using zel::Language;

namespace {

std::string json_out(std::string_view text) {
  auto r = format_json(text);
  return r ? *r : "ERR " + r.error();
}

std::string md_out(std::string_view text) {
  auto r = format_markdown(text);
  return r ? *r : "ERR " + r.error();
}

std::string repeat(std::string_view unit, std::size_t n) {
  std::string out;
  // Reserving the full size first avoids repeated copying while the large budget inputs are built.
  out.reserve(unit.size() * n);
  for (std::size_t k = 0; k < n; ++k) out += unit;
  return out;
}

}  // namespace

// A repeated key keeps its first place and takes its last value, so a, b, a comes out as a: 2,
// then b: 0. Integers stay exact up to 18446744073709551615; one more is written as a
// floating-point number. Escapes are reduced to the shortest form, and empty containers stay on
// one line. Comments and trailing commas are refused.
TEST(FormatJson, LayoutNumbersAndErrors) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"{\"b\":1,\"a\":[1,{}],\"c\":[]}", "{\n  \"b\": 1,\n  \"a\": [\n    1,\n    {}\n  ],\n  \"c\": []\n}\n"},
      {"{\"a\":1,\"b\":0,\"a\":2}", "{\n  \"a\": 2,\n  \"b\": 0\n}\n"},
      {"[1e2, 1.50, 1.0, -0, 18446744073709551615, -9223372036854775808, 18446744073709551616]",
       "[\n  100.0,\n  1.5,\n  1.0,\n  -0.0,\n  18446744073709551615,\n  -9223372036854775808,\n  1.8446744073709552e19\n]\n"},
      {R"(["\u00e9\/\u0001\b\t\n\f\r\"\\"])", "[\n  \"\xC3\xA9/\\u0001\\b\\t\\n\\f\\r\\\"\\\\\"\n]\n"},
      {"true", "true\n"},
      {"", "ERR EOF while parsing a value at line 1 column 0"},
      {"{\n  \"a\": 1,\n}", "ERR trailing comma at line 3 column 1"},
      {"{\"a\": 1} // note", "ERR trailing characters at line 1 column 10"},
      {"/* c */ {}", "ERR expected value at line 1 column 1"},
  };
  for (const auto& c : cases) EXPECT_EQ(json_out(c.in), c.out) << c.in;
}

TEST(FormatJson, NestingLimit) {
  // 127 levels pass and the 128th opening bracket is refused, hence column 128 below. Just the
  // first two characters are compared, enough to tell a layout from an error.
  EXPECT_EQ(json_out(std::string(127, '[') + std::string(127, ']')).substr(0, 2), "[\n");
  EXPECT_EQ(json_out(std::string(128, '[') + std::string(128, ']')),
            "ERR recursion limit exceeded at line 1 column 128");
}

TEST(FormatJson, PrettyTextIsAFixedPoint) {
  const std::string pretty = "{\n  \"a\": [\n    true,\n    null\n  ]\n}\n";
  EXPECT_EQ(json_out(pretty), pretty);
  // The final newline is added when missing, so both inputs give the same text.
  EXPECT_EQ(json_out(pretty.substr(0, pretty.size() - 1)), pretty);
}

// Blanks at line ends include tabs, carriage returns and Unicode spaces. Blank lines at the start
// or in the middle stay; those at the end shrink to the single final newline, which even empty
// text receives.
TEST(Tidy, TrailingBlanksAndFinalNewline) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", "\n"},
      {"a  \t\r\nb\n\n\n", "a\nb\n"},
      {"\n\nx", "\n\nx\n"},
      {"   \n\t\n", "\n"},
      {"a\xC2\xA0\xE3\x80\x80\nb\xE2\x80\xA8", "a\nb\n"},
      {"a\n\n  b \nc", "a\n\n  b\nc\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(tidy_text(c.in), c.out) << c.in;
}

// A change of bullet starts a new list. Since both lists are written with "-", the HTML comment
// between them keeps them from merging when read back. One item with a blank line inside makes the
// whole list loose, so a blank line also appears before "- c". Front matter needs a closing "---"
// or "..."; without one, the opening line is a rule and is written as "-----".
TEST(FormatMarkdown, CommonMarkLayout) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"* a\n* b\n", "- a\n- b\n"},
      {"```\ncode\n```\n", "```\ncode\n```\n"},
      {"~~~py\nx = 1\n~~~", "```py\nx = 1\n```\n"},
      {"1) x\n2) y\n", "1) x\n2) y\n"},
      {"- a\n\n  b\n- c\n", "- a\n\n  b\n\n- c\n"},
      {"- a\n  - b\n", "- a\n  - b\n"},
      {"> q\n>\n> r", "> q\n>\n> r\n"},
      {"- a\n\n\n* b\n", "- a\n\n<!-- end list -->\n\n- b\n"},
      {"Title\n===\n\ntext  \nbreak", "# Title\n\ntext  \nbreak\n"},
      {"", ""},
      // Extensions are off: tables are plain paragraphs.
      {"| a | b |\n|---|---|\n", "| a | b |\n|---|---|\n"},
      // A leading YAML front-matter block is kept as it is; elsewhere "---" is a rule or a heading.
      {"---\ntitle: x\n---\nbody\n", "---\ntitle: x\n---\nbody\n"},
      {"---\nname: Bug\nabout:  it \n---\n\n* a\n", "---\nname: Bug\nabout:  it \n---\n\n- a\n"},
      {"---\na: 1\n...\n* b", "---\na: 1\n...\n- b\n"},
      {"---\nname: x\n---", "---\nname: x\n---"},
      {"text\n\n---\nname: x\n---\n", "text\n\n-----\n\n## name: x\n"},
      {"---\nname: x\n", "-----\n\nname: x\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(md_out(c.in), c.out) << c.in;
}

// Formatting never changes what the text renders to. Strong emphasis around emphasis alone was
// written ***x***, which reads back as emphasis around strong; where the library's renderer would
// write a text that renders otherwise (a paragraph that begins with a line break), it stays as it is.
TEST(FormatMarkdown, KeepsWhatTheTextRendersTo) {
  // Underscores are used just where emphasis is all that the strong text holds. In "**_x_ y**"
  // more text follows the emphasis, so "***x* y**" already reads back correctly. The last row
  // shows that a body left as it is keeps its front matter too.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"**_x_**", "**_x_**\n"},
      {"__*x*__ and *__y__*\n", "**_x_** and ***y***\n"},
      {"- **_a b_**\n", "- **_a b_**\n"},
      {"**_x_ y**\n", "***x* y**\n"},
      {"\\\nline\n", "\\\nline\n"},
      {"---\nt: 1\n---\n\\\nline\n", "---\nt: 1\n---\n\\\nline\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(md_out(c.in), c.out) << c.in;
}

// The first pass may change the text; the second must not.
TEST(FormatMarkdown, OutputIsAFixedPoint) {
  const char* texts[] = {"* a\n  * b\n\n    c\n* d\n", "> - x\n>   ```\n>   y\n>   ```\n", "1. a\n1. b\n\n10. c\n",
                         "````\n```\n````\n", "\\- not a list\n\n*emph* and `code`\n"};
  for (const char* t : texts) {
    const std::string once = md_out(t);
    EXPECT_EQ(md_out(once), once) << t;
  }
}

// Recursion at one stack frame per level could overflow at these depths. The checks look at the
// ends of the output: the innermost text must still be there after 100000 quotes or 20000 lists.
TEST(FormatMarkdown, DeepNestingDoesNotExhaustTheStack) {
  const std::string quotes = md_out(std::string(100000, '>') + " x");
  EXPECT_EQ(quotes.substr(quotes.size() - 3), " x\n");
  std::string lists;
  for (int k = 0; k < 20000; ++k) lists += "- ";
  const std::string nested = md_out(lists + "x");
  EXPECT_EQ(nested.substr(0, 4), "- - ");
  EXPECT_EQ(nested.substr(nested.size() - 4), "- x\n");
}

// Regression: "*" x n, "x", "*" x n took quadratic time in the library's renderer (31.8 s at
// 400 KB, the window's thread waiting), and repeated "![[]()" does in its parser. Past the budget
// the formatter fails with the same text, whichever part ran out, and the next text formats.
TEST(FormatMarkdown, RunawayWorkEndsAtTheBudget) {
  // 250 ms keeps the test short. The expected message is nevertheless built from kBudgetTime,
  // because the text names the standard budget and not the lowered one.
  SyntaxBudget::set_time_limit(std::chrono::milliseconds(250));
  const std::string stars(200000, '*');
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"nested emphasis, renderer", stars + "x" + stars},
      {"nested emphasis in a list item", "- " + stars + "x" + stars + "\n"},
      {"brackets, parser", repeat("![[]()", 70000)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(md_out(c.text), "ERR this text takes too long to format (over " +
                                  std::to_string(kBudgetTime.count() / 1000) + " s); it is left unchanged")
        << c.name;
    // A spent budget must not carry over: the next call starts afresh and succeeds.
    EXPECT_EQ(md_out("* a\n"), "- a\n") << c.name;
  }
  // Without this, whatever runs next in the process would still have 250 ms.
  SyntaxBudget::set_time_limit(kBudgetTime);
  // Ordinary emphasis, also a lot of it in one paragraph, is far from the budget.
  const std::string many = repeat("*a* **b** `c` ", 20000);
  // The repeated unit ends in a space, which the formatter drops before adding the newline.
  EXPECT_EQ(md_out(many), many.substr(0, many.size() - 1) + "\n");
}

// Regression: a 19 MB JSON text took the built-in formatter 9.6 s, with no budget. The JSON and
// TOML formatters stop at the budget as the Markdown one does, and the next text formats.
TEST(BuiltinFormat, LargeTextsEndAtTheBudget) {
  const std::string over = "this text takes too long to format (over " + std::to_string(kBudgetTime.count() / 1000) +
                           " s); it is left unchanged";
  // Each repeated unit ends in a comma, so the closing 0 is needed to make the array valid.
  const std::string json = "[" + repeat("{\"a\":[1,2.5,\"x\"],\"b\":null},", 50000) + "0]";
  const std::string toml = repeat("[t]\nk = [1, 2, 3]\n", 1) + repeat("x = \"a\"\n", 1) + [] {
    std::string out;
    // Numbering keeps the keys distinct; TOML does not allow a key to be defined twice in one
    // table.
    for (int i = 0; i < 50000; ++i) out += "k" + std::to_string(i) + " = [1, 2, \"x\"]\n";
    return out;
  }();
  SyntaxBudget::set_time_limit(std::chrono::milliseconds(1));
  const auto json_r = format_json(json);
  const auto toml_r = format_toml(toml);
  // Restored before the checks, so the calls below have the full budget. The same two texts then
  // format, which shows that the limit, and not their content, made them fail.
  SyntaxBudget::set_time_limit(kBudgetTime);
  EXPECT_EQ(json_r ? "formatted" : json_r.error(), over);
  EXPECT_EQ(toml_r ? "formatted" : toml_r.error(), over);
  EXPECT_EQ(json_out("[1]"), "[\n  1\n]\n");
  EXPECT_TRUE(format_json(json));
  EXPECT_TRUE(format_toml(toml));
}

// The answer has two layers. An empty optional means the language has no built-in formatter; a
// filled one holds either the formatted text or that formatter's error. Hence both layers are
// tested before anything is read from them.
TEST(BuiltinFormat, PicksTheLanguagesFormatter) {
  EXPECT_FALSE(builtin_format(Language::Python, "x").has_value());
  EXPECT_FALSE(builtin_format(Language::Yaml, "a: 1").has_value());
  EXPECT_FALSE(builtin_format(Language::PlainText, "x").has_value());
  auto json = builtin_format(Language::Json, "[]");
  ASSERT_TRUE(json && *json);
  EXPECT_EQ(**json, (Formatted{"[]\n", "json"}));
  auto md = builtin_format(Language::Markdown, "* a");
  ASSERT_TRUE(md && *md);
  EXPECT_EQ((*md)->label, "markdown");
  // No limit is lowered here, so this call may run for the whole standard budget before it fails.
  auto slow = builtin_format(Language::Markdown, std::string(100000, '*') + "x" + std::string(100000, '*'));
  ASSERT_TRUE(slow && !*slow);
  auto bad = builtin_format(Language::Json, "[1,]");
  ASSERT_TRUE(bad && !*bad);
  EXPECT_EQ(bad->error(), "trailing comma at line 1 column 4");
}

namespace {

std::string toml_out(std::string_view text) {
  auto r = format_toml(text);
  return r ? *r : "ERR " + r.error();
}

}  // namespace

// A comment inside an array forces one item per line with a trailing comma; without one, a short
// array is joined onto a single line. The four strings under "w" would need 86 columns on one line
// and are broken up. Three blank lines shrink to two, leading ones vanish, and multi-line strings
// are left untouched.
TEST(FormatToml, LayoutKeepsCommentsAndOrder) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\n\n# top\n  b=1   # note  \na  .  \"x y\"=2\n", "# top\nb = 1 # note\na.\"x y\" = 2\n"},
      {"[ s . t ]\nk=[ 1,2 ]\n\n\n\n[[ arr ]]\nn={x=1,y=[]}\n", "[s.t]\nk = [1, 2]\n\n\n[[arr]]\nn = { x = 1, y = [] }\n"},
      {"c = [\n 1, # one\n # lone\n 2\n]\n", "c = [\n  1, # one\n  # lone\n  2,\n]\n"},
      {"c = [\n  1,\n  2,\n]\n", "c = [1, 2]\n"},
      {"w = [\"aaaaaaaaaaaaaaaaaaaa\", \"bbbbbbbbbbbbbbbbbbbb\", \"cccccccccccccccccccc\", \"dddddd\"]",
       "w = [\n  \"aaaaaaaaaaaaaaaaaaaa\",\n  \"bbbbbbbbbbbbbbbbbbbb\",\n  \"cccccccccccccccccccc\",\n  \"dddddd\",\n]\n"},
      {"d = 1979-05-27 07:32:00Z\nm = '''\n a = b\n'''\ns = \"q\\\"#\" # c", 
       "d = 1979-05-27 07:32:00Z\nm = '''\n a = b\n'''\ns = \"q\\\"#\" # c\n"},
      {"", "\n"},
      {"x = 1", "x = 1\n"},
  };
  for (const auto& c : cases) {
    const std::string once = toml_out(c.in);
    EXPECT_EQ(once, c.out) << c.in;
    EXPECT_EQ(toml_out(once), once) << c.in;
  }
}

TEST(FormatToml, FirstErrorWithItsByteRange) {
  // Ranges are byte offsets with the end excluded. "a = 1" and its newline take 6 bytes and "b = "
  // takes 4, so the offending newline is at 10..11. The later errors in this text are not
  // reported.
  EXPECT_EQ(toml_out("a = 1\nb = \nc = \"x\n[[\n"), "ERR Error while parsing key-value pair: expected value, saw '\\n' (10..11)");
  const std::string multibyte = toml_out("x = 1\n\xC3\xA9 = 2");
  // The accented letter takes two bytes, so the range ends at 8; counting characters would give 7.
  EXPECT_NE(multibyte.find("(6..8)"), std::string::npos) << multibyte;
  auto built = builtin_format(Language::Toml, "a = ");
  ASSERT_TRUE(built && !*built);
  EXPECT_EQ(built->error().substr(built->error().size() - 6), "(4..4)");
  // Too deep for the parser library: refused at the first part past the limit.
  std::string deep;
  for (int i = 0; i < 10000; ++i) deep += "a.";
  // Each "a." is two bytes, so offset 256 is the 129th part of the key, the first one past 128.
  EXPECT_EQ(toml_out(deep + "a = 1"), "ERR recursion limit exceeded (256..257)");
  auto ok = builtin_format(Language::Toml, "a=1");
  ASSERT_TRUE(ok && *ok);
  EXPECT_EQ(**ok, (Formatted{"a = 1\n", kTomlFormatterLabel}));
}
