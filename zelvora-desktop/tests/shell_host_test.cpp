// The shell's router between the page and the program, over a recording stand-in for the web view.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <thread>

#include "zelvora/shell/dialog.h"
#include "zelvora/shell/envelope.h"
#include "zelvora/shell/host.h"
#include "zelvora/shell/menu.h"

namespace zelvora::shell {
namespace {

// Records what the host asks of its window system, and runs posted work and timers only when a
// test says so. The fixture below plays the page: it posts requests to a real Host, keeps the
// application calls that come out and lets a test answer them late or from another thread. What
// the host does in return is read from the recorded scripts, dialogs and destroyed windows. Work
// that was posted shows no effect before drain, or read_aside for long calls, and a timeout none
// before fire_timers.
class RecordingPlatform : public Platform {
 public:
  zel::Status open(const AppContext&, Host&) override { return zel::ok_status(); }
  void run() override {}
  // Worker threads post too, hence the lock. It covers the queue alone; the other records have
  // none and must be touched from the test's thread only.
  void post(std::function<void()> fn) override {
    std::lock_guard lk(mu);
    queue.push_back(std::move(fn));
  }
  // The window's name goes in front, so that one comparison pins both the target and the script.
  void eval(const std::string& window, const std::string& script) override { scripts.push_back(window + ": " + script); }
  std::size_t held_reply_size() const override { return held_size; }
  std::size_t held_reply_piece() const override { return held_piece; }
  void destroy(const std::string& window) override { destroyed.push_back(window); }
  // Answers before it returns, so a test sees the page's reply right after the request, without a
  // drain.
  void open_dialog(const std::string&, const OpenOptions& o, std::function<void(std::vector<std::string>)> done) override {
    last_open = o;
    done(open_answer);
  }
  // Behaves as if the user had cancelled.
  void save_dialog(const std::string&, const SaveOptions&, std::function<void(std::optional<std::string>)> done) override {
    done(std::nullopt);
  }
  // The delay is kept and not waited for, so a test can compare it with the time it expects.
  void post_after(std::chrono::milliseconds delay, std::function<void()> fn) override {
    timers.emplace_back(delay, std::move(fn));
  }
  void message_dialog(const std::string&, const MessageOptions& o, std::function<void(std::string)> done) override {
    last_message = o;
    ++messages;
    // Holding the answer keeps the box open while a test sends more requests. There is room for
    // one, so a second box would replace the first one's answer. Otherwise the affirmative button
    // counts as pressed.
    if (hold_messages) held_message = std::move(done);
    else done(o.answer(true));
  }
  // Runs the timers set so far, as if their time had passed.
  void fire_timers() {
    // Taken out before they run, so a timer set by one of them lands in the emptied list and waits
    // for the next call instead of changing the vector being walked.
    auto due = std::move(timers);
    timers.clear();
    for (auto& [delay, fn] : due) fn();
  }
  // Runs what was posted, as the event loop would.
  void drain() {
    std::vector<std::function<void()>> batch;
    {
      std::lock_guard lk(mu);
      // Swapped out under the lock and run without it. A function that posts again would otherwise
      // lock the same mutex twice; what it posts now waits for the next drain.
      batch.swap(queue);
    }
    for (auto& f : batch) f();
  }

  std::mutex mu;
  std::vector<std::function<void()>> queue;
  std::vector<std::string> scripts, destroyed;
  OpenOptions last_open;
  std::vector<std::string> open_answer;
  MessageOptions last_message;
  int messages = 0;
  bool hold_messages = false;
  std::function<void(std::string)> held_message;
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> timers;
  // With this limit no reply is ever held; a test that wants held replies lowers it.
  std::size_t held_size = std::numeric_limits<std::size_t>::max();
  std::size_t held_piece = std::size_t{8} << 20;
};

// The members' order matters: the host is built last, over references to the context and the
// platform and a handler that uses calls and handles, and so it is destroyed before them.
struct Fixture : ::testing::Test {
  AppContext ctx = build_app_context(PageAssets());
  RecordingPlatform platform;
  std::vector<Call> calls;
  bool handles = true;
  Host host{ctx, platform,
            [this](Call c) {
              // False tells the host that there is no such command, and the host answers the page
              // itself. After true the call belongs to the fixture, and the page hears nothing
              // until a test replies.
              if (!handles || c.name == "unknown_cmd") return false;
              calls.push_back(std::move(c));
              return true;
            },
            {dialog_plugin()}};

  void send(std::uint64_t id, const std::string& cmd, const std::string& args = "{}") {
    // The id comes first, as the unreadable-call test needs it to. The command is not escaped, so
    // it must contain no quotes.
    host.on_message("main", "zelvora://localhost/index.html",
                    "{\"id\":" + std::to_string(id) + ",\"cmd\":\"" + cmd + "\",\"args\":" + args + "}");
  }
  std::string settled(std::uint64_t id, const CommandResult& r) { return "main: " + settle_script(id, r); }
  // Until the reader thread has read a long message and what it posted has run.
  void read_aside() {
    // Waits at most 5000 times 2 ms, about ten seconds, then drains in any case, so that a lost
    // message fails the test's checks instead of hanging it. It returns after one batch.
    for (int i = 0; i < 5000; ++i) {
      {
        std::lock_guard lk(platform.mu);
        if (!platform.queue.empty()) break;
      }
      // The lock is released before the sleep, or the reader thread could hardly get in to post.
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    platform.drain();
  }
};

using ShellHost = Fixture;

TEST_F(ShellHost, ShellCommandsAreCheckedAgainstTheGrant) {
  send(1, "plugin:window|set_title", R"({"title":"x"})");
  send(2, "plugin:app|name");
  send(3, "plugin:menu|append");
  // This name has no command part after a bar, and it gets the same refusal.
  send(4, "plugin:bogus");
  // The shell's own commands are settled while the message is handled, so nothing needs draining
  // here.
  ASSERT_EQ(platform.scripts.size(), 4u);
  EXPECT_EQ(platform.scripts[0], settled(1, zel::fail("Command plugin:window|set_title not allowed by ACL")));
  EXPECT_EQ(platform.scripts[1], settled(2, std::string("\"Zelvora\"")));
  // Granted but not provided by this shell.
  EXPECT_EQ(platform.scripts[2], settled(3, zel::fail("Command plugin:menu|append not found")));
  EXPECT_EQ(platform.scripts[3], settled(4, zel::fail("Command plugin:bogus not allowed by ACL")));
  // Neither a refused nor an unprovided shell command falls through to the application's handler.
  EXPECT_TRUE(calls.empty());
}

TEST_F(ShellHost, ApplicationCommandsGoToTheHandlerAndReplyOnTheEventLoop) {
  send(5, "read_file", R"({"path":"/x"})");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "read_file");
  EXPECT_EQ(calls[0].payload->get("path")->as_string(), "/x");
  // The join makes sure the reply has been posted before the checks. The script list is still
  // empty then, which shows that the worker did not run the script itself.
  std::thread([&] { calls[0].reply(zel::fail("/x: No such file or directory")); }).join();
  EXPECT_TRUE(platform.scripts.empty());
  platform.drain();
  ASSERT_EQ(platform.scripts.size(), 1u);
  EXPECT_EQ(platform.scripts[0], settled(5, zel::fail("/x: No such file or directory")));

  send(6, "unknown_cmd");
  // The handler returned false, so this is settled at once.
  EXPECT_EQ(platform.scripts.back(), settled(6, zel::fail("Command unknown_cmd not found")));
}

// Regression: a call with an empty name, or with arguments nested deeper than the shell reads,
// was dropped by the shell and never settled in the page.
TEST_F(ShellHost, EveryCallTheShellCannotRunIsAnswered) {
  handles = false;  // as the dispatcher, which has no command of that name
  send(1, "");
  // Valid JSON, but 5000 arrays deep, which the parser refuses.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  send(2, "read_file", "{\"path\":" + deep + "}");
  // Not from the page's bridge: nothing tells which call it was.
  host.on_message("main", "zelvora://localhost/index.html", "{\"cmd\":\"x\",\"id\":3,\"args\":" + deep + "}");
  host.on_message("main", "zelvora://localhost/index.html", "{\"id\":4");
  EXPECT_TRUE(calls.empty());
  // Requests 1 and 2 are answered, the last two are not. An id can be read from text that does not
  // parse only when the text starts as the bridge writes it; request 3 puts the command first, and
  // the last one breaks off behind its id.
  ASSERT_EQ(platform.scripts.size(), 2u);
  // The two spaces enclose the empty name.
  EXPECT_EQ(platform.scripts[0], settled(1, zel::fail("Command  not found")));
  const std::string refused = "main: window.__ZELVORA_SHELL__.__settle(2,false,\"the shell could not read this call "
                              "(malformed shell message: recursion limit exceeded at line 1 column ";
  // The comparison stops before the column, so it does not depend on the depth at which the parser
  // gives up.
  EXPECT_EQ(platform.scripts[1].substr(0, refused.size()), refused);
}

// The page posts a long call in pieces, so that the window's thread takes it in a piece at a time.
TEST_F(ShellHost, ALongCallComesInPiecesAndIsReadWhole) {
  const std::string page = "zelvora://localhost/index.html";
  // The first character tells the pieces apart: "<" starts a call, "+" continues it and ">" ends
  // it. A text that begins with a brace is a whole call.
  auto post = [&](const std::vector<std::string>& texts) {
    for (const auto& t : texts) host.on_message("main", page, t);
  };
  // Split in the middle of a string and of a number.
  post({R"(<{"id":1,"cmd":"write_file","args":{"path":"/a","te)", R"(+xt":"one )", R"(+two","eol":"LF","n":1)", R"(>2}})"});
  read_aside();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].payload->get("text")->as_string(), "one two");
  // The number was cut between its digits, 1 and 2, so 12 proves that the pieces are joined before
  // they are parsed.
  EXPECT_EQ(calls[0].payload->get("n")->as_number().u, 12u);
  // Pieces without their start, a call cut short by a new call, a foreign page's pieces and those
  // of a page that was replaced are of calls the page has given up: nothing runs, nothing is answered.
  post({R"(+{"id":2,"cmd":"read_file","args":{}})", R"(>{"id":3,"cmd":"read_file","args":{}})"});
  // The whole call 5 discards the started call 4, so the closing piece after it has nothing to
  // close.
  post({R"(<{"id":4,"cmd":"read_file",)", R"({"id":5,"cmd":"read_file","args":{"path":"/b"}})", R"(>"args":{}})"});
  // A second start replaces the first: the closing piece completes call 7, and call 6 is gone.
  post({R"(<{"id":6,"cmd":"read_file",)", R"(<{"id":7,"cmd":"read_file",)", R"(>"args":{"path":"/c"}})"});
  read_aside();
  // The foreign page's start is ignored, so the closing piece from the own page finds nothing
  // begun.
  host.on_message("main", "https://example.com/", R"(<{"id":8,"cmd":"read_file",)");
  host.on_message("main", page, R"(>"args":{}})");
  post({R"(<{"id":9,"cmd":"read_file",)"});
  host.on_page_reset("main");
  post({R"(>"args":{}})"});
  // Calls 1, 5 and 7 are the ones that ran.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].payload->get("path")->as_string(), "/b");
  EXPECT_EQ(calls[2].payload->get("path")->as_string(), "/c");
  EXPECT_TRUE(platform.scripts.empty());
}

// A long call is read off the event loop; the calls after it wait for it, so all run in the order
// the page made them, and a page loaded meanwhile gets neither the old call nor a wait behind it.
TEST_F(ShellHost, ALongCallIsReadAsideAndTheCallsAfterItWait) {
  const std::string page = "zelvora://localhost/index.html";
  // Coming in pieces is what makes a call long here; its size does not matter.
  auto long_call = [&](int id, const std::string& path) {
    host.on_message("main", page, "<{\"id\":" + std::to_string(id) + ",\"cmd\":\"read_file\",");
    host.on_message("main", page, ">\"args\":{\"path\":\"" + path + "\"}}");
  };
  long_call(1, "/long1");
  send(2, "read_file", R"({"path":"/short"})");
  long_call(3, "/long2");
  // A shell command, normally answered at once, has to wait its turn as well.
  send(4, "plugin:quit|claim");
  EXPECT_TRUE(calls.empty());
  read_aside();
  // There are two long calls, and read_aside returns after the first batch it drains, so it is
  // called once for each.
  read_aside();
  std::vector<std::string> paths;
  for (const auto& c : calls) paths.push_back(c.payload->get("path")->as_string());
  EXPECT_EQ(paths, (std::vector<std::string>{"/long1", "/short", "/long2"}));
  ASSERT_EQ(platform.scripts.size(), 1u);
  // No close request was handed to the page, so there is nothing to claim.
  EXPECT_EQ(platform.scripts[0], settled(4, std::string("false")));

  long_call(5, "/old");
  host.on_page_reset("main");
  send(6, "read_file", R"({"path":"/new"})");
  // Call 6 runs at once, although the old page's call 5 may still be with the reader.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[3].payload->get("path")->as_string(), "/new");
  read_aside();
  // What the reader posted for call 5 has run by now and was dropped, since its page is gone.
  EXPECT_EQ(calls.size(), 4u);
}

TEST_F(ShellHost, OnlyThePageOfTheOwnOriginIsAnswered) {
  // These get no refusal either: a script would run in whatever page is showing. The third address
  // begins with the own origin's text, and the last one is empty.
  for (const char* uri : {"file:///tmp/dropped.html", "https://example.com/", "zelvora://localhost.evil/", ""}) {
    host.on_message("main", uri, R"({"id":1,"cmd":"read_file","args":{"path":"/etc/passwd"}})");
  }
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(platform.scripts.empty());
  EXPECT_TRUE(Host::navigation_allowed("zelvora://localhost/index.html"));
  EXPECT_FALSE(Host::navigation_allowed("file:///home/u/notes.txt"));
  EXPECT_FALSE(Host::navigation_allowed("https://example.com/"));
}

TEST_F(ShellHost, ARepliedCallAfterThePageWasReplacedIsDropped) {
  send(1, "format_document", R"({"path":"a.ts","text":""})");
  // A new page may use the same call numbers again, so a reply meant for the old page could settle
  // the wrong call.
  host.on_page_reset("main");
  calls[0].reply(std::string("null"));
  platform.drain();
  EXPECT_TRUE(platform.scripts.empty());
}

// Regression: a task made its channel on a worker thread by reading the page's generation there,
// racing the event loop's reset, and a page loaded meanwhile got the old page's messages.
TEST_F(ShellHost, ChannelsResolvedByAWorkerBelongToThePageThatCalled) {
  send(1, "assist", R"({"onEvent":"__CHANNEL__:5"})");
  ASSERT_EQ(calls.size(), 1u);
  const Call call = calls[0];
  // Each round resolves a channel, sends on it and releases it, while the loop below resets pages
  // on the test's thread. A resolver that read the page's state at this point would race with
  // those resets.
  std::thread worker([&call] {
    for (int i = 0; i < 200; ++i) {
      std::string error;
      auto ch = call.channels(*call.payload->get("onEvent"), error);
      ASSERT_TRUE(ch);
      ch->send("{}");
    }
  });
  for (int i = 0; i < 200; ++i) host.on_page_reset(i % 2 ? "main" : "other");
  worker.join();
  // Makes certain that the calling page has been replaced before the drain. The channel resolved
  // after it still belongs to the old page, so its message is dropped too.
  host.on_page_reset("main");
  std::string error;
  call.channels(*call.payload->get("onEvent"), error)->send("{}");
  platform.drain();
  EXPECT_TRUE(platform.scripts.empty());
}

TEST_F(ShellHost, LargeRepliesAreHeldForThePageToReadOnce) {
  // The short reply has 7 bytes with its quotes and goes out in the script. The big one has 21 and
  // the error text 17, so both are held.
  platform.held_size = 8;
  const std::string big = R"({"text":"0123456789"})";
  send(1, "read_file");
  send(2, "read_file");
  send(3, "read_file");
  calls[0].reply(std::string("\"short\""));
  calls[1].reply(big);
  calls[2].reply(zel::fail("a long error text"));
  platform.drain();
  ASSERT_EQ(platform.scripts.size(), 3u);
  EXPECT_EQ(platform.scripts[0], settled(1, std::string("\"short\"")));
  // Numbers are given to held replies and not to calls: call 2 gets address 1 and call 3 gets
  // address 2. The flag still tells success from failure, as the address does not.
  EXPECT_EQ(platform.scripts[1], "main: " + settle_from_script(2, true, {"/__reply/1"}));
  EXPECT_EQ(platform.scripts[2], "main: " + settle_from_script(3, false, {"/__reply/2"}));

  const ServedFile first = host.serve("zelvora://localhost/__reply/1");
  EXPECT_EQ(first.status, 200);
  EXPECT_EQ(first.body, big);
  EXPECT_EQ(first.mime, "text/plain; charset=utf-8");
  EXPECT_EQ(host.serve("zelvora://localhost/__reply/2").body, "a long error text");
  // Served once; an address that names no held reply is not found.
  for (const char* uri : {"zelvora://localhost/__reply/1", "zelvora://localhost/__reply/", "zelvora://localhost/__reply/x",
                          "zelvora://localhost/__reply/2x", "zelvora://localhost/__reply/99"}) {
    // The first read gives the body away, so the page must keep what it fetched.
    EXPECT_EQ(host.serve(uri).status, 404) << uri;
  }

  // A page loaded anew gets nothing of the old page's held replies.
  send(4, "read_file");
  calls[3].reply(big);
  platform.drain();
  host.on_page_reset("main");
  // The numbering goes on across replies, so this one was held as 3 until the reset dropped it.
  EXPECT_EQ(host.serve("zelvora://localhost/__reply/3").status, 404);
}

TEST_F(ShellHost, ALargeReplyIsHeldInPiecesThatEachEndAtACharactersEnd) {
  platform.held_size = 8;
  // The text has 21 bytes. Cut at six or fewer, it gives a quote with a two- and a three-byte
  // character (6), a four- and a two-byte one (6), a three-byte one alone (3), as the next would
  // make 7, and the last 6.
  platform.held_piece = 6;
  // Two-, three- and four-byte characters, so that pieces of six bytes would end inside each kind.
  const std::string big = "\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80x\"";
  send(1, "read_file");
  calls[0].reply(big);
  platform.drain();
  ASSERT_EQ(platform.scripts.size(), 1u);
  const std::string script = platform.scripts[0];
  std::string joined;
  int n = 1;
  for (;; ++n) {
    const std::string address = "/__reply/" + std::to_string(n);
    // The address is looked up with its quotes, so that 1 would not be found inside 10.
    if (script.find('"' + address + '"') == std::string::npos) break;
    const std::string piece = host.serve("zelvora://localhost" + address).body;
    EXPECT_LE(piece.size(), 6u) << n;
    ASSERT_FALSE(piece.empty()) << n;
    // In UTF-8 the bytes inside a character have 10 as their top two bits, so a piece must not
    // begin with one.
    EXPECT_NE(static_cast<unsigned char>(piece[0]) & 0xC0, 0x80) << "piece " << n << " starts inside a character";
    joined += piece;
  }
  EXPECT_EQ(joined, big);
  EXPECT_EQ(n - 1, 4);
  EXPECT_EQ(script.find("/__reply/" + std::to_string(n)), std::string::npos);
}

TEST_F(ShellHost, CloseRequestsGoToThePageOnlyWhileItListens) {
  // False leaves the window free to close; true means the page was told and will decide.
  EXPECT_FALSE(host.on_close_requested("main"));
  send(1, "plugin:event|listen", R"({"event":"zelvora://close-requested","target":{"kind":"Window","label":"main"},"handler":42})");
  ASSERT_EQ(platform.scripts.size(), 1u);
  EXPECT_EQ(platform.scripts[0], settled(1, std::string("1")));
  EXPECT_TRUE(host.on_close_requested("main"));
  // The event carries the listener's id, 1, which the listen call returned, while 42 is the page's
  // own callback number.
  EXPECT_EQ(platform.scripts.back(),
            "main: " + callback_script(42, R"({"event":"zelvora://close-requested","id":1,"payload":null})"));
  // The page destroys the window itself.
  send(2, "plugin:window|destroy", R"({"label":"main"})");
  platform.drain();
  EXPECT_EQ(platform.destroyed, std::vector<std::string>{"main"});
  // A page that is gone (crashed or replaced) cannot hold the window open.
  host.on_page_reset("main");
  EXPECT_FALSE(host.on_close_requested("main"));
}

TEST_F(ShellHost, ReloadRequestsGoToThePageOnlyWhileItListens) {
  EXPECT_FALSE(host.on_reload_requested("main"));
  // A listener for another event does not count, but it takes id 1, so the reload listener below
  // gets 2.
  send(1, "plugin:event|listen", R"({"event":"zelvora://close-requested","handler":41})");
  EXPECT_FALSE(host.on_reload_requested("main"));
  send(2, "plugin:event|listen", R"({"event":"zelvora://reload-requested","target":{"kind":"Window","label":"main"},"handler":42})");
  // The listener is bound to the window named main, so another window's request does not reach it.
  EXPECT_FALSE(host.on_reload_requested("other"));
  EXPECT_TRUE(host.on_reload_requested("main"));
  EXPECT_EQ(platform.scripts.back(),
            "main: " + callback_script(42, R"({"event":"zelvora://reload-requested","id":2,"payload":null})"));
  host.on_page_reset("main");
  EXPECT_FALSE(host.on_reload_requested("main"));
}

TEST_F(ShellHost, UnlistenRemovesTheListener) {
  send(1, "plugin:event|listen", R"({"event":"zelvora://close-requested","handler":7})");
  // The id is the one the first listen call returned.
  send(2, "plugin:event|unlisten", R"({"event":"zelvora://close-requested","eventId":1})");
  EXPECT_FALSE(host.on_close_requested("main"));
  send(3, "plugin:event|listen", R"({"event":"bad name!","handler":7})");
  send(4, "plugin:event|listen", R"({"event":"x","handler":"seven"})");
  // The first two scripts settle the valid calls, so the refusals are the third and the fourth.
  EXPECT_NE(platform.scripts[2].find("expected an event name"), std::string::npos);
  EXPECT_NE(platform.scripts[3].find("expected a callback number"), std::string::npos);
}

TEST_F(ShellHost, DragAndDropReachesWindowAndWebviewListeners) {
  send(1, "plugin:event|listen", R"({"event":"zelvora://drag-drop","target":{"kind":"Webview","label":"main"},"handler":8})");
  send(2, "plugin:event|listen", R"({"event":"zelvora://drag-drop","target":{"kind":"Window","label":"main"},"handler":9})");
  // Removes the two listen replies, so that the indexes below count events alone.
  platform.scripts.clear();
  host.on_drag_drop("main", {DragDrop::Kind::Drop, {"/tmp/a.py", "/tmp/b c.rs"}, 10, 20});
  host.on_drag_drop("main", {DragDrop::Kind::Leave, {}, 0, 0});
  // Two events for two listeners. The first event reaches both listeners before the second goes
  // out.
  ASSERT_EQ(platform.scripts.size(), 4u);
  EXPECT_EQ(platform.scripts[0],
            "main: " + callback_script(8, R"({"event":"zelvora://drag-drop","id":1,"payload":{"type":"drop","paths":["/tmp/a.py","/tmp/b c.rs"],"position":{"x":10,"y":20}}})"));
  EXPECT_NE(platform.scripts[1].find("__callback(9,"), std::string::npos);
  // A leave has just its type, without paths or a position. The quotes are escaped because the
  // event is JSON inside a string literal.
  EXPECT_NE(platform.scripts[2].find(R"(\"payload\":{\"type\":\"leave\"}})"), std::string::npos);
}

TEST_F(ShellHost, ChannelsDeliverInOrderThenTheirEnd) {
  send(1, "assist", R"({"onEvent":"__CHANNEL__:5"})");
  ASSERT_EQ(calls.size(), 1u);
  std::string error;
  // An argument that is no channel gives no object and fills in the reason.
  auto bad = calls[0].channels(zel::json::Value("not a channel"), error);
  EXPECT_FALSE(bad);
  EXPECT_FALSE(error.empty());
  auto ch = calls[0].channels(*calls[0].payload->get("onEvent"), error);
  ASSERT_TRUE(ch);
  std::thread([ch] {
    for (int i = 0; i < 3; ++i) ch->send("{\"n\":" + std::to_string(i) + "}");
  }).join();
  // The thread's copy is gone after the join, so this drops the last holder, and that is what
  // sends the end.
  ch.reset();
  calls.clear();  // the call's own copy of the resolver holds no channel
  platform.drain();
  ASSERT_EQ(platform.scripts.size(), 4u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(platform.scripts[i], "main: " + callback_script(5, channel_message(i, "{\"n\":" + std::to_string(i) + "}")));
  }
  // The end takes the next index after messages 0 to 2, so the page can tell whether it has them
  // all.
  EXPECT_EQ(platform.scripts[3], "main: " + callback_script(5, channel_end(3)));
}

// A page that listens for close requests, with message boxes left open until the test answers
// them. When the page has said what it would ask, a close request starts a timer; whoever is
// first, the page by its claim or the shell by the timer, settles that request.
struct ShellQuitGuard : Fixture {
  static constexpr const char* kQuestion =
      R"({"question":{"message":"\"a.txt\" has unsaved changes. Quit without saving?","title":"Unsaved changes",)"
      R"("kind":"warning","okLabel":"Discard Changes","cancelLabel":"Cancel"}})";
  void SetUp() override {
    platform.hold_messages = true;
    send(1, "plugin:event|listen", R"({"event":"zelvora://close-requested","target":{"kind":"Window","label":"main"},"handler":42})");
  }
  // The page's reply to its last call.
  std::string reply() const { return platform.scripts.back(); }
  // Counts the close events handed to the page. The reply to the listen call does not contain the
  // event's name, so it is not counted.
  std::size_t handed() const {
    return std::count_if(platform.scripts.begin(), platform.scripts.end(),
                         [](const std::string& s) { return s.find("close-requested") != std::string::npos; });
  }
};

TEST_F(ShellQuitGuard, APageThatClaimsTheRequestInTimeAsksItself) {
  send(2, "plugin:quit|unsaved", kQuestion);
  EXPECT_EQ(reply(), settled(2, std::string("null")));
  EXPECT_TRUE(host.on_close_requested("main"));
  EXPECT_EQ(handed(), 1u);
  ASSERT_EQ(platform.timers.size(), 1u);
  EXPECT_EQ(platform.timers[0].first, kPageAnswerTime);
  send(3, "plugin:quit|claim");
  EXPECT_EQ(reply(), settled(3, std::string("true")));
  // The claim leaves the timer in place. It still fires, and must find its request taken and do
  // nothing.
  platform.fire_timers();
  EXPECT_EQ(platform.messages, 0);
  EXPECT_TRUE(platform.destroyed.empty());
}

TEST_F(ShellQuitGuard, ALatePageIsAskedForByTheShellWithItsLastQuestion) {
  send(2, "plugin:quit|unsaved", R"({"question":null})");
  send(3, "plugin:quit|unsaved", kQuestion);
  // Two requests start two timers, but the second to fire finds the question already open, so one
  // box is shown. Its text is from the last question, which replaced the null before it.
  EXPECT_TRUE(host.on_close_requested("main"));
  EXPECT_TRUE(host.on_close_requested("main"));
  platform.fire_timers();
  ASSERT_EQ(platform.messages, 1);
  EXPECT_EQ(platform.last_message.text, "\"a.txt\" has unsaved changes. Quit without saving?");
  EXPECT_EQ(platform.last_message.title, "Unsaved changes");
  EXPECT_EQ(platform.last_message.ok, "Discard Changes");
  EXPECT_EQ(platform.last_message.default_label(), "Cancel");
  // While the question is open a close request keeps the window and is not handed to the page.
  EXPECT_TRUE(host.on_close_requested("main"));
  EXPECT_EQ(handed(), 2u);
  // A request made while the box is open starts no timer either.
  EXPECT_TRUE(platform.timers.empty());
  platform.held_message("Cancel");
  EXPECT_TRUE(platform.destroyed.empty());
  // The page gets to both requests at last: the shell has answered them.
  send(4, "plugin:quit|claim");
  // Each claim answers one handed request, the oldest first, so it takes two to use up both. False
  // tells the page not to ask.
  EXPECT_EQ(reply(), settled(4, std::string("false")));
  send(5, "plugin:quit|claim");
  EXPECT_EQ(reply(), settled(5, std::string("false")));
  // Asked again and this time agreed to: the window goes.
  EXPECT_TRUE(host.on_close_requested("main"));
  platform.fire_timers();
  ASSERT_EQ(platform.messages, 2);
  // The answer is the pressed button's label, and the affirmative one destroys the window.
  platform.held_message("Discard Changes");
  EXPECT_EQ(platform.destroyed, std::vector<std::string>{"main"});
}

TEST_F(ShellQuitGuard, ALatePageWithNothingUnsavedLetsTheWindowClose) {
  send(2, "plugin:quit|unsaved", kQuestion);
  // A null question is an answer: nothing is unsaved. When the page is late, the shell may then
  // close the window without asking.
  send(3, "plugin:quit|unsaved", R"({"question":null})");
  EXPECT_TRUE(host.on_close_requested("main"));
  platform.fire_timers();
  EXPECT_EQ(platform.messages, 0);
  EXPECT_EQ(platform.destroyed, std::vector<std::string>{"main"});
}

TEST_F(ShellQuitGuard, ThePageAloneAnswersUntilItHasSaidWhatItWouldAsk) {
  EXPECT_TRUE(host.on_close_requested("main"));
  // A page that has said nothing is not the same as one that sent null. The shell cannot know
  // whether work would be lost, so it sets no timer and waits for the page.
  EXPECT_TRUE(platform.timers.empty());
  send(2, "plugin:quit|claim");
  EXPECT_EQ(reply(), settled(2, std::string("true")));
  // A page that is replaced takes its question and its requests with it.
  send(3, "plugin:quit|unsaved", kQuestion);
  EXPECT_TRUE(host.on_close_requested("main"));
  host.on_page_reset("main");
  // The old page's timer still fires, but its request went with the page, so it must neither ask
  // nor close.
  platform.fire_timers();
  EXPECT_EQ(platform.messages, 0);
  EXPECT_TRUE(platform.destroyed.empty());
  EXPECT_FALSE(host.on_close_requested("main"));
}

TEST_F(ShellQuitGuard, AMalformedQuestionIsRefusedAndTheLastOneKept) {
  send(2, "plugin:quit|unsaved", kQuestion);
  const std::string not_a_box = "invalid args `question` for command `unsaved`: expected a message box or null";
  // Leaving the key out is refused, unlike an explicit null, since it would otherwise pass for
  // having nothing unsaved. An object that has no message gets the message box's own error.
  const std::pair<const char*, std::string> cases[] = {
      {R"({})", not_a_box},
      {R"({"question":"x"})", not_a_box},
      {R"({"question":{"title":"t"}})", "command message missing required key message"},
  };
  for (const auto& [args, error] : cases) {
    send(3, "plugin:quit|unsaved", args);
    EXPECT_EQ(reply(), settled(3, zel::fail(error))) << args;
  }
  send(4, "plugin:quit|nothing");
  EXPECT_EQ(reply(), settled(4, zel::fail("Command plugin:quit|nothing not allowed by ACL")));
  EXPECT_TRUE(host.on_close_requested("main"));
  platform.fire_timers();
  // One box shows that the first question survived the refusals; had one of them cleared it, the
  // window would have closed without a box.
  EXPECT_EQ(platform.messages, 1);
}

TEST_F(ShellHost, DialogsDecodeTheirOptions) {
  platform.open_answer = {"/home/u/a.txt"};
  send(1, "plugin:dialog|open", R"({"options":{"multiple":false,"directory":true}})");
  EXPECT_TRUE(platform.last_open.directory);
  // A single choice is answered as a JSON string rather than a list, and no choice as null.
  EXPECT_EQ(platform.scripts.back(), settled(1, std::string("\"/home/u/a.txt\"")));
  platform.open_answer = {};
  send(2, "plugin:dialog|open", R"({"options":{}})");
  EXPECT_EQ(platform.scripts.back(), settled(2, std::string("null")));
  // The message box reads its arguments from the top level, unlike the file dialogs with their
  // options object.
  send(3, "plugin:dialog|message",
       R"({"message":"\"a.txt\" has unsaved changes.","title":"Unsaved changes","kind":"warning","okLabel":"Discard Changes","cancelLabel":"Cancel"})");
  EXPECT_EQ(platform.last_message.kind, MessageKind::Warning);
  EXPECT_EQ(platform.last_message.cancel, "Cancel");
  // The reply is the label of the pressed button, so the page compares it with the text it sent.
  EXPECT_EQ(platform.scripts.back(), settled(3, std::string("\"Discard Changes\"")));
  send(4, "plugin:dialog|message", R"({"title":"x"})");
  EXPECT_EQ(platform.scripts.back(), settled(4, zel::fail("command message missing required key message")));
}

// Reports text that does not parse and returns a default value, so the test goes on to its other
// cases.
zel::json::Value parsed(const char* text) {
  auto v = zel::json::parse_text(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(v).value() : zel::json::Value();
}

TEST(ShellDialog, FileDialogsGetTheirTitlesAndTheSaveItsFolderAndName) {
  struct OpenCase {
    const char* options;
    const char* title;
  };
  // An empty title counts as none, and the default then depends on whether a folder is asked for.
  for (const auto& c : std::initializer_list<OpenCase>{{"{}", "Open File"},
                                                        {R"({"directory":true})", "Open Folder"},
                                                        {R"({"directory":true,"title":""})", "Open Folder"},
                                                        {R"({"title":"Pick"})", "Pick"}}) {
    const zel::json::Value v = parsed(c.options);
    EXPECT_EQ(open_options(&v).title, c.title) << c.options;
  }
  EXPECT_EQ(open_options(nullptr).title, "Open File");

  // A bare name goes into the name field alone; a path also picks its folder.
  struct SaveCase {
    const char* options;
    std::optional<std::string> folder;
    std::string name, title;
  };
  // The path is split at its last slash: "/notes.txt" keeps "/" as its folder, "/home/u/" leaves
  // the name empty, and a bare name sets no folder. A default path that is no string is ignored,
  // not refused.
  const SaveCase cases[] = {
      {"{}", std::nullopt, "", "Save"},
      {R"({"defaultPath":"notes.txt"})", std::nullopt, "notes.txt", "Save"},
      {R"({"defaultPath":"/home/u/notes.txt"})", "/home/u", "notes.txt", "Save"},
      {R"({"defaultPath":"/notes.txt"})", "/", "notes.txt", "Save"},
      {R"({"defaultPath":"/home/u/"})", "/home/u", "", "Save"},
      {R"({"defaultPath":"sub/a b.py","title":"Save As"})", "sub", "a b.py", "Save As"},
      {R"({"defaultPath":7,"title":""})", std::nullopt, "", "Save"},
  };
  for (const auto& c : cases) {
    const zel::json::Value v = parsed(c.options);
    const SaveOptions o = save_options(&v);
    EXPECT_EQ(o.folder, c.folder) << c.options;
    EXPECT_EQ(o.name, c.name) << c.options;
    EXPECT_EQ(o.title, c.title) << c.options;
  }
}

TEST(ShellDialog, MessageBoxesDefaultToTheSafeAnswerAndCloseAsCancel) {
  struct Case {
    const char* args;
    MessageKind kind;
    const char* default_label;
    const char* pressed_ok;  // the answer when the affirmative button is pressed
    const char* otherwise;   // the other button, Escape or closing the box
  };
  // Without a cancel label there is one button, and closing the box gives its label too. With one,
  // cancel is both the default and the answer to closing. An unknown kind falls back to Info, and
  // a missing affirmative label to "Ok".
  const Case cases[] = {
      {R"({"message":"m"})", MessageKind::Info, "Ok", "Ok", "Ok"},
      {R"({"message":"m","kind":"error","okLabel":"Save"})", MessageKind::Error, "Save", "Save", "Save"},
      {R"({"message":"m","kind":"warning","okLabel":"Discard Changes","cancelLabel":"Cancel"})", MessageKind::Warning,
       "Cancel", "Discard Changes", "Cancel"},
      {R"({"message":"m","kind":"loud","cancelLabel":"Keep"})", MessageKind::Info, "Keep", "Ok", "Keep"},
  };
  for (const auto& c : cases) {
    auto o = message_options(parsed(c.args));
    ASSERT_TRUE(o) << c.args;
    EXPECT_EQ(o->kind, c.kind) << c.args;
    EXPECT_EQ(o->default_label(), c.default_label) << c.args;
    EXPECT_EQ(o->answer(true), c.pressed_ok) << c.args;
    EXPECT_EQ(o->answer(false), c.otherwise) << c.args;
  }
  EXPECT_FALSE(message_options(parsed(R"({"title":"no text"})")));
  const MessageOptions confirm = confirm_options("Discard?");
  EXPECT_EQ(confirm.title, "Confirm");
  EXPECT_EQ(confirm.default_label(), "Cancel");
  // The shell's own question writes "OK", while a page's box without a label gets "Ok", so the two
  // answers do not compare equal.
  EXPECT_EQ(confirm.answer(true), "OK");
  EXPECT_EQ(message_note("a <b>", true, "Cancel"), "message: a <b> [plain, default Cancel]");
}

TEST(ShellDrop, UriListsBecomeLocalPaths) {
  // Comment lines, other schemes and other hosts are left out, while localhost counts as this
  // machine. Escapes are decoded to bytes, and a path with an encoded NUL is dropped, as C file
  // calls would end the path there.
  EXPECT_EQ(file_paths_from_uri_list("file:///tmp/a.txt\r\n# comment\r\nfile:///tmp/b%20c.rs\r\nhttps://x.org/y\r\n"
                                     "file://localhost/srv/%C3%A9.md\r\nfile://otherhost/z\r\nfile:///bad%00nul\r\n"),
            (std::vector<std::string>{"/tmp/a.txt", "/tmp/b c.rs", "/srv/\xC3\xA9.md"}));
  EXPECT_TRUE(file_paths_from_uri_list("").empty());
}

TEST(ShellMenu, OffersOnlyTheEditingActionsTheEngineAllowsThere) {
  using A = EditAction;
  struct Case {
    MenuSpot spot;
    std::vector<A> want;
    const char* note;
  };
  // In the second row the first flag alone is false, and that leaves Copy as the one action
  // although the other four are set. In the third the last flag is set without the first and
  // offers nothing.
  const Case cases[] = {
      {{}, {}, "menu:"},
      {{false, true, true, true, true}, {A::Copy}, "menu: Copy"},
      {{false, false, false, false, true}, {}, "menu:"},
      {{true, false, false, true, true}, {A::Paste, A::SelectAll}, "menu: Paste, Select All"},
      {{true, true, true, true, true}, {A::Cut, A::Copy, A::Paste, A::SelectAll}, "menu: Cut, Copy, Paste, Select All"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(menu_actions(c.spot), c.want) << c.note;
    // With no actions the note ends at the colon, without a space.
    EXPECT_EQ(menu_note(menu_actions(c.spot)), c.note);
  }
}

}  // namespace
}  // namespace zelvora::shell
