#pragma once
// The operating system's per-user credential store, where the assistant's API key is kept between
// sessions. One small interface so that another platform's store can sit beside the Linux one.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zel/result.h"

namespace zelvora {

// The error of a store that holds what is asked for locked away (the user did not unlock it):
// neither "no key" nor a removal done.
inline constexpr std::string_view kStoreLocked = "the credential store is locked";

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // The stored key, or none. An error text (which never holds a key) when the store cannot be read.
  virtual zel::Result<std::optional<std::string>> load() = 0;
  // Stores the key in place of any stored one; an empty key removes it, and fails unless it did.
  virtual zel::Status save(std::string_view key) = 0;
};

// The Secret Service of the session bus, through libsecret.
std::unique_ptr<CredentialStore> make_secret_service_store();

}  // namespace zelvora
