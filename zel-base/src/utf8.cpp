/*
 * Decodes, checks, repairs and counts UTF-8 held in plain byte strings. next is the one strict
 * decoder: is_valid and decode_lossy walk the text with it, and append does the encoding.
 * join_surrogates handles three-byte surrogate halves, which next refuses. The counting functions
 * look at byte patterns alone and do not check that the text is well formed.
 */
#include "zel/utf8.h"

#include <cstdint>
#include <cstring>

namespace zel::utf8 {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Bounds of the second byte for each lead byte, per the table of well-formed UTF-8 sequences.
bool second_ok(unsigned char lead, unsigned char b) {
  // The narrowed ranges shut out overlong forms (E0, F0), surrogates (ED) and values above
  // U+10FFFF (F4).
  switch (lead) {
    case 0xE0: return b >= 0xA0 && b <= 0xBF;
    case 0xED: return b >= 0x80 && b <= 0x9F;
    case 0xF0: return b >= 0x90 && b <= 0xBF;
    case 0xF4: return b >= 0x80 && b <= 0x8F;
    default: return b >= 0x80 && b <= 0xBF;
  }
}
}  // namespace

// Needs i < s.size(). E2 82 AC builds 0x2, then 0x82, then 0x20AC. On a bad byte i stops at that
// byte, not after it, so in E2 82 41 the first two give one U+FFFD and the 'A' is read next.
char32_t next(std::string_view s, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  const std::size_t len = seq_len(lead);
  if (len == 1) {
    ++i;
    return kReplacement;
  }
  char32_t cp = lead & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  std::size_t j = i + 1;
  for (std::size_t k = 1; k < len; ++k, ++j) {
    if (j >= s.size()) {
      i = j;
      return kReplacement;
    }
    const auto b = static_cast<unsigned char>(s[j]);
    const bool good = k == 1 ? second_ok(lead, b) : is_continuation(b);
    if (!good) {
      i = j;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i = j;
  return cp;
}

void append(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool is_valid(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t start = i;
    if (next(s, i) == kReplacement) {
      // A literal U+FFFD in the input is valid: it is exactly EF BF BD.
      if (!(i - start == 3 && s.compare(start, 3, "\xEF\xBF\xBD") == 0)) return false;
    }
  }
  return true;
}

namespace {

// The surrogate whose three-byte form starts at s[i], or 0.
char32_t surrogate_at(std::string_view s, std::size_t i) {
  // ED A0 BD gives 0xD000 | 0x800 | 0x3D = 0xD83D. The subtraction needs i <= s.size().
  if (s.size() - i < 3 || static_cast<unsigned char>(s[i]) != 0xED) return 0;
  const auto b1 = static_cast<unsigned char>(s[i + 1]);
  const auto b2 = static_cast<unsigned char>(s[i + 2]);
  if (b1 < 0xA0 || b1 > 0xBF || !is_continuation(b2)) return 0;
  return 0xD000 | ((b1 & 0x3F) << 6) | (b2 & 0x3F);
}

bool is_lead(char32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool is_trail(char32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

}  // namespace

std::string join_surrogates(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const char32_t u = s[i] == '\xED' ? surrogate_at(s, i) : 0;
    if (!u) {
      out.push_back(s[i++]);
      continue;
    }
    i += 3;
    // A lead half followed by something else becomes U+FFFD, and what follows is read afresh, so a
    // second lead can still find its trail. D83D with DE00 gives (0x3D << 10 | 0x200) + 0x10000 =
    // U+1F600. Bytes outside surrogate forms are copied unchecked.
    const char32_t trail = is_lead(u) && i < s.size() ? surrogate_at(s, i) : 0;
    if (is_trail(trail)) {
      append(out, ((u - 0xD800) << 10 | (trail - 0xDC00)) + 0x10000);
      i += 3;
    } else {
      append(out, kReplacement);
    }
  }
  return out;
}

bool ends_with_lead_surrogate(std::string_view s) { return s.size() >= 3 && is_lead(surrogate_at(s, s.size() - 3)); }

std::string decode_lossy(std::string_view s) {
  if (is_valid(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  std::size_t i = 0;
  while (i < s.size()) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    append(out, next(s, i));
  }
  return out;
}

namespace {

// Counts the bytes of s for which `lanes` sets the lane's high bit, eight bytes at a time: the
// flags are summed in the byte lanes (up to 255 words), then added up in 16-bit lanes.
template <class Lanes>
std::size_t count_bytes(std::string_view s, Lanes lanes, bool (*one)(unsigned char)) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  std::size_t i = 0, n = 0;
  while (i + 8 <= s.size()) {
    std::uint64_t sums = 0;
    for (int k = 0; k < 255 && i + 8 <= s.size(); ++k, i += 8) {
      std::uint64_t w;
      std::memcpy(&w, s.data() + i, 8);
      sums += (lanes(w) >> 7) & kOnes;
    }
    const std::uint64_t pairs = (sums & 0x00FF00FF00FF00FFull) + ((sums >> 8) & 0x00FF00FF00FF00FFull);
    n += static_cast<std::size_t>((pairs * 0x0001000100010001ull) >> 48);
  }
  for (; i < s.size(); ++i) n += one(static_cast<unsigned char>(s[i]));
  return n;
}

}  // namespace

// The shift puts bit 6 of each byte over bit 7, so the high bit survives just for 10xxxxxx. Bits
// that cross into the next byte land in its bit 0, which count_bytes masks off.
std::size_t char_count(std::string_view s) {
  // Continuation bytes are 10xxxxxx.
  const std::size_t continuations = count_bytes(
      s, [](std::uint64_t w) { return w & ~(w << 1); }, is_continuation);
  return s.size() - continuations;
}

std::size_t count_lf(std::string_view s) {
  constexpr std::uint64_t kLf = 0x0A0A0A0A0A0A0A0Aull, kLow = 0x7F7F7F7F7F7F7F7Full;
  return count_bytes(
      s,
      [](std::uint64_t w) {
        // LF bytes become zero; only a zero byte leaves its lane's high bit clear before the negation.
        const std::uint64_t y = w ^ kLf;
        // An LF lane is 0 after the XOR, gives 0x7F here and 0x80 once negated. 'A' becomes 0x4B,
        // then 0xCA, and ends as 0. The sum is at most 0xFE, so no lane carries into the next.
        return ~(((y & kLow) + kLow) | y | kLow);
      },
      [](unsigned char c) { return c == '\n'; });
}

// A col past the last character gives s.size().
std::size_t byte_offset_of_char(std::string_view s, std::size_t col) {
  std::size_t i = 0;
  while (i < s.size() && col > 0) {
    ++i;
    while (i < s.size() && is_continuation(static_cast<unsigned char>(s[i]))) ++i;
    --col;
  }
  return i;
}

std::string clip(std::string_view s, std::size_t max_chars) {
  const std::size_t cut = byte_offset_of_char(s, max_chars);
  // The ellipsis comes on top of max_chars: clipping "abc" to 2 gives three characters.
  if (cut == s.size()) return std::string(s);
  return std::string(s.substr(0, cut)) + "\xE2\x80\xA6";
}

}  // namespace zel::utf8
