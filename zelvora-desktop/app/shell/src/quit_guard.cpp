/*
 * Makes sure a close request handed to a page is settled even when the page does not respond. For
 * each window it counts the requests handed over and those settled; a page settles one with
 * "claim", and a timer calls late() for the rest. The shell then asks the question the page last
 * left through "unsaved", or destroys the window if there is none.
 */
#include "zelvora/shell/quit_guard.h"

#include "zelvora/shell/dialog.h"

namespace zelvora::shell {

namespace json = zel::json;

void QuitGuard::handed_over(const std::string& window) {
  State& s = windows_[window];
  const std::uint64_t request = ++s.handed;
  // A page that has not yet sent "unsaved" gets no timer, though its request is still counted.
  if (!s.reported) return;
  platform_.post_after(kPageAnswerTime, [this, window, page = s.page, request] { late(window, page, request); });
}

bool QuitGuard::asking(const std::string& window) const {
  auto it = windows_.find(window);
  return it != windows_.end() && it->second.asking;
}

void QuitGuard::late(const std::string& window, std::uint64_t page, std::uint64_t request) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  State& s = it->second;
  // With two requests handed over and one settled, the timer of the first stops here and that of
  // the second goes on. A different page number means the page was replaced meanwhile.
  if (s.page != page || s.settled >= request || s.asking) return;
  // Every request made so far gets this one answer.
  s.settled = s.handed;
  if (!s.question) {
    platform_.destroy(window);
    return;
  }
  s.asking = true;
  const MessageOptions question = *s.question;
  // The ok label is copied, so the answer is compared with the button shown even if the page
  // changes its question while the box is open.
  platform_.message_dialog(window, question, [this, window, ok = question.ok](const std::string& pressed) {
    windows_[window].asking = false;
    if (pressed == ok) platform_.destroy(window);
  });
}

std::optional<CommandResult> QuitGuard::command(const std::string& window, const std::string& command,
                                                const json::Value& args) {
  State& s = windows_[window];
  if (command == "claim") {
    // Once late() or forget() has settled everything, a claim gets "false" and the page knows the
    // request is no longer its own.
    if (s.settled >= s.handed) return CommandResult(std::string("false"));
    ++s.settled;
    return CommandResult(std::string("true"));
  }
  if (command != "unsaved") return std::nullopt;
  const json::Value* q = args.get("question");
  if (!q || !(q->is_null() || q->is_object())) {
    return CommandResult(zel::fail("invalid args `question` for command `unsaved`: expected a message box or null"));
  }
  if (q->is_null()) {
    s.question.reset();
  } else {
    auto opt = message_options(*q);
    if (!opt) return CommandResult(zel::fail(opt.error()));
    s.question = std::move(opt).value();
  }
  s.reported = true;
  return CommandResult(std::string("null"));
}

void QuitGuard::forget(const std::string& window) {
  auto it = windows_.find(window);
  if (it == windows_.end()) return;
  State& s = it->second;
  s.reported = false;
  s.question.reset();
  s.settled = s.handed;
  // Timers started for the old page now find another number and do nothing.
  ++s.page;
}

}  // namespace zelvora::shell
