// The shell's permission manifests and the page's resolved grant.
#include <gtest/gtest.h>

#include <algorithm>

#include "zelvora/shell/acl.h"
#include "zelvora/shell/context.h"

namespace zelvora::shell {
namespace {

// Builds one application context, without page assets, on first use and lends the tests a
// reference that stays valid until the program ends. From it they read the permission manifests by
// group, then the grant resolved from them. The first tests pin the sizes and names of the
// manifests, the later ones the resolved rows and the answers that the check gives to a command
// key, a window and a local flag. The context is shared and const, so the tests can run in any
// order.
const AppContext& context() {
  static const AppContext c = build_app_context(PageAssets());
  return c;
}

TEST(ShellAcl, ManifestsHoldEveryPermission) {
  const auto& m = context().manifests;
  // The list below has twelve groups too. As at() throws on a missing one, the two together prove
  // that no group is missing or extra.
  ASSERT_EQ(m.size(), 12u);
  std::size_t total = 0;
  for (const auto& [name, manifest] : m) total += manifest.permissions.size();
  EXPECT_EQ(total, 340u);
  const std::pair<const char*, std::size_t> counts[] = {
      {"core", 0},        {"core:app", 30},       {"core:event", 8},  {"core:image", 10},
      {"core:menu", 44},  {"core:path", 16},      {"core:resources", 2}, {"core:tray", 24},
      {"core:webview", 36}, {"core:window", 156}, {"dialog", 10},     {"quit", 4}};
  // A permission added to a group changes both its number here and the total above: 30 + 8 + 10 +
  // 44 + 16 + 2 + 24 + 36 + 156 + 10 + 4 = 340.
  for (const auto& [group, n] : counts) EXPECT_EQ(m.at(group).permissions.size(), n) << group;
  EXPECT_EQ(m.at("core").default_set.size(), 9u);
  EXPECT_EQ(m.at("core:window").default_set.size(), 28u);
}

TEST(ShellAcl, PermissionNamesWriteUnderscoresAsHyphens) {
  const auto& window = context().manifests.at("core:window").permissions;
  auto has = [&](const std::string& n) {
    return std::any_of(window.begin(), window.end(), [&](const Permission& p) { return p.name == n; });
  };
  EXPECT_TRUE(has("allow-destroy"));
  EXPECT_TRUE(has("deny-destroy"));
  EXPECT_TRUE(has("allow-set-title"));
  EXPECT_FALSE(has("allow-set_title"));
  // The three message-box permissions all name the one command.
  for (const auto& p : context().manifests.at("dialog").permissions) {
    if (p.name.find("ask") != std::string::npos || p.name.find("confirm") != std::string::npos) {
      EXPECT_EQ(p.commands, std::vector<std::string>{"message"}) << p.name;
    }
  }
}

TEST(ShellAcl, GrantResolvesToTheSortedTable) {
  const auto& rows = context().permissions.allowed();
  EXPECT_EQ(rows.size(), 98u);
  // The strict comparison lets equal keys stand side by side, so this pins the order and not that
  // keys are unique.
  EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](auto& a, auto& b) { return a.key < b.key; }));
  for (const auto& r : rows) EXPECT_EQ(r.window_pattern, "main");
}

TEST(ShellAcl, CheckAdmitsOnlyGrantedCommandsFromMain) {
  struct Case {
    const char* key;
    const char* window;
    bool local;
    bool allowed;
  };
  // The destroy command comes three times, so that the window and the local flag are each shown to
  // refuse it when they alone differ.
  const Case cases[] = {
      {"plugin:window|destroy", "main", true, true},
      {"plugin:dialog|open", "main", true, true},
      {"plugin:dialog|save", "main", true, true},
      {"plugin:dialog|message", "main", true, true},
      {"plugin:quit|unsaved", "main", true, true},
      {"plugin:quit|claim", "main", true, true},
      {"plugin:event|listen", "main", true, true},
      {"plugin:event|unlisten", "main", true, true},
      {"plugin:app|version", "main", true, true},
      {"plugin:webview|internal_toggle_devtools", "main", true, true},
      {"plugin:window|set_title", "main", true, false},
      {"plugin:window|close", "main", true, false},
      {"plugin:webview|create_webview", "main", true, false},
      {"plugin:app|app_hide", "main", true, false},
      {"plugin:window|destroy", "other", true, false},
      {"plugin:window|destroy", "main", false, false},
      {"plugin:nonsense|x", "main", true, false},
  };
  for (const auto& c : cases) {
    // An empty string means admitted. A refusal has the same text whether the command, the window
    // or the origin was at fault.
    const std::string r = context().permissions.check(c.key, c.window, c.local);
    if (c.allowed) {
      EXPECT_EQ(r, "") << c.key;
    } else {
      EXPECT_EQ(r, std::string("Command ") + c.key + " not allowed by ACL") << c.key << " " << c.window;
    }
  }
}

TEST(ShellAcl, UnknownGrantIsAProgrammingError) {
  // A grant that names a permission its manifest lacks must throw while it is resolved; skipping
  // it would hide a misspelt name until a command was refused.
  EXPECT_THROW(resolve_capability(builtin_manifests(), {"core:window:allow-fly"}, "main"), std::logic_error);
}

}  // namespace
}  // namespace zelvora::shell
