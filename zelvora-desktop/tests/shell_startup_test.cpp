// The application context and the start-up thread that builds it.
#include <gtest/gtest.h>
#include <pthread.h>

#include <stdexcept>

#include "zelvora/runtime.h"
#include "zelvora/shell/context.h"

namespace zelvora::shell {
namespace {

// Filled in by measuring_builder on the start-up thread and read by the test once
// build_on_startup_thread has returned the result. It stays zero if the builder never ran, so the
// size check would then fail.
std::size_t g_seen_stack = 0;

// Asks the running thread for its own attributes, so the size recorded is that of the stack the
// builder really runs on, not the one requested. pthread_getattr_np fills attr in and may allocate
// for it, hence the destroy before the real build.
AppContext measuring_builder(PageAssets assets) {
  pthread_attr_t attr;
  pthread_getattr_np(pthread_self(), &attr);
  pthread_attr_getstacksize(&attr, &g_seen_stack);
  pthread_attr_destroy(&attr);
  return build_app_context(std::move(assets));
}

// The quotes in the message let the test see that the text reaches the failure unchanged.
AppContext failing_builder(PageAssets) { throw std::invalid_argument("malformed version \"x\""); }

TEST(ShellStartup, BuildsTheContextOnAnEightMebibyteThread) {
  auto r = build_on_startup_thread(PageAssets(), measuring_builder, kStartupStack);
  ASSERT_TRUE(std::holds_alternative<AppContext>(r));
  EXPECT_EQ(kStartupStack, 8388608u);
  // At least, not equal, because the system may give a thread more stack than was asked for.
  EXPECT_GE(g_seen_stack, kStartupStack);
  const AppContext& c = std::get<AppContext>(r);
  EXPECT_EQ(c.product_name, "Zelvora");
  EXPECT_EQ(c.identifier, "com.quendal.zelvora");
  EXPECT_EQ(c.version.minor, 2u);
  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.page, "index.html");
  EXPECT_EQ(w.title, "Zelvora");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1200, 800));
  EXPECT_EQ(std::make_pair(w.min_width, w.min_height), std::make_pair(720, 480));
  EXPECT_TRUE(w.resizable && w.closable && w.drag_drop && w.decorated);
  EXPECT_EQ(c.policy, "default-src 'self'; style-src 'self' 'unsafe-inline'");
  // Building the context starts none of the backend's run time.
  EXPECT_FALSE(rt::started());
}

TEST(ShellStartup, ABuilderFailureIsReportedNotThrown) {
  auto r = build_on_startup_thread(PageAssets(), failing_builder, kStartupStack);
  ASSERT_TRUE(std::holds_alternative<StartupFailure>(r));
  EXPECT_EQ(std::get<StartupFailure>(r).kind, StartupFailure::Kind::Builder);
  EXPECT_EQ(std::get<StartupFailure>(r).text, "malformed version \"x\"");
}

TEST(ShellStartup, AThreadThatCannotStartIsReported) {
  // A stack larger than the address space cannot be had.
  auto r = build_on_startup_thread(PageAssets(), measuring_builder, std::size_t(1) << 62);
  ASSERT_TRUE(std::holds_alternative<StartupFailure>(r));
  // Kind Thread, not Builder, tells a thread that never started from a builder that threw.
  EXPECT_EQ(std::get<StartupFailure>(r).kind, StartupFailure::Kind::Thread);
  EXPECT_FALSE(std::get<StartupFailure>(r).text.empty());
}

TEST(ShellStartup, ConstantParsers) {
  const SemVer v = parse_semver("0.2.0");
  EXPECT_EQ(v.major, 0u);
  EXPECT_EQ(v.minor, 2u);
  EXPECT_EQ(v.patch, 0u);
  // Among these, "1.2." has an empty third part, "01.2.3" a leading zero, and "1.2.3-" a hyphen
  // with no pre-release after it.
  for (const char* bad : {"", "1", "1.2", "1.2.", "1.2.3.4", "01.2.3", "a.b.c", "1.2.3-"}) {
    EXPECT_THROW(parse_semver(bad), std::invalid_argument) << bad;
  }
  EXPECT_NO_THROW(check_url("http://localhost:1420/"));
  // In order: no "://", an empty scheme, an empty host, and a scheme that starts with a digit.
  for (const char* bad : {"localhost:1420", "://x", "http://", "1http://x"}) {
    EXPECT_THROW(check_url(bad), std::invalid_argument) << bad;
  }
}

TEST(ShellStartup, DefaultIconIsANavySquareOnTransparency) {
  const WindowIcon icon = default_window_icon();
  // Pixels lie row by row, four bytes each, with alpha last. Pixel (16, 2) starts at byte (2 *
  // kIconSide + 16) * 4; adding 3 gives its alpha and adding 2 its blue.
  auto alpha = [&](int x, int y) { return icon[(y * kIconSide + x) * 4 + 3]; };
  EXPECT_EQ(alpha(0, 0), 0);               // rounded corner
  EXPECT_EQ(alpha(16, 2), 255);            // the square
  EXPECT_EQ(icon[(2 * kIconSide + 16) * 4 + 2], 0x40);  // navy blue channel
}

}  // namespace
}  // namespace zelvora::shell
