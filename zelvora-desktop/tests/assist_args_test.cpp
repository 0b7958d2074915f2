/*
 * Feeds JSON texts to the assist configuration decoder and checks the decoded fields or the exact
 * error text. One helper parses and decodes, and table-driven tests run it over objects and
 * positional arrays. The last test checks that an API key read before a failure stays out of the
 * message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "args.h"

namespace zelvora {
namespace {

// The text must be well-formed JSON, because a failed expectation here doesn't stop the function
// before value() is taken.
zel::Result<zel::AssistConfig> decode(std::string_view text) {
  auto v = zel::json::parse_text(text);
  EXPECT_TRUE(v) << text;
  return args::decode_assist_config(v.value());
}

TEST(AssistArgs, DecodedValuesAndDefaults) {
  struct Case {
    const char* json;
    zel::AssistConfig expected;
  };
  // Objects take their members in any order and skip unknown ones, "Model" included, since names
  // are case-sensitive. Arrays are positional: base_url, model, api_key, temperature. A missing
  // tail gets the defaults, so ["u","m"] gives an empty key and 0.2.
  const Case cases[] = {
      {R"({"base_url":"http://h","model":"m"})", {"http://h", "m", "", 0.2f}},
      {R"({"model":"m","temperature":1,"base_url":"u","api_key":"k"})", {"u", "m", "k", 1.0f}},
      {R"({"base_url":"u","model":"m","temperature":0.5,"name":{"x":[]},"preset":null,"Model":5})", {"u", "m", "", 0.5f}},
      {R"({"base_url":"u","model":"m","temperature":-3})", {"u", "m", "", -3.0f}},
      {R"(["u","m"])", {"u", "m", "", 0.2f}},
      {R"(["u","m","k"])", {"u", "m", "k", 0.2f}},
      {R"(["u","m","k",0.7])", {"u", "m", "k", 0.7f}},
  };
  for (const auto& c : cases) {
    const auto got = decode(c.json);
    ASSERT_TRUE(got) << c.json << ": " << got.error();
    EXPECT_EQ(got->base_url, c.expected.base_url) << c.json;
    EXPECT_EQ(got->model, c.expected.model) << c.json;
    EXPECT_EQ(got->api_key, c.expected.api_key) << c.json;
    // Compared without tolerance: 0.7 in the text must become the very float that 0.7f denotes.
    EXPECT_EQ(got->temperature, c.expected.temperature) << c.json;
  }
}

TEST(AssistArgs, TemperatureBeyondFloatRangeIsInfinite) {
  // 1e39 fits a double but exceeds the largest float, about 3.4e38, so the value is accepted and
  // becomes infinity instead of an error.
  const auto big = decode(R"({"base_url":"u","model":"m","temperature":1e39})");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->temperature, std::numeric_limits<float>::infinity());
  const auto neg = decode(R"({"base_url":"u","model":"m","temperature":-1e39})");
  ASSERT_TRUE(neg);
  EXPECT_EQ(neg->temperature, -std::numeric_limits<float>::infinity());
}

TEST(AssistArgs, FailureTexts) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Scalars are quoted in the message, while sequences and maps give only their kind. With both
  // required fields absent, base_url is the one named. ["u",1] fails on the type of its second
  // element although the array is also too short.
  const Case cases[] = {
      // The first bad member in document order names the failure, before any missing field.
      {R"({"model":5})", "invalid type: integer `5`, expected a string"},
      {R"({"temperature":null,"model":"m"})", "invalid type: null, expected f32"},
      {R"({"base_url":"u","model":"m","temperature":true})", "invalid type: boolean `true`, expected f32"},
      {R"({"base_url":["u"],"model":"m"})", "invalid type: sequence, expected a string"},
      {R"({"base_url":"u","model":"m","api_key":{}})", "invalid type: map, expected a string"},
      {R"({"api_key":"k","temperature":0.1})", "missing field `base_url`"},
      {R"([])", "invalid length 0, expected struct AssistConfig with 4 elements"},
      {R"(["u",1])", "invalid type: integer `1`, expected a string"},
      {R"(["u","m",null])", "invalid type: null, expected a string"},
      {R"(["u","m","k","0.5"])", "invalid type: string \"0.5\", expected f32"},
      {R"(null)", "invalid type: null, expected struct AssistConfig"},
      {R"(1.5)", "invalid type: floating point `1.5`, expected struct AssistConfig"},
  };
  for (const auto& c : cases) {
    const auto got = decode(c.json);
    ASSERT_FALSE(got) << c.json;
    EXPECT_EQ(got.error(), c.error) << c.json;
  }
}

// The key is never part of a decoding failure, whatever goes wrong after it.
TEST(AssistArgs, FailuresDoNotShowTheKey) {
  // The key is well-formed in each text, and the failure comes from something else: a missing
  // base_url, or a string as temperature in the object and the array form.
  for (const char* json : {R"({"api_key":"sk-secret-1","model":"m"})", R"({"api_key":"sk-secret-1","base_url":"u","model":"m","temperature":"x"})",
                           R"(["u","m","sk-secret-1","x"])"}) {
    const auto got = decode(json);
    ASSERT_FALSE(got) << json;
    EXPECT_EQ(got.error().find("sk-secret-1"), std::string::npos) << got.error();
  }
}

}  // namespace
}  // namespace zelvora
