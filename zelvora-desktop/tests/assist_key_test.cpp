// The two key commands over an in-memory store: replies, argument errors, the session fallback when
// the store is out of reach, and no key in any error text.
#include <gtest/gtest.h>

#include "assist_keys.h"
#include "dispatch_helpers.h"

namespace zelvora {
namespace {

using testing::call;

// Shared by a test and the store it hands over, so the test can change or inspect the store after
// giving up ownership of it.
struct MemoryState {
  std::optional<std::string> key;
  bool reachable = true;
  bool locked = false;
  // Counts saves that got past both failure checks, removals included.
  int saves = 0;
};

// Stands in for the system credential store. Being unreachable is tested before being locked, so
// with both flags set the reported failure is the missing session bus.
class MemoryStore final : public CredentialStore {
 public:
  explicit MemoryStore(std::shared_ptr<MemoryState> s) : s_(std::move(s)) {}
  zel::Result<std::optional<std::string>> load() override {
    if (!s_->reachable) return zel::fail("no session bus");
    if (s_->locked) return zel::fail(std::string(kStoreLocked));
    return s_->key;
  }
  zel::Status save(std::string_view key) override {
    if (!s_->reachable) return zel::fail("no session bus");
    if (s_->locked) return zel::fail(std::string(kStoreLocked));
    ++s_->saves;
    // An empty key means removal, so the next load finds no value rather than an empty string.
    if (key.empty()) s_->key.reset();
    else s_->key = std::string(key);
    return zel::ok_status();
  }

 private:
  std::shared_ptr<MemoryState> s_;
};

// GoogleTest builds a new fixture for each test, so each one starts with an empty, reachable and
// unlocked state. SetUp installs a store over that state before the test body runs.
class AssistKeyCommands : public ::testing::Test {
 protected:
  void SetUp() override { assist_keys().use_store(std::make_unique<MemoryStore>(state)); }
  std::shared_ptr<MemoryState> state = std::make_shared<MemoryState>();
};

TEST_F(AssistKeyCommands, SaveLoadAndEmptyKeyRemoves) {
  EXPECT_EQ(call("assist_key_load", "{}"), "OK null");
  // The key passes through JSON twice: the escaped quotes are decoded before saving, so the store
  // holds plain ones, and the load reply escapes them again.
  EXPECT_EQ(call("assist_key_save", R"({"key":"sk-1 \"é\""})"), "OK null");
  EXPECT_EQ(state->key, "sk-1 \"é\"");
  // Any payload is ignored by the load.
  EXPECT_EQ(call("assist_key_load", R"({"key":"x"})"), R"(OK "sk-1 \"é\"")");
  EXPECT_EQ(call("assist_key_save", R"({"key":"sk-2"})"), "OK null");
  EXPECT_EQ(call("assist_key_load", "{}"), R"(OK "sk-2")");
  EXPECT_EQ(call("assist_key_save", R"({"key":""})"), "OK null");
  EXPECT_EQ(state->key, std::nullopt);
  EXPECT_EQ(call("assist_key_load", "{}"), "OK null");
}

// Key errors name only the kind of a number, "integer" without its digits, since a mistyped value
// may be the key itself. A payload that isn't JSON gets its own message about a bytes payload.
TEST_F(AssistKeyCommands, ArgumentErrorsNeverShowTheValue) {
  struct Case {
    const char* payload;
    const char* reply;
  } cases[] = {
      {"{}", "ERR command assist_key_save missing required key key"},
      {R"({"key":null})", "ERR invalid args `key` for command `assist_key_save`: invalid type: null, expected a string"},
      {R"({"key":918273645})", "ERR invalid args `key` for command `assist_key_save`: invalid type: integer, expected a string"},
      {R"({"key":-918273645})", "ERR invalid args `key` for command `assist_key_save`: invalid type: integer, expected a string"},
      {R"({"key":9182.73645})",
       "ERR invalid args `key` for command `assist_key_save`: invalid type: floating point, expected a string"},
      {R"({"key":["sk-in-a-list"]})", "ERR invalid args `key` for command `assist_key_save`: invalid type: sequence, expected a string"},
      {"not json", "ERR command assist_key_save expected a value for key key but the IPC call used a bytes payload"},
  };
  for (const auto& c : cases) EXPECT_EQ(call("assist_key_save", c.payload), c.reply) << c.payload;
  // No case reached the store, so a bad argument can't overwrite or remove a saved key.
  EXPECT_EQ(state->saves, 0);
}

TEST_F(AssistKeyCommands, UnreachableStoreKeepsTheKeyForTheSessionOnly) {
  state->key = "sk-old";
  state->reachable = false;
  EXPECT_EQ(call("assist_key_load", "{}"), "ERR cannot read the credential store: no session bus");

  // The save reports its failure, yet the key is kept in memory and the next load returns it.
  const std::string reply = call("assist_key_save", R"({"key":"sk-secret-new"})");
  EXPECT_EQ(reply, "ERR cannot write the credential store: no session bus");
  EXPECT_EQ(reply.find("sk-secret-new"), std::string::npos);
  // The refused key is the one in force, even once the store is back, until a save succeeds.
  EXPECT_EQ(call("assist_key_load", "{}"), R"(OK "sk-secret-new")");
  state->reachable = true;
  EXPECT_EQ(call("assist_key_load", "{}"), R"(OK "sk-secret-new")");
  // Loading never writes the remembered key back: the store still holds the old one after it
  // becomes reachable.
  EXPECT_EQ(state->key, "sk-old");

  EXPECT_EQ(call("assist_key_save", R"({"key":"sk-secret-new"})"), "OK null");
  EXPECT_EQ(state->key, "sk-secret-new");
  // Changing the state directly shows that the successful save dropped the remembered key: the
  // next load reads the store again.
  state->key = "sk-changed-elsewhere";
  EXPECT_EQ(call("assist_key_load", "{}"), R"(OK "sk-changed-elsewhere")");
}

// A refused removal is remembered as well, as "no key". This differs from remembering nothing,
// which would let the load return the old key once the store is back.
TEST_F(AssistKeyCommands, RemovingWhileUnreachableHidesTheStoredKey) {
  state->key = "sk-old";
  state->reachable = false;
  EXPECT_EQ(call("assist_key_save", R"({"key":""})"), "ERR cannot write the credential store: no session bus");
  state->reachable = true;
  EXPECT_EQ(call("assist_key_load", "{}"), "OK null");
}

// The locked message comes without the "cannot read" or "cannot write" prefix of other store
// failures, and is the same for load and save.
TEST_F(AssistKeyCommands, ALockedStoreSaysSoAlone) {
  state->key = "sk-old";
  state->locked = true;
  EXPECT_EQ(call("assist_key_load", "{}"), "ERR the credential store is locked");
  EXPECT_EQ(call("assist_key_save", R"({"key":""})"), "ERR the credential store is locked");
  // The refused removal left the stored key as it was.
  EXPECT_EQ(state->key, "sk-old");
}

}  // namespace
}  // namespace zelvora
