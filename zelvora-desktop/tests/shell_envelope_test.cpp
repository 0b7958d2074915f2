// The request envelope the page posts and the scripts that answer it.
#include <gtest/gtest.h>

#include "zelvora/shell/envelope.h"

namespace zelvora::shell {
namespace {

// Pins the text that crosses between page and shell in both directions. Inbound, a JSON request is
// decoded into an id, a command and its arguments, after lone surrogates in it are repaired.
// Outbound, a result, a held reply's addresses or a callback's payload is written as a script for
// the page to run. Channel arguments and messages have a format of their own, which travels inside
// those two.
TEST(ShellEnvelope, DecodesRequests) {
  auto r = decode_request(R"({"id":7,"cmd":"read_file","args":{"path":"/a b.txt"}})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->id, 7u);
  EXPECT_EQ(r->cmd, "read_file");
  EXPECT_EQ(r->args.get("path")->as_string(), "/a b.txt");
  auto no_args = decode_request(R"({"id":1,"cmd":"core_info"})");
  ASSERT_TRUE(no_args);
  // A request without arguments still gets an object, so a handler can look up keys without a
  // check for null.
  EXPECT_TRUE(no_args->args.is_object());
}

TEST(ShellEnvelope, RejectsMalformedRequestsWithAReason) {
  struct Case {
    const char* text;
    const char* error_part;
  };
  const Case cases[] = {
      {"", "malformed shell message"},
      {"{\"id\":1,", "malformed shell message"},
      {R"({"cmd":"x"})", "\"id\" must be a whole number"},
      {R"({"id":-1,"cmd":"x"})", "\"id\" must be a whole number"},
      {R"({"id":1.5,"cmd":"x"})", "\"id\" must be a whole number"},
      {R"({"id":1})", "\"cmd\" must be a command name"},
      {R"({"id":1,"cmd":3})", "\"cmd\" must be a command name"},
  };
  for (const auto& c : cases) {
    auto r = decode_request(c.text);
    ASSERT_FALSE(r) << c.text;
    // Only a part of the text is compared, since a parse failure may add its own details behind
    // it.
    EXPECT_NE(r.error().find(c.error_part), std::string::npos) << c.text << " -> " << r.error();
  }
}

// A buffer holding half of a surrogate pair must not make the whole call unreadable (a save would fail).
TEST(ShellEnvelope, LoneSurrogatesBecomeReplacementCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // In the fourth row the first high half is followed by another high half, so it is replaced,
  // while the second pairs with the low half after it. An escaped backslash before "ud800" is
  // plain text and must stay, and object keys are repaired like values.
  const Case cases[] = {
      {R"("a\ud800b")", R"("a\uFFFDb")"},
      {R"("\udc00")", R"("\uFFFD")"},
      {R"("\ud83d\ude00")", R"("\ud83d\ude00")"},
      {R"("\ud83d\ud83d\ude00")", R"("\uFFFD\ud83d\ude00")"},
      {R"("\ude00\ud83d")", R"("\uFFFD\uFFFD")"},
      {R"("\\ud800")", R"("\\ud800")"},
      {R"("\"\ud800")", R"("\"\uFFFD")"},
      {R"({"k\ud800":1})", R"({"k\uFFFD":1})"},
  };
  for (const auto& c : cases) EXPECT_EQ(repair_lone_surrogates(c.in), c.out) << c.in;
  auto r = decode_request(R"({"id":2,"cmd":"write_file","args":{"text":"x\ud800y"}})");
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r->args.get("text")->as_string(), "x\xEF\xBF\xBDy");
}

TEST(ShellEnvelope, SettleScriptsCarryReplyAndPlainErrorText) {
  // A reply is JSON text passed as a string, so its quotes are escaped once more. The flag before
  // it tells success from failure.
  EXPECT_EQ(settle_script(3, CommandResult(std::string("{\"a\":1}"))),
            R"(window.__ZELVORA_SHELL__.__settle(3,true,"{\"a\":1}");)");
  EXPECT_EQ(settle_script(4, CommandResult(zel::fail("Command x not found"))),
            R"(window.__ZELVORA_SHELL__.__settle(4,false,"Command x not found");)");
  // Line separators and quotes inside the text stay inside the string literal.
  const std::string s = settle_script(5, CommandResult(zel::fail("a\"b\n\xE2\x80\xA8")));
  // A raw line break would end the string literal, and the script would fail to parse and never
  // settle the call.
  EXPECT_EQ(s.find('\n'), std::string::npos);
  EXPECT_EQ(settle_from_script(6, false, {"/__reply/2"}), R"(window.__ZELVORA_SHELL__.__settleFrom(6,false,["/__reply/2"]);)");
  EXPECT_EQ(settle_from_script(7, true, {"/__reply/3", "/__reply/4"}),
            R"(window.__ZELVORA_SHELL__.__settleFrom(7,true,["/__reply/3","/__reply/4"]);)");
  EXPECT_EQ(callback_script(9, "{\"index\":0}"), R"(window.__ZELVORA_SHELL__.__callback(9,"{\"index\":0}");)");
}

TEST(ShellEnvelope, ChannelArguments) {
  EXPECT_EQ(channel_callback(zel::json::Value("__CHANNEL__:12")), 12u);
  // The prefix must match in full and in case, and the rest must be a number to its last
  // character, so "1x" is refused.
  for (const char* bad : {"__CHANNEL__:", "__CHANNEL__:x", "__CHANNEL__:1x", "CHANNEL:1", "__channel__"}) {
    EXPECT_FALSE(channel_callback(zel::json::Value(bad))) << bad;
  }
  EXPECT_FALSE(channel_callback(zel::json::Value(12)));
  // The message is JSON already and is put in as it is, not quoted again.
  EXPECT_EQ(channel_message(0, "\"hi\""), R"({"index":0,"message":"hi"})");
  EXPECT_EQ(channel_end(3), R"({"index":3,"end":true})");
}

}  // namespace
}  // namespace zelvora::shell
