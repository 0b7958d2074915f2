#include "zelvora/commands.h"

namespace zelvora {

CommandResult cmd_assist(AssistRequest) { return not_available("assist"); }
CommandResult cmd_assist_cancel(std::uint64_t) { return not_available("assist_cancel"); }

}  // namespace zelvora
