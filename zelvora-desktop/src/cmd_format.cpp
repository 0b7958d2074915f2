#include "zelvora/commands.h"

namespace zelvora {

CommandResult cmd_convert(const std::string&, const std::string&) { return not_available("convert"); }
CommandResult cmd_format_document(const std::string&, const std::string&) { return not_available("format_document"); }

}  // namespace zelvora
