#pragma once
// The process-wide keeper of the assistant's API key: the credential store, and the key of a save
// that the store refused, kept in memory for the rest of the process and never written elsewhere.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "zelvora/credential_store.h"

namespace zelvora {

class AssistKeys {
 public:
  explicit AssistKeys(std::unique_ptr<CredentialStore> store) : store_(std::move(store)) {}

  // The key in force: an unsaved one if a save failed, else the stored one; none when empty.
  zel::Result<std::optional<std::string>> load();
  // On failure the key still holds for this process (load returns it) and the error says why.
  zel::Status save(const std::string& key);

  // Tests put their own store in place; an unsaved key is forgotten.
  void use_store(std::unique_ptr<CredentialStore> store);

 private:
  std::mutex mu_;
  std::unique_ptr<CredentialStore> store_;
  std::optional<std::string> unsaved_;
};

// Created at first use with the platform's store; lives until the process ends.
AssistKeys& assist_keys();

}  // namespace zelvora
