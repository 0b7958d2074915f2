#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zel::utf8 {

// Replaces each maximal invalid subsequence by one U+FFFD, as the Unicode standard recommends.
std::string decode_lossy(std::string_view bytes);

bool is_valid(std::string_view bytes);

// Appends the UTF-8 encoding of a scalar value (surrogates and values past U+10FFFF become U+FFFD).
void append(std::string& out, char32_t cp);

// Text that may hold surrogates in their three-byte form (as json::LoneSurrogates::Keep reads
// them): each leading surrogate directly followed by a trailing one becomes their character, every
// other surrogate U+FFFD; all else is copied.
std::string join_surrogates(std::string_view text);

// Whether text ends with a leading surrogate in that form, which the text after it may complete.
bool ends_with_lead_surrogate(std::string_view text);

// Decodes the scalar at bytes[i], advancing i; invalid input yields U+FFFD and advances by the
// length of the maximal invalid subsequence.
char32_t next(std::string_view bytes, std::size_t& i);

// Number of scalar values (characters) in valid or lossy-decoded text.
std::size_t char_count(std::string_view text);

// LF bytes in text.
std::size_t count_lf(std::string_view text);

// Byte offset of character column `col` in text (clamped to its length).
std::size_t byte_offset_of_char(std::string_view text, std::size_t col);

// How many characters of an outside text an error message quotes.
inline constexpr std::size_t kQuotedChars = 300;

// The text itself when it has at most `max_chars` characters, else its first `max_chars`
// characters followed by "…", so that a message quoting it stays readable.
std::string clip(std::string_view text, std::size_t max_chars = kQuotedChars);

// Length of the sequence that starts with this lead byte (1 for continuation or invalid bytes).
inline std::size_t seq_len(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 1;
}

inline bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace zel::utf8
