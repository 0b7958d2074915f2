// The built-in JSON formatter.
#include "zel/json.h"
#include "zel/syntax/format.h"

namespace zel::syntax {

Result<std::string> format_json(std::string_view text) {
  auto value = json::parse_text(text);
  if (!value) return fail(value.error());
  std::string out = json::write_pretty(*value, 2);
  out.push_back('\n');
  return out;
}

}  // namespace zel::syntax
