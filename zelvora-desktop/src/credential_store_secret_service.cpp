// The API key in the Secret Service (GNOME Keyring, KWallet and others) through libsecret's
// synchronous calls, which run their own main context and so work from any thread.
#include <libsecret/secret.h>

#include "zelvora/credential_store.h"

namespace zelvora {

namespace {

const SecretSchema kSchema = {
    "com.quendal.zelvora.Assist",
    SECRET_SCHEMA_NONE,
    {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
    0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
constexpr const char* kName = "api_key";
constexpr const char* kLabel = "Zelvora AI Assist API key";

std::string take_message(GError* error) {
  if (!error) return "unknown error";
  g_dbus_error_strip_remote_error(error);
  std::string text = error->message ? error->message : "unknown error";
  g_error_free(error);
  return text;
}

class SecretServiceStore final : public CredentialStore {
 public:
  zel::Result<std::optional<std::string>> load() override {
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(&kSchema, nullptr, &error, "name", kName, nullptr);
    if (error) return zel::fail(take_message(error));
    if (!secret) return std::optional<std::string>();
    std::string key = secret;
    secret_password_free(secret);
    if (key.empty()) return std::optional<std::string>();
    return std::optional<std::string>(std::move(key));
  }

  zel::Status save(std::string_view key) override {
    GError* error = nullptr;
    if (key.empty()) {
      secret_password_clear_sync(&kSchema, nullptr, &error, "name", kName, nullptr);
    } else {
      // The C interface ends the secret at its first NUL: such a key would be stored cut short.
      if (key.find('\0') != std::string_view::npos) return zel::fail("the key holds a NUL character");
      const std::string secret(key);
      secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, kLabel, secret.c_str(), nullptr, &error,
                                 "name", kName, nullptr);
    }
    if (error) return zel::fail(take_message(error));
    return zel::ok_status();
  }
};

}  // namespace

std::unique_ptr<CredentialStore> make_secret_service_store() { return std::make_unique<SecretServiceStore>(); }

}  // namespace zelvora
