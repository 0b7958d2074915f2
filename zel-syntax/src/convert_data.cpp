// JSON minifying and the conversions between JSON, YAML and TOML.
#include <cmath>

#include "convert_ops.h"

namespace zel::syntax {

namespace {

// YAML and TOML hold inf and nan; JSON has no such number, and writing one as null would lose it.
std::optional<std::string> non_finite_number(const json::Value& v, std::string& path) {
  if (v.is_number()) {
    const json::Number& n = v.as_number();
    // Integer kinds are finite by nature, so just the Float kind is tested.
    if (n.kind != json::Number::Kind::Float || std::isfinite(n.f)) return std::nullopt;
    const std::string number = std::isnan(n.f) ? "nan" : n.f < 0 ? "-inf" : "inf";
    return "JSON has no number " + number + " (at " + (path.empty() ? std::string("the top level") : "key `" + path + "`") + ")";
  }
  // The whole walk shares one path buffer: each child appends its step and the resize takes it off
  // again. A hit returns with the path unrestored, since its message is already built. For {"a":
  // [1, inf]} the path reads "a[1]".
  const std::size_t keep = path.size();
  if (v.is_array()) {
    std::size_t i = 0;
    for (const json::Value& e : v.as_array()) {
      path += "[" + std::to_string(i++) + "]";
      if (auto found = non_finite_number(e, path)) return found;
      path.resize(keep);
    }
  } else if (v.is_object()) {
    for (const auto& [k, e] : v.as_object()) {
      // The dot is left out for a key at the top level, so paths read "a.b" and "[0].k" without a
      // leading dot.
      path += (keep ? "." : "") + k;
      if (auto found = non_finite_number(e, path)) return found;
      path.resize(keep);
    }
  }
  return std::nullopt;
}

// The search runs before any text is written, so a non-finite number ends the conversion with its
// place named.
Result<std::string> write_json(const json::Value& value) {
  std::string path;
  if (auto problem = non_finite_number(value, path)) return fail(std::move(*problem));
  return json::write_pretty(value, 2) + "\n";
}

Result<std::string> write_yaml_text(const json::Value& value) { return write_yaml(value); }

Result<std::string> write_toml_text(const json::Value& value) {
  auto out = write_toml(value);
  // An empty table is written as an empty text, and back() must not be called on that, hence the
  // empty test first.
  if (out && (out->empty() || out->back() != '\n')) out->push_back('\n');
  return out;
}

constexpr DataFormat kFormats[] = {
    {"json", json::parse_text, write_json},
    {"yaml", read_yaml, write_yaml_text},
    {"toml", read_toml, write_toml_text},
};

}  // namespace

// The span covers a static array, so it and the pointers from data_format stay valid for the whole
// run.
std::span<const DataFormat> data_formats() { return kFormats; }

const DataFormat* data_format(std::string_view name) {
  for (const DataFormat& f : kFormats)
    if (f.name == name) return &f;
  return nullptr;
}

// The result has no final line end, unlike the text from write_json.
Result<std::string> json_minify(std::string_view text) {
  auto value = json::parse_text(text);
  if (!value) return fail(value.error());
  return json::write_compact(*value);
}

// Every pair goes through a json::Value, so a new format needs one reader and one writer, not one
// function per pair. Errors from the reader are wrapped again because its Result holds another
// type.
Result<std::string> convert_format(std::string_view source, std::string_view target, std::string_view text) {
  const DataFormat* from = data_format(source);
  const DataFormat* to = data_format(target);
  if (!from || !to) return fail("unknown conversion: " + utf8::clip(std::string(source) + ">" + std::string(target)));
  auto value = from->read(text);
  if (!value) return fail(value.error());
  return to->write(*value);
}

}  // namespace zel::syntax
