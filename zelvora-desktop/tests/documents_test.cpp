/*
 * Calls the document commands directly, without the dispatcher, and checks the highlight plans
 * they return. Plain text is compared as exact JSON; the built-in sample is parsed and its spans
 * looked up by their text.
 */
#include <gtest/gtest.h>

#include <string>

#include "reply_fields.h"
#include "zel/json.h"
#include "zelvora/commands.h"

namespace zelvora {
namespace {

using testing::at;
using testing::parse;
using testing::str;

TEST(Rehighlight, PlainTextRows) {
  CommandResult r = cmd_rehighlight("n.txt", "a\n\n");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value(),
            "{\"total_lines\":2,\"rows\":[{\"line\":0,\"spans\":[{\"text\":\"a\",\"role\":\"plain\"}]},"
            "{\"line\":1,\"spans\":[{\"text\":\"\",\"role\":\"plain\"}]}]}");
}

TEST(CoreInfo, SampleIsColouredWhereAReaderExpects) {
  CommandResult first = cmd_core_info();
  ASSERT_TRUE(first.ok());
  EXPECT_EQ(cmd_core_info().value(), first.value());
  zel::json::Value v = parse(first);
  EXPECT_EQ(str(v, "version"), "0.1.0");
  EXPECT_EQ(str(v, "language"), "TypeScript React");
  EXPECT_EQ(str(v, "eol"), "LF");
  const zel::json::Value& plan = at(v, "plan");
  const zel::json::Array& rows = at(plan, "rows").as_array();
  // Stops the test here on a mismatch, since the lookups below index rows up to 3.
  ASSERT_EQ(rows.size(), 5u);
  // Gives the role of the first span whose whole text matches, so a token split or merged
  // differently shows up as "(absent)".
  auto role_of = [&](std::size_t row, const std::string& text) {
    for (const auto& piece : at(rows[row], "spans").as_array()) {
      if (str(piece, "text") == text) return str(piece, "role");
    }
    return std::string("(absent)");
  };
  EXPECT_EQ(role_of(0, "import"), "keyword");
  EXPECT_EQ(role_of(0, "\"react\""), "string");
  EXPECT_EQ(role_of(2, "function"), "keyword");
  EXPECT_EQ(role_of(2, "total"), "function");
  EXPECT_EQ(role_of(2, "File"), "type");
  EXPECT_EQ(role_of(3, "return"), "keyword");
  EXPECT_EQ(role_of(3, "reduce"), "function");
  EXPECT_EQ(role_of(3, "0"), "number");
}

}  // namespace
}  // namespace zelvora
