/*
 * Changes letter case through ICU, and compares and trims text by hand. trim decodes code points
 * with utf8::next and tests them with is_white_space, while ascii_iequal stays on raw bytes, so
 * letters outside ASCII must match exactly.
 */
#include "zel/unicode.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include "zel/utf8.h"

namespace zel::unicode {

// The root locale keeps the result the same whatever the user's language.
std::string to_lower(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toLower(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

std::string to_upper(std::string_view text) {
  std::string out;
  icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(out);
  return out;
}

bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  std::size_t b = 0;
  while (b < s.size()) {
    std::size_t j = b;
    if (!is_white_space(utf8::next(s, j))) break;
    b = j;
  }
  // Walks back to a lead byte before decoding. In "a" C2 A0, k steps from A0 to C2, U+00A0 is
  // white space, and e drops from 3 to 1.
  std::size_t e = s.size();
  while (e > b) {
    std::size_t k = e - 1;
    while (k > b && utf8::is_continuation(static_cast<unsigned char>(s[k]))) --k;
    std::size_t j = k;
    if (!is_white_space(utf8::next(s, j))) break;
    e = k;
  }
  return s.substr(b, e - b);
}

}  // namespace zel::unicode
