/*
 * Formats the text for its path and replies with the result as JSON, or with the formatter's error
 * text.
 */
#include "zel/syntax/format.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {

CommandResult cmd_format_document(const std::string& path, const std::string& text) {
  auto result = zel::syntax::format_document(path, text);
  if (!result) return zel::fail(result.error());
  return wire::to_json(*result);
}

}  // namespace zelvora
