#include "assist_keys.h"

namespace zelvora {

namespace {

// A locked store says so alone; any other failure says what could not be done first.
std::string store_error(std::string_view doing, const std::string& error) {
  return error == kStoreLocked ? error : std::string(doing) + error;
}

}  // namespace

zel::Result<std::optional<std::string>> AssistKeys::load() {
  std::lock_guard lk(mu_);
  if (unsaved_) return unsaved_->empty() ? std::nullopt : unsaved_;
  auto stored = store_->load();
  if (!stored) return zel::fail(store_error("cannot read the credential store: ", stored.error()));
  return stored;
}

zel::Status AssistKeys::save(const std::string& key) {
  std::lock_guard lk(mu_);
  auto saved = store_->save(key);
  if (!saved) {
    unsaved_ = key;
    return zel::fail(store_error("cannot write the credential store: ", saved.error()));
  }
  unsaved_.reset();
  return saved;
}

void AssistKeys::use_store(std::unique_ptr<CredentialStore> store) {
  std::lock_guard lk(mu_);
  store_ = std::move(store);
  unsaved_.reset();
}

AssistKeys& assist_keys() {
  // Never destroyed, like the other registries: a command may still run while the process exits.
  static auto* keys = new AssistKeys(make_secret_service_store());
  return *keys;
}

}  // namespace zelvora
