#pragma once
// The 27 text conversions behind the convert command. Pure functions: no state, no files.
#include <string>
#include <string_view>
#include <vector>

#include "zel/json.h"
#include "zel/result.h"

namespace zel::syntax {

// Applies the conversion named `op` ("case.snake", "json>yaml", ...); an unknown op fails with
// "unknown conversion: {op}".
Result<std::string> convert_text(std::string_view op, std::string_view text);

// Every op convert_text takes, in its table's order, the format pairs ("json>yaml", ...) last.
std::vector<std::string> conversion_names();

// Reads `text` in the source format ("json", "yaml" or "toml") and writes it in the target one.
Result<std::string> convert_format(std::string_view source, std::string_view target, std::string_view text);

// Words for the case styles: split at white space, "-" and "_", and before an upper-case letter
// that follows a lower-case letter or a digit.
std::vector<std::string> split_words(std::string_view text);
// First character upper-cased, the rest lower-cased (full Unicode mappings).
std::string capitalise_word(std::string_view word);

// Readers and writers of the data formats, objects in document order.
Result<json::Value> read_yaml(std::string_view text);
std::string write_yaml(const json::Value& value);
Result<json::Value> read_toml(std::string_view text);
Result<std::string> write_toml(const json::Value& value);

// The key under which a TOML date or time travels as a one-member object.
inline constexpr const char* kTomlDatetimeKey = "$__toml_private_datetime";

}  // namespace zel::syntax
