// The API key in the Secret Service (GNOME Keyring, KWallet and others) through libsecret's
// synchronous calls, which run their own main context and so work from any thread. A locked
// collection is asked to unlock (the service's own prompt); one the user leaves locked is an error,
// never "no key", and a removal it keeps from happening is never reported as done.
#include <libsecret/secret.h>

#include <memory>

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

struct ObjectUnref {
  void operator()(gpointer p) const { g_object_unref(p); }
};
using Service = std::unique_ptr<SecretService, ObjectUnref>;

struct ItemList {
  GList* items = nullptr;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

zel::Result<Service> connect() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  if (!service) return zel::fail(take_message(error));
  return Service(service);
}

// Our items, locked ones included, after the service was asked to unlock them; with their secrets
// when asked for.
zel::Status find_items(SecretService* service, bool with_secrets, ItemList& found) {
  GHashTable* attributes = secret_attributes_build(&kSchema, "name", kName, nullptr);
  const auto flags = static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK |
                                                    (with_secrets ? SECRET_SEARCH_LOAD_SECRETS : 0));
  GError* error = nullptr;
  found.items = secret_service_search_sync(service, &kSchema, attributes, flags, nullptr, &error);
  g_hash_table_unref(attributes);
  if (error) return zel::fail(take_message(error));
  for (GList* i = found.items; i; i = i->next)
    if (secret_item_get_locked(SECRET_ITEM(i->data))) return zel::fail(std::string(kStoreLocked));
  return zel::ok_status();
}

bool default_collection_locked(SecretService* service) {
  SecretCollection* collection =
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, nullptr);
  if (!collection) return false;
  const bool locked = secret_collection_get_locked(collection);
  g_object_unref(collection);
  return locked;
}

class SecretServiceStore final : public CredentialStore {
 public:
  zel::Result<std::optional<std::string>> load() override {
    auto service = connect();
    if (!service) return zel::fail(service.error());
    ItemList found;
    if (auto st = find_items(service.value().get(), true, found); !st) return zel::fail(st.error());
    for (GList* i = found.items; i; i = i->next) {
      SecretValue* value = secret_item_get_secret(SECRET_ITEM(i->data));
      if (!value) continue;
      std::string key = secret_value_get_text(value) ? secret_value_get_text(value) : "";
      secret_value_unref(value);
      if (!key.empty()) return std::optional<std::string>(std::move(key));
    }
    return std::optional<std::string>();
  }

  zel::Status save(std::string_view key) override {
    auto service = connect();
    if (!service) return zel::fail(service.error());
    SecretService* s = service.value().get();
    if (key.empty()) return remove(s);
    // The C interface ends the secret at its first NUL: such a key would be stored cut short.
    if (key.find('\0') != std::string_view::npos) return zel::fail("the key holds a NUL character");
    const std::string secret(key);
    GError* error = nullptr;
    secret_password_store_sync(&kSchema, SECRET_COLLECTION_DEFAULT, kLabel, secret.c_str(), nullptr, &error, "name",
                               kName, nullptr);
    if (!error) return zel::ok_status();
    // The service words this its own way ("Cannot create an item in a locked collection").
    if (default_collection_locked(s)) {
      g_error_free(error);
      return zel::fail(std::string(kStoreLocked));
    }
    return zel::fail(take_message(error));
  }

 private:
  // Every stored key goes, or the removal fails: a locked one would come back once unlocked.
  static zel::Status remove(SecretService* service) {
    ItemList found;
    if (auto st = find_items(service, false, found); !st) return st;
    for (GList* i = found.items; i; i = i->next) {
      GError* error = nullptr;
      if (!secret_item_delete_sync(SECRET_ITEM(i->data), nullptr, &error)) return zel::fail(take_message(error));
    }
    return zel::ok_status();
  }
};

}  // namespace

std::unique_ptr<CredentialStore> make_secret_service_store() { return std::make_unique<SecretServiceStore>(); }

}  // namespace zelvora
