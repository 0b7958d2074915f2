// JSON minifying and the conversions between JSON, YAML and TOML.
#include "convert_ops.h"

namespace zel::syntax {

Result<std::string> json_minify(std::string_view text) {
  auto value = json::parse_text(text);
  if (!value) return fail(value.error());
  return json::write_compact(*value);
}

Result<std::string> convert_format(std::string_view source, std::string_view target, std::string_view text) {
  auto value = source == "json" ? json::parse_text(text) : source == "yaml" ? read_yaml(text) : read_toml(text);
  if (!value) return fail(value.error());
  if (target == "json") return json::write_pretty(*value, 2) + "\n";
  if (target == "yaml") return write_yaml(*value);
  auto out = write_toml(*value);
  if (out && (out->empty() || out->back() != '\n')) out->push_back('\n');
  return out;
}

}  // namespace zel::syntax
