/*
 * Stands between the page and the rest of the shell: the page's messages become commands, and
 * answers go back as scripts or, when large, as held replies the page fetches by address. A
 * message passes from on_message through dispatch to route, with a detour over the reader thread
 * if it came in pieces, and ends at a built-in group, a plugin or the app's handler. Per-window
 * state belongs to the event loop; worker threads reach it by posting to the platform. Each page
 * reset raises the window's generation, and replies begun under an older one are dropped.
 */
#include "zelvora/shell/host.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>
#include <exception>

#include "message_reader.h"
#include "page_events.h"
#include "zelvora/shell/envelope.h"

namespace zelvora::shell {

namespace json = zel::json;

void guarded(const char* where, const std::function<void()>& fn) noexcept {
  try {
    fn();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvora: %s failed: %s\n", where, e.what());
  } catch (...) {
    std::fprintf(stderr, "zelvora: %s failed\n", where);
  }
}

namespace {

bool is_local(std::string_view uri) {
  const std::string_view origin = kOrigin;
  // The origin must be followed by a slash or nothing, so a host name that merely begins with it
  // is not taken for our own page.
  return uri.substr(0, origin.size()) == origin && (uri.size() == origin.size() || uri[origin.size()] == '/');
}

}  // namespace

// Sends each message to the page in the order the sender's indexes give; the end mark goes out when
// the command lets go of the channel.
class PageChannel : public Channel {
 public:
  PageChannel(Platform& platform, std::function<void(std::string)> deliver)
      : platform_(platform), deliver_(std::move(deliver)) {}
  ~PageChannel() override {
    // next_ is one past the last index given out, so the end mark tells how many messages were
    // sent. The posted task gets copies because this object is gone by the time it runs.
    const std::uint64_t last = next_.load();
    auto deliver = deliver_;
    platform_.post([deliver, last] { deliver(channel_end(last)); });
  }
  bool send(const std::string& message) override {
    // The index is taken atomically before posting, so concurrent senders get different numbers.
    // Their tasks may be posted in another order, and the index still tells where each message
    // belongs.
    const std::uint64_t index = next_.fetch_add(1);
    auto deliver = deliver_;
    platform_.post([deliver, index, message] { deliver(channel_message(index, message)); });
    return true;
  }

 private:
  Platform& platform_;
  std::function<void(std::string)> deliver_;
  std::atomic<std::uint64_t> next_{0};
};

Host::Host(const AppContext& ctx, Platform& platform, CommandHandler handler, std::vector<Plugin> plugins)
    : ctx_(ctx),
      platform_(platform),
      handler_(std::move(handler)),
      plugins_(std::move(plugins)),
      events_(std::make_unique<PageEvents>(platform)),
      quit_(platform) {}

bool Host::navigation_allowed(std::string_view uri) { return is_local(uri); }

Host::~Host() = default;

void Host::on_message(const std::string& window, const std::string& page_uri, const std::string& text) {
  // Only the page of our own origin reaches the shell: a navigated-away or foreign page is ignored.
  if (!is_local(page_uri)) {
    std::fprintf(stderr, "zelvora: ignored a shell message from %s\n", page_uri.c_str());
    return;
  }
  // A long message comes in pieces: "<" the first, "+" the next and ">" the last. A piece without
  // the ones before it, or pieces cut short by a new message, are of a call the page has given up.
  const char mark = text.empty() ? '\0' : text[0];
  auto part = partial_.find(window);
  if (mark == '<') {
    partial_[window] = text.substr(1);
    return;
  }
  if (mark == '+' || mark == '>') {
    if (part == partial_.end()) return;
    // Appending from index 1 leaves out the mark: "<ab", "+cd" and ">ef" make "abcdef".
    part->second.append(text, 1);
    if (mark == '+') return;
    std::string whole = std::move(part->second);
    partial_.erase(part);
    take_in(window, std::move(whole), true);
    return;
  }
  if (part != partial_.end()) partial_.erase(part);
  auto in = inbox_.find(window);
  // While a long message is being read, this one queues behind it; false marks it as one to decode
  // directly on the event loop.
  if (in != inbox_.end() && in->second.reading) {
    in->second.waiting.emplace_back(text, false);
    return;
  }
  dispatch(window, text, decode_request(text));
}

// A long message is read on the reader thread, and what the page sent after it waits until it has
// been read: the page's calls run in the order it made them.
void Host::take_in(const std::string& window, std::string message, bool aside) {
  Inbox& in = inbox_[window];
  if (in.reading) {
    in.waiting.emplace_back(std::move(message), aside);
    return;
  }
  if (!aside) {
    dispatch(window, message, decode_request(message));
    return;
  }
  in.reading = true;
  if (!reader_) reader_ = std::make_unique<MessageReader>();
  // Kept past decoding because dispatch reads the id out of the raw text when the request is
  // malformed.
  auto text = std::make_shared<std::string>(std::move(message));
  // The generation is read here, on the event loop, and carried along, since the page may be reset
  // while the reader works.
  reader_->add([this, window, text, generation = generations_[window]] {
    auto req = std::make_shared<zel::Result<Request>>(decode_request(*text));
    platform_.post([this, window, text, req, generation] {
      // A page loaded since then has an inbox of its own.
      if (generations_[window] != generation) return;
      // Left set, this would stop the loop below at once and the waiting messages would not be
      // taken up.
      inbox_[window].reading = false;
      dispatch(window, *text, std::move(*req));
      for (;;) {
        // Looked up anew each round rather than held across take_in, which can run commands. A
        // queued long message sets reading again, and the rest then waits for that one.
        Inbox& in = inbox_[window];
        if (in.reading || in.waiting.empty()) break;
        auto [next, long_one] = std::move(in.waiting.front());
        in.waiting.pop_front();
        take_in(window, std::move(next), long_one);
      }
    });
  });
}

void Host::dispatch(const std::string& window, std::string_view message, zel::Result<Request> req) {
  if (!req) {
    std::fprintf(stderr, "zelvora: %s\n", req.error().c_str());
    // The page waits for every call it made: one the shell cannot read still gets its answer.
    if (auto id = request_id(message)) answer(window, *id, zel::fail("the shell could not read this call (" + req.error() + ")"));
    return;
  }
  route(window, req->id, req->cmd, std::move(req->args));
}

void Host::answer(const std::string& window, std::uint64_t id, CommandResult r) {
  const std::size_t size = r ? r.value().size() : r.error().size();
  if (size < platform_.held_reply_size()) {
    platform_.eval(window, settle_script(id, r));
    return;
  }
  std::string payload = r ? std::move(r).value() : r.error();
  const std::size_t total = payload.size();
  // At least 4 bytes, the longest UTF-8 character, so that a piece has room for a whole one.
  const std::size_t piece = std::max<std::size_t>(platform_.held_reply_piece(), 4);
  std::vector<std::string> addresses;
  std::size_t at = 0;
  do {
    // Bytes of the form 10xxxxxx continue a character. With a piece of 4 and "abc" followed by a
    // two-byte character, end starts at 4, inside that character, and steps back to 3, so the
    // character opens the next piece.
    std::size_t end = std::min(total, at + piece);
    // A piece ends where a character does, so that each can be read as text by itself.
    while (end < total && end > at + 1 && (static_cast<unsigned char>(payload[end]) & 0xC0) == 0x80) --end;
    const std::uint64_t n = next_held_++;
    // The move happens only when this piece is the whole payload, so no later round reads the
    // emptied string.
    held_[n] = HeldReply{window, at == 0 && end == total ? std::move(payload) : payload.substr(at, end - at)};
    addresses.push_back(std::string(kReplyPath) + std::to_string(n));
    at = end;
  } while (at < total);
  platform_.eval(window, settle_from_script(id, r.ok(), addresses));
}

void Host::route(const std::string& window, std::uint64_t id, const std::string& cmd, json::Value args) {
  static constexpr std::string_view kPlugin = "plugin:";
  if (cmd.rfind(kPlugin, 0) == 0) {
    const auto bar = cmd.find('|');
    // An empty refusal means the command is permitted. A name without a bar is turned down even
    // then, as it cannot be split into group and command.
    const std::string refusal = ctx_.permissions.check(cmd, window, true);
    if (!refusal.empty() || bar == std::string::npos) {
      answer(window, id, zel::fail(refusal.empty() ? not_allowed_text(cmd) : refusal));
      return;
    }
    // "plugin:dialog|open" has its bar at 13, so the group is the 6 characters from 7, "dialog",
    // and the command is "open".
    shell_command(window, id, cmd.substr(kPlugin.size(), bar - kPlugin.size()), cmd.substr(bar + 1), std::move(args));
    return;
  }
  // A reply may come from a worker thread; it is answered on the event loop, and only to the page
  // that asked (a page loaded since then gets nothing). The generation is read here, on the event
  // loop: a task resolves its channels on a worker thread, while the page may be reset.
  const std::uint64_t generation = generations_[window];
  Call call;
  call.name = cmd;
  call.payload = std::move(args);
  call.reply = [this, window, id, generation](CommandResult r) {
    auto shared = std::make_shared<CommandResult>(std::move(r));
    platform_.post([this, window, id, generation, shared] {
      guarded("command reply", [&] {
        if (generations_[window] == generation) answer(window, id, std::move(*shared));
      });
    });
  };
  call.channels = [this, window, generation](const json::Value& v, std::string& error) -> std::shared_ptr<Channel> {
    auto cb = channel_callback(v);
    if (!cb) {
      error = json::invalid_type(v, "a message channel");
      return nullptr;
    }
    return make_channel(window, *cb, generation);
  };
  // False means that no command took the call; the page still waits for it, so the answer is given
  // here.
  if (!handler_(std::move(call))) answer(window, id, zel::fail(command_not_found(cmd)));
}

std::shared_ptr<Channel> Host::make_channel(const std::string& window, std::uint64_t callback,
                                            std::uint64_t generation) {
  return std::make_shared<PageChannel>(platform_, [this, window, callback, generation](std::string record) {
    guarded("channel message", [&] {
      if (generations_[window] == generation) platform_.eval(window, callback_script(callback, record));
    });
  });
}

void Host::shell_command(const std::string& window, std::uint64_t id, const std::string& group,
                         const std::string& command, json::Value args) {
  // Unlike an app command's reply, this one is not posted, so plugins must call it on the event
  // loop. The generation is compared when it is called, since a dialog can outlast the page that
  // opened it.
  auto reply = [this, window, id, generation = generations_[window]](CommandResult r) {
    if (generations_[window] == generation) answer(window, id, std::move(r));
  };
  if (group == "event") {
    reply(events_->command(window, command, args));
    return;
  }
  if (group == "window" && command == "destroy") {
    // The answer goes out first and the window is destroyed from a posted task, so the reply is
    // sent before its page goes. Without a label in the arguments, the calling window is meant.
    reply(std::string("null"));
    const std::string label = target_label(args).empty() ? window : target_label(args);
    platform_.post([this, label] { platform_.destroy(label); });
    return;
  }
  if (group == "quit") {
    // No result means that quit_ did not take the command, which then goes on to the plugins and
    // the final error.
    if (auto r = quit_.command(window, command, args)) return reply(std::move(*r));
  }
  if (group == "app") {
    if (command == "name") return reply(json::quote(ctx_.product_name));
    if (command == "version" || command == "shell_version") return reply(json::quote(ctx_.version_text));
    if (command == "identifier") return reply(json::quote(ctx_.identifier));
    if (command == "supports_multiple_windows") return reply(std::string("false"));
  }
  for (auto& p : plugins_) {
    if (p.name != group) continue;
    if (p.handle(PluginCall{command, std::move(args), window, platform_, reply})) return;
    break;
  }
  reply(zel::fail(command_not_found("plugin:" + group + "|" + command)));
}

bool Host::hand_over(const char* event, const std::string& window) {
  // The result tells the caller whether the page was sent the event; with no listener nothing is
  // emitted.
  if (!events_->watched(event, window)) return false;
  events_->emit(event, window, "null");
  return true;
}

bool Host::on_close_requested(const std::string& window) {
  // If quit_ is already asking for this window, the request counts as handled and no second event
  // goes out. Otherwise handed_over is called only after the event was emitted.
  if (quit_.asking(window)) return true;
  if (!hand_over(kCloseRequested, window)) return false;
  quit_.handed_over(window);
  return true;
}

bool Host::on_reload_requested(const std::string& window) { return hand_over(kReloadRequested, window); }

void Host::on_drag_drop(const std::string& window, const DragDrop& e) {
  static constexpr const char* kKinds[] = {"enter", "over", "drop", "leave"};
  json::Object o;
  // Indexed by the enum's value, so the names must keep the order of DragDrop::Kind.
  o.set("type", kKinds[static_cast<int>(e.kind)]);
  if (e.kind == DragDrop::Kind::Enter || e.kind == DragDrop::Kind::Drop) {
    json::Array paths;
    for (const auto& p : e.paths) paths.emplace_back(p);
    o.set("paths", std::move(paths));
  }
  if (e.kind != DragDrop::Kind::Leave) {
    json::Object pos;
    pos.set("x", e.x);
    pos.set("y", e.y);
    o.set("position", std::move(pos));
  }
  events_->emit(kDragDrop, window, json::write_compact(o));
}

void Host::on_page_reset(const std::string& window) {
  // Raising the generation makes replies and channel messages still under way to the old page fail
  // their comparison. The steps after it drop that page's unfinished pieces, queued calls,
  // listeners and unfetched replies.
  ++generations_[window];
  quit_.forget(window);
  partial_.erase(window);
  inbox_.erase(window);
  events_->forget(window);
  std::erase_if(held_, [&](const auto& h) { return h.second.window == window; });
}

ServedFile Host::serve(std::string_view uri) {
  const std::string reply_prefix = std::string(kOrigin) + std::string(kReplyPath);
  if (uri.substr(0, reply_prefix.size()) == reply_prefix) {
    const std::string_view n = uri.substr(reply_prefix.size());
    std::uint64_t key = 0;
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), key);
    // The whole rest must be a number: "12x" parses as 12 but leaves end short, so nothing is
    // found.
    auto it = ec == std::errc() && end == n.data() + n.size() ? held_.find(key) : held_.end();
    if (it == held_.end()) return {404, "text/plain", "not found", {}};
    // The payload is moved out and its entry erased, so a held reply can be fetched once; asking
    // again gives 404.
    ServedFile f{200, "text/plain; charset=utf-8", std::move(it->second.payload), {}};
    held_.erase(it);
    f.headers.emplace_back("Cache-Control", "no-store");
    return f;
  }
  auto key = asset_key(uri, kOrigin);
  if (!key) return {404, "text/plain", "not found", {}};
  auto bytes = ctx_.assets.get(*key);
  if (!bytes) return {404, "text/plain", "not found: " + *key, {}};
  if (!*bytes) return {500, "text/plain", bytes->error(), {}};
  ServedFile f{200, std::string(mime_type(*key)), std::move(bytes->value()), {}};
  f.headers.emplace_back("Content-Security-Policy", policy_header(ctx_.policy, ctx_.assets, *key));
  f.headers.emplace_back("Cache-Control", "no-store");
  return f;
}

}  // namespace zelvora::shell
