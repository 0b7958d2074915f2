// assist_key_load and assist_key_save: the API key in the credential store. Each runs in its task
// with the store's call as one blocking job, so that a slow store (an unlock prompt) holds up nothing.
#include "assist_keys.h"
#include "zelvora/commands.h"
#include "zelvora/runtime.h"
#include "zelvora/wire.h"

namespace zelvora {

CommandResult cmd_assist_key_load() {
  auto joined = rt::spawn_blocking([] { return assist_keys().load(); }).wait();
  if (!joined) return zel::fail(joined.error());
  auto& key = joined.value();
  if (!key) return zel::fail(key.error());
  return *key ? wire::string_json(**key) : std::string(wire::null_json());
}

CommandResult cmd_assist_key_save(std::string key) {
  auto joined = rt::spawn_blocking([key = std::move(key)] { return assist_keys().save(key); }).wait();
  if (!joined) return zel::fail(joined.error());
  if (!joined.value()) return zel::fail(joined.value().error());
  return std::string(wire::null_json());
}

}  // namespace zelvora
