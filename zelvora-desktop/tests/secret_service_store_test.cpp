// The libsecret store against a real Secret Service: a private session bus of the test's own with
// gnome-keyring's secrets component, started unlocked, so the user's own keyring is never touched.
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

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
  // Per test, not per suite: a start that fails then fails the test instead of skipping it. One
  // test a process, as ctest runs them: the process's shared bus connection, which libsecret keeps,
  // never moves to a second bus.
  void SetUp() override {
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

    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    // The bus connection that libsecret shares would end the process when the bus goes away.
    GDBusConnection* conn = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(conn, nullptr);
    g_dbus_connection_set_exit_on_close(conn, FALSE);

    // A child of ours, so that its end is seen; its files and control socket stay in the test's folder.
    gchar** env = g_get_environ();
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"})
      env = g_environ_setenv(env, name, dir_.c_str(), TRUE);
    const gchar* argv[] = {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets", nullptr};
    gint password_fd = -1;
    GError* error = nullptr;
    const bool started = g_spawn_async_with_pipes(
        nullptr, const_cast<gchar**>(argv), env,
        GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_STDOUT_TO_DEV_NULL |
                    G_SPAWN_STDERR_TO_DEV_NULL),
        nullptr, nullptr, &keyring_pid_, &password_fd, nullptr, nullptr, &error);
    g_strfreev(env);
    ASSERT_TRUE(started) << "gnome-keyring-daemon did not start (scripts/setup.sh installs it): "
                         << (error ? error->message : "");
    ASSERT_EQ(::write(password_fd, "zelvora-test", 12), 12);
    ::close(password_fd);

    // Ready once it owns its name and its default collection is there and unlocked. Until then no
    // call may go to the name: the bus would start another keyring for it, one that is locked.
    // However long a busy machine takes, only the daemon's end fails the wait (ctest's limit ends a hang).
    while (!keyring_ready(conn)) {
      int status = 0;
      ASSERT_EQ(::waitpid(keyring_pid_, &status, WNOHANG), 0) << "gnome-keyring-daemon ended before it was ready";
      g_usleep(50 * 1000);
    }
    g_object_unref(conn);
  }

  // One call to the bus; the reply's first value, or null.
  static GVariant* call(GDBusConnection* conn, const char* dest, const char* path, const char* iface,
                        const char* method, GVariant* args) {
    GVariant* reply = g_dbus_connection_call_sync(conn, dest, path, iface, method, args, nullptr,
                                                  G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr);
    if (!reply) return nullptr;
    GVariant* first = g_variant_get_child_value(reply, 0);
    g_variant_unref(reply);
    return first;
  }

  static bool keyring_ready(GDBusConnection* conn) {
    GVariant* owned = call(conn, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", g_variant_new("(s)", "org.freedesktop.secrets"));
    const bool has_owner = owned && g_variant_get_boolean(owned);
    if (owned) g_variant_unref(owned);
    if (!has_owner) return false;
    GVariant* alias = call(conn, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                           "org.freedesktop.Secret.Service", "ReadAlias", g_variant_new("(s)", "default"));
    if (!alias) return false;
    const std::string collection = g_variant_get_string(alias, nullptr);
    g_variant_unref(alias);
    if (collection == "/") return false;
    GVariant* locked = call(conn, "org.freedesktop.secrets", collection.c_str(), "org.freedesktop.DBus.Properties",
                            "Get", g_variant_new("(ss)", "org.freedesktop.Secret.Collection", "Locked"));
    if (!locked) return false;
    GVariant* value = g_variant_get_variant(locked);
    const bool unlocked = !g_variant_get_boolean(value);
    g_variant_unref(value);
    g_variant_unref(locked);
    return unlocked;
  }

  // The default collection's object path on the test's bus.
  static std::string default_collection(GDBusConnection* conn) {
    GVariant* alias = call(conn, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                           "org.freedesktop.Secret.Service", "ReadAlias", g_variant_new("(s)", "default"));
    std::string path = alias ? g_variant_get_string(alias, nullptr) : "";
    if (alias) g_variant_unref(alias);
    return path;
  }

  // Locks the default collection as a screen lock does. The service's unlock prompt then finds no
  // display and counts as dismissed, whatever display the test was started on.
  static void lock_default_collection() {
    GDBusConnection* conn = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(conn, nullptr);
    GVariantBuilder env;
    g_variant_builder_init(&env, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&env, "{ss}", "DISPLAY", "");
    g_variant_builder_add(&env, "{ss}", "WAYLAND_DISPLAY", "");
    GVariant* none = call(conn, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "UpdateActivationEnvironment", g_variant_new("(a{ss})", &env));
    if (none) g_variant_unref(none);
    const std::string collection = default_collection(conn);
    const gchar* paths[] = {collection.c_str(), nullptr};
    GVariant* locked = call(conn, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                            "org.freedesktop.Secret.Service", "Lock", g_variant_new("(^ao)", paths));
    ASSERT_NE(locked, nullptr);
    g_variant_unref(locked);
    g_object_unref(conn);
  }

  // Unlocks it with its password, as the prompt would once the user typed it.
  static void unlock_default_collection() {
    GDBusConnection* conn = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    ASSERT_NE(conn, nullptr);
    GVariant* opened = g_dbus_connection_call_sync(
        conn, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
        g_variant_new("(sv)", "plain", g_variant_new_string("")), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr,
        nullptr);
    ASSERT_NE(opened, nullptr);
    const gchar* session = nullptr;
    g_variant_get(opened, "(v&o)", nullptr, &session);
    const std::string collection = default_collection(conn);
    const guchar password[] = "zelvora-test";
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, sizeof password - 1, 1), "text/plain");
    GVariant* done = call(conn, "org.freedesktop.secrets", "/org/freedesktop/secrets",
                          "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
                          g_variant_new("(o@(oayays))", collection.c_str(), secret));
    g_variant_unref(opened);
    if (done) g_variant_unref(done);
    g_object_unref(conn);
  }

  void TearDown() override {
    if (keyring_pid_ > 0) {
      ::kill(keyring_pid_, SIGTERM);
      ::waitpid(keyring_pid_, nullptr, 0);
    }
    if (bus_pid_ > 0) ::kill(bus_pid_, SIGTERM);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string dir_;
  int bus_pid_ = 0;
  GPid keyring_pid_ = 0;
};

TEST_F(PrivateSecretService, StoresReplacesAndRemovesTheKey) {
  auto store = make_secret_service_store();
  ASSERT_TRUE(store->load());
  EXPECT_EQ(store->load().value(), std::nullopt);
  for (const char* key : {"sk-first", "sk-second ключ é"}) {
    auto saved = store->save(key);
    ASSERT_TRUE(saved) << key << ": " << saved.error();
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

// Regression: with the collection locked the key read as "no key", and a removal answered success
// while the key stayed, to come back once the collection was unlocked.
TEST_F(PrivateSecretService, ALockedStoreIsAnErrorAndRemovesNothing) {
  auto store = make_secret_service_store();
  ASSERT_TRUE(store->save("sk-locked-away"));
  lock_default_collection();
  for (const char* key : {"", "sk-other"}) {
    auto saved = store->save(key);
    ASSERT_FALSE(saved) << "saving \"" << key << "\" while locked";
    EXPECT_EQ(saved.error(), kStoreLocked);
  }
  auto loaded = store->load();
  ASSERT_FALSE(loaded) << "a locked store read as " << loaded.value().value_or("no key");
  EXPECT_EQ(loaded.error(), kStoreLocked);
  unlock_default_collection();
  loaded = store->load();
  ASSERT_TRUE(loaded) << loaded.error();
  EXPECT_EQ(loaded.value(), "sk-locked-away");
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
