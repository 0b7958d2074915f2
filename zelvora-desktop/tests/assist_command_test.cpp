/*
 * Runs the assist and assist_cancel commands through the dispatcher against a local fake chat
 * server and checks the messages sent to a recording channel as well as the final reply. The
 * server streams its answer in chunks, some held behind a gate that the channel's callback opens,
 * which fixes the order of deltas, cancels and later chunks without relying on timing. Provider
 * failures travel as channel events while the reply stays a plain null; an unknown kind is refused
 * in the reply itself. The last test drives the same command through a separate executable and
 * compares its printed output.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <future>
#include <sstream>
#include <thread>
#include <atomic>
#include <chrono>

#include "../../zel-assist/tests/fake_chat_server.h"
#include "test_paths.h"
#include "zelvora/dispatch.h"
#include "zelvora/wire.h"

namespace zelvora {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using zel::testing::data_event;
using zel::testing::FakeChatServer;
using zel::testing::Gate;
using zel::testing::sse_head;
using zel::testing::status_response;
namespace json = zel::json;

// Keeps every message in arrival order behind a mutex. Set on_send before the command starts,
// because it is read without the lock.
class RecordingChannel : public Channel {
 public:
  std::function<void(const std::string&)> on_send;
  bool send(const std::string& message) override {
    {
      // The lock ends before the callback runs, so a callback may read messages() or wait on
      // another command without deadlocking on this mutex. The message is already recorded by
      // then.
      std::lock_guard lk(mu_);
      messages_.push_back(message);
    }
    if (on_send) on_send(message);
    return false;  // a failed send must not stop the request
  }
  std::vector<std::string> messages() {
    std::lock_guard lk(mu_);
    return messages_;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> messages_;
};

// Starts one command; "@channel" as a payload value stands for `channel`.
std::future<CommandResult> start(const std::string& name, json::Object payload, std::shared_ptr<Channel> channel = nullptr) {
  Call c;
  c.name = name;
  c.payload = json::Value(std::move(payload));
  // Any payload value other than the exact string "@channel" is refused with an error text, so a
  // test can't get a channel by accident.
  c.channels = [channel](const json::Value& v, std::string& error) -> std::shared_ptr<Channel> {
    if (v.is_string() && v.as_string() == "@channel") return channel;
    error = "not a channel";
    return nullptr;
  };
  // A promise can't be copied, so the reply callback shares ownership of it, which also keeps it
  // alive after this function returns. The command must reply just once: a second set_value would
  // throw.
  auto promise = std::make_shared<std::promise<CommandResult>>();
  auto future = promise->get_future();
  c.reply = [promise](CommandResult r) { promise->set_value(std::move(r)); };
  // True is expected even for requests that end in an error, such as an unknown kind; the outcome
  // itself comes through the reply.
  EXPECT_TRUE(dispatch_command(std::move(c)));
  return future;
}

// Blocks until the reply arrives. Tests also call it from inside on_send, so a cancel has to be
// answered while the assist request is still busy delivering a message.
CommandResult call(const std::string& name, json::Object payload, std::shared_ptr<Channel> channel = nullptr) {
  return start(name, std::move(payload), std::move(channel)).get();
}

// The config leaves out api_key and temperature, so their defaults apply. Only the id, kind and
// server address vary between tests.
json::Object assist_args(std::uint64_t id, const std::string& kind, const std::string& base_url) {
  json::Object config;
  config.set("base_url", base_url);
  config.set("model", "m");
  json::Object o;
  o.set("id", id);
  o.set("kind", kind);
  o.set("language", "Python");
  o.set("code", "x = 1\n");
  o.set("context", "");
  o.set("instruction", "");
  o.set("config", std::move(config));
  o.set("onEvent", "@channel");
  return o;
}

json::Object id_args(std::uint64_t id) {
  json::Object o;
  o.set("id", id);
  return o;
}

TEST(AssistCommand, StreamsDeltasThenDone) {
  Gate more;
  // The second chunk waits for the gate, which opens once the first delta has been sent. Without
  // it "Hel" and "lo" could arrive together and be merged into one delta.
  FakeChatServer server({{sse_head() + data_event("Hel")}, {data_event("lo"), &more, 1}});
  auto channel = std::make_shared<RecordingChannel>();
  channel->on_send = [&](const std::string&) { more.open(); };
  const auto r = call("assist", assist_args(1, "rewrite", server.base_url()), channel);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value(), "null");
  // All three messages arrive although send() returned false for each of them.
  EXPECT_THAT(channel->messages(), ElementsAre(R"({"type":"delta","text":"Hel"})", R"({"type":"delta","text":"lo"})",
                                               R"({"type":"done","text":"Hello"})"));
}

TEST(AssistCommand, ALongAnswerEndsWithItsLengthAfterItsDeltas) {
  // Over 64 KiB, with characters of one, two, three and four bytes: 1 + 1 + 1 + 2 UTF-16 units.
  const std::string piece = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  // Each piece is 10 bytes of UTF-8 and 5 UTF-16 units, so the answer is 700,000 bytes and 350,000
  // units long.
  constexpr int kPieces = 70000;
  std::string body, whole;
  for (int i = 0; i < kPieces; ++i) body += data_event(piece), whole += piece;
  FakeChatServer server(sse_head() + body);
  auto channel = std::make_shared<RecordingChannel>();
  // A page that takes its first message late: the rest of the answer piles up meanwhile, and
  // still reaches it in messages of at most 256 KiB, none cutting a character.
  std::atomic<bool> first{true};
  channel->on_send = [&](const std::string&) {
    // exchange returns true for the first call alone, so one message is delayed and later ones
    // pass at once.
    if (first.exchange(false)) std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  };
  ASSERT_TRUE(call("assist", assist_args(9, "explain", server.base_url()), channel));
  const auto messages = channel->messages();
  // At most 262,144 bytes per delta means 700,000 bytes need at least three deltas plus the
  // closing event. The check stops the test before back() could be applied to an empty list.
  ASSERT_GE(messages.size(), 3u);
  // For an answer this long the closing event carries a length in UTF-16 units, here 350000, in
  // place of the text.
  EXPECT_EQ(messages.back(), R"({"type":"done","length":)" + std::to_string(5 * kPieces) + "}");
  std::string joined;
  std::size_t longest = 0;
  // Leaves out the last message, the closing event. Adding to i avoids subtracting from an
  // unsigned size.
  for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
    const auto v = json::parse_text(messages[i]);
    ASSERT_TRUE(v.ok()) << messages[i].substr(0, 80);
    const std::string& text = v.value().get("text")->as_string();
    // This size is in UTF-8 bytes, the unit of the 256 KiB limit, not the UTF-16 units of the
    // closing event.
    longest = std::max(longest, text.size());
    joined += text;
  }
  EXPECT_EQ(joined, whole);
  // How much piles up in the pause depends on the machine's speed; DeltaBatcher's own test holds
  // the page until the whole pile is there.
  EXPECT_LE(longest, 256u * 1024);
}

TEST(AssistCommand, AFastStreamReachesThePageInFewDeltasThatAddUpToTheAnswer) {
  std::string body, whole;
  // The pieces "w0 " to "w2999 " add up to 16,890 bytes, short enough for the closing event to
  // repeat the whole text.
  for (int i = 0; i < 3000; ++i) {
    const std::string piece = "w" + std::to_string(i) + " ";
    body += data_event(piece);
    whole += piece;
  }
  FakeChatServer server(sse_head() + body);
  auto channel = std::make_shared<RecordingChannel>();
  ASSERT_TRUE(call("assist", assist_args(9, "explain", server.base_url()), channel));
  const auto messages = channel->messages();
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), wire::assist_done_json(whole));
  std::string joined;
  for (std::size_t i = 0; i + 1 < messages.size(); ++i) {
    const auto v = json::parse_text(messages[i]);
    ASSERT_TRUE(v.ok());
    joined += v.value().get("text")->as_string();
  }
  EXPECT_EQ(joined, whole);
  // 3000 server events may produce at most 100 messages, closing event included, so one message
  // per event would fail here.
  EXPECT_LE(messages.size(), 100u);
}

TEST(AssistCommand, ProviderFailuresBecomeOneErrorEvent) {
  struct Case {
    std::string response;
    std::vector<std::string> events;
  };
  // The status error trims the body, so " bad key\n" is shown as "bad key". In the second case the
  // byte 0xff is not valid UTF-8: the delta already sent stands, and an error follows it instead
  // of a done event.
  const Case cases[] = {
      {status_response(401, "Unauthorized", " bad key\n"),
       {R"({"type":"error","message":"model backend returned HTTP 401: bad key"})"}},
      {sse_head() + data_event("a") + "data: \"\xff\"\n",
       {R"({"type":"delta","text":"a"})",
        R"({"type":"error","message":"cannot read the model response: stream did not contain valid UTF-8"})"}},
      // Regression: an answer without text ended as done with "", a proposal to delete the code.
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}",
       {R"({"type":"error","message":"the model backend sent no answer text"})"}},
  };
  for (const auto& c : cases) {
    FakeChatServer server(c.response);
    auto channel = std::make_shared<RecordingChannel>();
    const auto r = call("assist", assist_args(2, "fix", server.base_url()), channel);
    // The command still succeeds with null; the channel is where the failure is told.
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r.value(), "null");
    EXPECT_EQ(channel->messages(), c.events);
  }
}

TEST(AssistCommand, UnknownKindsStartNothing) {
  // Kinds match exactly: a capital letter, a trailing space or an empty string is enough to be
  // refused.
  for (const std::string kind : {"Explain", "FIX", "fix ", ""}) {
    FakeChatServer server(sse_head() + data_event("x"));
    auto channel = std::make_shared<RecordingChannel>();
    const auto r = call("assist", assist_args(3, kind, server.base_url()), channel);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "unknown assist action: " + kind);
    EXPECT_THAT(channel->messages(), IsEmpty());
    // The kind is checked before the backend is contacted, so a refused request costs no network
    // call.
    EXPECT_THAT(server.requests(), IsEmpty());
  }
}

TEST(AssistCommand, CancelStopsTheRequestWithoutAClosingEvent) {
  Gate cancelled;
  FakeChatServer server({{sse_head() + data_event("Hel")}, {data_event("lo"), &cancelled, 1}});
  auto channel = std::make_shared<RecordingChannel>();
  // The cancel is sent and answered while the first delta is being delivered, and only then is the
  // gate opened. "lo" therefore can't reach the client before the cancel has taken effect.
  channel->on_send = [&](const std::string&) {
    EXPECT_EQ(call("assist_cancel", id_args(4)).value(), "null");
    cancelled.open();
  };
  const auto r = call("assist", assist_args(4, "explain", server.base_url()), channel);
  ASSERT_TRUE(r) << r.error();
  EXPECT_EQ(r.value(), "null");
  // Neither a done nor an error event follows a cancel, so the caller learns of the end from the
  // reply alone.
  EXPECT_THAT(channel->messages(), ElementsAre(R"({"type":"delta","text":"Hel"})"));
}

TEST(AssistCommand, CancelReachesOnlyItsOwnRunningRequest) {
  // Unknown and finished ids are no error.
  EXPECT_EQ(call("assist_cancel", id_args(999)).value(), "null");
  {
    // Runs id 5 to its end, so that the next cancel names a finished request. The same id is used
    // again below, which shows that a late cancel is not kept for its next user.
    FakeChatServer server(sse_head() + data_event("x"));
    ASSERT_TRUE(call("assist", assist_args(5, "edit", server.base_url()), std::make_shared<RecordingChannel>()));
  }
  EXPECT_EQ(call("assist_cancel", id_args(5)).value(), "null");

  // A cancel of another id, and one for a request that has ended, leave a new request alone.
  Gate sent;
  FakeChatServer server({{sse_head() + data_event("Hel")}, {data_event("lo"), &sent, 1}});
  auto channel = std::make_shared<RecordingChannel>();
  channel->on_send = [&](const std::string& m) {
    // The closing event has no "delta" in it and returns here, so the cancel of id 6 goes out only
    // while the answer is streaming.
    if (m.find("delta") == std::string::npos) return;
    EXPECT_TRUE(call("assist_cancel", id_args(6)));
    sent.open();
  };
  ASSERT_TRUE(call("assist", assist_args(5, "edit", server.base_url()), channel));
  EXPECT_THAT(channel->messages().back(), R"({"type":"done","text":"Hello"})");
}

TEST(AssistCommand, ASecondRequestUnderTheSameIdTakesOverItsCancel) {
  // Declared before the servers that hold pointers to them, so the gates are destroyed after those
  // servers.
  Gate a_more, b_more, a_started, b_started;
  FakeChatServer server_a({{sse_head() + data_event("a1")}, {data_event("a2"), &a_more, 1}});
  FakeChatServer server_b({{sse_head() + data_event("b1")}, {data_event("b2"), &b_more, 1}});
  auto channel_a = std::make_shared<RecordingChannel>();
  auto channel_b = std::make_shared<RecordingChannel>();
  channel_a->on_send = [&](const std::string&) { a_started.open(); };
  channel_b->on_send = [&](const std::string&) { b_started.open(); };

  auto a = start("assist", assist_args(8, "explain", server_a.base_url()), channel_a);
  // A has delivered a delta before B starts, so A's registration under id 8 is certain to be the
  // earlier one. Both use start() because they must run at the same time.
  ASSERT_TRUE(a_started.wait(1));
  auto b = start("assist", assist_args(8, "explain", server_b.base_url()), channel_b);
  ASSERT_TRUE(b_started.wait(1));

  // Only the later registration is reached.
  ASSERT_TRUE(call("assist_cancel", id_args(8)));
  // Opened after the cancel was answered, so "b2" would show up in the messages if the cancel had
  // missed B.
  b_more.open();
  ASSERT_TRUE(b.get());
  EXPECT_THAT(channel_b->messages(), ElementsAre(R"({"type":"delta","text":"b1"})"));

  // B's end removed the id, so a further cancel reaches A neither.
  ASSERT_TRUE(call("assist_cancel", id_args(8)));
  // A was held at its gate through both cancels and still finishes with its full text, so losing
  // its id doesn't end a running request.
  a_more.open();
  ASSERT_TRUE(a.get());
  EXPECT_THAT(channel_a->messages(), ElementsAre(R"({"type":"delta","text":"a1"})", R"({"type":"delta","text":"a2"})",
                                                 R"({"type":"done","text":"a1a2"})"));
}

TEST(AssistCommand, CancelRejectsABadId) {
  json::Object o;
  // The id is unsigned, so -1 is refused as a bad value, and the error names both the argument and
  // the command.
  o.set("id", -1);
  const auto r = call("assist_cancel", std::move(o));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error(), "invalid args `id` for command `assist_cancel`: invalid value: integer `-1`, expected u64");
}

// The headless driver shows the channel's messages as EVT lines ahead of the reply.
TEST(AssistCommand, HeadlessDriverPrintsEventsThenTheReply) {
  FakeChatServer server(sse_head() + data_event("Hello") + "data: [DONE]\n\n");
  json::Object args = assist_args(7, "explain", server.base_url());
  // The driver knows its channel by this marker, unlike the "@channel" that start() resolves.
  args.set("onEvent", "__channel__");
  const std::string dir = ::testing::TempDir();
  const std::string in = dir + "assist_in.txt", out = dir + "assist_out.txt";
  // One call per line: command name, a tab, then the JSON. The line break inside the code argument
  // is escaped by JSON, so it can't split the line. The temporary stream closes at the end of this
  // statement, which flushes the file before the driver reads it.
  std::ofstream(in) << "assist\t" << json::write_compact(json::Value(std::move(args))) << "\n";
  // Single quotes let the paths contain spaces, but a path with a single quote in it would break
  // the command.
  const std::string cmd = "'" + zel::test::binary_dir() + "/zelvora-desktop/zel-dispatch' < '" + in + "' > '" + out + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::stringstream got;
  got << std::ifstream(out).rdbuf();
  EXPECT_EQ(got.str(),
            "EVT {\"type\":\"delta\",\"text\":\"Hello\"}\n"
            "EVT {\"type\":\"done\",\"text\":\"Hello\"}\n"
            "OK null\n");
}

}  // namespace
}  // namespace zelvora
