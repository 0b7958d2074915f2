/*
 * Turns values into JSON text, compact or indented, and into short phrases for error messages. The
 * writers append to a string the caller passes in, so nested values share one buffer. Doubles are
 * first reduced to their shortest digits and a decimal point position, from which the JSON form
 * and the display form are laid out separately. String escaping is one template shared by JSON and
 * TOML.
 */
#include <charconv>
#include <cmath>
#include <cstring>

#include "zel/json.h"
#include "zel/utf8.h"

namespace zel::json {

namespace {

const char kHex[] = "0123456789abcdef";

// Shortest round-trip digits of a finite, non-zero |d| and the exponent such that
// value = 0.DIGITS * 10^point (so "point" is where the decimal point goes).
void shortest_digits(double d, std::string& digits, int& point) {
  char buf[64];
  // For 1234.5 this writes 1.2345e+03, which gives the digits 12345 and the point 4.
  auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(d), std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  const auto e = s.find('e');
  const std::string_view mant = s.substr(0, e);
  // Copied because atoi needs a terminating NUL.
  const int exp = std::atoi(std::string(s.substr(e + 1)).c_str());
  digits.clear();
  for (char c : mant)
    if (c != '.') digits.push_back(c);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  point = exp + 1;
}

// The form depends on where the point falls, and each finite form keeps a ".0", a fraction or an
// exponent, so that it does not read back as an integer.
void write_double(std::string& out, double d) {
  // JSON has no form for NaN or infinity.
  if (!std::isfinite(d)) {
    out += "null";
    return;
  }
  // signbit also sees the sign of negative zero, which d < 0 would miss.
  if (std::signbit(d)) out.push_back('-');
  if (d == 0) {
    out += "0.0";
    return;
  }
  std::string digits;
  int point = 0;
  shortest_digits(d, digits, point);
  const int len = static_cast<int>(digits.size());
  // Whole numbers below 1e16: 1500 has the digits 15 and the point 4, so two zeros are added to
  // make 1500.0.
  if (point >= len && point <= 16) {
    out += digits;
    out.append(static_cast<std::size_t>(point - len), '0');
    out += ".0";
  } else if (point > 0 && point <= 16) {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    // One digit stands before the point here, so the exponent is point - 1: 1e16 has the point 17
    // and gives 1e16, and 1.5e-7 gives 1.5e-7.
    out.push_back(digits[0]);
    if (len > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('e');
    out += std::to_string(point - 1);
  }
}

// Writes v where the output stands, so the caller has already indented its first line. Members go
// one level deeper and the closing bracket returns to level. Empty arrays and objects stay on one
// line.
void pretty(std::string& out, const Value& v, int indent, int level) {
  auto newline = [&](int lvl) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(indent * lvl), ' ');
  };
  switch (v.type()) {
    case Type::Array: {
      const auto& a = v.as_array();
      if (a.empty()) {
        out += "[]";
        return;
      }
      out.push_back('[');
      for (std::size_t k = 0; k < a.size(); ++k) {
        if (k) out.push_back(',');
        newline(level + 1);
        pretty(out, a[k], indent, level + 1);
      }
      newline(level);
      out.push_back(']');
      return;
    }
    case Type::Object: {
      const auto& o = v.as_object();
      if (o.empty()) {
        out += "{}";
        return;
      }
      out.push_back('{');
      bool first = true;
      for (const auto& [k, val] : o) {
        if (!first) out.push_back(',');
        first = false;
        newline(level + 1);
        write_string(out, k);
        out += ": ";
        pretty(out, val, indent, level + 1);
      }
      newline(level);
      out.push_back('}');
      return;
    }
    default:
      write_compact(out, v);
  }
}

}  // namespace

void write_number(std::string& out, const Number& n) {
  switch (n.kind) {
    case Number::Kind::UInt: out += std::to_string(n.u); break;
    case Number::Kind::Int: out += std::to_string(n.i); break;
    case Number::Kind::Float: write_double(out, n.f); break;
  }
}

namespace {

template <StringDialect D>
void write_escaped(std::string& out, std::string_view s) {
  // The dialects differ in two ways: TOML gets upper-case hex digits and has DEL escaped as well.
  const char* hex = D == StringDialect::Toml ? "0123456789ABCDEF" : kHex;
  out.push_back('"');
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const std::size_t start = i;
      const char32_t cp = utf8::next(s, i);
      // A decoded U+FFFD may really stand in the text as EF BF BD, which is copied as it is.
      // Otherwise it marks bytes that could not be decoded, and U+FFFD is written in their place.
      if (cp == 0xFFFD && !(i - start == 3 && s.compare(start, 3, "\xEF\xBF\xBD") == 0)) {
        out += "\xEF\xBF\xBD";
      } else {
        out.append(s, start, i - start);
      }
      // utf8::next has already moved i past the sequence.
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20 || (D == StringDialect::Toml && c == 0x7F)) {
          out += "\\u00";
          // Two digits are enough, as only bytes below 0x80 get here: 0x1F ends in 1f for JSON and
          // 1F for TOML.
          out.push_back(hex[c >> 4]);
          out.push_back(hex[c & 15]);
        } else {
          out.push_back(static_cast<char>(c));
        }
    }
  }
  out.push_back('"');
}

}  // namespace

void write_string(std::string& out, std::string_view s) { write_escaped<StringDialect::Json>(out, s); }

void write_string(std::string& out, std::string_view s, StringDialect dialect) {
  if (dialect == StringDialect::Toml) return write_escaped<StringDialect::Toml>(out, s);
  write_escaped<StringDialect::Json>(out, s);
}

std::string quote(std::string_view s) {
  std::string out;
  // Room for the two quotes; escapes may still make the string grow.
  out.reserve(s.size() + 2);
  write_string(out, s);
  return out;
}

// Recurses once per level of nesting and sets no depth limit of its own. Object members come out
// in their stored order.
void write_compact(std::string& out, const Value& v) {
  switch (v.type()) {
    case Type::Null: out += "null"; break;
    case Type::Bool: out += v.as_bool() ? "true" : "false"; break;
    case Type::Number: write_number(out, v.as_number()); break;
    case Type::String: write_string(out, v.as_string()); break;
    case Type::Array: {
      out.push_back('[');
      bool first = true;
      for (const auto& e : v.as_array()) {
        if (!first) out.push_back(',');
        first = false;
        write_compact(out, e);
      }
      out.push_back(']');
      break;
    }
    case Type::Object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [k, e] : v.as_object()) {
        if (!first) out.push_back(',');
        first = false;
        write_string(out, k);
        out.push_back(':');
        write_compact(out, e);
      }
      out.push_back('}');
      break;
    }
  }
}

std::string write_compact(const Value& v) {
  std::string out;
  write_compact(out, v);
  return out;
}

std::string write_pretty(const Value& v, int indent) {
  std::string out;
  pretty(out, v, indent, 0);
  return out;
}

// Unlike write_double it names NaN and the infinities and never uses an exponent: 1e20 becomes a 1
// with twenty zeros and ".0".
std::string float_display(double d) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-inf" : "inf";
  std::string out;
  if (std::signbit(d)) out.push_back('-');
  if (d == 0) return out + "0.0";
  std::string digits;
  int point = 0;
  shortest_digits(d, digits, point);
  const int len = static_cast<int>(digits.size());
  // 0.05 has the digits 5 and the point -1, so one zero goes between "0." and the 5.
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= len) {
    out += digits;
    out.append(static_cast<std::size_t>(point - len), '0');
    out += ".0";
  } else {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point));
  }
  return out;
}

std::string unexpected(const Value& v) {
  switch (v.type()) {
    case Type::Null: return "null";
    case Type::Bool: return std::string("boolean `") + (v.as_bool() ? "true" : "false") + "`";
    case Type::Number: {
      const auto& n = v.as_number();
      if (n.kind == Number::Kind::UInt) return "integer `" + std::to_string(n.u) + "`";
      if (n.kind == Number::Kind::Int) return "integer `" + std::to_string(n.i) + "`";
      return "floating point `" + float_display(n.f) + "`";
    }
    // Clipped before quoting, so that the closing quote is kept.
    case Type::String: return "string " + quote(utf8::clip(v.as_string()));
    case Type::Array: return "sequence";
    case Type::Object: return "map";
  }
  return "value";
}

// For true and "a string" this gives: invalid type: boolean `true`, expected a string.
std::string invalid_type(const Value& v, std::string_view what) {
  return "invalid type: " + unexpected(v) + ", expected " + std::string(what);
}

}  // namespace zel::json
