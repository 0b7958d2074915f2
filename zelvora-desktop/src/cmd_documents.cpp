#include "zelvora/commands.h"

namespace zelvora {

CommandResult cmd_read_file(const std::string&) { return not_available("read_file"); }
CommandResult cmd_core_info() { return not_available("core_info"); }

}  // namespace zelvora
