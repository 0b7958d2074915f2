/*
 * Builds data and cache paths from the XDG variables, falling back to the home directory when they
 * are unset or empty.
 */
#include <cstdlib>

#include "zelvora/shell/platform.h"

namespace zelvora::shell {

namespace {

std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

std::string home() { return env_or("HOME", "/tmp"); }

}  // namespace

std::string user_data_dir(const std::string& identifier) {
  // With HOME=/home/u and XDG_DATA_HOME unset, "app" gives /home/u/.local/share/app.
  return env_or("XDG_DATA_HOME", home() + "/.local/share") + "/" + identifier;
}

std::string user_cache_dir(const std::string& identifier) {
  return env_or("XDG_CACHE_HOME", home() + "/.cache") + "/" + identifier;
}

}  // namespace zelvora::shell
