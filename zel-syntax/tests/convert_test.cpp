/*
 * Runs conversions by name through convert_text and compares each answer with an exact expected
 * string. The helper run flattens the result, giving the converted text or "ERR " plus the error
 * message, so that expect_all can hold successes and failures in the same table of operation,
 * input and output. Error wording is pinned as tightly as converted text, so rewording a message
 * in the converter fails a row here. split_words and capitalise_word are also called directly, and
 * the tests share no state.
 */
#include <gtest/gtest.h>

#include <set>

#include "zel/syntax/convert.h"

using namespace zel::syntax;

namespace {

struct Case {
  const char* op;
  // Filled from a literal, so the text stops at the first NUL byte; a row with an embedded NUL
  // would need an explicit length.
  std::string in;
  std::string out;  // "ERR " + message for a failure
};

// A conversion that succeeded with text beginning "ERR " would look the same as a failure, so no
// row should produce one.
std::string run(std::string_view op, std::string_view text) {
  auto r = convert_text(op, text);
  return r ? *r : "ERR " + r.error();
}

void expect_all(std::initializer_list<Case> cases) {
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch. Rows share this one
  // source line, so the streamed operation and input are what identify the failing one.
  for (const auto& c : cases) EXPECT_EQ(run(c.op, c.in), c.out) << c.op << " of '" << c.in << "'";
}

}  // namespace

// Names are matched without trimming or case folding. For " case.upper" the message has two spaces
// after the colon: one of its own and one from the operation.
TEST(Convert, UnknownOperationsKeepTheOpAsReceived) {
  expect_all({
      {"Case.Upper", "x", "ERR unknown conversion: Case.Upper"},
      {" case.upper", "x", "ERR unknown conversion:  case.upper"},
      {"nope", "x", "ERR unknown conversion: nope"},
      {"json>json", "{}", "ERR unknown conversion: json>json"},
      {"json>xml", "{}", "ERR unknown conversion: json>xml"},
      {"", "", "ERR unknown conversion: "},
  });
}

// The fuzzer calls every listed name and the page's panel is held to the list: each must be taken.
TEST(Convert, EveryListedNameIsTaken) {
  const std::vector<std::string> names = conversion_names();
  // Adding or removing a conversion means changing this number too.
  EXPECT_EQ(names.size(), 27u);
  // A set drops repeats, so equal sizes prove that no name is listed twice, which the count alone
  // would miss.
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
  // rfind with position 0 can match only at the start, so npos means the answer does not begin
  // with that prefix. Other errors are accepted: jwt.decode refuses empty text, yet its name is
  // taken.
  for (const std::string& op : names) EXPECT_EQ(run(op, "").rfind("ERR unknown conversion", 0), std::string::npos) << op;
}

// Decoding trims white space around the text but refuses it inside, where the space or newline is
// reported by its code and offset. Padding must be exact: "YWI=" is the encoding of "ab", while
// "YWI" is an error. The decoded bytes must then be UTF-8, so "/w==" passes the base64 step and
// fails afterwards.
TEST(Convert, Base64) {
  expect_all({
      {"base64.encode", "", ""},
      {"base64.encode", "h\xC3\xA9llo w\xC3\xB6rld", "aMOpbGxvIHfDtnJsZA=="},
      {"base64.encode", "ab", "YWI="},
      {"base64.encode", "abc", "YWJj"},
      {"base64.decode", " \n aMOpbGxvIHfDtnJsZA==\r\n", "h\xC3\xA9llo w\xC3\xB6rld"},
      {"base64.decode", "", ""},
      {"base64.decode", " \t\n", ""},
      {"base64.decode", "YWI", "ERR invalid base64: Invalid padding"},
      {"base64.decode", "YWJj=", "ERR invalid base64: Invalid padding"},
      {"base64.decode", "YQ=", "ERR invalid base64: Invalid padding"},
      {"base64.decode", "YW Jj", "ERR invalid base64: Invalid symbol 32, offset 2."},
      {"base64.decode", "YW\nJj", "ERR invalid base64: Invalid symbol 10, offset 2."},
      {"base64.decode", "YW-j", "ERR invalid base64: Invalid symbol 45, offset 2."},
      {"base64.decode", "YW=j", "ERR invalid base64: Invalid symbol 61, offset 2."},
      {"base64.decode", "YWJjZ", "ERR invalid base64: Invalid input length: 5"},
      {"base64.decode", "/w==", "ERR invalid utf-8 sequence of 1 bytes from index 0"},
  });
  const std::string last = run("base64.decode", "YWJ=");
  EXPECT_EQ(last.rfind("ERR invalid base64: Invalid last symbol 0x4A ('J'), offset 2", 0), 0u) << last;
}

// url.encode escapes even "-", "_", "." and "~", working byte by byte. url.decode leaves "+" and
// malformed escapes as they are, then requires UTF-8: E2 82 at the end is incomplete, but followed
// by "A" it is invalid.
TEST(Convert, PercentAndHex) {
  // hex.decode drops white space anywhere, including U+3000, before it pairs the digits. The two
  // bytes of "\xC3\xA9" therefore pass the even-length check and fail as digits. A pair may carry
  // a plus sign, so "+9" gives 9, a tab.
  expect_all({
      {"url.encode", "a b/c", "a%20b%2Fc"},
      {"url.encode", "-_.~\xC3\xA9Z9", "%2D%5F%2E%7E%C3%A9Z9"},
      {"url.decode", "a+b%2", "a+b%2"},
      {"url.decode", "%C3%A9%c3%a9", "\xC3\xA9\xC3\xA9"},
      {"url.decode", "%zz%", "%zz%"},
      {"url.decode", "%FF", "ERR invalid utf-8 sequence of 1 bytes from index 0"},
      {"url.decode", "ok%E2%82", "ERR incomplete utf-8 byte sequence from index 2"},
      {"url.decode", "%E2%82A", "ERR invalid utf-8 sequence of 2 bytes from index 0"},
      {"url.decode", "%ED%A0%80", "ERR invalid utf-8 sequence of 1 bytes from index 0"},
      {"hex.encode", "Hi", "4869"},
      {"hex.encode", "\xC3\xA9", "c3a9"},
      {"hex.decode", "48 69\n", "Hi"},
      {"hex.decode", "", ""},
      {"hex.decode", "4 8\xE3\x80\x80" "69", "Hi"},
      {"hex.decode", "486", "ERR odd number of hex digits"},
      {"hex.decode", "4g", "ERR invalid hex: invalid digit found in string"},
      {"hex.decode", "-1", "ERR invalid hex: invalid digit found in string"},
      {"hex.decode", "++", "ERR invalid hex: invalid digit found in string"},
      {"hex.decode", "\xC3\xA9", "ERR invalid hex: invalid digit found in string"},
      {"hex.decode", "+9", "\t"},
      {"hex.decode", "4A4a", "JJ"},
      {"hex.decode", "c3", "ERR incomplete utf-8 byte sequence from index 0"},
  });
}

TEST(Convert, Jwt) {
  const std::string header = "eyJhbGciOiJIUzI1NiJ9", payload = "eyJiIjoxLCJhIjpbdHJ1ZV19";
  // "b" stays ahead of "a": keys keep the order of the token and are not sorted.
  const std::string decoded =
      "// header\n{\n  \"alg\": \"HS256\"\n}\n\n// payload\n{\n  \"b\": 1,\n  \"a\": [\n    true\n  ]\n}\n";
  // Two parts are enough, and whatever follows the second is ignored. A lone "." does split into
  // two parts, both empty, so its error comes from the JSON parser and not from the check on the
  // token's shape.
  expect_all({
      {"jwt.decode", " " + header + "." + payload + ".sig\n", decoded},
      {"jwt.decode", header + "." + payload, decoded},
      {"jwt.decode", header + "." + payload + ".x.y.z", decoded},
      {"jwt.decode", "abc", "ERR not a JWT (expected header.payload.signature)"},
      {"jwt.decode", "", "ERR not a JWT (expected header.payload.signature)"},
      {"jwt.decode", ".", "ERR EOF while parsing a value at line 1 column 0"},
      {"jwt.decode", "eyJhIjoxfQ=." + payload, "ERR invalid base64url: Invalid padding"},
      {"jwt.decode", "eyJh+joxfQ." + payload, "ERR invalid base64url: Invalid symbol 43, offset 4."},
      {"jwt.decode", header + ".bm90IGpzb24", "ERR expected ident at line 1 column 2"},
  });
}

// A capital starts a new word only after a lower-case letter or a digit, so "HTTPServer2Go" splits
// once, before "Go". "-", "_" and white space separate words; "." does not. case.upper and
// case.lower keep spacing and punctuation, and may change the length: one sharp s becomes "SS". A
// sigma that ends a word lowers to its final form, a lone one does not.
TEST(Convert, CaseStyles) {
  expect_all({
      {"case.snake", "HTTPServer2Go", "httpserver2_go"},
      {"case.snake", "getXMLValue", "get_xmlvalue"},
      {"case.snake", "foo.bar-baz_qux", "foo.bar_baz_qux"},
      {"case.camel", "hello world-foo", "helloWorldFoo"},
      {"case.camel", "", ""},
      {"case.camel", " -_ ", ""},
      {"case.camel", "base64Value", "base64Value"},
      {"case.title", "the_quick  brown\nfox", "The Quick Brown Fox"},
      {"case.title", "\xC3\x9F" "er \xC7\x86" "x", "SSer \xC7\x84x"},  // full upper-case mapping of the first character
      {"case.kebab", "XMLDocumentReader", "xmldocument-reader"},
      {"case.kebab", "\xC3\x89t\xC3\xA9\xC3\x89t\xC3\xA9", "\xC3\xA9t\xC3\xA9-\xC3\xA9t\xC3\xA9"},
      {"case.upper", "stra\xC3\x9F" "e, x!\n", "STRASSE, X!\n"},
      {"case.lower", "\xCE\x9F\xCE\x94\xCE\x9F\xCE\xA3 \xCE\xA3", "\xCE\xBF\xCE\xB4\xCE\xBF\xCF\x82 \xCF\x83"},
      {"case.lower", "\xC4\xB0", "i\xCC\x87"},
  });
}

TEST(Convert, SplitWords) {
  using W = std::vector<std::string>;
  // The parentheses keep the macro from taking the commas inside the braces as argument
  // separators.
  EXPECT_EQ(split_words("helloWorld"), (W{"hello", "World"}));
  EXPECT_EQ(split_words("XMLParser"), (W{"XMLParser"}));
  EXPECT_EQ(split_words("getXMLValue"), (W{"get", "XMLValue"}));
  EXPECT_EQ(split_words("a\u00A0b\u3000c"), (W{"a", "b", "c"}));
  EXPECT_EQ(split_words("x/y.Z"), (W{"x/y.Z"}));
  // An empty word has no first character to raise, and must come back empty.
  EXPECT_EQ(capitalise_word(""), "");
}

// The output ends in a newline even when the input did not, so empty text becomes one empty line.
// Sorting compares character codes, which puts "B" before "a". A carriage return stays with its
// line. Dedupe keeps the first of equal lines wherever the others stand, blank lines included.
TEST(Convert, Lines) {
  expect_all({
      {"lines.sort", "b\na\n", "a\nb\n"},
      {"lines.sort", "b\na", "a\nb\n"},
      {"lines.sort", "B\na\nA", "A\nB\na\n"},
      {"lines.sort", "ab\na\n", "a\nab\n"},
      {"lines.sort", "", "\n"},
      {"lines.sort", "\n\n", "\n\n"},
      {"lines.sort", "b\r\na\r\n", "a\r\nb\r\n"},
      {"lines.sortdesc", "a\nc\nb", "c\nb\na\n"},
      {"lines.dedupe", "a\n\nb\n\na", "a\n\nb\n"},
      {"lines.reverse", "x\ny\nz\n", "z\ny\nx\n"},
      {"lines.reverse", "x\n\n", "\nx\n"},
  });
}

// Digests cover the UTF-8 bytes and are written in lower-case hex; empty text has a digest and is
// not an error.
TEST(Convert, Hashes) {
  expect_all({
      {"hash.md5", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"hash.md5", "h\xC3\xA9llo", "be50e8478cf24ff3595bc7307fb91b50"},
      {"hash.sha1", "h\xC3\xA9llo", "35b5ea45c5e41f78b46a937cc74d41dfea920890"},
      {"hash.sha256", "h\xC3\xA9llo", "3c48591d8d098a4538f5e013dfcf406e948eac4d3277b10bf614e295d6068179"},
  });
}
