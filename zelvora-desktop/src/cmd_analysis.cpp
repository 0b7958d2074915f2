#include "zelvora/commands.h"

namespace zelvora {

CommandResult cmd_rehighlight(const std::string&, const std::string&) { return not_available("rehighlight"); }
CommandResult cmd_analyze(std::uint64_t, const std::string&, const std::string&, bool) { return not_available("analyze"); }
CommandResult cmd_analyze_drop(std::uint64_t) { return not_available("analyze_drop"); }
CommandResult cmd_diagnostics(const std::string&, const std::string&) { return not_available("diagnostics"); }

}  // namespace zelvora
