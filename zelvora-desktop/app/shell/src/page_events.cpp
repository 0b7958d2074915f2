/*
 * Keeps one list of listeners, which the page's commands change and emit() reads. A listen command
 * stores the calling page, the event, an optional target and the page's callback number under a
 * new id. Delivery walks the list in the order of registration and evaluates a script in the page
 * of each match. In a listener, `window` says where the script runs, while `target` says which
 * label the event must concern.
 */
#include "page_events.h"

#include <algorithm>

#include "zelvora/shell/envelope.h"

namespace zelvora::shell {

namespace json = zel::json;

namespace {

// The events a listener may name: the shell's own and any the page emits itself.
bool valid_event_name(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

std::string target_label(const json::Value& args) {
  const json::Value* t = args.get("target");
  if (!t) return {};
  if (t->is_string()) return t->as_string();
  const json::Value* label = t->get("label");
  return label && label->is_string() ? label->as_string() : std::string();
}

CommandResult PageEvents::command(const std::string& window, const std::string& command, const json::Value& args) {
  const json::Value* event = args.get("event");
  // The name is checked before the command is looked at, so an unknown command with a bad event
  // name gets this error.
  if (!event || !event->is_string() || !valid_event_name(event->as_string())) {
    return zel::fail("invalid args `event` for command `" + command + "`: expected an event name");
  }
  const std::string& name = event->as_string();
  if (command == "listen") {
    const json::Value* handler = args.get("handler");
    if (!handler || !handler->is_number() || handler->as_number().kind != json::Number::Kind::UInt) {
      return zel::fail("invalid args `handler` for command `listen`: expected a callback number");
    }
    // Ids count up from 1 and are not reused after a removal, so a stale id cannot match a newer
    // listener.
    const std::uint64_t lid = next_++;
    listeners_.push_back({lid, name, window, target_label(args), handler->as_number().u});
    return std::to_string(lid);
  }
  if (command == "unlisten") {
    const json::Value* eid = args.get("eventId");
    if (!eid || !eid->is_number()) return zel::fail("invalid args `eventId` for command `unlisten`: expected a number");
    // The window must match too, so a page removes only its own listeners. An id that matches
    // nothing still answers null.
    std::erase_if(listeners_, [&](const Listener& l) { return l.id == eid->as_number().u && l.window == window; });
    return std::string("null");
  }
  if (command == "emit" || command == "emit_to") {
    const json::Value* payload = args.get("payload");
    // A plain emit passes an empty target and so reaches every listener of the event; an absent
    // payload is delivered as JSON null.
    emit(name, command == "emit_to" ? target_label(args) : std::string(), payload ? json::write_compact(*payload) : "null");
    return std::string("null");
  }
  return zel::fail(command_not_found("plugin:event|" + command));
}

void PageEvents::emit(const std::string& event, const std::string& target, const std::string& payload_json) {
  // Copied first: a handler's page may unlisten while we deliver.
  const auto listeners = listeners_;
  for (const auto& l : listeners) {
    if (l.event != event) continue;
    // An event for "main" reaches listeners with target "main" or none and skips one with target
    // "other".
    if (!target.empty() && !l.target.empty() && l.target != target) continue;
    platform_.eval(l.window, callback_script(l.callback, event_record(event, l.id, payload_json)));
  }
}

bool PageEvents::watched(const char* event, const std::string& window) const {
  // Looks at the listener's target, not its page: a listener in another window counts if it names
  // this one or names none.
  return std::any_of(listeners_.begin(), listeners_.end(), [&](const Listener& l) {
    return l.event == event && (l.target.empty() || l.target == window);
  });
}

void PageEvents::forget(const std::string& window) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.window == window; });
}

}  // namespace zelvora::shell
