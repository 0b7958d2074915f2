/*
 * Pins down the JSON reader and writer by exact text: error messages with their positions,
 * numbers, escapes, layout and key order. Most tests are tables of input and expected output run
 * through parse_error or roundtrip, which turn a result or a failure into one string to compare.
 * The last test works on json::Object directly.
 */
#include <gtest/gtest.h>

#include "zel/json.h"

namespace json = zel::json;

namespace {

// A successful parse yields "ok", so one comparison serves for both outcomes.
std::string parse_error(std::string_view text) {
  auto r = json::parse(text);
  if (auto* e = std::get_if<json::ParseError>(&r)) return e->text();
  return "ok";
}

std::string roundtrip(std::string_view text) {
  auto r = json::parse_text(text);
  return r ? json::write_compact(*r) : r.error();
}

}  // namespace

TEST(JsonRead, ErrorTextsAndPositions) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 \"b\"}", "expected `,` or `}` at line 1 column 8"},
      {"{1:2}", "key must be a string at line 1 column 2"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"x", "expected value at line 1 column 1"},
      {"\"ab", "EOF while parsing a string at line 1 column 3"},
      {"\"\\q\"", "invalid escape at line 1 column 3"},
      {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 7"},
      {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1e400", "number out of range at line 1 column 5"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"// c\n{}", "expected value at line 1 column 1"},
      {"[\n  1,\n]", "trailing comma at line 3 column 1"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_error(c.text), c.error) << c.text;
}

// Keep: a lone half reads as its three-byte form (joined later); pairs and everything else as
// the strict reader reads them, which Refuse still is.
TEST(JsonRead, LoneSurrogatesKeptOnlyWhenAsked) {
  // The three-byte forms of U+D83D and U+DE00, the two halves of U+1F600. In the wrong order,
  // trail before lead, they must stay two separate halves.
  const std::string lead = "\xED\xA0\xBD", trail = "\xED\xB8\x80";
  struct Case {
    const char* text;
    std::string kept;  // the string read with Keep, or the error text
  } cases[] = {
      {R"("x\ud83d")", "x" + lead},
      {R"("\ude00y")", trail + "y"},
      {R"("x\ud83dy")", "x" + lead + "y"},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\ud83d\u0041")", lead + "A"},
      {R"("\ude00\ud83d")", trail + lead},
      {R"({"\ud83d":1})", lead},
      {"\"\xC3\x28\"", "invalid unicode code point at line 1 column 3"},
      {R"("\ud83d\uzzzz")", "invalid escape at line 1 column 13"},
  };
  for (const auto& c : cases) {
    auto r = json::parse(c.text, json::LoneSurrogates::Keep);
    std::string got;
    // Three outcomes share one string: the error text, the first key when the value is an object,
    // which shows that keys keep halves too, or the string itself.
    if (auto* e = std::get_if<json::ParseError>(&r)) got = e->text();
    else if (auto& v = std::get<json::Value>(r); v.is_object()) got = v.as_object().begin()->first;
    else got = v.as_string();
    EXPECT_EQ(got, c.kept) << c.text;
  }
  // Without Keep the same lone half is refused at its last hex digit, column 8, while a full pair
  // still passes.
  EXPECT_EQ(parse_error(R"("x\ud83dy")"), "unexpected end of hex escape at line 1 column 8");
  EXPECT_EQ(parse_error(R"("\ud83d\ude00")"), "ok");
}

// 127 open brackets are accepted, and the 128th is refused at its own column.
TEST(JsonRead, NestingLimit) {
  const std::string ok = std::string(127, '[') + std::string(127, ']');
  EXPECT_EQ(parse_error(ok), "ok");
  const std::string deep = std::string(128, '[') + std::string(128, ']');
  EXPECT_EQ(parse_error(deep), "recursion limit exceeded at line 1 column 128");
}

TEST(JsonRead, NumbersAndOrder) {
  // The largest unsigned 64-bit integer, 18446744073709551615, survives digit for digit, and one
  // more turns into a floating-point number. "-0" also becomes one, as an integer has no negative
  // zero. A repeated key keeps its first place and takes the last value.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1e2", "100.0"},
      {"1.50", "1.5"},
      {"1.0", "1.0"},
      {"-0", "-0.0"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "1.8446744073709552e19"},
      {"-9223372036854775808", "-9223372036854775808"},
      {"0.000001", "1e-6"},
      {"0.0001", "0.0001"},
      {"1e16", "1e16"},
      {"123456789012345680000", "1.2345678901234568e20"},
      {"{\"b\":1,\"a\":2}", "{\"b\":1,\"a\":2}"},
      {"{\"a\":1,\"b\":2,\"a\":3}", "{\"a\":3,\"b\":2}"},
      {"\"\\ud83d\\ude00\"", "\"\xF0\x9F\x98\x80\""},
  };
  for (const auto& c : cases) EXPECT_EQ(roundtrip(c.in), c.out) << c.in;
}

// DEL and '/' go out unescaped. In the last case FF gives one replacement and the cut sequence E2
// 82 gives one for both bytes. The literal is split after \xFF because the 'b' would otherwise be
// read as a further hex digit.
TEST(JsonWrite, EscapesAsTheWireRequires) {
  EXPECT_EQ(json::quote("\t\"\\"), "\"\\t\\\"\\\\\"");
  EXPECT_EQ(json::quote("\x1b"), "\"\\u001b\"");
  EXPECT_EQ(json::quote("\b\f\n\r\x7f/"), "\"\\b\\f\\n\\r\x7f/\"");
  EXPECT_EQ(json::quote("caf\xC3\xA9"), "\"caf\xC3\xA9\"");
  // Invalid UTF-8 is replaced, never passed through.
  EXPECT_EQ(json::quote("a\xFF" "b\xE2\x82"), "\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\"");
}

// Empty objects and arrays stay on one line, without a break between their brackets.
TEST(JsonWrite, Pretty) {
  auto v = json::parse_text(R"({"a":[1,{"b":null}],"c":{},"d":[]})");
  ASSERT_TRUE(v);
  EXPECT_EQ(json::write_pretty(*v, 2),
            "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": {},\n  \"d\": []\n}");
}

// Numbers, strings and booleans show their value in the message, while null and arrays give just
// their kind. 1000.0 keeps its ".0", which tells it from an integer.
TEST(JsonDecodeText, UnexpectedNames) {
  EXPECT_EQ(json::invalid_type(json::Value(nullptr), "a string"), "invalid type: null, expected a string");
  EXPECT_EQ(json::invalid_type(json::Value(1000.0), "u64"), "invalid type: floating point `1000.0`, expected u64");
  EXPECT_EQ(json::invalid_type(json::Value("7"), "u64"), "invalid type: string \"7\", expected u64");
  EXPECT_EQ(json::invalid_type(json::Value(true), "u64"), "invalid type: boolean `true`, expected u64");
  EXPECT_EQ(json::invalid_type(json::Value(json::Array{}), "u64"), "invalid type: sequence, expected u64");
}

TEST(JsonObject, LargeObjectsKeepFirstPlaceLastValueAcrossTheKeyIndex) {
  json::Object o;
  for (int k = 0; k < 100; ++k) o.set("k" + std::to_string(k), k);
  // Setting a key that exists must replace its value where it stands, so the size stays 100 and
  // k70 is still at position 70.
  o.set("k5", "five");
  o.set("k70", "seventy");
  EXPECT_EQ(o.size(), 100u);
  EXPECT_EQ(*o.find("k5"), json::Value("five"));
  EXPECT_EQ(*std::as_const(o).find("k70"), json::Value("seventy"));
  EXPECT_EQ(std::next(o.begin(), 70)->first, "k70");
  // Renaming a key through mutable access must not leave a stale index behind.
  for (auto& m : o)
    if (m.first == "k99") m.first = "renamed";
  EXPECT_EQ(std::as_const(o).find("k99"), nullptr);
  EXPECT_NE(std::as_const(o).find("renamed"), nullptr);
  // If the new name were not found, this would add a 101st entry.
  o.set("renamed", 1);
  EXPECT_EQ(o.size(), 100u);
  // Removing the first entry moves the others forward, so finding k1 shows that lookups follow the
  // shift. Once removed, k0 has lost its place and comes back at the end.
  EXPECT_TRUE(o.erase("k0"));
  EXPECT_EQ(*o.find("k1"), json::Value(1));
  EXPECT_EQ(o.find("k0"), nullptr);
  o.set("k0", 0);
  EXPECT_EQ(std::prev(o.end())->first, "k0");
}
