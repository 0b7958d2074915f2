#pragma once
#include <string>
#include <string_view>

namespace zel::unicode {

// Full Unicode lower-case mapping of UTF-8 text (root locale).
std::string to_lower(std::string_view text);
std::string to_upper(std::string_view text);

// Unicode White_Space.
bool is_white_space(char32_t c);

// Equal but for the case of ASCII letters.
bool ascii_iequal(std::string_view a, std::string_view b);

// Trims Unicode white space at both ends.
std::string_view trim(std::string_view text);

}  // namespace zel::unicode
