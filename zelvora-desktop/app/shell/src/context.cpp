/*
 * Builds the application context: product details, the main window, page policy, assets, parsed
 * version, resolved permissions and a drawn icon. Malformed input makes the checks throw, and
 * build_on_startup_thread runs a builder on a thread with the stack size its caller asks for,
 * turning a throw or a failed thread start into a StartupFailure. The caller blocks until that
 * thread ends, so the job they share needs no lock.
 */
#include "zelvora/shell/context.h"

#include <pthread.h>

#include <cstring>
#include <exception>
#include <optional>
#include <stdexcept>

namespace zelvora::shell {

SemVer parse_semver(const std::string& text) {
  SemVer v;
  unsigned* parts[] = {&v.major, &v.minor, &v.patch};
  std::size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    std::size_t end = pos;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    const bool last = i == 2;
    // Each part needs one to nine digits without a leading zero, so its value, at most 999999999,
    // fits an unsigned. The first two must be followed by a dot and the last by the end of the
    // text: "0.2.0" passes, "01.2.0" and "1.2" do not.
    if (end == pos || (end - pos > 1 && text[pos] == '0') || end - pos > 9 ||
        (last ? end != text.size() : end >= text.size() || text[end] != '.')) {
      throw std::invalid_argument("malformed version \"" + text + "\"");
    }
    *parts[i] = static_cast<unsigned>(std::stoul(text.substr(pos, end - pos)));
    pos = end + 1;
  }
  return v;
}

void check_url(const std::string& text) {
  const auto colon = text.find("://");
  if (colon == std::string::npos || colon == 0 || colon + 3 >= text.size()) {
    throw std::invalid_argument("malformed address \"" + text + "\"");
  }
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = text[i];
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9' && i > 0) || c == '+' || c == '-' || c == '.')) {
      throw std::invalid_argument("malformed address \"" + text + "\"");
    }
  }
}

WindowIcon default_window_icon() {
  WindowIcon px{};
  auto put = [&](int x, int y, std::uint32_t rgba) {
    auto* p = &px[(y * kIconSide + x) * 4];
    p[0] = rgba >> 24, p[1] = (rgba >> 16) & 0xff, p[2] = (rgba >> 8) & 0xff, p[3] = rgba & 0xff;
  };
  constexpr int r = 6;  // corner radius
  for (int y = 0; y < kIconSide; ++y) {
    for (int x = 0; x < kIconSide; ++x) {
      // The nearest corner circle's centre on this axis; outside the corner bands it is the
      // coordinate itself, which makes the distance zero. At (0, 0) the centre is (6, 6) and 36 +
      // 36 exceeds 36, so the pixel keeps its initial zero alpha.
      const int cx = x < r ? r : x >= kIconSide - r ? kIconSide - 1 - r : x;
      const int cy = y < r ? r : y >= kIconSide - r ? kIconSide - 1 - r : y;
      const int dx = x - cx, dy = y - cy;
      if (dx * dx + dy * dy <= r * r) put(x, y, 0x1b2540ffu);
    }
  }
  struct Bar {
    int x, y, w;
    std::uint32_t rgba;
  };
  for (const Bar& b : {Bar{7, 8, 14, 0x7cc4faffu}, Bar{11, 13, 12, 0xb48efaffu}, Bar{11, 18, 9, 0x6fd08cffu},
                       Bar{7, 23, 16, 0xf5b84affu}}) {
    for (int y = b.y; y < b.y + 2; ++y) {
      for (int x = b.x; x < b.x + b.w; ++x) put(x, y, b.rgba);
    }
  }
  return px;
}

AppContext build_app_context(PageAssets assets) {
  AppContext c;
  c.product_name = "Zelvora";
  c.version_text = "0.2.0";
  c.identifier = "com.quendal.zelvora";
  c.package_name = "zelvora-desktop";
  c.description = "Zelvora, a desktop code editor";
  WindowConfig w;
  w.label = "main";
  w.page = "index.html";
  w.title = "Zelvora";
  w.width = 1200, w.height = 800;
  w.min_width = 720, w.min_height = 480;
  c.windows.push_back(w);
  c.policy = kPagePolicy;
  c.dist_dir = "../dist";
  c.dev_url = "http://localhost:1420/";
  check_url(c.dev_url);
  c.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns", "icons/icon.ico"};
  c.assets = std::move(assets);
  c.version = parse_semver(c.version_text);
  c.manifests = builtin_manifests();
  const std::string pattern = "main";
  if (pattern.empty() || pattern.find_first_of("*?[") != std::string::npos) {
    throw std::invalid_argument("malformed window pattern");
  }
  c.permissions = resolve_capability(c.manifests, {"core:default", "dialog:default", "quit:default", "core:window:allow-destroy"}, pattern);
  c.icon = default_window_icon();
  return c;
}

namespace {

struct StartupJob {
  PageAssets assets;
  AppContext (*build)(PageAssets);
  std::optional<AppContext> context;
  std::string failure;
};

void* startup_main(void* arg) {
  auto* job = static_cast<StartupJob*>(arg);
  // An exception leaving a thread's start function would end the process, so it is kept as text
  // for the waiting thread.
  try {
    job->context = job->build(std::move(job->assets));
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

}  // namespace

// Forwards to the builder; the start-up thread calls this, not the builder itself.
std::variant<AppContext, StartupFailure> build_on_startup_thread(PageAssets assets, AppContext (*build)(PageAssets),
                                                                  std::size_t stack_bytes) {
  // The job lives on this stack, so once the thread has started, the join must come before any
  // return.
  StartupJob job{std::move(assets), build, std::nullopt, {}};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t thread{};
  if (rc == 0) rc = pthread_create(&thread, &attr, startup_main, &job);
  pthread_attr_destroy(&attr);
  // The pthread calls return the error number instead of setting errno.
  if (rc != 0) return StartupFailure{StartupFailure::Kind::Thread, std::strerror(rc)};
  pthread_setname_np(thread, "app-context");
  pthread_join(thread, nullptr);
  if (!job.context) return StartupFailure{StartupFailure::Kind::Builder, job.failure};
  return std::move(*job.context);
}

}  // namespace zelvora::shell
