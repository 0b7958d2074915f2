#include "zel/diag/settings.h"
#include "zelvora/wire.h"
#include "zelvora/commands.h"

namespace zelvora {

CommandResult cmd_lint_config() { return wire::value_json(zel::diag::read_lint_value()); }

CommandResult cmd_set_lint_config(const zel::json::Value& cfg) {
  auto st = zel::diag::save_lint_config(cfg);
  if (!st) return zel::fail(st.error());
  return std::string(wire::null_json());
}

}  // namespace zelvora
