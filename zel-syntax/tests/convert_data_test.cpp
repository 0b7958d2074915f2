/*
 * Checks the conversions between JSON, YAML and TOML by passing texts to convert_text and
 * comparing what comes back. Every test goes through run, which folds success and failure into one
 * string, so a row can expect either converted text or an error with its position. Round trips and
 * type rules come first, then malformed input, nesting and expansion limits, long error quotes,
 * and values that one format has and another lacks. The tests share no state and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "zel/syntax/convert.h"
#include "zel/utf8.h"

using namespace zel::syntax;
namespace utf8 = zel::utf8;

namespace {

// Puts "ERR " before a failure's message, so one string comparison covers both outcomes and tests
// can tell them apart by the prefix.
std::string run(std::string_view op, std::string_view text) {
  auto r = convert_text(op, text);
  return r ? *r : "ERR " + r.error();
}

}  // namespace

TEST(ConvertData, JsonMinify) {
  EXPECT_EQ(run("json.minify", "{\n  \"b\": [1, 2.50, \"\\u00e9\"],\n  \"a\": {}\n}\n"), "{\"b\":[1,2.5,\"\xC3\xA9\"],\"a\":{}}");
  // Column 4 is the closing bracket, where the comma before it turns out to be trailing.
  EXPECT_EQ(run("json.minify", "[1,]"), "ERR trailing comma at line 1 column 4");
  EXPECT_EQ(run("json>yaml", ""), "ERR EOF while parsing a value at line 1 column 0");
}

TEST(ConvertData, JsonYamlJsonKeepsOrderAndTypes) {
  // The strings in "a" would read as a boolean, null, number, comment, mapping or list if the YAML
  // writer left them unquoted. The layout must match the pretty writer's exactly, because the last
  // check compares whole texts.
  const std::string json =
      "{\n  \"z\": 1,\n  \"a\": [\n    \"true\",\n    \"null\",\n    \"12\",\n    \"1.5\",\n    \"0x1F\",\n"
      "    \"yes\",\n    \"\",\n    \" lead\",\n    \"a: b\",\n    \"- x\",\n    \"#c\",\n    \"line\\nbreak\",\n"
      "    \"tab\\tq\\\"\",\n    \"\xC3\xA9t\xC3\xA9\"\n  ],\n  \"n\": {\n    \"t\": true,\n    \"f\": 2.5,\n"
      "    \"i\": -7,\n    \"u\": null,\n    \"e\": [],\n    \"o\": {}\n  },\n  \"nested\": [\n    [\n      1,\n"
      "      2\n    ],\n    {\n      \"k\": 1,\n      \"l\": [\n        3\n      ]\n    }\n  ]\n}\n";
  const std::string yaml = run("json>yaml", json);
  // Stops here on a failed conversion, whose error text would otherwise be fed to the YAML reader
  // below.
  ASSERT_EQ(yaml.rfind("ERR", 0), std::string::npos) << yaml;
  EXPECT_EQ(yaml.substr(0, 5), "z: 1\n");
  EXPECT_EQ(run("yaml>json", yaml), json) << yaml;
}

TEST(ConvertData, StringsThatLookLikeOtherYamlReadBackAsStrings) {
  const char* strings[] = {"...",  "---",   "~",     "Null",  "FALSE", "-1",    "+1",   "0o7",  "0x",   ".5",
                           "1e3",  ".NaN",  "-.inf", "[a]",   "{a}",   "*ref",  "&x",   "!tag", "%d",   "@x",
                           "`x`",  "|",     ">",     "'q'",   "a #b",  "a:",    "k: v", "? k",  "- x",  " x",
                           "x ",   "\\t",   "a\\rb", "\\u0085", "\\u2028", "\\ufeff", "\\u0007", "\\u007f", "\\u00a0", "é:"};
  for (const char* s : strings) {
    // The strings are spliced into JSON source, so the doubled backslashes in the table arrive as
    // JSON escapes: "\\t" stands for a tab. An entry with a bare double quote would break the
    // JSON.
    const std::string json = "[\n  \"" + std::string(s) + "\"\n]\n";
    const std::string yaml = run("json>yaml", json);
    // Compares with the JSON parsed and written again, not with the source, since an escape need
    // not come back in the spelling it had.
    EXPECT_EQ(run("yaml>json", yaml), zel::json::write_pretty(*zel::json::parse_text(json)) + "\n") << s << " as " << yaml;
  }
}

TEST(ConvertData, YamlCoreSchema) {
  const std::string yaml =
      "a: ~\nb: True\nc: 0o17\nd: 0x1f\ne: -12\nf: 1e3\nh: yes\ni: '12'\nj: !!str 5\nk:\nl: 1.5.2\n"
      "m: 18446744073709551616\n";
  // Octal 0o17 is 8 + 7 = 15 and 0x1f is 16 + 15 = 31. The value of "m" is 2^64, one more than an
  // unsigned 64-bit integer holds, so it turns into a float. 1e3 keeps its float type as 1000.0,
  // while "yes" is no boolean in this schema.
  EXPECT_EQ(run("yaml>json", yaml),
            "{\n  \"a\": null,\n  \"b\": true,\n  \"c\": 15,\n  \"d\": 31,\n  \"e\": -12,\n  \"f\": 1000.0,\n"
            "  \"h\": \"yes\",\n  \"i\": \"12\",\n  \"j\": \"5\",\n  \"k\": null,\n"
            "  \"l\": \"1.5.2\",\n  \"m\": 1.8446744073709552e19\n}\n");
  // JSON has no infinity: the float it resolves to shows in TOML.
  EXPECT_EQ(run("yaml>toml", "g: .inf"), "g = inf\n");
  // An empty YAML text is a null document, whereas empty JSON input is an error.
  EXPECT_EQ(run("yaml>json", ""), "null\n");
  // JSON has no aliases, so the anchored list is written out twice.
  EXPECT_EQ(run("yaml>json", "- &x [1]\n- *x\n"), "[\n  [\n    1\n  ],\n  [\n    1\n  ]\n]\n");
}

TEST(ConvertData, ReaderErrors) {
  // The second line has four characters, so column 5 is the end of the text, where the bracket is
  // still open.
  EXPECT_EQ(run("yaml>json", "a: [1\nb: 2"), "ERR flow sequence without a closing bracket at line 2 column 5");
  EXPECT_EQ(run("yaml>json", "- *x\n"), "ERR the referenced anchor is not defined at line 1 column 4");
  EXPECT_EQ(run("yaml>toml", "a: 1\n---\nb: 2\n"), "ERR the YAML text holds more than one document");
  EXPECT_EQ(run("yaml>json", "? [a]\n: 1\n"), "ERR mapping keys must be scalars at line 1 column 3");
  EXPECT_EQ(run("toml>json", "x = 1\na = \nb=2"),
            "ERR TOML parse error at line 2, column 5\n  |\n2 | a = \n  |     ^\n"
            "Error while parsing key-value pair: expected value, saw '\\n'");
  // Checks the start only, leaving the column and the library's wording free.
  EXPECT_EQ(run("toml>yaml", "a = 1\na = 2").rfind("ERR TOML parse error at line 2, column ", 0), 0u);
}

// Regression: the YAML reader took a NUL for the end of the text, so "a: 1⟨NUL⟩⏎b: 2" converted to
// {"a": 1} and a Replace dropped the rest. Every YAML conversion refuses, wherever the NUL is.
TEST(ConvertData, YamlHoldingNulIsRefusedNotCut) {
  using namespace std::string_literals;
  struct Case {
    std::string yaml;
    std::string error;
  };
  // The s suffix keeps the NUL and what follows it; a plain literal turned into a std::string
  // would end there. Columns count characters, not bytes: in the last row five characters, two of
  // them two bytes long, come before the NUL at column 6.
  const Case cases[] = {
      {"a: 1\0\nb: 2\nc: 3\n"s, "ERR the YAML text holds a NUL character at line 1 column 5"},
      {"\0a: 1\n"s, "ERR the YAML text holds a NUL character at line 1 column 1"},
      {"a: 1\nb: 2\n\0"s, "ERR the YAML text holds a NUL character at line 3 column 1"},
      {"a: \"x\0y\"\n"s, "ERR the YAML text holds a NUL character at line 1 column 6"},
      {"- \xC3\xA9t\xC3\xA9\0\n- 2\n"s, "ERR the YAML text holds a NUL character at line 1 column 6"},
  };
  for (const auto& c : cases)
    for (const char* op : {"yaml>json", "yaml>toml"}) EXPECT_EQ(run(op, c.yaml), c.error) << op << " of " << c.yaml;
}

// Cases of the public YAML test suite that an earlier reader got wrong: invalid texts converted,
// valid ones refused or read with other values.
TEST(ConvertData, YamlSuiteCasesOnceWrong) {
  struct Case {
    const char* yaml;
    const char* out;
  };
  // In the quoted scalars a single line break folds to a space, and a blank line gives a newline.
  // In the last row the block is indented by two, so the final line of three spaces keeps one as
  // content.
  const Case cases[] = {
      {"---\nkey: \"missing closing quote\n", "ERR double-quoted scalar without closing quote at line 2 column 7"},
      {"---\ndouble: \"quoted \\' scalar\"\n", "ERR invalid escape '\\'' in double-quoted string at line 2 column 17"},
      {"foo:\n  bar\ninvalid\n", "ERR invalid value after mapping at line 3 column 1"},
      {"a: '\n  '\ne: '\n\n  '\n", "{\n  \"a\": \" \",\n  \"e\": \"\\n\"\n}\n"},
      {"--- >\nline1\nline2\nline3\n", "\"line1 line2 line3\\n\"\n"},
      {"k: {\n k\n :\n v\n }\n", "{\n  \"k\": {\n    \"k\": \"v\"\n  }\n}\n"},
      {"foo: |\n  x\n   ", "{\n  \"foo\": \"x\\n \\n\"\n}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run("yaml>json", c.yaml), c.out) << c.yaml;
}

TEST(ConvertData, NestingAndAliasBombsAreRefused) {
  EXPECT_EQ(run("yaml>json", std::string(100000, '[')).rfind("ERR recursion limit exceeded at line 1 column ", 0), 0u);
  // The limit is 128 levels, so the 129th bracket is the one reported.
  EXPECT_EQ(run("yaml>json", std::string(200, '[') + std::string(200, ']')),
            "ERR recursion limit exceeded at line 1 column 129");
  // Each line from b to g lists the previous anchor ten times, so 10 values in "a" grow to 10^7 in
  // "g" from a few hundred bytes of text.
  std::string bomb = "a: &a [1, 1, 1, 1, 1, 1, 1, 1, 1, 1]\n";
  for (char c = 'b'; c <= 'g'; ++c) {
    const char prev = static_cast<char>(c - 1);
    bomb += std::string(1, c) + ": &" + c + " [";
    for (int k = 0; k < 10; ++k) bomb += std::string(k ? ", *" : "*") + prev;
    bomb += "]\n";
  }
  EXPECT_EQ(run("yaml>json", bomb), "ERR the YAML text expands to too many values through its aliases");
  // Aliases nest what they repeat: each line one deeper than the one before.
  std::string deep = "a0: &a0 [1]\n";
  for (int k = 1; k < 200; ++k) deep += "a" + std::to_string(k) + ": &a" + std::to_string(k) + " [*a" + std::to_string(k - 1) + "]\n";
  EXPECT_EQ(run("yaml>json", deep), "ERR recursion limit exceeded at line 127 column 15");
  // Few values, but each a long string: 1 MB of text would stand for 10 GB.
  std::string strings = "a: &a \"" + std::string(1 << 20, 'x') + "\"\nb: [";
  for (int k = 0; k < 10000; ++k) strings += "*a, ";
  EXPECT_EQ(run("yaml>json", strings + "]\n"), "ERR the YAML text expands to too many values through its aliases");
  EXPECT_EQ(run("toml>json", "a = " + std::string(300, '[') + std::string(300, ']'))
                .rfind("ERR TOML parse error at line 1, column ", 0), 0u);
}

// Joins copies of a key part with dots: dotted(3) gives "a.a.a". Another part, such as a quoted
// one, changes the width and so the column of each level.
std::string dotted(int parts, std::string_view part = "a") {
  std::string out;
  for (int i = 0; i < parts; ++i) (out += i ? "." : "") += part;
  return out;
}

// Regression: a dotted key or header 10,000 parts deep overflowed the stack in the TOML library.
TEST(ConvertData, DeepTomlIsRefusedBeforeItIsParsed) {
  struct Case {
    const char* op;
    std::string text;
    const char* starts;  // empty: the conversion succeeds
  };
  std::string floats;
  for (int i = 0; i < 300; ++i) floats += "1.5, ";
  // The limit is 128 levels. With one-letter parts, part n starts at column 2n - 1, so the 129th
  // is at 257, or 258 behind a header's bracket. Under [x] the 128th part is already too deep, at
  // 4 * 127 + 1 = 509 for quoted parts. After "a = " the 128th bracket is level 129, at column
  // 132. In the inline table "b" and the brace take two levels, so part 127 fails, at 6 + 2 * 126
  // + 1 = 259.
  const Case cases[] = {
      {"toml>json", dotted(10000) + " = 1\n", "ERR TOML parse error at line 1, column 257\n"},
      {"toml>yaml", "[" + dotted(10000) + "]\n", "ERR TOML parse error at line 1, column 258\n"},
      {"toml>json", dotted(128) + " = 1\n", ""},
      {"toml>json", "[x]\n" + dotted(128, "\"a\"") + " = 1\n", "ERR TOML parse error at line 2, column 509\n"},
      {"toml>json", "a = " + std::string(127, '[') + std::string(127, ']'), ""},
      {"toml>json", "a = " + std::string(128, '[') + std::string(128, ']'), "ERR TOML parse error at line 1, column 132\n"},
      {"toml>json", "b = { " + dotted(127) + " = 1 }", "ERR TOML parse error at line 1, column 259\n"},
      // Dots in strings, comments and numbers are no key parts.
      {"toml>json", "s = \"" + dotted(300) + "\" # " + dotted(300) + "\nf = [" + floats + "]", ""},
      {"toml>json", "m = '''\n" + dotted(300) + "\n'''\n", ""},
  };
  for (const Case& c : cases) {
    const std::string out = run(c.op, c.text);
    if (*c.starts == 0) {
      EXPECT_EQ(out.rfind("ERR", 0), std::string::npos) << out.substr(0, 200);
    } else {
      EXPECT_EQ(out.rfind(c.starts, 0), 0u) << out.substr(0, 200);
      // The ending tells a refusal for depth from an ordinary syntax error at the same position.
      EXPECT_TRUE(out.ends_with("\nrecursion limit exceeded")) << out.substr(0, 200);
    }
  }
}

// Regression: a TOML error quoted its whole line, 600 KB of it.
TEST(ConvertData, TomlErrorsQuoteAWindowOfALongLine) {
  const std::string ellipsis = "\u2026";
  // Near the start: the first 300 characters.
  const std::string start = run("toml>json", "x = 1 " + std::string(1000, 'y'));
  // The six characters of "x = 1 " and 294 of the y's make up the 300 that are kept.
  EXPECT_EQ(start.rfind("ERR TOML parse error at line 1, column 7\n  |\n1 | x = 1 " + std::string(294, 'y') + ellipsis +
                            "\n  |       ^\n", 0), 0u) << start;
  // Far along: 150 characters either side, the caret still under the offending character.
  std::string ones;
  for (int i = 0; i < 1000; ++i) ones += "1, ";
  const std::string far = run("toml>json", "a = [" + ones + "?]");
  const std::size_t quote = far.find("1 | ") + 4, quote_end = far.find('\n', quote);
  // The row below the quote starts after the newline and a four-character gutter, hence the 5.
  // That leaves the caret's character index within the quoted line.
  const std::size_t caret = far.find('^', quote_end) - (quote_end + 5);
  const std::string line = far.substr(quote, quote_end - quote);
  EXPECT_EQ(line.rfind(ellipsis, 0), 0u) << far;
  // One ellipsis, 150 characters before the question mark, the mark itself and the closing bracket
  // make 153. The line ends there, so no second ellipsis follows.
  EXPECT_EQ(utf8::char_count(line), 153u) << far;
  // The ellipsis is one character but three bytes, so the caret's index must be turned into a byte
  // offset before it can pick out a character.
  EXPECT_EQ(line.substr(utf8::byte_offset_of_char(line, caret), 1), "?") << far;
  // The library's own message is cut as well.
  const std::string key(1000, 'k');
  const std::string again = run("toml>json", "[" + key + "]\n[" + key + "]\n");
  EXPECT_LT(again.size(), 1000u);
  const std::string message = "\nError while parsing table header: cannot redefine existing table '";
  // The message's leading newline is not part of the 300 characters kept, hence 301. What the
  // fixed wording leaves of them is filled by the start of the key.
  EXPECT_TRUE(again.ends_with(message + key.substr(0, 301 - message.size()) + ellipsis)) << again;
}

// Regression: inf and nan became null.
TEST(ConvertData, InfAndNanHaveNoJsonNumber) {
  // The error gives the path to the value, with list indexes from zero: [1] is the second item.
  // YAML and TOML both have these numbers, so between them the values pass, each in the target's
  // spelling.
  struct Case {
    const char* op;
    const char* text;
    const char* out;
  } cases[] = {
      {"yaml>json", "a: .inf", "ERR JSON has no number inf (at key `a`)"},
      {"yaml>json", "a:\n  b: [1, -.Inf]", "ERR JSON has no number -inf (at key `a.b[1]`)"},
      {"yaml>json", ".nan", "ERR JSON has no number nan (at the top level)"},
      {"toml>json", "[t]\nx = nan", "ERR JSON has no number nan (at key `t.x`)"},
      {"toml>json", "x = -inf", "ERR JSON has no number -inf (at key `x`)"},
      {"yaml>toml", "a: .nan", "a = nan\n"},
      {"toml>yaml", "a = -inf", "a: -.inf\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.op, c.text), c.out) << c.op << " " << c.text;
}

TEST(ConvertData, TomlToJsonAndYamlInDocumentOrder) {
  const std::string toml =
      "zeta = 1\nalpha = \"x\"\nwhen = 1979-05-27T07:32:00Z\nday = 1979-05-27\n\n[server]\nport = 80\n"
      "hosts = [\"a\", \"b\"]\n\n[[item]]\nname = \"n1\"\n\n[[item]]\nname = \"n2\"\n";
  // TOML dates have no JSON type, so each becomes an object with one reserved key that holds the
  // date as text. Keys keep document order, not sorted order: "zeta" stays before "alpha".
  EXPECT_EQ(run("toml>json", toml),
            "{\n  \"zeta\": 1,\n  \"alpha\": \"x\",\n  \"when\": {\n    \"$__toml_private_datetime\": "
            "\"1979-05-27T07:32:00Z\"\n  },\n  \"day\": {\n    \"$__toml_private_datetime\": \"1979-05-27\"\n  },\n"
            "  \"server\": {\n    \"port\": 80,\n    \"hosts\": [\n      \"a\",\n      \"b\"\n    ]\n  },\n"
            "  \"item\": [\n    {\n      \"name\": \"n1\"\n    },\n    {\n      \"name\": \"n2\"\n    }\n  ]\n}\n");
  // The string "true" needs its quotes to stay a string in YAML, and 2.0 keeps its fraction to
  // stay a float.
  EXPECT_EQ(run("toml>yaml", "b = 1\na = \"true\"\n[t]\nx = [1, { k = 2.0 }]\n"),
            "b: 1\na: \"true\"\nt:\n  x:\n  - 1\n  - k: 2.0\n");
}

TEST(ConvertData, WritingToml) {
  // "a c" moves ahead of [t] because a key written after a table header would belong to that
  // table. A list made up of tables becomes [[arr]] sections, but "d" also holds a number, so its
  // table is written inline.
  EXPECT_EQ(run("json>toml", "{\"b\":1,\"t\":{\"x\":\"q\\\"\",\"in\":{\"d\":[1,{\"a\":2}]}},\"a c\":true,"
                             "\"arr\":[{\"n\":1},{\"n\":2,\"s\":{\"z\":0}}],\"e\":{}}"),
            "b = 1\n\"a c\" = true\n\n[t]\nx = \"q\\\"\"\n\n[t.in]\nd = [1, { a = 2 }]\n\n[[arr]]\nn = 1\n\n"
            "[[arr]]\nn = 2\n\n[arr.s]\nz = 0\n\n[e]\n");
  EXPECT_EQ(run("json>toml", "{}"), "\n");
  EXPECT_EQ(run("json>toml", "[1]"), "ERR a TOML document must be a table at the top level");
  EXPECT_EQ(run("json>toml", "{\"a\":{\"b\":null}}"), "ERR TOML has no null value (at key `a.b`)");
  // The value is the largest unsigned 64-bit integer, beyond the signed 64-bit range of TOML
  // integers.
  EXPECT_EQ(run("yaml>toml", "a: 18446744073709551615\n"),
            "ERR integer 18446744073709551615 is out of range for TOML (at key `a`)");
  // A date travels through JSON and back as a date.
  const std::string json = run("toml>json", "d = 1979-05-27T00:32:00.999999-07:00\n");
  EXPECT_EQ(run("json>toml", json), "d = 1979-05-27T00:32:00.999999-07:00\n");
  // The reserved key alone does not make a date: text that is no date leaves an ordinary table,
  // with the key quoted for its dollar sign.
  EXPECT_EQ(run("json>toml", "{\"d\":{\"$__toml_private_datetime\":\"not a date\"}}"),
            "[d]\n\"$__toml_private_datetime\" = \"not a date\"\n");
}

TEST(ConvertData, TomlYamlTomlRoundTrip) {
  // Already in the writer's own layout, with plain keys first and a blank line before the header,
  // as the round trip is compared byte for byte.
  const std::string toml = "title = \"x\"\nn = 1.5\nlist = [1, 2]\n\n[owner]\nname = \"y\"\nflag = false\n";
  EXPECT_EQ(run("yaml>toml", run("toml>yaml", toml)), toml);
}
