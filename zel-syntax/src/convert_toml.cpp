// TOML to and from JSON values. The parser keeps tables sorted by key; the members are put back
// in document order by their source positions.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <toml++/toml.h>

#include "convert_ops.h"
#include "toml_depth.h"

namespace zel::syntax {

namespace {

// Lines count from 1. A line past the end gives an empty string, so an error placed there is still
// shown, with an empty quote.
std::string line_of(std::string_view text, std::size_t line) {
  std::size_t start = 0;
  for (std::size_t k = 1; k < line && start != std::string_view::npos; ++k) {
    start = text.find('\n', start);
    if (start != std::string_view::npos) ++start;
  }
  if (start == std::string_view::npos || start > text.size()) return {};
  const auto end = text.find('\n', start);
  std::string out(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
  // The '\r' of a CRLF line end is dropped so that it does not reach the message.
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return out;
}

// A long line is quoted as a window of characters around the column, cut ends marked with "…";
// `caret` becomes the column's place in the quote.
std::string quoted_window(const std::string& line, std::size_t column, std::size_t& caret) {
  // The caret counts from 0 and the column from 1. A column of 0 would wrap round, which is why
  // parse_error_text raises it to 1 first.
  caret = column - 1;
  if (utf8::char_count(line) <= utf8::kQuotedChars) return line;
  // The window opens half a quote's length before the caret, or at the line's start when the caret
  // is nearer than that. With a limit of 80, column 101 gives caret 100 and first 60; after the
  // shift below the caret is 41, counting the "…" in front.
  const std::size_t first = caret > utf8::kQuotedChars / 2 ? caret - utf8::kQuotedChars / 2 : 0;
  const std::string_view rest = std::string_view(line).substr(utf8::byte_offset_of_char(line, first));
  std::string out = first > 0 ? "\xE2\x80\xA6" : "";
  caret -= first - (first > 0 ? 1 : 0);
  return out + utf8::clip(rest);
}

// Builds a four-line message: the position, an empty gutter, the quoted line and the caret,
// followed by the problem. Both the parser's own errors and the depth refusal in read_toml use it,
// so they look alike.
std::string parse_error_text(std::string_view text, std::size_t line, std::size_t column, std::string_view problem) {
  line = std::max<std::size_t>(1, line);
  column = std::max<std::size_t>(1, column);
  const std::string num = std::to_string(line);
  // The blank gutter is as wide as the line number, which keeps the bars under each other and the
  // caret under its column.
  const std::string gutter(num.size(), ' ');
  std::size_t caret = 0;
  const std::string quote = quoted_window(line_of(text, line), column, caret);
  return "TOML parse error at line " + num + ", column " + std::to_string(column) + "\n" + gutter + " |\n" + num +
         " | " + quote + "\n" + gutter + " | " + std::string(caret, ' ') + "^\n" + utf8::clip(problem);
}

std::string parse_error_text(std::string_view text, const toml::parse_error& e) {
  return parse_error_text(text, e.source().begin.line, e.source().begin.column, e.description());
}

// Line and column (1-based, in characters) of a byte offset.
std::pair<std::size_t, std::size_t> position_of(std::string_view text, std::size_t offset) {
  // Without a line end before the offset, rfind gives npos and adding 1 wraps it to 0, the start
  // of the text. Offset 0 is handled apart because offset - 1 would wrap and search the whole
  // text.
  const std::size_t line_start = offset == 0 ? 0 : text.rfind('\n', offset - 1) + 1;
  const auto line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + offset, '\n')) + 1;
  return {line, utf8::char_count(text.substr(line_start, offset - line_start)) + 1};
}

template <class T>
std::string streamed(const T& v) {
  std::ostringstream os;
  os << v;
  return os.str();
}

// JSON values have no date type, so the text is wrapped in an object with one reserved key, which
// datetime_text recognises when writing.
json::Value datetime(std::string text) {
  json::Object obj;
  obj.set(kTomlDatetimeKey, std::move(text));
  return obj;
}

json::Value to_value(const toml::node& node);

// Sorts pointers to the members by the line and then the column of their keys, so nothing is
// copied before its place is known. The pointers refer into table, which must outlive the call.
json::Value table_value(const toml::table& table) {
  std::vector<std::pair<const toml::key*, const toml::node*>> members;
  for (const auto& [key, node] : table) members.emplace_back(&key, &node);
  std::stable_sort(members.begin(), members.end(), [](const auto& a, const auto& b) {
    const auto& pa = a.first->source().begin;
    const auto& pb = b.first->source().begin;
    return pa.line != pb.line ? pa.line < pb.line : pa.column < pb.column;
  });
  json::Object obj;
  for (const auto& [key, node] : members) obj.set(std::string(key->str()), to_value(*node));
  return obj;
}

// Recurses through table_value for tables and through itself for arrays, so the call depth follows
// the nesting that read_toml checks beforehand.
json::Value to_value(const toml::node& node) {
  switch (node.type()) {
    case toml::node_type::table: return table_value(*node.as_table());
    case toml::node_type::array: {
      json::Array arr;
      for (const auto& item : *node.as_array()) arr.push_back(to_value(item));
      return arr;
    }
    case toml::node_type::string: return node.as_string()->get();
    case toml::node_type::integer: return json::Value(node.as_integer()->get());
    case toml::node_type::floating_point: return json::Value(node.as_floating_point()->get());
    case toml::node_type::boolean: return node.as_boolean()->get();
    case toml::node_type::date: return datetime(streamed(node.as_date()->get()));
    case toml::node_type::time: return datetime(streamed(node.as_time()->get()));
    case toml::node_type::date_time: return datetime(streamed(node.as_date_time()->get()));
    default: return nullptr;
  }
}

// --- writer ---

bool bare_key(std::string_view key) {
  // An empty key is legal in TOML just in quotes, and all_of would accept it.
  if (key.empty()) return false;
  return std::all_of(key.begin(), key.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

std::string basic_string(std::string_view s) {
  std::string out;
  json::write_string(out, s, json::StringDialect::Toml);
  return out;
}

std::string key_text(std::string_view key) { return bare_key(key) ? std::string(key) : basic_string(key); }

// Each part is quoted on its own, so a dot inside a key does not split it: "a" and "b.c" give
// a."b.c".
std::string dotted(const std::vector<std::string>& path) {
  std::string out;
  for (std::size_t k = 0; k < path.size(); ++k) {
    if (k) out.push_back('.');
    out += key_text(path[k]);
  }
  return out;
}

// A date or time carried as its one-member object, when its text really is one.
std::optional<std::string> datetime_text(const json::Value& v) {
  // These cheap tests come first because the parse below would be costly for every object.
  if (!v.is_object() || v.as_object().size() != 1) return std::nullopt;
  const json::Value* inner = v.get(kTomlDatetimeKey);
  if (!inner || !inner->is_string()) return std::nullopt;
  try {
    // Lets the TOML parser judge the text as a value: "1979-05-27" is a date, "5" parses but is an
    // integer, and "hello" throws. In the last two cases the object stays an ordinary table.
    const auto probe = toml::parse("v = " + inner->as_string());
    const auto* node = probe.get("v");
    if (node && (node->is_date() || node->is_time() || node->is_date_time())) return inner->as_string();
  } catch (const toml::parse_error&) {
  }
  return std::nullopt;
}

bool is_table(const json::Value& v) { return v.is_object() && !datetime_text(v); }
// An empty array is not an array of tables, since without items there would be no header to write
// and the key would be lost. A mixed array is also written inline.
bool is_table_array(const json::Value& v) {
  return v.is_array() && !v.as_array().empty() &&
         std::all_of(v.as_array().begin(), v.as_array().end(), [](const json::Value& e) { return is_table(e); });
}

std::string where(const std::vector<std::string>& path) {
  return path.empty() ? std::string("the top level") : "key `" + dotted(path) + "`";
}

Result<std::string> inline_value(const json::Value& v, const std::vector<std::string>& path);

// The path is taken by value, so members can be pushed and popped without touching the caller's
// copy. It serves the error texts alone.
Result<std::string> inline_table(const json::Object& obj, std::vector<std::string> path) {
  if (obj.empty()) return std::string("{}");
  std::string out = "{ ";
  bool first = true;
  for (const auto& [k, val] : obj) {
    path.push_back(k);
    auto text = inline_value(val, path);
    path.pop_back();
    if (!text) return text;
    if (!first) out += ", ";
    first = false;
    out += key_text(k) + " = " + *text;
  }
  return out + " }";
}

Result<std::string> inline_value(const json::Value& v, const std::vector<std::string>& path) {
  switch (v.type()) {
    // A null is refused, not skipped, so a member does not vanish unnoticed from the output.
    case json::Type::Null: return fail("TOML has no null value (at " + where(path) + ")");
    case json::Type::Bool: return std::string(v.as_bool() ? "true" : "false");
    case json::Type::String: return basic_string(v.as_string());
    case json::Type::Number: {
      const auto& n = v.as_number();
      // TOML integers are written within the signed 64-bit range, so 9223372036854775808 is
      // refused instead of being turned into a float.
      if (n.kind == json::Number::Kind::UInt && n.u > static_cast<std::uint64_t>(INT64_MAX))
        return fail("integer " + std::to_string(n.u) + " is out of range for TOML (at " + where(path) + ")");
      if (n.kind == json::Number::Kind::Float && !std::isfinite(n.f))
        return std::string(std::isnan(n.f) ? "nan" : n.f < 0 ? "-inf" : "inf");
      std::string out;
      json::write_number(out, n);
      return out;
    }
    case json::Type::Array: {
      std::string out = "[";
      bool first = true;
      for (const auto& e : v.as_array()) {
        // Items are passed the array's own path, so an error inside names the array's key without
        // an index.
        auto text = inline_value(e, path);
        if (!text) return text;
        if (!first) out += ", ";
        first = false;
        out += *text;
      }
      return out + "]";
    }
    case json::Type::Object:
      // This must come before the table case: the date is written bare and reads back as a date,
      // not as a table holding a string.
      if (auto dt = datetime_text(v)) return *dt;
      return inline_table(v.as_object(), path);
  }
  return std::string();
}

// Writes the plain members of a table, then its sub-tables and arrays of tables as sections.
Status write_table(std::string& out, const json::Object& table, std::vector<std::string>& path) {
  // Plain members go first because every "key = value" line after a header belongs to that
  // header's table. {"a": {"x": 1}, "b": 2} gives "b = 2", a blank line, "[a]" and "x = 1"; in
  // document order b would land inside a.
  for (const auto& [k, val] : table) {
    if (is_table(val) || is_table_array(val)) continue;
    path.push_back(k);
    auto text = inline_value(val, path);
    path.pop_back();
    if (!text) return fail(text.error());
    out += key_text(k) + " = " + *text + "\n";
  }
  for (const auto& [k, val] : table) {
    if (!is_table(val) && !is_table_array(val)) continue;
    path.push_back(k);
    // A single table is wrapped as a list of one so that both section kinds share the loop. The
    // reference keeps the temporary array alive until the loop ends.
    const auto& items = is_table(val) ? json::Array{val} : val.as_array();
    for (const auto& item : items) {
      if (!out.empty()) out += "\n";
      // The header is written even for a table without members, which keeps empty tables in the
      // output. An array repeats its "[[...]]" header for each item.
      out += (is_table(val) ? "[" : "[[") + dotted(path) + (is_table(val) ? "]\n" : "]]\n");
      auto st = write_table(out, item.as_object(), path);
      if (!st) return st;
    }
    path.pop_back();
  }
  return ok_status();
}

}  // namespace

Result<json::Value> read_toml(std::string_view text) {
  // The depth is judged on the raw text before the parser runs, and the byte offset found is
  // turned into a line and column for the message.
  if (const auto at = toml_too_deep_at(text)) {
    const auto [line, column] = position_of(text, *at);
    return fail(parse_error_text(text, line, column, "recursion limit exceeded"));
  }
  try {
    const toml::table table = toml::parse(text);
    return table_value(table);
  } catch (const toml::parse_error& e) {
    return fail(parse_error_text(text, e));
  }
}

Result<std::string> write_toml(const json::Value& value) {
  // An array or a scalar has no key to stand under, so it is refused. An object that carries a
  // date is refused as well, since is_table does not count it.
  if (!is_table(value)) return fail(std::string("a TOML document must be a table at the top level"));
  std::string out;
  std::vector<std::string> path;
  auto st = write_table(out, value.as_object(), path);
  // A failure drops the sections already written, so the caller gets either a whole document or an
  // error.
  if (!st) return fail(st.error());
  return out;
}

}  // namespace zel::syntax
