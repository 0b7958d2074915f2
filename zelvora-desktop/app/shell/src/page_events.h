#pragma once
// The shell's event plugin: the page's listeners (plugin:event|listen and unlisten), the events the
// page emits itself (emit, emit_to), and the delivery of an event to the pages that listen for it.
#include <cstdint>
#include <string>
#include <vector>

#include "zel/json.h"
#include "zelvora/dispatch.h"
#include "zelvora/shell/platform.h"

namespace zelvora::shell {

// The label of a call's `target`: the text itself, or the object's `label`; empty for none.
std::string target_label(const zel::json::Value& args);

// Event loop thread only.
class PageEvents {
 public:
  explicit PageEvents(Platform& platform) : platform_(platform) {}

  // One of the plugin's commands, from the page of `window`.
  CommandResult command(const std::string& window, const std::string& command, const zel::json::Value& args);
  // To each listener of `event` whose target is `target`, or any when either names none.
  void emit(const std::string& event, const std::string& target, const std::string& payload_json);
  // Whether some page listens for `event` about `window`.
  bool watched(const char* event, const std::string& window) const;
  // The page of `window` was replaced or is gone, and its listeners with it.
  void forget(const std::string& window);

 private:
  struct Listener {
    std::uint64_t id;
    std::string event;
    std::string window;      // the page that listens
    std::string target;      // label the event must concern; empty for any
    std::uint64_t callback;  // the page's callback number
  };

  Platform& platform_;
  std::vector<Listener> listeners_;
  std::uint64_t next_ = 1;
};

}  // namespace zelvora::shell
