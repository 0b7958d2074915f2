#pragma once
// Everything the shell needs to know about the application before its event loop runs. Fixed at
// build time: nothing is read from disk or the environment when it is made.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "zelvora/shell/acl.h"
#include "zelvora/shell/assets.h"

namespace zelvora::shell {

struct SemVer {
  unsigned major = 0, minor = 0, patch = 0;
};

struct WindowConfig {
  std::string label;
  std::string page;  // asset path without the leading "/"
  std::string title;
  int width = 800, height = 600;
  int min_width = 0, min_height = 0;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorated = true, visible = true, focus = true;
  bool drag_drop = true;
  bool zoom_hotkeys = false;
  bool devtools = false;
};

inline constexpr int kIconSide = 32;
using WindowIcon = std::array<std::uint8_t, kIconSide * kIconSide * 4>;  // RGBA rows from the top

struct AppContext {
  std::string product_name;
  std::string version_text;
  SemVer version;
  std::string identifier;
  std::string description;
  std::string package_name;
  std::vector<WindowConfig> windows;
  std::string policy;
  std::string dist_dir;
  std::string dev_url;
  std::vector<std::string> icon_files;
  PageAssets assets;
  std::map<std::string, Manifest> manifests;
  PermissionTable permissions;
  WindowIcon icon{};
};

// The page's content-security policy.
inline constexpr const char* kPagePolicy = "default-src 'self'; style-src 'self' 'unsafe-inline'";

// Builds the context around the given assets. A malformed constant is a programming error and throws.
AppContext build_app_context(PageAssets assets);

// Runs `build` on a new thread with a stack of `stack_bytes` and waits for it. The error text says
// why the thread could not start, or that the builder failed.
struct StartupFailure {
  enum class Kind { Thread, Builder } kind;
  std::string text;
};
std::variant<AppContext, StartupFailure> build_on_startup_thread(PageAssets assets,
                                                                  AppContext (*build)(PageAssets),
                                                                  std::size_t stack_bytes);

inline constexpr std::size_t kStartupStack = 8u * 1024 * 1024;

// The default window icon: a navy rounded square with four coloured bars.
WindowIcon default_window_icon();

// Parsers of the three constants; they throw on malformed text.
SemVer parse_semver(const std::string& text);
void check_url(const std::string& text);

}  // namespace zelvora::shell
