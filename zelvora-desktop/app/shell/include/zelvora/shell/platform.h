#pragma once
// The seam between the platform-independent shell and one platform's window and web view. An
// implementation (Qt WebEngine or WebKitGTK) provides make_platform() and calls back into the Host.
#include <chrono>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "zel/result.h"
#include "zelvora/shell/context.h"

namespace zelvora::shell {

class Host;

// What a dialog shows, decided once for both shells (shell/src/dialog.cpp); a shell only draws it.
struct OpenOptions {
  bool multiple = false;
  bool directory = false;
  std::string title;
  std::optional<std::string> folder;  // where the chooser starts
};

struct SaveOptions {
  std::string title;
  std::optional<std::string> folder;  // where the chooser starts
  std::string name;                   // proposed in the name field
};

enum class MessageKind { Info, Warning, Error };

struct MessageOptions {
  MessageKind kind = MessageKind::Info;
  std::string title;
  std::string text;  // shown as plain text, never as markup
  std::string ok;    // the affirmative button, or the only one
  std::optional<std::string> cancel;
  // A question's default is its safe answer: Enter does not throw anything away.
  const std::string& default_label() const { return cancel ? *cancel : ok; }
  // The label given back: ok's when that button was pressed; any other end of the box (the other
  // button, Escape, closing it) counts as the cancel button, or as the only one.
  const std::string& answer(bool ok_pressed) const { return ok_pressed || !cancel ? ok : *cancel; }
};

// A served file: status 200 with bytes, or 404 with a short text.
struct ServedFile {
  int status = 200;
  std::string mime;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

class Platform {
 public:
  virtual ~Platform() = default;
  // Sets up the display, the web view run time and the windows of the context. On failure the text
  // describes it; nothing is shown then.
  virtual zel::Status open(const AppContext& ctx, Host& host) = 0;
  // Turns the event loop on the calling thread until the last window is gone.
  virtual void run() = 0;
  // Queues fn for the event loop; callable from any thread.
  virtual void post(std::function<void()> fn) = 0;
  // Runs fn on the event loop once `delay` has passed; event loop thread only.
  virtual void post_after(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
  // The following run on the event loop's thread only.
  virtual void eval(const std::string& window, const std::string& script) = 0;
  // A reply of at least this many bytes is held for the page to read from the program's own address
  // instead of being written into a script for eval; by default every reply goes by script.
  virtual std::size_t held_reply_size() const { return std::numeric_limits<std::size_t>::max(); }
  // A held reply is read in pieces of at most this many bytes: an engine may hold the page's thread
  // for one very large request far longer than for its pieces one after another.
  virtual std::size_t held_reply_piece() const { return 8u << 20; }
  virtual void destroy(const std::string& window) = 0;
  // An empty list is a cancelled dialog.
  virtual void open_dialog(const std::string& window, const OpenOptions& options,
                           std::function<void(std::vector<std::string>)> done) = 0;
  virtual void save_dialog(const std::string& window, const SaveOptions& options,
                           std::function<void(std::optional<std::string>)> done) = 0;
  // Gives options.answer() for the way the box ended.
  virtual void message_dialog(const std::string& window, const MessageOptions& options,
                              std::function<void(std::string)> done) = 0;
};

// The web view's storage and cache folders: named after the application's identifier, whatever the
// binary is called ($XDG_DATA_HOME or ~/.local/share, $XDG_CACHE_HOME or ~/.cache).
std::string user_data_dir(const std::string& identifier);
std::string user_cache_dir(const std::string& identifier);

// Defined by the platform implementation that is linked in.
std::unique_ptr<Platform> make_platform();

// Under the test driver (ZELVORA_AUTOMATION=1) with ZELVORA_TEST_LOG naming a file: appends one line
// saying what the window showed that the page cannot see (a native menu, a message box). Else nothing.
void note_for_tests(const std::string& line);

// Runs fn and reports an escaping exception on standard error instead of letting it reach a C
// event loop.
void guarded(const char* where, const std::function<void()>& fn) noexcept;

}  // namespace zelvora::shell
