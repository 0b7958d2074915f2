/*
 * Runs the streaming chat client against a scripted server on the loopback address and checks what
 * was sent, which pieces reached the callback and how the request ended. A typical test builds
 * response bytes with sse_head() and data_event(), starts a FakeChatServer on them, calls run()
 * and inspects the Streamed it returns. Tests that need a short silence limit call
 * stream_chat_completion() with an Endpoint of 300 ms instead. Where timing matters, a Gate holds
 * back a server step until the test opens it. Each gate is declared before its server, because the
 * server's destructor joins the thread that may still wait on it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "fake_chat_server.h"
#include "zel/assist/client.h"

namespace zel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::StartsWith;
using testing::data_event;
using testing::FakeChatServer;
using testing::Gate;
using testing::Step;
using testing::sse_head;
using testing::status_response;

// Keeps the delivered pieces beside the final outcome, so a failed request can still be checked
// for the text that reached the callback before the failure.
struct Streamed {
  AssistOutcome outcome;
  std::vector<std::string> pieces;

  // Null when the outcome holds the error, so tests assert on the pointer before they dereference
  // it. It points into this object and must not outlive it.
  const std::string* answer() const { return std::get_if<std::string>(&outcome); }
  const AssistError* error() const { return std::get_if<AssistError>(&outcome); }
};

// Sends a fixed Explain request for tests that don't care about the prompt. `also` runs inside the
// callback, after the piece is stored, so a test can open a gate or set the cancel flag while the
// request is still going on.
Streamed run(const AssistConfig& config, std::atomic<bool>* cancel = nullptr,
        std::function<void(const std::string&)> also = nullptr) {
  Streamed r;
  r.outcome = request_assist(
      config, AssistKind::Explain, "Go", "x := 1", "", "",
      [&](std::string_view piece) {
        // Copies the bytes, since a string_view does not own what it points to and the pieces are
        // read after the request has returned.
        r.pieces.emplace_back(piece);
        if (also) also(r.pieces.back());
      },
      cancel);
  return r;
}

// Leaves the API key empty, which means no Authorization header. `suffix` is appended to the
// server's URL as it is.
AssistConfig config_for(const FakeChatServer& s, std::string suffix = "") {
  return AssistConfig{s.base_url() + suffix, "m1", "", 0.2f};
}

TEST(ChatClient, SendsTheExactRequest) {
  FakeChatServer server(sse_head() + data_event("x"));
  // The trailing slashes must collapse: "/api///" has to give the path /api/chat/completions, not
  // one with empty segments.
  AssistConfig cfg = config_for(server, "/api///");
  cfg.model = "gpt-x";
  // 0.5 has an exact binary form, so it prints as 0.5 in the body; 0.2f widened to double would be
  // 0.200000003 or so.
  cfg.temperature = 0.5f;
  // The code ends in a line break, yet the expected body has a single \n between "int x" and the
  // closing fence. Passing no callback and no cancel flag is allowed.
  const AssistOutcome out = request_assist(cfg, AssistKind::Fix, "C", "int x\n", "", "", nullptr, nullptr);
  EXPECT_TRUE(std::holds_alternative<std::string>(out));
  const auto reqs = server.requests();
  // Must be an ASSERT: the lines below index reqs[0], which does not exist if nothing was
  // recorded.
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].request_line, "POST /api/chat/completions HTTP/1.1");
  EXPECT_THAT(reqs[0].headers("Content-Type"), ElementsAre("Content-Type: application/json"));
  EXPECT_THAT(reqs[0].headers("Authorization"), IsEmpty());
  // Compared as text, not as parsed JSON, so member order, spacing and escapes count too. In these
  // raw strings \n is the two-character JSON escape.
  EXPECT_EQ(reqs[0].body,
            R"({"model":"gpt-x","messages":[{"role":"system","content":"You are a senior C engineer. Fix the bug(s) )"
            R"(in the code the user provides. Return ONLY the corrected code in a single fenced code block and )"
            R"(nothing else — no explanation, no prose. Preserve the surrounding style and indentation."},)"
            R"({"role":"user","content":"Code:\n```\nint x\n```"}],"temperature":0.5,"stream":true})");
}

TEST(ChatClient, SendsTheKeyAsItIsWhenGiven) {
  // A key of one blank is not treated as missing: it has to arrive as "Bearer " followed by that
  // blank. Only an empty key drops the header.
  for (const std::string key : {"sk-123", " "}) {
    FakeChatServer server(sse_head());
    AssistConfig cfg = config_for(server);
    cfg.api_key = key;
    run(cfg);
    const auto reqs = server.requests();
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_THAT(reqs[0].headers("Authorization"), ElementsAre("Authorization: Bearer " + key)) << key;
  }
}

TEST(ChatClient, StreamsPiecesAsTheirLinesArrive) {
  // The second piece is only sent once the first reached the callback.
  Gate delivered;
  // If the client held "Hel" back until the end of the stream, the gate would stay shut, its 10 s
  // wait would fail and the server would hang up, leaving "Hel" as the answer. The second event
  // has no space after "data:", which must be accepted as well.
  FakeChatServer server({{sse_head() + data_event("Hel")}, {data_event("lo", "data:"), &delivered, 1}});
  const Streamed r = run(config_for(server), nullptr, [&](const std::string&) { delivered.open(); });
  ASSERT_TRUE(r.answer());
  EXPECT_EQ(*r.answer(), "Hello");
  EXPECT_THAT(r.pieces, ElementsAre("Hel", "lo"));
}

TEST(ChatClient, ReadsOnlyWellFormedDataLines) {
  // Three lines count here: "a", the content "b\n", and nothing after [DONE]. The upper-case DATA
  // field is ignored because the field name is case-sensitive, and empty or null content adds no
  // text. Lines end in CR LF, so the CR must not end up in the JSON or in the end mark.
  const std::string body =
      ": keep-alive\r\n"
      "event: message\r\n"
      "id: 7\r\n"
      "\r\n"
      "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\r\n"
      "DATA: {\"choices\":[{\"delta\":{\"content\":\"upper\"}}]}\r\n"
      "data:{\"choices\":[{\"delta\":{\"content\":\"\"}}]}\r\n"
      "data: {\"choices\":[{\"delta\":{\"content\":null}}]}\r\n"
      "data: {\"choices\":[{\"delta\":{\"content\":\"b\\n\"}}]}\r\n"
      "data: [DONE]\r\n"
      "data: {\"choices\":[{\"delta\":{\"content\":\"after done\"}}]}";
  FakeChatServer server(sse_head() + body);
  const Streamed r = run(config_for(server));
  ASSERT_TRUE(r.answer());
  EXPECT_EQ(*r.answer(), "ab\n");
  // However the reads fell, the pieces add up to the answer and none is empty.
  std::string joined;
  for (const auto& p : r.pieces) {
    EXPECT_FALSE(p.empty());
    joined += p;
  }
  EXPECT_EQ(joined, *r.answer());
}

TEST(ChatClient, PiecesOfOneReadReachTheCallbackTogether) {
  std::string body;
  std::string whole;
  // Numbered pieces make a lost, doubled or reordered one show up in the comparison with `whole`.
  for (int i = 0; i < 2000; ++i) {
    const std::string piece = "p" + std::to_string(i) + " ";
    body += data_event(piece);
    whole += piece;
  }
  FakeChatServer server(sse_head() + body);
  const Streamed r = run(config_for(server));
  ASSERT_TRUE(r.answer());
  EXPECT_EQ(*r.answer(), whole);
  // About 70 KB: a handful of reads, one callback each.
  EXPECT_LE(r.pieces.size(), 100u);
}

// Regression: a provider that ignores `stream` (a whole JSON body), or a stream of empty pieces,
// ended as a successful empty answer, which the page offered to apply over the code.
TEST(ChatClient, AnAnswerWithoutTextIsAnError) {
  // The first case has no line that starts with "data:", so its text is never taken as an event;
  // its Content-Length of 52 matches the JSON, so the body itself is complete. The last case shows
  // that blanks, tabs and line breaks alone do not count as answer text.
  const std::string cases[] = {
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 52\r\n\r\n"
      R"({"choices":[{"message":{"content":"whole answer"}}]})",
      sse_head(),
      sse_head() + "data: [DONE]\n\n",
      sse_head() + data_event("") + data_event(" \n") + data_event("\t") + "data: [DONE]\n\n",
  };
  for (const auto& response : cases) {
    FakeChatServer server(response);
    const Streamed r = run(config_for(server));
    ASSERT_TRUE(r.error()) << response;
    EXPECT_EQ(r.error()->kind, AssistError::Kind::Empty);
    EXPECT_EQ(r.error()->display(), "the model backend sent no answer text");
  }
}

// Regression: a stream closed inside an event, with nothing framing the body, ended as a whole
// answer (the page then offered the part as the fix).
TEST(ChatClient, ACutAnswerIsAnError) {
  // Stops right before the content value, so a case can append a whole value or break off in the
  // middle of one.
  const std::string open_choice = R"(data: {"choices":[{"delta":{"content":)";
  // `finish` is inserted raw: pass null bare, but a reason with its own quotes, as in R"("stop")".
  const auto chunk = [&](const std::string& piece, const std::string& finish) {
    return open_choice + json::quote(piece) + R"(},"finish_reason":)" + finish + "}]}\n\n";
  };
  struct Case {
    std::string name;
    std::string body;
    bool cut;
  };
  // Whether a plain close is a cut depends on what came before. An event with "finish_reason":null
  // shows that the provider marks its end, so a close without a reason or [DONE] is a cut. If no
  // event had that member, closing after a whole event is a normal end. A last line that is
  // incomplete is a cut either way, while complete JSON without its line break still counts.
  const Case cases[] = {
      {"closed inside its second event", data_event("Half an ans") + open_choice + R"("wer.\n```)", true},
      {"closed inside the end mark", data_event("Half an ans") + "data: [DO", true},
      {"its end mark never came", chunk("Half an ans", "null"), true},
      {"ended by its finish reason", chunk("Half an ans", "null") + chunk("", R"("stop")"), false},
      {"ended by [DONE]", chunk("Half an ans", "null") + "data: [DONE]\n\n", false},
      {"a provider without end marks", data_event("Half an ans"), false},
      {"a whole last line without its line break", data_event("Half") + open_choice + R"(" an ans"}}]})", false},
  };
  for (const auto& c : cases) {
    FakeChatServer server(sse_head() + c.body);
    const Streamed r = run(config_for(server));
    if (c.cut) {
      ASSERT_TRUE(r.error()) << c.name;
      EXPECT_EQ(r.error()->display(), "cannot read the model response: the answer was cut off") << c.name;
    } else {
      ASSERT_TRUE(r.answer()) << c.name;
      EXPECT_EQ(*r.answer(), "Half an ans") << c.name;
    }
    // Holds for cut and whole answers alike: text from complete events has been delivered, and
    // nothing of the broken event, such as "wer.", may leak out.
    std::string delivered;
    for (const auto& p : r.pieces) delivered += p;
    EXPECT_EQ(delivered, "Half an ans") << c.name;
  }
}

// Regression: a last chunk whose finish_reason said the provider stopped short (its token limit,
// its filter) ended as a whole answer, which the fix dialog offered to apply.
TEST(ChatClient, AnAnswerTheProviderCutIsAnErrorNamingWhy) {
  const std::string open_choice = R"(data: {"choices":[{"delta":{"content":)";
  for (const std::string reason : {"length", "content_filter", "max_tokens"}) {
    // The last event carries both text and the reason, so " = 1" must be delivered before the
    // error is raised. The [DONE] after it must not turn the cut answer into a success.
    FakeChatServer server(sse_head() + data_event("```ts\nconst a") + open_choice + R"(" = 1"},"finish_reason":")" +
                          reason + "\"}]}\n\ndata: [DONE]\n\n");
    const Streamed r = run(config_for(server));
    ASSERT_TRUE(r.error()) << reason;
    EXPECT_EQ(r.error()->display(), "the answer was cut off by the provider (" + reason + ")");
    std::string delivered;
    for (const auto& p : r.pieces) delivered += p;
    EXPECT_EQ(delivered, "```ts\nconst a = 1") << reason;
  }
}

// Regression: an event holding half of a surrogate pair failed the JSON reader and its text was
// dropped without a word (an emoji split over two events lost both halves and the text around).
TEST(ChatClient, SurrogateHalvesAreJoinedOrReplacedNeverDropped) {
  const std::string R = "\uFFFD", emoji = "\U0001F600";
  const auto event = [](const std::string& escaped) {
    return R"(data: {"choices":[{"delta":{"content":")" + escaped + "\"}}]}\n\n";
  };
  struct Case {
    std::string name;
    std::vector<std::string> events;  // content as escaped JSON
    std::string answer;
  };
  const Case cases[] = {
      {"a pair split over two events", {"start ", "x\\ud83d", "\\ude00y", " end"}, "start x" + emoji + "y end"},
      {"a pair split with an event without text between", {"x\\ud83d", "", "\\ude00y"}, "x" + emoji + "y"},
      {"a lone leading half", {"start ", "x\\ud83dy", " end"}, "start x" + R + "y end"},
      {"a lone trailing half", {"x", "\\ude00y"}, "x" + R + "y"},
      {"a leading half the answer ends on", {"x", "y\\ud83d"}, "xy" + R},
      {"two leading halves", {"x\\ud83d", "\\ud83d\\ude00"}, "x" + R + emoji},
  };
  for (const auto& c : cases) {
    std::string body;
    for (const auto& e : c.events) body += event(e);
    FakeChatServer server(sse_head() + body + "data: [DONE]\n\n");
    const Streamed r = run(config_for(server));
    // The streamed message is evaluated only if the assertion fails; on success error() is null
    // and must not be dereferenced.
    ASSERT_TRUE(r.answer()) << c.name << ": " << r.error()->display();
    EXPECT_EQ(*r.answer(), c.answer) << c.name;
    // The callback has to see the same joined or replaced characters as the answer, including a
    // replacement that is only decided at the end of the stream.
    std::string delivered;
    for (const auto& p : r.pieces) delivered += p;
    EXPECT_EQ(delivered, c.answer) << c.name;
  }
}

// Regression: a data line that was not JSON, or whose content was not text, was skipped and the
// answer went on as if whole.
TEST(ChatClient, AnEventThatCannotBeReadEndsTheRequestWithWhy) {
  struct Case {
    std::string line;
    std::string display;
  };
  // Columns count from the start of the JSON, after "data: ". In the first case the object fills
  // columns 1 to 39 and a blank takes 40, so "trailing" begins at 41. In the second the opening
  // quote is column 33, the backslash 34 and the bad letter 35.
  const Case cases[] = {
      {R"(data: {"choices":[{"delta":{"content":"x"}}]} trailing)",
       "cannot read the model response: an answer line is not JSON: trailing characters at line 1 column 41"},
      {R"(data: {"choices":[{"delta":{"content":"\q"}}]})",
       "cannot read the model response: an answer line is not JSON: invalid escape at line 1 column 35"},
      {R"(data: {"choices":[{"delta":{"content":[{"type":"text","text":"lo"}]}}]})",
       "cannot read the model response: an answer line holds content that is not text"},
  };
  for (const auto& c : cases) {
    // Good events and an end mark follow the bad line, so a client that skipped it would finish
    // with "Hel!" and report success.
    FakeChatServer server(sse_head() + data_event("Hel") + c.line + "\n\n" + data_event("!") + "data: [DONE]\n\n");
    const Streamed r = run(config_for(server));
    ASSERT_TRUE(r.error()) << c.line;
    EXPECT_EQ(r.error()->kind, AssistError::Kind::Read);
    EXPECT_EQ(r.error()->display(), c.display);
    EXPECT_THAT(r.pieces, ElementsAre("Hel"));
  }
}

// Regression: an answer whose end came ([DONE], or a finish_reason) on a connection the provider
// kept open streamed on until the silence limit replaced it with an error.
TEST(ChatClient, TheAnswersEndEndsTheRequestWhileTheConnectionStaysOpen) {
  // In the third ending the text and the finish reason share one event, so "!" must be added to
  // the answer before the request stops.
  const std::string ends[] = {
      "data: [DONE]\n\n",
      R"(data: {"choices":[{"delta":{},"finish_reason":"stop"}]})" "\n\n",
      R"(data: {"choices":[{"delta":{"content":"!"},"finish_reason":"stop"}]})" "\n\n",
  };
  for (const auto& end : ends) {
    Gate later;
    // The gate stays shut until the request has returned, which keeps the connection open. A
    // client that waited for the close would run into the 300 ms limit set below.
    FakeChatServer server({{sse_head() + data_event("Hel") + data_event("lo") + end}, {data_event(" late"), &later, 1}});
    std::string delivered;
    const AssistOutcome out = stream_chat_completion(
        Endpoint{server.base_url(), "", std::chrono::milliseconds(300)}, ChatRequest{"m", {}, 0.2f},
        [&](std::string_view p) { delivered += p; }, nullptr);
    // Done before the assertions, which may leave the test early. Otherwise the server's
    // destructor would wait for the gate to reach its 10 s bound.
    later.open();
    const std::string* answer = std::get_if<std::string>(&out);
    ASSERT_TRUE(answer) << end << ": " << std::get<AssistError>(out).display();
    EXPECT_EQ(*answer, end.find('!') != std::string::npos ? "Hello!" : "Hello");
    EXPECT_EQ(delivered, *answer);
  }
}

TEST(ChatClient, ErrorStatusesCarryTheTrimmedBody) {
  struct Case {
    int code;
    std::string body;
    std::string display;
  };
  // The body is trimmed first, and if nothing is left the message has no colon. A byte that is not
  // UTF-8 becomes U+FFFD. For a redirect the body is quoted as plain text even when it looks like
  // an event. Long bodies are shortened to 300 characters and an ellipsis.
  const Case cases[] = {
      {401, "  invalid key \n", "model backend returned HTTP 401: invalid key"},
      {401, "", "model backend returned HTTP 401"},
      {500, " \n\t ", "model backend returned HTTP 500"},
      {429, "slow \xff down", "model backend returned HTTP 429: slow \xEF\xBF\xBD down"},
      // Regression: redirects counted as success, with an empty answer or the body as the answer.
      {301, data_event("x"), "model backend returned HTTP 301: data: {\"choices\":[{\"delta\":{\"content\":\"x\"}}]}"},
      {302, "", "model backend returned HTTP 302"},
      {307, "", "model backend returned HTTP 307"},
      // Regression: a 10 MB body came back whole inside the message.
      {500, std::string(1'000'000, 'x'), "model backend returned HTTP 500: " + std::string(300, 'x') + "\u2026"},
  };
  for (const auto& c : cases) {
    FakeChatServer server(status_response(c.code, "Nope", c.body));
    const Streamed r = run(config_for(server));
    ASSERT_TRUE(r.error()) << c.code;
    EXPECT_EQ(r.error()->kind, AssistError::Kind::Status);
    EXPECT_EQ(r.error()->display(), c.display);
    // Nothing may reach the callback on an error status, not even in the 301 case, whose body is a
    // well-formed event.
    EXPECT_THAT(r.pieces, IsEmpty());
  }
}

TEST(ChatClient, AnOversizedErrorBodyCountsAsEmpty) {
  // One byte more than 10 MiB. Such a body is dropped as a whole, unlike the 1,000,000-byte one
  // above, which is still quoted in part.
  FakeChatServer server(status_response(413, "Too Large", std::string(10 * 1024 * 1024 + 1, 'x')));
  const Streamed r = run(config_for(server));
  ASSERT_TRUE(r.error());
  EXPECT_EQ(r.error()->display(), "model backend returned HTTP 413");
}

TEST(ChatClient, HttpsSpeaksTlsAndDoesNotFallBack) {
  // This server speaks plain HTTP only. The first byte of a TLS hello is not a capital letter, so
  // handle() hangs up at once and the handshake fails without a long wait.
  FakeChatServer server(sse_head() + data_event("x"));
  const Streamed r = run(AssistConfig{"https://127.0.0.1:" + std::to_string(server.port()), "m", "", 0.2f});
  ASSERT_TRUE(r.error());
  EXPECT_EQ(r.error()->kind, AssistError::Kind::Connect);
  EXPECT_THAT(r.pieces, IsEmpty());
}

TEST(ChatClient, ACallbackExceptionReachesTheCaller) {
  FakeChatServer server(sse_head() + data_event("x") + data_event("y"));
  int calls = 0;
  // The exception has to leave request_assist() with its own type rather than come back as an
  // AssistError.
  EXPECT_THROW(request_assist(config_for(server), AssistKind::Explain, "", "", "", "",
                              [&](std::string_view) {
                                ++calls;
                                throw std::runtime_error("channel gone");
                              },
                              nullptr),
               std::runtime_error);
  // Both events may come in one read or in two; either way the callback is not called again after
  // it threw.
  EXPECT_EQ(calls, 1);
}

TEST(ChatClient, ARefusedConnectionIsAConnectFailure) {
  int port;
  {
    // Started and destroyed just to learn a port on which nothing listens any more, so the
    // connection is refused.
    FakeChatServer gone(sse_head());
    port = gone.port();
  }
  const Streamed r = run(AssistConfig{"http://127.0.0.1:" + std::to_string(port), "m", "", 0.2f});
  ASSERT_TRUE(r.error());
  EXPECT_EQ(r.error()->kind, AssistError::Kind::Connect);
  EXPECT_THAT(r.error()->display(), StartsWith("cannot reach the model backend: "));
  // The cause after the prefix is not pinned to a wording, but it must not be empty.
  EXPECT_GT(r.error()->display().size(), std::string("cannot reach the model backend: ").size());
}

TEST(ChatClient, ReadFailuresKeepWhatWasDelivered) {
  struct Case {
    std::string name;
    std::string response;
    std::string display;  // empty: any Read text
  };
  // 0xC3 opens a two-byte character and 0x28 cannot continue it, so that line is invalid and the
  // "lo" after it must not be delivered. The lone 0xFF has no line break, which shows that an
  // unfinished last line is checked too.
  const Case cases[] = {
      {"invalid UTF-8", sse_head() + data_event("Hel") + "data: \xC3\x28\n" + data_event("lo"),
       "cannot read the model response: stream did not contain valid UTF-8"},
      {"invalid UTF-8 in the last line", sse_head() + data_event("Hel") + "\xff", 
       "cannot read the model response: stream did not contain valid UTF-8"},
      // Chunked framing cut off before its last chunk.
      {"broken connection",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + [] {
         const std::string e = data_event("Hel");
         char size[16];
         // Chunk sizes are hexadecimal: the event is 49 bytes long, so this writes "31". The next
         // chunk then promises 0x40, that is 64 bytes, but only 7 follow before the connection
         // closes.
         std::snprintf(size, sizeof size, "%zx\r\n", e.size());
         return size + e + "\r\n" + "40\r\ndata: {";
       }(),
       ""},
  };
  for (const auto& c : cases) {
    FakeChatServer server(c.response);
    const Streamed r = run(config_for(server));
    ASSERT_TRUE(r.error()) << c.name;
    EXPECT_EQ(r.error()->kind, AssistError::Kind::Read) << c.name;
    if (!c.display.empty()) {
      EXPECT_EQ(r.error()->display(), c.display) << c.name;
    }
    EXPECT_THAT(r.error()->display(), StartsWith("cannot read the model response: ")) << c.name;
    EXPECT_THAT(r.pieces, ElementsAre("Hel")) << c.name;
  }
}

TEST(ChatClient, CancelEndsTheRequestAtTheNextLine) {
  std::atomic<bool> cancel{false};
  Gate cancelled;
  FakeChatServer server({{sse_head() + data_event("Hel")}, {data_event("lo") + data_event("!"), &cancelled, 1}});
  const Streamed r = run(config_for(server), &cancel, [&](const std::string&) {
    // Set before the gate opens. In the other order the server could send "lo" while the flag is
    // still false, and the client might deliver it.
    cancel = true;
    cancelled.open();
  });
  ASSERT_TRUE(r.error());
  EXPECT_EQ(r.error()->kind, AssistError::Kind::Cancelled);
  EXPECT_EQ(r.error()->display(), "cancelled");
  EXPECT_THAT(r.pieces, ElementsAre("Hel"));
}

TEST(ChatClient, CancelAfterTheLastLineStillReturnsTheWholeAnswer) {
  std::atomic<bool> cancel{false};
  // No blank line after the last event: nothing arrives after the cancel.
  FakeChatServer server(sse_head() + data_event("Hel") + "data: {\"choices\":[{\"delta\":{\"content\":\"lo\"}}]}\n");
  // Both lines may come in one read, and so in one piece.
  const Streamed r = run(config_for(server), &cancel, [&](const std::string& p) { cancel = p.ends_with("lo"); });
  ASSERT_TRUE(r.answer());
  EXPECT_EQ(*r.answer(), "Hello");
}

TEST(ChatClient, RedirectsAreNotFollowed) {
  // The target is relative and so leads back to this server: a client that followed it would show
  // up as a second recorded request.
  FakeChatServer server("HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nConnection: close\r\n\r\n" + data_event("x"));
  const Streamed r = run(config_for(server));
  ASSERT_TRUE(r.error());
  EXPECT_EQ(r.error()->kind, AssistError::Kind::Status);
  EXPECT_THAT(r.pieces, IsEmpty());
  EXPECT_EQ(server.requests().size(), 1u);
}

// Regression: the backend's error event ended the request with done and the partial answer.
TEST(ChatClient, AnErrorEventInTheStreamEndsTheRequestWithItsMessage) {
  struct Case {
    std::string line;
    std::string display;
  };
  // The error member comes in three shapes: an object whose message is shown, a plain string shown
  // as it is, and an object without a message, which is shown as JSON.
  const Case cases[] = {
      {R"(data: {"error": {"message": "Rate limit reached", "type": "requests"}})",
       "model backend reported an error: Rate limit reached"},
      {R"(data: {"error": "overloaded"})", "model backend reported an error: overloaded"},
      {R"(data:{"error":{"code":503}})", R"(model backend reported an error: {"code":503})"},
  };
  for (const auto& c : cases) {
    // "Hel" was delivered before the error and stays delivered; "lo" comes after it and must not
    // be.
    FakeChatServer server(sse_head() + data_event("Hel") + c.line + "\n\n" + data_event("lo"));
    const Streamed r = run(config_for(server));
    ASSERT_TRUE(r.error()) << c.line;
    EXPECT_EQ(r.error()->kind, AssistError::Kind::Provider);
    EXPECT_EQ(r.error()->display(), c.display);
    EXPECT_THAT(r.pieces, ElementsAre("Hel"));
  }
  // An error member that is null is no error.
  FakeChatServer server(sse_head() + R"(data: {"error": null, "choices": [{"delta": {"content": "ok"}}]})" "\n");
  const Streamed r = run(config_for(server));
  ASSERT_TRUE(r.answer());
  EXPECT_EQ(*r.answer(), "ok");
}

// Regression: a backend that stopped sending held the request, and its job, forever.
TEST(ChatClient, ASilentBackendEndsTheRequest) {
  struct Case {
    std::string name;
    std::string before;  // sent at once; the rest waits for the gate
    AssistError::Kind kind;
    std::string display;
  };
  // The kind depends on how far the response got: Connect while no head has arrived, Read
  // afterwards. In the last case bytes of an unfinished line have come in, but they do not count
  // as an answer line.
  const Case cases[] = {
      {"before the head", "", AssistError::Kind::Connect, "cannot reach the model backend: no response for 300 ms"},
      {"after the head", sse_head(), AssistError::Kind::Read, "cannot read the model response: no answer line for 300 ms"},
      {"inside a line", sse_head() + data_event("Hel") + "data: {\"choi", AssistError::Kind::Read,
       "cannot read the model response: no answer line for 300 ms"},
  };
  for (const auto& c : cases) {
    Gate later;
    FakeChatServer server({{c.before}, {data_event("never"), &later, 1}});
    std::vector<std::string> pieces;
    const AssistOutcome out = stream_chat_completion(
        Endpoint{server.base_url(), "", std::chrono::milliseconds(300)}, ChatRequest{"m", {}, 0.2f},
        [&](std::string_view p) { pieces.emplace_back(p); }, nullptr);
    // Frees the server thread from its wait, so that leaving this round of the loop does not take
    // up to 10 s.
    later.open();
    const AssistError* e = std::get_if<AssistError>(&out);
    ASSERT_TRUE(e) << c.name;
    EXPECT_EQ(e->kind, c.kind) << c.name;
    EXPECT_EQ(e->display(), c.display) << c.name;
  }
  // An error body dripped a byte every 50 ms (6 s in all) ends at the limit, not with the body.
  Gate drip;
  const std::string whole = status_response(500, "Nope", std::string(120, 'x'));
  // Sends the head alone first; its Content-Length still announces the 120 bytes that are cut off
  // here.
  std::vector<Step> steps{{whole.substr(0, whole.size() - 120)}};
  // Step i needs i openings, so each opening of the gate releases exactly one more byte.
  for (int i = 1; i <= 120; ++i) steps.push_back({"x", &drip, i});
  FakeChatServer server(steps);
  std::atomic<bool> done{false};
  std::thread dripper([&] {
    while (!done) {
      drip.open();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  // A byte every 50 ms never leaves a gap of 300 ms, so a limit that restarted with each byte
  // would not fire and the result would be a Status error after about 6 s.
  const AssistOutcome out = stream_chat_completion(Endpoint{server.base_url(), "", std::chrono::milliseconds(300)},
                                                   ChatRequest{"m", {}, 0.2f}, nullptr, nullptr);
  // Stop and join before any assertion: an ASSERT that returned early would destroy a joinable
  // std::thread, which terminates the process.
  done = true;
  dripper.join();
  for (int i = 0; i < 120; ++i) drip.open();  // lets the server finish at once
  const AssistError* e = std::get_if<AssistError>(&out);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->kind, AssistError::Kind::Read);
}

// Regression: Stop was looked at only when a whole line arrived, so it could not end a stall.
TEST(ChatClient, StopEndsARequestWhileTheBackendIsSilent) {
  std::atomic<bool> cancel{false};
  Gate later;
  // No blank line after the event: no further line arrives after the Stop.
  FakeChatServer server({{sse_head() + "data: {\"choices\":[{\"delta\":{\"content\":\"Hel\"}}]}\n"},
                         {data_event("lo"), &later, 1}});
  const Streamed r = run(config_for(server), &cancel, [&](const std::string&) { cancel = true; });
  later.open();
  ASSERT_TRUE(r.error());
  EXPECT_EQ(r.error()->kind, AssistError::Kind::Cancelled);
  EXPECT_THAT(r.pieces, ElementsAre("Hel"));
}

TEST(ChatClient, RefusesUnsafeSettingsBeforeSendingAnything) {
  // Sent as it is, the CR LF would end the Authorization line and begin a header of its own.
  const std::string key = "sk-secret\r\nX-Injected: 1";
  struct Case {
    std::string base_url;  // "@" stands for the fake server's URL
    std::string model;
    std::string api_key;
    std::string display;
  };
  // A tab counts as a control character just like CR or LF. The NUL case passes its length of 5
  // explicitly, because a std::string built from the literal alone would stop at the NUL and hold
  // just "@".
  const Case cases[] = {
      {"", "m", "", "cannot reach the model backend: the base URL must begin with http:// or https://"},
      {"file:///etc", "m", "", "cannot reach the model backend: the base URL must begin with http:// or https://"},
      {"ftp://127.0.0.1", "m", "", "cannot reach the model backend: the base URL must begin with http:// or https://"},
      {"127.0.0.1", "m", "", "cannot reach the model backend: the base URL must begin with http:// or https://"},
      {"@", "m", key, "cannot reach the model backend: the API key holds a control character"},
      {"@", "m", "sk\tsecret", "cannot reach the model backend: the API key holds a control character"},
      {"@", "m\nX-Injected: 1", "sk", "cannot reach the model backend: the model name holds a control character"},
      // Regression: libcurl read the URL only up to the NUL and sent the request there.
      {std::string("@\0/v1", 5), "m", "", "cannot reach the model backend: the base URL holds a control character"},
  };
  for (const auto& c : cases) {
    FakeChatServer server(sse_head() + data_event("x"));
    // Swaps a leading "@" for the server's address and keeps the rest, embedded NUL included: "@"
    // alone gives the plain base URL. Other values are used unchanged.
    const std::string url = c.base_url.rfind('@', 0) == 0 ? server.base_url() + c.base_url.substr(1) : c.base_url;
    const AssistConfig cfg{url, c.model, c.api_key, 0.2f};
    const Streamed r = run(cfg);
    ASSERT_TRUE(r.error()) << c.base_url;
    EXPECT_EQ(r.error()->kind, AssistError::Kind::Connect);
    EXPECT_EQ(r.error()->display(), c.display);
    // Shows that the refusal came before any request went out, since the "@" cases point at a
    // server that would have recorded it.
    EXPECT_THAT(server.requests(), IsEmpty());
  }
}

// Control characters and blanks inside the URL would otherwise reach the request line.
TEST(ChatClient, AnUnusableUrlIsAConnectFailure) {
  FakeChatServer server(sse_head() + data_event("x"));
  // One tail each for a line break, a blank and another control byte. Only the kind of failure is
  // pinned, not its wording.
  for (const std::string tail : {"/v1\r\nX-Injected: 1", "/v 1", "/v1\x01"}) {
    const Streamed r = run(AssistConfig{server.base_url() + tail, "m", "", 0.2f});
    ASSERT_TRUE(r.error());
    EXPECT_EQ(r.error()->kind, AssistError::Kind::Connect);
  }
  // Checked once after the loop, because the three attempts share one server.
  EXPECT_THAT(server.requests(), IsEmpty());
}

TEST(ChatClient, AnUpperCaseSchemeIsAccepted) {
  FakeChatServer server(sse_head() + data_event("x"));
  std::string url = server.base_url();
  // Overwrites the four letters "http" and leaves "://" and the address alone. URL schemes are
  // case-insensitive, so the prefix check must accept this form.
  url.replace(0, 4, "HTTP");
  const Streamed r = run(AssistConfig{url, "m", "", 0.2f});
  ASSERT_TRUE(r.answer());
  EXPECT_EQ(*r.answer(), "x");
}

}  // namespace
}  // namespace zel
