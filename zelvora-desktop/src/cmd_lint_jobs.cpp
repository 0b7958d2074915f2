#include "zelvora/commands.h"

namespace zelvora {

CommandResult cmd_fix_lints(const std::string&, const std::string&) { return not_available("fix_lints"); }
CommandResult cmd_ext_diagnostics(const std::string&, const std::string&) { return not_available("ext_diagnostics"); }
CommandResult cmd_style_diags(const std::string&, const std::string&) { return not_available("style_diags"); }

}  // namespace zelvora
