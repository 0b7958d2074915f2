#pragma once
// The platform-independent half of the shell: answers the page's messages (a long one joined from
// its pieces and read on the thread of src/message_reader.cpp; the permission check, the shell's own
// commands, the plugins with the event plugin of src/page_events.cpp, the application's commands),
// holds large replies for the page to read, and turns window events into page events.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json.h"
#include "zelvora/dispatch.h"
#include "zelvora/shell/context.h"
#include "zelvora/shell/envelope.h"
#include "zelvora/shell/platform.h"
#include "zelvora/shell/quit_guard.h"

namespace zelvora::shell {

inline constexpr const char* kOrigin = "zelvora://localhost";
inline constexpr const char* kCloseRequested = "zelvora://close-requested";
inline constexpr const char* kDragDrop = "zelvora://drag-drop";
inline constexpr const char* kReloadRequested = "zelvora://reload-requested";
// Where the page reads a held reply once, followed by its number.
inline constexpr std::string_view kReplyPath = "/__reply/";

using CommandHandler = std::function<bool(Call)>;

class MessageReader;
class PageEvents;

// One call of a plugin's command, already admitted by the permission table.
struct PluginCall {
  std::string command;  // without the "plugin:{name}|" prefix
  zel::json::Value args;
  std::string window;
  Platform& platform;
  std::function<void(CommandResult)> reply;  // event loop thread only
};

struct Plugin {
  std::string name;
  // False when the plugin has no such command.
  std::function<bool(PluginCall)> handle;
};

struct DragDrop {
  enum class Kind { Enter, Over, Drop, Leave } kind;
  std::vector<std::string> paths;
  int x = 0, y = 0;
};

// The local paths of a text/uri-list (RFC 2483): file: addresses percent-decoded, comments and other
// schemes skipped.
std::vector<std::string> file_paths_from_uri_list(std::string_view list);

class Host {
 public:
  Host(const AppContext& ctx, Platform& platform, CommandHandler handler, std::vector<Plugin> plugins);
  ~Host();

  // A message posted by the page of `window`, whose address at that moment is `page_uri`.
  void on_message(const std::string& window, const std::string& page_uri, const std::string& text);
  // True when the window stays for now: the page takes over the close (it destroys the window
  // itself later), or the shell's own question about unsaved changes is open or will be.
  bool on_close_requested(const std::string& window);
  // A reload of the page (from the engine or from location.reload()): true when the page takes it
  // over (it asks about unsaved changes, then loads itself again), and the shell refuses it.
  bool on_reload_requested(const std::string& window);
  void on_drag_drop(const std::string& window, const DragDrop& event);
  // The page was replaced or its process ended: its listeners and callbacks are gone.
  void on_page_reset(const std::string& window);
  // Whether the page may navigate to uri.
  static bool navigation_allowed(std::string_view uri);
  // A page file, or a held reply (served once, then forgotten).
  ServedFile serve(std::string_view uri);

 private:
  struct HeldReply {
    std::string window;
    std::string payload;
  };

  // The messages of one page after a long one that is being read: they wait for it, in order.
  struct Inbox {
    bool reading = false;
    std::deque<std::pair<std::string, bool>> waiting;  // each with whether it came in pieces
  };

  void take_in(const std::string& window, std::string message, bool aside);
  void dispatch(const std::string& window, std::string_view message, zel::Result<Request> req);
  void answer(const std::string& window, std::uint64_t id, CommandResult r);
  void route(const std::string& window, std::uint64_t id, const std::string& cmd, zel::json::Value args);
  void shell_command(const std::string& window, std::uint64_t id, const std::string& group,
                     const std::string& command, zel::json::Value args);
  // Emits the event when the page listens for it about this window.
  bool hand_over(const char* event, const std::string& window);
  // Any thread; `generation` is the calling page's, taken when the call arrived.
  std::shared_ptr<Channel> make_channel(const std::string& window, std::uint64_t callback, std::uint64_t generation);

  const AppContext& ctx_;
  Platform& platform_;
  CommandHandler handler_;
  std::vector<Plugin> plugins_;
  std::unique_ptr<PageEvents> events_;
  // Bumped on every page reset so late replies to a replaced page are dropped; event loop thread only.
  std::map<std::string, std::uint64_t> generations_;
  // Large replies until their page reads them or is reset; event loop thread only.
  std::map<std::uint64_t, HeldReply> held_;
  std::uint64_t next_held_ = 1;
  // The pieces so far of a long message from each page; event loop thread only.
  std::map<std::string, std::string> partial_;
  std::map<std::string, Inbox> inbox_;  // event loop thread only
  // Reads long messages off the event loop, so that a close request is not held up behind one.
  std::unique_ptr<MessageReader> reader_;
  QuitGuard quit_;
};

// The application builder: plugins and the one command handler, then the context.
class App {
 public:
  App(AppContext ctx, std::unique_ptr<Platform> platform, CommandHandler handler, std::vector<Plugin> plugins);
  zel::Status open();
  // Runs the event loop until the window is gone.
  void run();

 private:
  AppContext ctx_;
  std::unique_ptr<Platform> platform_;
  std::unique_ptr<Host> host_;
};

class Builder {
 public:
  static Builder create_default() { return Builder(); }
  Builder& plugin(Plugin p);
  Builder& invoke_handler(CommandHandler h);
  // Creates the platform, its event loop and the windows of ctx.
  zel::Result<std::unique_ptr<App>> build(AppContext ctx);

 private:
  std::vector<Plugin> plugins_;
  CommandHandler handler_;
};

// The file and message dialogs.
Plugin dialog_plugin();

}  // namespace zelvora::shell
