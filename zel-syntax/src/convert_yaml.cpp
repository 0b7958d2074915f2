// YAML to and from JSON values. Plain scalars resolve by the YAML 1.2 core schema; strings that
// would read back as something else are quoted on output, so JSON > YAML > JSON keeps types.
#include <yaml-cpp/depthguard.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "convert_ops.h"

namespace zel::syntax {

namespace {

// Hand-written matchers of the core schema's number forms: a regular-expression engine made
// large conversions take seconds.
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Advances i past digits accepted by `ok`; true when at least one was there.
template <class Ok>
bool digits(const std::string& s, std::size_t& i, Ok ok) {
  const std::size_t start = i;
  while (i < s.size() && ok(s[i])) ++i;
  return i > start;
}

std::size_t after_sign(const std::string& s) { return !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0; }

bool is_decimal(const std::string& s) {
  std::size_t i = after_sign(s);
  return digits(s, i, is_digit) && i == s.size();
}

bool is_based(const std::string& s, char marker, bool (*ok)(char)) {
  std::size_t i = 2;
  return s.size() > 2 && s[0] == '0' && s[1] == marker && digits(s, i, ok) && i == s.size();
}

bool is_float(const std::string& s) {
  std::size_t i = after_sign(s);
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits(s, i, is_digit)) return false;
  } else {
    if (!digits(s, i, is_digit)) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      digits(s, i, is_digit);
    }
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    if (!digits(s, i, is_digit)) return false;
  }
  return i == s.size();
}

bool is_inf(const std::string& s) {
  const std::string rest = s.substr(after_sign(s));
  return rest == ".inf" || rest == ".Inf" || rest == ".INF";
}

bool is_nan(const std::string& s) { return s == ".nan" || s == ".NaN" || s == ".NAN"; }

std::optional<json::Value> core_number(const std::string& s) {
  const bool neg = !s.empty() && s[0] == '-';
  if (is_decimal(s)) {
    const std::string digits = s.substr(s[0] == '-' || s[0] == '+' ? 1 : 0);
    std::uint64_t u = 0;
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), u);
    if (ec == std::errc() && p == digits.data() + digits.size()) {
      if (!neg) return json::Value(u);
      if (u <= static_cast<std::uint64_t>(INT64_MAX) + 1) return json::Value(static_cast<std::int64_t>(0 - u));
    }
    return json::Value(std::strtod(s.c_str(), nullptr));
  }
  if (is_based(s, 'o', [](char c) { return c >= '0' && c <= '7'; }) ||
      is_based(s, 'x', [](char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); })) {
    std::uint64_t u = 0;
    auto [p, ec] = std::from_chars(s.data() + 2, s.data() + s.size(), u, s[1] == 'o' ? 8 : 16);
    if (ec == std::errc() && p == s.data() + s.size()) return json::Value(u);
    return json::Value(std::strtod(s.c_str(), nullptr));
  }
  if (is_float(s))
    return json::Value(std::strtod(s.c_str(), nullptr));
  if (is_inf(s)) return json::Value(neg ? -HUGE_VAL : HUGE_VAL);
  if (is_nan(s)) return json::Value(std::nan(""));
  return std::nullopt;
}

// What a plain scalar means under the core schema.
json::Value resolve_plain(const std::string& s) {
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return nullptr;
  if (s == "true" || s == "True" || s == "TRUE") return true;
  if (s == "false" || s == "False" || s == "FALSE") return false;
  if (auto n = core_number(s)) return *n;
  return s;
}

json::Value scalar_value(const YAML::Node& node) {
  const std::string& tag = node.Tag();
  const std::string& text = node.Scalar();
  if (tag == "?") return resolve_plain(text);
  if (tag == "tag:yaml.org,2002:str" || tag == "!") return text;
  return resolve_plain(text);
}

// Aliases share nodes, so a short text can stand for billions of values; without aliases a
// text never holds more values than bytes, so the budget only stops alias bombs.
struct Budget {
  std::size_t left;
};

Result<json::Value> to_value(const YAML::Node& node, int depth, Budget& budget) {
  if (depth >= json::kMaxDepth) return fail(std::string("recursion limit exceeded"));
  if (budget.left-- == 0) return fail(std::string("the YAML text expands to too many values through its aliases"));
  switch (node.Type()) {
    case YAML::NodeType::Undefined:
    case YAML::NodeType::Null: return json::Value(nullptr);
    case YAML::NodeType::Scalar: return scalar_value(node);
    case YAML::NodeType::Sequence: {
      json::Array arr;
      for (const auto& item : node) {
        auto v = to_value(item, depth + 1, budget);
        if (!v) return v;
        arr.push_back(std::move(*v));
      }
      return json::Value(std::move(arr));
    }
    case YAML::NodeType::Map: {
      json::Object obj;
      for (const auto& kv : node) {
        if (!kv.first.IsScalar() && !kv.first.IsNull()) {
          const auto m = kv.first.Mark();
          return fail("mapping keys must be scalars at line " + std::to_string(m.line + 1) + " column " +
                      std::to_string(m.column + 1));
        }
        auto v = to_value(kv.second, depth + 1, budget);
        if (!v) return v;
        obj.set(kv.first.IsNull() ? "null" : kv.first.Scalar(), std::move(*v));
      }
      return json::Value(std::move(obj));
    }
  }
  return json::Value(nullptr);
}

std::string mark_text(const std::string& msg, const YAML::Mark& m) {
  if (m.is_null()) return msg;
  return msg + " at line " + std::to_string(m.line + 1) + " column " + std::to_string(m.column + 1);
}

// --- writer ---

bool is_yaml11_word(const std::string& s) {
  static const char* words[] = {"y", "Y", "yes", "Yes", "YES", "n", "N", "no", "No", "NO",
                                "on", "On", "ON", "off", "Off", "OFF", "<<", "="};
  for (const char* w : words)
    if (s == w) return true;
  return false;
}

bool plain_safe(const std::string& s) {
  if (s.empty() || !resolve_plain(s).is_string() || is_yaml11_word(s)) return false;
  if (std::string_view("-?:,[]{}#&*!|>'\"%@` ").find(s[0]) != std::string_view::npos) return false;
  if (s.back() == ' ' || s.back() == ':' || s.starts_with("...")) return false;
  if (s.find(": ") != std::string::npos || s.find(" #") != std::string::npos) return false;
  for (std::size_t i = 0; i < s.size();) {
    const char32_t c = utf8::next(s, i);
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xA0) || c == 0x2028 || c == 0x2029 || c == 0xFEFF ||
        c == 0xFFFD)
      return false;
  }
  return true;
}

std::string double_quoted(const std::string& s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t start = i;
    const char32_t c = utf8::next(s, i);
    char buf[12];
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case 0: out += "\\0"; break;
      default:
        if (c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0x2028 || c == 0x2029 || c == 0xFEFF) {
          std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(c));
          out += buf;
        } else {
          out.append(s, start, i - start);
        }
    }
  }
  return out + "\"";
}

std::string scalar_text(const json::Value& v) {
  switch (v.type()) {
    case json::Type::Null: return "null";
    case json::Type::Bool: return v.as_bool() ? "true" : "false";
    case json::Type::Number: {
      const auto& n = v.as_number();
      if (n.kind == json::Number::Kind::Float && !std::isfinite(n.f))
        return std::isnan(n.f) ? ".nan" : n.f < 0 ? "-.inf" : ".inf";
      std::string out;
      json::write_number(out, n);
      return out;
    }
    case json::Type::String: return plain_safe(v.as_string()) ? v.as_string() : double_quoted(v.as_string());
    case json::Type::Array: return "[]";
    case json::Type::Object: return "{}";
  }
  return "null";
}

bool is_block(const json::Value& v) {
  return (v.is_array() && !v.as_array().empty()) || (v.is_object() && !v.as_object().empty());
}

void emit(std::string& out, const json::Value& v, std::size_t indent);

// A block value as a sequence item: its first line follows the "- " marker.
void emit_item(std::string& out, const json::Value& item, std::size_t indent) {
  if (!is_block(item)) {
    out.append(indent, ' ');
    out += "- " + scalar_text(item) + "\n";
    return;
  }
  std::string body;
  emit(body, item, indent + 2);
  body.replace(0, indent + 2, std::string(indent, ' ') + "- ");
  out += body;
}

void emit(std::string& out, const json::Value& v, std::size_t indent) {
  if (v.is_array() && !v.as_array().empty()) {
    for (const auto& item : v.as_array()) emit_item(out, item, indent);
    return;
  }
  if (v.is_object() && !v.as_object().empty()) {
    for (const auto& [key, val] : v.as_object()) {
      out.append(indent, ' ');
      out += scalar_text(json::Value(key)) + ":";
      if (val.is_object() && is_block(val)) {
        out += "\n";
        emit(out, val, indent + 2);
      } else if (is_block(val)) {
        out += "\n";
        emit(out, val, indent);
      } else {
        out += " " + scalar_text(val) + "\n";
      }
    }
    return;
  }
  out.append(indent, ' ');
  out += scalar_text(v) + "\n";
}

}  // namespace

Result<json::Value> read_yaml(std::string_view text) {
  try {
    const std::vector<YAML::Node> docs = YAML::LoadAll(std::string(text));
    if (docs.empty()) return json::Value(nullptr);
    if (docs.size() > 1) return fail(std::string("the YAML text holds more than one document"));
    Budget budget{std::max<std::size_t>(1'000'000, text.size())};
    return to_value(docs[0], 0, budget);
  } catch (const YAML::DeepRecursion& e) {
    return fail(mark_text("recursion limit exceeded", e.mark));
  } catch (const YAML::Exception& e) {
    return fail(mark_text(e.msg, e.mark));
  } catch (const std::exception& e) {
    return fail(std::string(e.what()));
  }
}

std::string write_yaml(const json::Value& value) {
  std::string out;
  emit(out, value, 0);
  return out;
}

}  // namespace zel::syntax
