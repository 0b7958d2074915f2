// A strict JSON reader. Positions follow one rule: an error found while looking at a byte that was
// not yet taken reports the column of that byte (1-based), an error found after taking bytes
// reports the count of bytes taken on the line.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <limits>

#include "zel/json.h"
#include "zel/utf8.h"

namespace zel::json {

namespace {

// Thrown from any depth of the recursion to leave it in one step; the entry points below catch it
// and hand back err.
struct Fail {
  ParseError err;
};
// Thrown when keep_going answers false. It is apart from Fail so that a stopped parse is not taken
// for a bad text.
struct Stopped {};

// A recursive descent over one text: parse_value looks at the next byte and picks the parser for
// it, and arrays and objects call parse_value again. All of them share the cursor i_, which only
// moves forward. The text is viewed, not copied, so it must outlive the reader, and a reader
// serves one parse.
class Reader {
 public:
  Reader(std::string_view s, const std::function<bool()>* keep_going, LoneSurrogates lone = LoneSurrogates::Refuse)
      : s_(s), keep_going_(keep_going), keep_lone_(lone == LoneSurrogates::Keep) {}

  Value parse_document() {
    Value v = parse_value();
    // Only white space may follow the single top-level value.
    if (skip_ws()) throw peek_error("trailing characters");
    return v;
  }

 private:
  std::string_view s_;
  std::size_t i_ = 0;
  // Levels of nesting left; enter takes one and the end of an array or object gives it back.
  int depth_ = kMaxDepth;
  const std::function<bool()>* keep_going_;
  bool keep_lone_;
  unsigned values_ = 0;

  // Counts lines and columns anew from the start of the text, so the parse keeps no position
  // besides i_ and only a failure pays for the scan. A newline sets the column to 0, so the byte
  // after it is column 1.
  ParseError at(std::size_t idx, std::string problem) const {
    ParseError e;
    e.problem = std::move(problem);
    for (std::size_t k = 0; k < idx && k < s_.size(); ++k) {
      if (s_[k] == '\n') {
        ++e.line;
        e.column = 0;
      } else {
        ++e.column;
      }
    }
    return e;
  }
  Fail error(std::string p) const { return Fail{at(i_, std::move(p))}; }
  // Counts the byte at i_ as well, though it was not taken. In "1\n 2" the stray 2 has index 3, so
  // four bytes are counted, which gives column 2 of the second line. At the end of the text there
  // is no such byte and min holds the count to the size.
  Fail peek_error(std::string p) const { return Fail{at(std::min(s_.size(), i_ + 1), std::move(p))}; }

  bool eof() const { return i_ >= s_.size(); }
  char peek() const { return s_[i_]; }

  // Skips white space; returns whether a byte remains.
  bool skip_ws() {
    while (i_ < s_.size()) {
      const char c = s_[i_];
      if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
        ++i_;
      } else {
        return true;
      }
    }
    return false;
  }

  Value parse_value() {
    // Asks at the 1024th value, the 2048th and so on, so a text with fewer values is never
    // stopped. Arrays and objects count as values too, object keys do not.
    if (keep_going_ && ++values_ % 1024 == 0 && !(*keep_going_)()) throw Stopped{};
    if (!skip_ws()) throw peek_error("EOF while parsing a value");
    const char c = peek();
    switch (c) {
      case 'n': ++i_; ident("ull"); return nullptr;
      case 't': ++i_; ident("rue"); return true;
      case 'f': ++i_; ident("alse"); return false;
      // The minus is taken here; parse_number steps back by one to include it.
      case '-': ++i_; return parse_number(false);
      case '"': ++i_; return parse_string();
      case '[': return parse_array();
      case '{': return parse_object();
      default:
        if (c >= '0' && c <= '9') return parse_number(true);
        throw peek_error("expected value");
    }
  }

  // Matches the rest of a literal whose first letter is already taken. The byte that differs is
  // taken before the error, so the column includes it.
  void ident(std::string_view rest) {
    for (char want : rest) {
      if (eof()) throw error("EOF while parsing a value");
      const char got = s_[i_++];
      if (got != want) throw error("expected ident");
    }
  }

  void enter() {
    // The level that brings the count to 0 is refused, so at most kMaxDepth - 1 arrays and objects
    // can be open at once. This bounds the recursion and with it the stack. The cursor still
    // stands on the opening bracket, which is the byte reported.
    if (--depth_ == 0) throw peek_error("recursion limit exceeded");
  }

  Value parse_array() {
    enter();
    ++i_;
    Array arr;
    bool first = true;
    for (;;) {
      if (!skip_ws()) throw peek_error("EOF while parsing a list");
      char c = peek();
      if (c == ']') {
        ++i_;
        break;
      }
      if (!first) {
        if (c != ',') throw peek_error("expected `,` or `]`");
        ++i_;
        if (!skip_ws()) throw peek_error("EOF while parsing a value");
        // Without this check parse_value would meet the bracket and report "expected value"
        // instead.
        if (peek() == ']') throw peek_error("trailing comma");
      }
      first = false;
      arr.push_back(parse_value());
    }
    // Given back only on success; after a throw the reader is dropped, so the count no longer
    // matters.
    ++depth_;
    return arr;
  }

  Value parse_object() {
    enter();
    ++i_;
    Object obj;
    bool first = true;
    for (;;) {
      if (!skip_ws()) throw peek_error("EOF while parsing an object");
      char c = peek();
      if (c == '}') {
        ++i_;
        break;
      }
      if (!first) {
        if (c != ',') throw peek_error("expected `,` or `}`");
        ++i_;
        if (!skip_ws()) throw peek_error("EOF while parsing a value");
        // Reads the byte after the comma, so that the checks below see the start of the next key
        // and not the comma.
        c = peek();
      }
      first = false;
      // Reached only after a comma, since the brace of an empty or finished object has left the
      // loop above.
      if (c == '}') throw peek_error("trailing comma");
      if (c != '"') throw peek_error("key must be a string");
      ++i_;
      std::string key = parse_string_raw();
      if (!skip_ws()) throw peek_error("EOF while parsing an object");
      if (peek() != ':') throw peek_error("expected `:`");
      ++i_;
      Value v = parse_value();
      // A repeated key overwrites the earlier value but keeps its place: {"a":1,"b":2,"a":3} holds
      // a=3, then b=2.
      obj.set(std::move(key), std::move(v));
    }
    ++depth_;
    return obj;
  }

  Value parse_string() { return parse_string_raw(); }

  // The value of four hex digits; false when one is not a hex digit.
  static bool hex_value(std::string_view four, unsigned& v) {
    v = 0;
    bool ok = true;
    for (const char c : four) {
      v <<= 4;
      if (c >= '0' && c <= '9') v |= c - '0';
      else if (c >= 'a' && c <= 'f') v |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') v |= c - 'A' + 10;
      else ok = false;
    }
    return ok;
  }

  unsigned hex4() {
    // Compared by subtraction, which cannot wrap because i_ never passes the size here. The cursor
    // goes to the end so that the error counts all the bytes.
    if (s_.size() - i_ < 4) {
      i_ = s_.size();
      throw error("EOF while parsing a string");
    }
    unsigned v = 0;
    const bool ok = hex_value(s_.substr(i_, 4), v);
    // All four bytes are taken before a bad digit is reported, so the column is that of the
    // fourth.
    i_ += 4;
    if (!ok) throw error("invalid escape");
    return v;
  }

  // Expects the opening quote to be taken and takes the closing one. Plain bytes are copied in
  // whole runs, and only a quote, a backslash or a control character ends a run. These are ASCII,
  // so a run never cuts a valid UTF-8 sequence in two.
  std::string parse_string_raw() {
    std::string out;
    for (;;) {
      const std::size_t start = i_;
      while (i_ < s_.size()) {
        const auto c = static_cast<unsigned char>(s_[i_]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        ++i_;
      }
      const std::string_view run = s_.substr(start, i_ - start);
      // Kept surrogates are not valid UTF-8: then each run is checked instead of the whole string.
      if (keep_lone_ && !utf8::is_valid(run)) throw error("invalid unicode code point");
      out.append(run);
      if (eof()) throw error("EOF while parsing a string");
      const char c = s_[i_];
      if (c == '"') {
        ++i_;
        // Checked once the closing quote is taken, so the error points at the end of the string
        // and not at the bad byte.
        if (!keep_lone_ && !utf8::is_valid(out)) throw error("invalid unicode code point");
        return out;
      }
      if (c != '\\') {
        ++i_;
        throw error("control character (\\u0000-\\u001F) found while parsing a string");
      }
      ++i_;
      if (eof()) throw error("EOF while parsing a string");
      const char e = s_[i_++];
      switch (e) {
        case '"': out.push_back('"'); break;
        case '\\': out.push_back('\\'); break;
        case '/': out.push_back('/'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'n': out.push_back('\n'); break;
        case 'r': out.push_back('\r'); break;
        case 't': out.push_back('\t'); break;
        case 'u': {
          unsigned n = hex4();
          const bool lead = n >= 0xD800 && n <= 0xDBFF;
          // In keep mode a surrogate without its partner is stored by itself, while a proper pair
          // still falls through and is joined below.
          if (keep_lone_ && ((n >= 0xDC00 && n <= 0xDFFF) || (lead && !trail_escape_next()))) {
            keep_surrogate(out, n);
            break;
          }
          if (n >= 0xDC00 && n <= 0xDFFF) throw error("lone leading surrogate in hex escape");
          if (lead) {
            // These checks can fail only when lone surrogates are refused; in keep mode
            // trail_escape_next has already seen a whole trailing escape.
            if (eof()) throw error("EOF while parsing a string");
            if (s_[i_] != '\\') throw error("unexpected end of hex escape");
            ++i_;
            if (eof()) throw error("EOF while parsing a string");
            if (s_[i_] != 'u') throw error("unexpected end of hex escape");
            ++i_;
            const unsigned n2 = hex4();
            if (n2 < 0xDC00 || n2 > 0xDFFF) throw error("lone leading surrogate in hex escape");
            // Each half gives 10 bits: D83D and DE00 give 0x3D << 10 | 0x200 = 0xF600, and adding
            // 0x10000 makes U+1F600.
            n = (((n - 0xD800) << 10) | (n2 - 0xDC00)) + 0x10000;
          }
          utf8::append(out, static_cast<char32_t>(n));
          break;
        }
        default: throw error("invalid escape");
      }
    }
  }

  // Whether a \u escape of a trailing surrogate comes next.
  bool trail_escape_next() const {
    // Six bytes are needed for the backslash, the u and four digits. The cursor stays put, so a
    // false answer leaves the next escape to be read in its own right.
    if (s_.size() - i_ < 6 || s_[i_] != '\\' || s_[i_ + 1] != 'u') return false;
    unsigned v = 0;
    return hex_value(s_.substr(i_ + 2, 4), v) && v >= 0xDC00 && v <= 0xDFFF;
  }

  // Writes the three-byte pattern of UTF-8 directly: D800 becomes ED A0 80. Strict UTF-8 forbids
  // such bytes, so a string that holds them fails a validity check.
  static void keep_surrogate(std::string& out, unsigned n) {
    out.push_back(static_cast<char>(0xE0 | (n >> 12)));
    out.push_back(static_cast<char>(0x80 | ((n >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (n & 0x3F)));
  }

  bool digit_next() const { return i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9'; }

  // Checks the JSON grammar by hand first, because the strto functions accept more than JSON
  // allows. A text without fraction or exponent becomes an integer when it fits 64 bits; the rest
  // become doubles.
  Value parse_number(bool positive) {
    const std::size_t start = positive ? i_ : i_ - 1;
    if (eof()) throw error("EOF while parsing a value");
    const char first = s_[i_++];
    bool integral = true;
    if (first == '0') {
      // A zero must stand alone before the fraction, so 01 is refused.
      if (digit_next()) throw peek_error("invalid number");
    } else if (first >= '1' && first <= '9') {
      while (digit_next()) ++i_;
    } else {
      throw error("invalid number");
    }
    if (i_ < s_.size() && s_[i_] == '.') {
      integral = false;
      ++i_;
      if (!digit_next()) {
        if (eof()) throw peek_error("EOF while parsing a value");
        throw peek_error("invalid number");
      }
      while (digit_next()) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      integral = false;
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (eof()) throw error("EOF while parsing a value");
      if (!digit_next()) {
        // Takes the wrong byte so that error, which counts taken bytes, points at it.
        ++i_;
        throw error("invalid number");
      }
      while (digit_next()) ++i_;
    }
    // Copied because the strto functions need a terminating NUL, which a view does not promise.
    const std::string lexeme(s_.substr(start, i_ - start));
    if (integral) {
      errno = 0;
      if (positive) {
        const unsigned long long u = std::strtoull(lexeme.c_str(), nullptr, 10);
        // 18446744073709551615 still fits; one more sets ERANGE and goes on to strtod, which may
        // round it.
        if (errno == 0) return Number::from_uint(u);
      } else {
        const long long v = std::strtoll(lexeme.c_str(), nullptr, 10);
        // "-0" is held as a negative zero double, like any integer that does not fit.
        if (errno == 0 && v != 0) return Number::from_int(v);
      }
    }
    const double d = std::strtod(lexeme.c_str(), nullptr);
    // 1e400 overflows to infinity and is refused, while a number too small for a double is let
    // through as what strtod returns.
    if (std::isinf(d)) throw error("number out of range");
    return Number::from_double(d);
  }
};

}  // namespace

std::variant<Value, ParseError> parse(std::string_view text) { return parse(text, LoneSurrogates::Refuse); }

std::variant<Value, ParseError> parse(std::string_view text, LoneSurrogates lone) {
  try {
    // With no keep_going, Stopped cannot be thrown, so Fail is the only one to catch.
    return Reader(text, nullptr, lone).parse_document();
  } catch (Fail& f) {
    return f.err;
  }
}

// An empty optional means that keep_going stopped the parse; otherwise the result holds the value
// or the error text. Lone surrogates are refused here.
std::optional<Result<Value>> parse_text_while(std::string_view text, const std::function<bool()>& keep_going) {
  try {
    return Result<Value>(Reader(text, &keep_going).parse_document());
  } catch (Fail& f) {
    return Result<Value>(fail(f.err.text()));
  } catch (Stopped&) {
    return std::nullopt;
  }
}

}  // namespace zel::json
