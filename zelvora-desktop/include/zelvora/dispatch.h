#pragma once
// The single entry through which the page reaches the backend.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json.h"
#include "zel/result.h"

namespace zelvora {

// A command's outcome: the reply as compact JSON, or the error's display text.
using CommandResult = zel::Result<std::string>;

// A message channel created by the page; the shell delivers one channel's messages in order.
class Channel {
 public:
  virtual ~Channel() = default;
  // Sends one JSON message; false when it could not be sent.
  virtual bool send(const std::string& json) = 0;
};

// Turns a channel argument as the page sent it into the shell's channel; null when the value names
// no channel (then `error` says why).
using ChannelResolver = std::function<std::shared_ptr<Channel>(const zel::json::Value&, std::string& error)>;

struct Call {
  std::string name;
  // The named arguments; absent when the shell carried raw bytes instead of JSON.
  std::optional<zel::json::Value> payload;
  // Takes exactly one result; may be called from any thread.
  std::function<void(CommandResult)> reply;
  ChannelResolver channels;
  // Permission entries that admitted the call: passed on, used for nothing.
  std::vector<std::string> access;
};

// True for the application's command names (the call then gets exactly one reply, perhaps later from a task);
// false for any other name, after dropping the call without a reply.
bool dispatch_command(Call call);

// The names dispatch_command recognises, in its table's order.
std::vector<std::string_view> command_names();
// Those of them that reach no file, folder, network service or credential store the caller could
// name or touch, so any input may be thrown at them; in the same order.
std::vector<std::string_view> contained_command_names();

// The shell's text for a name that dispatch_command did not recognise.
std::string command_not_found(const std::string& name);

}  // namespace zelvora
