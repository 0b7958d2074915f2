#pragma once
// Where lines begin in a text, for turning byte offsets into line numbers.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zel {

// The byte offset of each line's first byte: 0, then one past every LF.
std::vector<std::uint32_t> line_starts(std::string_view text);

// The zero-based line holding `byte`, given that text's line_starts.
std::size_t line_of(const std::vector<std::uint32_t>& starts, std::uint32_t byte);

}  // namespace zel
