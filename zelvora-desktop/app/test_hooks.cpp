/*
 * Wraps a command handler so that two extra test commands are answered before it sees them; other
 * calls pass through. The environment is read once, at wrapping time, and without the flag the
 * handler comes back unchanged.
 */
#include "test_hooks.h"

#include <cstdlib>
#include <string>
#include <thread>

#include "zelvora/runtime.h"

namespace zelvora::app {

namespace {

// `zelvora_test_channel` {count, channel}: sends 0..count-1 from a worker thread, then replies.
bool channel_burst(Call& call) {
  const zel::json::Value* count = call.payload ? call.payload->get("count") : nullptr;
  const zel::json::Value* ch = call.payload ? call.payload->get("channel") : nullptr;
  if (!count || !count->is_number() || !ch) {
    call.reply(zel::fail("command zelvora_test_channel missing required key count"));
    // A refused call also returns true, since its reply has already been given.
    return true;
  }
  std::string error;
  auto channel = call.channels(*ch, error);
  if (!channel) {
    call.reply(zel::fail(error));
    return true;
  }
  const auto n = count->as_number().u;
  // The task holds its own copies of the channel and the reply, because it can outlive this call.
  rt::spawn_task([channel, n, reply = call.reply]() mutable {
    // A count of 3 sends "0", "1", "2"; a count of 0 goes straight to the reply.
    for (std::uint64_t i = 0; i < n; ++i) channel->send(std::to_string(i));
    channel.reset();
    reply(std::string("null"));
  });
  return true;
}

}  // namespace

shell::CommandHandler with_test_hooks(shell::CommandHandler handler) {
  const char* a = std::getenv("ZELVORA_AUTOMATION");
  if (!a || std::string(a) != "1") return handler;
  return [handler](Call call) {
    if (call.name == "zelvora_test_channel") return channel_burst(call);
    // The page exposes its test entry points only after this command answers.
    if (call.name == "zelvora_test_hooks") {
      call.reply(std::string("null"));
      return true;
    }
    return handler(std::move(call));
  };
}

}  // namespace zelvora::app
