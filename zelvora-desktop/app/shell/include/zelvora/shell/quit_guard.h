#pragma once
// The close request's fallback question. The page asks about its unsaved tabs itself when a close
// request reaches it, but a page busy with a long task may not get to it for minutes, and a user
// who thinks the window hung kills it and loses everything. So the page tells the shell, whenever
// it changes, what it would ask; a close request that the page has not taken up within a second
// is asked by the shell itself with the page's last question.
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "zel/json.h"
#include "zelvora/dispatch.h"
#include "zelvora/shell/platform.h"

namespace zelvora::shell {

// How long a close request waits for the page before the shell asks.
inline constexpr std::chrono::milliseconds kPageAnswerTime{1000};

class QuitGuard {
 public:
  explicit QuitGuard(Platform& platform) : platform_(platform) {}

  // The page of `window` was handed a close request (it listens for them).
  void handed_over(const std::string& window);
  // While the shell's own question is on screen a further close request changes nothing.
  bool asking(const std::string& window) const;
  // The page's commands: `unsaved` {question: the message box's arguments, or null when nothing is
  // unsaved} and `claim` {}: true when the page is to answer the oldest close request it has not
  // claimed, false when the shell has answered it already. Null for any other command.
  std::optional<CommandResult> command(const std::string& window, const std::string& command, const zel::json::Value& args);
  // The page was replaced or ended: what it said is gone, and requests made to it are void.
  void forget(const std::string& window);

 private:
  struct State {
    // Whether the page has said what it would ask; until then the page alone answers.
    bool reported = false;
    std::optional<MessageOptions> question;
    std::uint64_t handed = 0;   // close requests handed to the page
    std::uint64_t settled = 0;  // of those, claimed by the page or answered by the shell
    std::uint64_t page = 0;     // the page's number: bumped when it is forgotten
    bool asking = false;
  };
  void late(const std::string& window, std::uint64_t page, std::uint64_t request);

  Platform& platform_;
  std::map<std::string, State> windows_;  // event loop thread only
};

}  // namespace zelvora::shell
