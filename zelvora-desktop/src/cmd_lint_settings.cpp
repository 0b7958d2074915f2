#include "zel/diag/settings.h"
#include "zelvora/wire.h"
#include "zelvora/commands.h"

namespace zelvora {

// An unreadable file is said, so that the page tells the user why the defaults are in force.
CommandResult cmd_lint_config() {
  auto lint = zel::diag::read_lint_settings();
  if (!lint) return zel::fail(lint.error());
  return wire::value_json(*lint);
}

CommandResult cmd_set_lint_config(const zel::json::Value& cfg) {
  auto st = zel::diag::save_lint_config(cfg);
  if (!st) return zel::fail(st.error());
  return std::string(wire::null_json());
}

}  // namespace zelvora
