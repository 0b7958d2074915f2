/*
 * Runs the conversion named by op and replies with the new text as a JSON string, or with the
 * converter's error text.
 */
#include "zel/syntax/convert.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {

CommandResult cmd_convert(const std::string& op, const std::string& text) {
  auto converted = zel::syntax::convert_text(op, text);
  if (!converted) return zel::fail(converted.error());
  return wire::string_json(*converted);
}

}  // namespace zelvora
