#pragma once
// Calls a command the way the shell does and renders the outcome as the headless driver prints it.
#include <future>
#include <string>

#include "zel/json.h"
#include "zelvora/dispatch.h"

namespace zelvora::testing {

inline std::string call(const std::string& name, std::string_view payload_json,
                        ChannelResolver channels = nullptr) {
  Call c;
  c.name = name;
  if (auto v = zel::json::parse_text(payload_json)) c.payload = std::move(v).value();
  c.channels = std::move(channels);
  auto done = std::make_shared<std::promise<CommandResult>>();
  auto fut = done->get_future();
  c.reply = [done](CommandResult r) { done->set_value(std::move(r)); };
  if (!dispatch_command(std::move(c))) return "NOT FOUND";
  CommandResult r = fut.get();
  return r ? "OK " + r.value() : "ERR " + r.error();
}

}  // namespace zelvora::testing
