#pragma once
// The TOML parser library recurses once per nesting level while it builds and frees a table, so
// a dotted key thousands of parts long overflows the stack. Texts are measured before it sees them.
#include <cstddef>
#include <optional>
#include <string_view>

namespace zel::syntax {

// Tables, arrays and inline tables nest at most this deep (as JSON and YAML do).
inline constexpr int kMaxTomlDepth = 128;

// The byte offset of the first key part or bracket that would nest deeper than kMaxTomlDepth,
// or none. An upper bound of the parser's own nesting up to its first syntax error.
std::optional<std::size_t> toml_too_deep_at(std::string_view text);

}  // namespace zel::syntax
