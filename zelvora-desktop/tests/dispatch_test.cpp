/*
 * Sends commands by name with a JSON payload and compares the rendered reply: "OK " or "ERR " plus
 * the text, or "NOT FOUND" when the dispatcher turns the name away. Most tests go through `call`,
 * which blocks until the reply arrives, so they have one command in flight at a time; the ordering
 * test builds its own calls to have many pending at once. The runtime behind the dispatcher is
 * shared by the whole process, which makes the first test depend on running before any command.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "dispatch_helpers.h"
#include "zelvora/runtime.h"

using zelvora::testing::call;

// Holds only while no earlier test in the same process has dispatched a command, so it has to stay
// ahead of the others.
TEST(Dispatch, NothingStartsBeforeTheFirstCommand) {
  EXPECT_FALSE(zelvora::rt::started());
  EXPECT_EQ(call("lint_config", "{}").substr(0, 2), "OK");
}

// The caller (the window's event loop) is never held by a command, and the commands that run in
// order reply in the order they were called, whatever each one takes.
TEST(Dispatch, CommandsRunOffTheCallingThreadAndReplyInCallOrder) {
  // The reply callbacks capture these locals by reference and run on other threads, so the test
  // must not return before the last reply is in.
  std::mutex mu;
  std::condition_variable cv;
  std::vector<int> order;
  std::set<std::thread::id> threads;
  constexpr int kCalls = 60;
  for (int i = 0; i < kCalls; ++i) {
    zelvora::Call c;
    // A large text now and then, so that a quick call follows a slow one.
    const std::string text = i % 10 == 0 ? std::string(200000, '[') : "{}";
    // The large texts fall on i = 0, 10, 20 and so on, and 0, 10 and 20 leave remainders 0, 1 and
    // 2 here, so each of the three commands gets slow input.
    c.name = i % 3 == 0 ? "format_document" : i % 3 == 1 ? "analyze" : "analyze_drop";
    // One set of arguments serves all three commands. The callback ignores the result, so a
    // refused text counts as a reply just as a formatted one does.
    zel::json::Object args;
    args.set("id", std::uint64_t(1000 + i));
    args.set("path", "x.json");
    args.set("text", text);
    args.set("withDiagnostics", false);
    c.payload = zel::json::Value(std::move(args));
    // `i` is copied because the loop moves on before the reply comes. Notifying with `mu` held
    // means the waiter cannot finish and destroy `cv` before the notification is made.
    c.reply = [&, i](zelvora::CommandResult) {
      std::lock_guard lk(mu);
      order.push_back(i);
      threads.insert(std::this_thread::get_id());
      cv.notify_all();
    };
    ASSERT_TRUE(zelvora::dispatch_command(std::move(c)));
  }
  std::unique_lock lk(mu);
  // The predicate is checked before sleeping, so replies that all came in earlier are not missed.
  // The lock stays held for the reads below.
  cv.wait(lk, [&] { return order.size() == kCalls; });
  std::vector<int> expected(kCalls);
  for (int i = 0; i < kCalls; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(threads.count(std::this_thread::get_id()));
}

// Near misses in case, spacing, underscores and length must not reach a command. The dispatcher
// only returns false for them, so the wording of the error is checked separately through
// `command_not_found`.
TEST(Dispatch, NameMatchingIsExact) {
  for (const char* name : {"Read_file", "read_file ", "readfile", "read", "assist_cancel_", "abcdefghijklmn",
                           "plugin:dialog|open", "", "LIST_DIR"}) {
    EXPECT_EQ(call(name, "{}"), "NOT FOUND") << name;
  }
  EXPECT_EQ(zelvora::command_not_found("Read_file"), "Command Read_file not found");
}

// Replies are compared whole, so the wording is part of the contract. Numbers are judged by how
// they are written: 1e3 is refused as floating point 1000.0 although it is whole, and
// 18446744073709551616, one past the largest u64, also turns into floating point. A null `base`
// counts as absent, while a null `text` is an error. `[1,` does not parse, so `call` leaves the
// payload unset, which is reported as a bytes payload.
TEST(Dispatch, DecodingErrors) {
  struct Case {
    const char* name;
    const char* payload;
    const char* reply;
  } cases[] = {
      {"write_file", R"({"path":"/nonexistent/x","text":"a"})", "ERR command write_file missing required key eol"},
      {"analyze", R"({"id":-1,"path":"a","text":"","withDiagnostics":true})",
       "ERR invalid args `id` for command `analyze`: invalid value: integer `-1`, expected u64"},
      {"analyze", R"({"id":1.5})", "ERR invalid args `id` for command `analyze`: invalid type: floating point `1.5`, expected u64"},
      {"analyze", R"({"id":1e3})", "ERR invalid args `id` for command `analyze`: invalid type: floating point `1000.0`, expected u64"},
      {"analyze", R"({"id":"7"})", "ERR invalid args `id` for command `analyze`: invalid type: string \"7\", expected u64"},
      {"analyze", R"({"id":18446744073709551616})",
       "ERR invalid args `id` for command `analyze`: invalid type: floating point `18446744073709552000.0`, expected u64"},
      // The first key in order decides, even when a later one is missing.
      {"analyze", R"({"id":"x","text":""})", "ERR invalid args `id` for command `analyze`: invalid type: string \"x\", expected u64"},
      {"analyze", R"({"id":0,"path":"a","text":"","withDiagnostics":1})",
       "ERR invalid args `withDiagnostics` for command `analyze`: invalid type: integer `1`, expected a boolean"},
      // The plan's revision is optional; one that is given must be a revision.
      {"analyze", R"({"id":0,"path":"a","text":"","withDiagnostics":true,"base":-2})",
       "ERR invalid args `base` for command `analyze`: invalid value: integer `-2`, expected u64"},
      {"analyze_fresh", R"({"id":0,"path":"a","text":"","withDiagnostics":true,"base":"3"})",
       "ERR invalid args `base` for command `analyze_fresh`: invalid type: string \"3\", expected u64"},
      {"analyze", R"({"id":0,"path":"a","text":"","withDiagnostics":false,"base":null})",
       "OK {\"plan\":{\"total_lines\":1,\"rows\":[{\"line\":0,\"spans\":[{\"text\":\"\",\"role\":\"plain\"}]}]},\"diagnostics\":[]}"},
      {"rehighlight", R"({"path":"a","text":null})", "ERR invalid args `text` for command `rehighlight`: invalid type: null, expected a string"},
      {"set_lint_config", R"({})", "ERR command set_lint_config missing required key cfg"},
      {"list_dir", R"([1,)", "ERR command list_dir expected a value for key path but the IPC call used a bytes payload"},
      // Asynchronous commands decode inside their task, with the same texts.
      {"fix_lints", R"({"path":"a.rs"})", "ERR command fix_lints missing required key text"},
      {"style_diags", R"({"text":""})", "ERR command style_diags missing required key path"},
      {"assist", R"({"id":1,"kind":"explain","language":"","code":"","context":"","instruction":""})",
       "ERR command assist missing required key config"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.name, c.payload), c.reply) << c.name << " " << c.payload;
}

// Regression: a 50 MB command name, op or argument came back whole inside the error text.
TEST(Dispatch, LongQuotedPartsOfErrorTextsAreCut) {
  // 1000 characters come back as the first 300 plus an ellipsis; the closing quote and the rest of
  // the message still follow the cut.
  const std::string long_text(1000, 'x'), cut = std::string(300, 'x') + "\u2026";
  EXPECT_EQ(zelvora::command_not_found(long_text), "Command " + cut + " not found");
  EXPECT_EQ(call("convert", R"({"op":")" + long_text + R"(","text":""})"), "ERR unknown conversion: " + cut);
  EXPECT_EQ(call("analyze", R"({"id":")" + long_text + R"("})"),
            "ERR invalid args `id` for command `analyze`: invalid type: string \"" + cut + "\", expected u64");
}

// Even `[1,`, which makes `list_dir` fail, must change nothing here.
TEST(Dispatch, CommandsWithoutArgumentsIgnoreThePayload) {
  const std::string plain = call("lint_config", "{}");
  EXPECT_EQ(call("lint_config", R"({"x":[1,2]})"), plain);
  EXPECT_EQ(call("lint_config", "[1,"), plain);
}

// The config may be an object or an array of its fields in order. The array needs at least two
// elements and takes at most four: one and five are both refused. Unknown keys such as `name` may
// hold any value, but a known key like `api_key` does not accept null.
TEST(AssistConfigDecoding, Texts) {
  struct Case {
    const char* config;
    const char* error;  // empty: decodes
  } cases[] = {
      {R"({"base_url":"http://h","model":"m"})", ""},
      {R"({"base_url":"http://h","model":"m","name":5,"preset":null})", ""},
      {R"(["http://h","m"])", ""},
      {R"({"model":"m"})", "missing field `base_url`"},
      {R"({})", "missing field `base_url`"},
      {R"({"base_url":"u"})", "missing field `model`"},
      {R"({"base_url":"u","model":"m","temperature":"0.5"})", "invalid type: string \"0.5\", expected f32"},
      {R"({"base_url":"u","model":"m","api_key":null})", "invalid type: null, expected a string"},
      {R"(["u"])", "invalid length 1, expected struct AssistConfig with 4 elements"},
      {R"(["u","m","k",1,2])", "invalid length 5, expected fewer elements in array"},
      {R"("u")", "invalid type: string \"u\", expected struct AssistConfig"},
  };
  for (const auto& c : cases) {
    // `onEvent` is decoded after `config`, so a config error is always the one reported.
    const std::string payload = std::string(R"({"id":1,"kind":"explain","language":"","code":"","context":"","instruction":"","config":)") +
                                c.config + R"(,"onEvent":"ch"})";
    const std::string reply = call("assist", payload);
    // Tests the first character, so the empty string selects the success branch.
    if (*c.error) {
      EXPECT_EQ(reply, std::string("ERR invalid args `config` for command `assist`: ") + c.error) << c.config;
    } else {
      // A good config gets as far as the channel, which this call did not provide.
      EXPECT_EQ(reply, "ERR invalid args `onEvent` for command `assist`: expected a message channel") << c.config;
    }
  }
}
