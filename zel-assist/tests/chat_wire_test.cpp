/*
 * Checks what goes over the wire without a network: answer lines read, the URL and request body
 * written, and the error texts shown. Each test walks a table of inputs and expected results, and
 * since EXPECT_EQ does not stop a test, one bad row still lets the later ones run. Two tests look
 * at the same line parser from different sides: sse_delta shows the text after surrogates are
 * joined, read_sse_line the end marks and failure reasons that sse_delta drops.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "zel/assist/client.h"

namespace zel {
namespace {

// An empty string and nullopt are different results here: "content":"" is a piece with no text,
// while null, a number, a missing delta or choices that are not an array give no piece at all.
// Only the first choice counts, so "a" and "b" side by side give "a". The prefix must be
// lower-case "data:" at the very start of the line, but blanks around the value are trimmed. Text
// after the JSON value spoils the whole line, even though its content could be seen.
TEST(ChatWire, AnswerLinePieces) {
  struct Case {
    std::string line;
    std::optional<std::string> piece;
  };
  const Case cases[] = {
      {R"(data: {"choices":[{"delta":{"content":"Hel"}}]})", "Hel"},
      {R"(data:{"choices":[{"delta":{"content":"lo"}}]})", "lo"},
      {"data: \t{\"choices\":[{\"delta\":{\"content\":\"\\u00e9\\n\"}}]}  ", "\xC3\xA9\n"},
      {R"(data: {"choices":[{"delta":{"content":""}}]})", ""},
      {R"(data: {"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})", "a"},
      {R"(data: {"choices":[{"delta":{"content":null}}]})", std::nullopt},
      {R"(data: {"choices":[{"delta":{"content":5}}]})", std::nullopt},
      {R"(data: {"choices":[{"delta":{}}]})", std::nullopt},
      {R"(data: {"choices":[{"delta":"x"}]})", std::nullopt},
      {R"(data: {"choices":[{"message":{"content":"x"}}]})", std::nullopt},
      {R"(data: {"choices":[]})", std::nullopt},
      {R"(data: {"choices":{"0":{"delta":{"content":"x"}}}})", std::nullopt},
      {R"(data: ["x"])", std::nullopt},
      {R"(data: {"choices":[{"delta":{"content":"x"}}]})"
       "\x20garbage",
       std::nullopt},
      {R"(data: {"choices":[{"delta":{"content":"x")", std::nullopt},
      // A surrogate escape without its other half in the line is U+FFFD, a whole pair its character.
      {R"(data: {"choices":[{"delta":{"content":"x\ud83dy"}}]})", "x\uFFFDy"},
      {R"(data: {"choices":[{"delta":{"content":"\ude00y"}}]})", "\uFFFDy"},
      {R"(data: {"choices":[{"delta":{"content":"\ud83d\ude00"}}]})", "\U0001F600"},
      {"data: [DONE]", std::nullopt},
      {"data:[DONE]", std::nullopt},
      {"data:", std::nullopt},
      {"data:   ", std::nullopt},
      {"data", std::nullopt},
      {"", std::nullopt},
      {R"(DATA: {"choices":[{"delta":{"content":"x"}}]})", std::nullopt},
      {R"( data: {"choices":[{"delta":{"content":"x"}}]})", std::nullopt},
      {": keep-alive", std::nullopt},
      {"event: message", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(sse_delta(c.line), c.piece) << c.line;
}

// A line can carry text and an end mark together: content "a" with "length" is both Ended and cut,
// while "stop" and "eos_token" end the answer with no cut. A null finish_reason gives Expected,
// and one in the second choice is ignored.
TEST(ChatWire, AnswerLineEndMarks) {
  struct Case {
    std::string line;
    SseEnd end;
    std::optional<std::string> cut;
    std::optional<std::string> unreadable;
  };
  // Columns in the error texts count from the trimmed value after "data:", not from the start of
  // the line: "data: [DON" leaves "[DON", whose second character is the first bad one, hence
  // column 2.
  const Case cases[] = {
      {"data: [DONE]", SseEnd::Ended, {}, {}},
      {R"(data: {"choices":[{"delta":{},"finish_reason":"stop"}]})", SseEnd::Ended, {}, {}},
      {R"(data: {"choices":[{"delta":{},"finish_reason":"eos_token"}]})", SseEnd::Ended, {}, {}},
      {R"(data: {"choices":[{"delta":{"content":"a"},"finish_reason":"length"}]})", SseEnd::Ended, "length", {}},
      {R"(data: {"choices":[{"delta":{},"finish_reason":"content_filter"}]})", SseEnd::Ended, "content_filter", {}},
      {R"(data: {"choices":[{"delta":{},"finish_reason":"max_tokens"}]})", SseEnd::Ended, "max_tokens", {}},
      {R"(data: {"choices":[{"delta":{"content":"a"},"finish_reason":null}]})", SseEnd::Expected, {}, {}},
      {R"(data: {"choices":[{"delta":{"content":"a"}}]})", SseEnd::None, {}, {}},
      {R"(data: {"choices":[{"delta":{"content":"a"}},{"finish_reason":"stop"}]})", SseEnd::None, {}, {}},
      {R"(data: {"choices":[{"delta":{"content":"Half an ans)", SseEnd::None, {},
       "an answer line is not JSON: EOF while parsing a string at line 1 column 44"},
      {"data: {", SseEnd::None, {}, "an answer line is not JSON: EOF while parsing an object at line 1 column 1"},
      {"data: [DON", SseEnd::None, {}, "an answer line is not JSON: expected value at line 1 column 2"},
      {R"(data: {"choices":[{"delta":{"content":[{"type":"text","text":"a"}]}}]})", SseEnd::None, {},
       "an answer line holds content that is not text"},
      {R"(data: {"choices":[{"delta":{"content":5}}]})", SseEnd::None, {}, "an answer line holds content that is not text"},
      {"data:", SseEnd::None, {}, {}},
      {": keep-alive", SseEnd::None, {}, {}},
      {"event: message", SseEnd::None, {}, {}},
  };
  // Checking unreadable beside end tells a line with nothing to say from one that failed: "data:"
  // and "data: {" both give None, but only the second has a reason.
  for (const auto& c : cases) {
    const SseLine r = read_sse_line(c.line);
    EXPECT_EQ(r.end, c.end) << c.line;
    EXPECT_EQ(r.cut, c.cut) << c.line;
    EXPECT_EQ(r.unreadable, c.unreadable) << c.line;
  }
}

// The path is added to the base as plain text, with no URL parsing, so in the row with a query it
// lands after "?x=1". Only slashes at the end are dropped, however many, and a base of nothing
// else leaves the bare path; the scheme is not checked at this step.
TEST(ChatWire, Url) {
  const std::pair<std::string, std::string> cases[] = {
      {"http://h/api", "http://h/api/chat/completions"},
      {"http://h/api///", "http://h/api/chat/completions"},
      {"http://h/v1/?x=1/", "http://h/v1/?x=1/chat/completions"},
      {"", "/chat/completions"},
      {"///", "/chat/completions"},
      {"http://h/\xC3\xA9", "http://h/\xC3\xA9/chat/completions"},
  };
  for (const auto& [base, url] : cases) EXPECT_EQ(chat_completions_url(base), url) << base;
}

// The extra digits are the float's own rounding error made visible by widening: 0.7f lies just
// below 0.7, while 1.0f and 0.0f are exact. Infinity and NaN have no JSON number form.
TEST(ChatWire, TemperatureIsTheWidenedFloat) {
  struct Case {
    float temperature;
    std::string written;
  };
  const Case cases[] = {
      {0.2f, "0.20000000298023224"},
      {1.0f, "1.0"},
      {0.0f, "0.0"},
      {0.7f, "0.699999988079071"},
      {std::numeric_limits<float>::infinity(), "null"},
      {std::numeric_limits<float>::quiet_NaN(), "null"},
  };
  for (const auto& c : cases) {
    const std::string body = chat_request_body(ChatRequest{"m", {}, c.temperature});
    // Comparing the whole body also pins the key order, the lack of spaces and the empty list
    // written as [] instead of being left out.
    EXPECT_EQ(body, R"({"model":"m","messages":[],"temperature":)" + c.written + R"(,"stream":true})");
  }
}

TEST(ChatWire, ErrorTexts) {
  using K = AssistError::Kind;
  // The 503 body is a no-break space, a line separator and a plain space in UTF-8; trimming
  // removes all three, so no colon follows the code, just as with the empty 500 body.
  const std::pair<AssistError, std::string> cases[] = {
      {{K::Connect, "Could not resolve host: x", 0, {}}, "cannot reach the model backend: Could not resolve host: x"},
      {{K::Status, {}, 401, "  invalid key \n"}, "model backend returned HTTP 401: invalid key"},
      {{K::Status, {}, 500, ""}, "model backend returned HTTP 500"},
      {{K::Status, {}, 503, "\xC2\xA0\xE2\x80\xA8 "}, "model backend returned HTTP 503"},
      {{K::Read, "stream did not contain valid UTF-8", 0, {}},
       "cannot read the model response: stream did not contain valid UTF-8"},
      {{K::Cancelled, {}, 0, {}}, "cancelled"},
      {{K::Cut, "length", 0, {}}, "the answer was cut off by the provider (length)"},
  };
  for (const auto& [e, text] : cases) EXPECT_EQ(e.display(), text);
}

}  // namespace
}  // namespace zel
