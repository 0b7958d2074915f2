// The libsecret store against a real Secret Service: a private session bus of the test's own with
// gnome-keyring's secrets component, started unlocked, so the user's own keyring is never touched.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "zelvora/credential_store.h"

namespace zelvora {
namespace {

std::string read_line(FILE* f) {
  char buf[512];
  if (!std::fgets(buf, sizeof buf, f)) return {};
  std::string s = buf;
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

class PrivateSecretService : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/zelvora-keyring.XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    FILE* bus = ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
    ASSERT_NE(bus, nullptr);
    const std::string address = read_line(bus);
    const std::string pid = read_line(bus);
    ::pclose(bus);
    ASSERT_FALSE(address.empty()) << "dbus-daemon did not start (scripts/setup.sh installs it)";
    bus_pid_ = std::stoi(pid);

    // The keyring's files and control socket stay inside the test's folder.
    const std::string keyring = "env DBUS_SESSION_BUS_ADDRESS='" + address + "' HOME=" + dir_ + " XDG_DATA_HOME=" + dir_ +
                                " XDG_RUNTIME_DIR=" + dir_ +
                                " gnome-keyring-daemon --unlock --components=secrets --daemonize >/dev/null";
    FILE* k = ::popen(keyring.c_str(), "w");
    ASSERT_NE(k, nullptr);
    std::fputs("zelvora-test", k);
    ASSERT_EQ(::pclose(k), 0) << "gnome-keyring-daemon did not start (scripts/setup.sh installs it)";

    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // The bus connection that libsecret shares would end the process when the bus goes away.
    GDBusConnection* conn = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(conn, nullptr);
    g_dbus_connection_set_exit_on_close(conn, FALSE);
    g_object_unref(conn);

    // The daemon forks before its default collection is ready; on a busy machine the first writes fail.
    auto store = make_secret_service_store();
    for (int i = 0; i < 200 && !store->save("ready"); ++i) g_usleep(50 * 1000);
    ASSERT_TRUE(store->save("")) << "the private Secret Service never became ready";
  }

  static void TearDownTestSuite() {
    if (bus_pid_ > 0) ::kill(bus_pid_, SIGTERM);  // the keyring daemon leaves with its bus
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  static inline std::string dir_;
  static inline int bus_pid_ = 0;
};

TEST_F(PrivateSecretService, StoresReplacesAndRemovesTheKey) {
  auto store = make_secret_service_store();
  ASSERT_TRUE(store->load());
  EXPECT_EQ(store->load().value(), std::nullopt);
  for (const char* key : {"sk-first", "sk-second ключ é"}) {
    ASSERT_TRUE(store->save(key)) << key;
    auto loaded = store->load();
    ASSERT_TRUE(loaded) << loaded.error();
    EXPECT_EQ(loaded.value(), key);
  }
  // A second store object sees the same entry: it lives in the service, not in the object.
  EXPECT_EQ(make_secret_service_store()->load().value(), "sk-second ключ é");
  ASSERT_TRUE(store->save(""));
  EXPECT_EQ(store->load().value(), std::nullopt);
  EXPECT_TRUE(store->save("")) << "removing when nothing is stored";
  EXPECT_FALSE(store->save(std::string("sk\0cut", 6)));
  EXPECT_EQ(store->load().value(), std::nullopt);
}

TEST(SecretServiceStore, UnreachableBusIsAnErrorText) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In a child of its own, so no earlier test's bus connection is reused.
  EXPECT_EXIT(
      {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/zelvora-bus", 1);
        auto store = make_secret_service_store();
        auto loaded = store->load();
        auto saved = store->save("sk-never-shown");
        std::fprintf(stderr, "load:%s save:%s\n", loaded ? "ok" : loaded.error().c_str(),
                     saved ? "ok" : saved.error().c_str());
        std::exit(!loaded && !saved ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "load:Could not connect: No such file or directory save:Could not connect");
}

}  // namespace
}  // namespace zelvora
