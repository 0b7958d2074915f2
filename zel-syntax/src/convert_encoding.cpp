// Base64, percent, hex and JWT conversions, with their decoders' error texts.
#include <cstdio>

#include "convert_ops.h"
#include "zel/unicode.h"

namespace zel::syntax {

namespace {

// The two alphabets differ in the symbols for 62 and 63: "+/" here, "-_" in the URL form.
const char kStd[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
const char kUrl[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
const char kUpperHex[] = "0123456789ABCDEF";
const char kLowerHex[] = "0123456789abcdef";

// Returns the symbol's place in the alphabet, 0 to 63, or -1 for any other byte, "=" included.
int symbol_value(const char* alphabet, unsigned char c) {
  for (int k = 0; k < 64; ++k)
    if (static_cast<unsigned char>(alphabet[k]) == c) return k;
  return -1;
}

int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes the lowest count bits, highest first: value 17 with count 6 gives "010001".
std::string bits_of(int value, int count) {
  std::string out;
  for (int k = count - 1; k >= 0; --k) out.push_back((value >> k) & 1 ? '1' : '0');
  return out;
}

// Strict decoding: alphabet symbols only, "=" fill exactly as the standard wants when `padded`
// (never otherwise), and no data-less bits set in the last symbol.
Result<std::string> base64_decode(std::string_view s, const char* alphabet, bool padded) {
  std::size_t symbols = 0;
  while (symbols < s.size() && s[symbols] != '=') {
    const auto c = static_cast<unsigned char>(s[symbols]);
    if (symbol_value(alphabet, c) < 0)
      return fail("Invalid symbol " + std::to_string(c) + ", offset " + std::to_string(symbols) + ".");
    ++symbols;
  }
  for (std::size_t k = symbols; k < s.size(); ++k) {
    const auto c = static_cast<unsigned char>(s[k]);
    if (c != '=') {
      // Fill in the middle: the first "=" is the stray symbol.
      return fail("Invalid symbol 61, offset " + std::to_string(symbols) + ".");
    }
  }
  const std::size_t pads = s.size() - symbols;
  const std::size_t rem = symbols % 4;
  // One symbol over a multiple of four carries 6 bits, too few for a byte, so no fill could make
  // it valid.
  if (rem == 1) return fail("Invalid input length: " + std::to_string(symbols));
  // Two symbols over need "==" and three need "=". Without padding the wanted count is 0, so any
  // "=" is refused.
  const std::size_t want = padded && rem != 0 ? 4 - rem : 0;
  if (pads != want) return fail(std::string("Invalid padding"));

  std::string out;
  out.reserve(symbols * 3 / 4);
  std::uint32_t acc = 0;
  int nbits = 0;
  for (std::size_t k = 0; k < symbols; ++k) {
    // acc is not cleared between bytes. Used bits move up and fall off the top of the unsigned
    // value, and just the lowest nbits bits are still waiting.
    acc = (acc << 6) | static_cast<std::uint32_t>(symbol_value(alphabet, static_cast<unsigned char>(s[k])));
    nbits += 6;
    if (nbits >= 8) {
      nbits -= 8;
      out.push_back(static_cast<char>((acc >> nbits) & 0xFF));
    }
  }
  // Two symbols over leave 4 spare bits, three leave 2. "Zg==" ends in 100000, whose last four
  // bits are zero, and decodes to "f"; "Zh==" ends in 100001 and is refused, so one byte string
  // has a single accepted spelling.
  if (nbits > 0 && (acc & ((1u << nbits) - 1)) != 0) {
    const auto c = static_cast<unsigned char>(s[symbols - 1]);
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", c);
    return fail(std::string("Invalid last symbol ") + hex + " ('" + static_cast<char>(c) + "'), offset " +
                std::to_string(symbols - 1) + ", decodes to bits " +
                bits_of(symbol_value(alphabet, c), 6) + " whose last " + std::to_string(nbits) + " must be zero.");
  }
  return out;
}

// Reads one token piece as unpadded base64url holding JSON and lays it out with two-space indents.
// Base64 errors get a prefix, while JSON errors pass through as they are.
Result<std::string> json_piece(std::string_view piece) {
  auto bytes = base64_decode(piece, kUrl, false);
  if (!bytes) return fail("invalid base64url: " + bytes.error());
  auto value = json::parse_text(*bytes);
  if (!value) return fail(value.error());
  return json::write_pretty(*value, 2);
}

}  // namespace

// Returns the bytes unchanged when every sequence is well formed. Both error texts use i, which
// stays at the start of the current sequence, so they name where it begins and not the byte that
// broke it.
Result<std::string> checked_utf8(std::string bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
  auto invalid = [&](std::size_t len) {
    return fail("invalid utf-8 sequence of " + std::to_string(len) + " bytes from index " + std::to_string(i));
  };
  while (i < n) {
    const unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    const std::size_t len = utf8::seq_len(lead);
    if (len == 1) return invalid(1);
    // The second byte's range depends on the lead (no overlongs, surrogates or values past U+10FFFF).
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
    for (std::size_t k = 1; k < len; ++k) {
      // The end is tested byte by byte, so an earlier bad byte wins over a cut: E2 28 is reported
      // as invalid, while E2 82 at the end of the text is incomplete.
      if (i + k >= n) return fail("incomplete utf-8 byte sequence from index " + std::to_string(i));
      const unsigned char b = byte(i + k);
      const bool ok = k == 1 ? (b >= lo && b <= hi) : utf8::is_continuation(b);
      // k equals the number of bytes accepted before the bad one, which is the length the message
      // gives.
      if (!ok) return invalid(k);
    }
    i += len;
  }
  return bytes;
}

std::string base64_encode(std::string_view text) {
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  std::size_t k = 0;
  auto at = [&](std::size_t j) { return static_cast<std::uint32_t>(static_cast<unsigned char>(text[j])); };
  for (; k + 3 <= text.size(); k += 3) {
    // Three bytes form one 24-bit value that is cut into four 6-bit symbols: "Man" is 0x4D616E,
    // giving 19, 22, 5 and 46, or "TWFu".
    const std::uint32_t v = at(k) << 16 | at(k + 1) << 8 | at(k + 2);
    for (int s = 18; s >= 0; s -= 6) out.push_back(kStd[(v >> s) & 63]);
  }
  const std::size_t rest = text.size() - k;
  // One byte left over gives two symbols and "==", two give three symbols and "=". The missing
  // bytes count as zero, so the spare bits are zero, as base64_decode demands.
  if (rest > 0) {
    const std::uint32_t v = at(k) << 16 | (rest == 2 ? at(k + 1) << 8 : 0);
    out.push_back(kStd[(v >> 18) & 63]);
    out.push_back(kStd[(v >> 12) & 63]);
    out.push_back(rest == 2 ? kStd[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

Result<std::string> base64_decode_text(std::string_view text) {
  // White space is dropped at the two ends alone; a line break inside the text is an invalid
  // symbol.
  auto bytes = base64_decode(unicode::trim(text), kStd, true);
  if (!bytes) return fail("invalid base64: " + bytes.error());
  return checked_utf8(std::move(*bytes));
}

std::string url_encode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Just ASCII letters and digits stay as they are. Everything else is escaped byte by byte, so
    // a space becomes "%20", "-" becomes "%2D" and "é" becomes "%C3%A9".
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      out.push_back(kUpperHex[c >> 4]);
      out.push_back(kUpperHex[c & 15]);
    }
  }
  return out;
}

Result<std::string> url_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t k = 0; k < text.size(); ++k) {
    // An escape needs both digits inside the text. A "%" without two hex digits is copied as it
    // stands, so "100%" comes back unchanged, and "+" is not turned into a space.
    if (text[k] == '%' && k + 2 < text.size()) {
      const int hi = hex_value(static_cast<unsigned char>(text[k + 1]));
      const int lo = hex_value(static_cast<unsigned char>(text[k + 2]));
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi << 4 | lo));
        k += 2;
        continue;
      }
    }
    out.push_back(text[k]);
  }
  // The check waits for the whole output because one character can span several escapes, as in
  // "%C3%A9".
  return checked_utf8(std::move(out));
}

std::string hex_encode(std::string_view text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    out.push_back(kLowerHex[c >> 4]);
    out.push_back(kLowerHex[c & 15]);
  }
  return out;
}

Result<std::string> hex_decode(std::string_view text) {
  std::string digits;
  digits.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t start = i;
    // White space is removed wherever it stands, so "48 65" reads like "4865".
    if (!unicode::is_white_space(utf8::next(text, i))) digits.append(text.substr(start, i - start));
  }
  // An even length is also what lets the loop below read digits[k + 1] without a bounds test.
  if (digits.size() % 2 != 0) return fail(std::string("odd number of hex digits"));
  std::string out;
  out.reserve(digits.size() / 2);
  for (std::size_t k = 0; k < digits.size(); k += 2) {
    // An integer parser's rules: one leading "+" is a sign, not a digit.
    const auto a = static_cast<unsigned char>(digits[k]), b = static_cast<unsigned char>(digits[k + 1]);
    // The pair "+5" therefore gives the byte 5, while "5+" fails because the second place takes
    // hex digits alone.
    const int hi = a == '+' ? 0 : hex_value(a);
    const int lo = hex_value(b);
    if (hi < 0 || lo < 0) return fail(std::string("invalid hex: invalid digit found in string"));
    out.push_back(static_cast<char>(hi << 4 | lo));
  }
  return checked_utf8(std::move(out));
}

// Decodes the first two dot-separated pieces. The signature is neither decoded nor verified, and
// two pieces are enough for a result, so output here does not show that a token is genuine.
Result<std::string> jwt_decode(std::string_view text) {
  const std::string_view token = unicode::trim(text);
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (true) {
    const auto dot = token.find('.', start);
    // Empty pieces are kept, so "a..b" counts as three and its empty payload goes on to the JSON
    // parser.
    pieces.push_back(token.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  if (pieces.size() < 2) return fail(std::string("not a JWT (expected header.payload.signature)"));
  auto header = json_piece(pieces[0]);
  if (!header) return header;
  auto payload = json_piece(pieces[1]);
  if (!payload) return payload;
  return "// header\n" + *header + "\n\n// payload\n" + *payload + "\n";
}

}  // namespace zel::syntax
