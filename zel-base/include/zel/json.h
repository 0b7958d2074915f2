#pragma once
// JSON values with insertion-ordered objects, a reader whose error texts name the problem and its
// line and column, and compact and pretty writers.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "zel/result.h"

namespace zel::json {

class Value;

// A number as read: an integer that fits 64 bits stays an integer; everything else is a double.
struct Number {
  enum class Kind : std::uint8_t { UInt, Int, Float };
  Kind kind = Kind::UInt;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;

  static Number from_uint(std::uint64_t v) { return {Kind::UInt, v, 0, 0}; }
  static Number from_int(std::int64_t v) {
    if (v >= 0) return from_uint(static_cast<std::uint64_t>(v));
    return {Kind::Int, 0, v, 0};
  }
  static Number from_double(double v) { return {Kind::Float, 0, 0, v}; }
  double as_double() const {
    return kind == Kind::UInt ? static_cast<double>(u) : kind == Kind::Int ? static_cast<double>(i) : f;
  }
  bool operator==(const Number&) const = default;
};

using Array = std::vector<Value>;

class Object {
 public:
  using Member = std::pair<std::string, Value>;
  Object() = default;

  const Value* find(std::string_view key) const;
  Value* find(std::string_view key);
  // Replaces the value of an existing key in place, else appends the member.
  void set(std::string key, Value value);
  bool erase(std::string_view key);
  // Defined below Value, which the members need complete.
  std::size_t size() const;
  bool empty() const;
  std::vector<Member>::const_iterator begin() const;
  std::vector<Member>::const_iterator end() const;
  // Mutable access may change keys, so it drops the key index.
  std::vector<Member>::iterator begin();
  std::vector<Member>::iterator end();
  bool operator==(const Object& o) const;

 private:
  // Large objects keep a key index so that reading one stays linear; it is valid only when it
  // holds every member, and only non-const members rebuild it (const lookups stay read-only).
  static constexpr std::size_t kIndexFrom = 32;
  bool index_valid() const;
  void rebuild_index();

  std::vector<Member> members_;
  std::unordered_map<std::string, std::size_t> index_;
};

enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(bool b) : v_(b) {}
  Value(int n) : v_(Number::from_int(n)) {}
  Value(std::int64_t n) : v_(Number::from_int(n)) {}
  Value(std::uint64_t n) : v_(Number::from_uint(n)) {}
  Value(double d) : v_(Number::from_double(d)) {}
  Value(Number n) : v_(n) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(std::string_view s) : v_(std::string(s)) {}
  Value(Array a) : v_(std::move(a)) {}
  Value(Object o) : v_(std::move(o)) {}

  Type type() const { return static_cast<Type>(v_.index()); }
  bool is_null() const { return type() == Type::Null; }
  bool is_bool() const { return type() == Type::Bool; }
  bool is_number() const { return type() == Type::Number; }
  bool is_string() const { return type() == Type::String; }
  bool is_array() const { return type() == Type::Array; }
  bool is_object() const { return type() == Type::Object; }

  bool as_bool() const { return std::get<bool>(v_); }
  const Number& as_number() const { return std::get<Number>(v_); }
  const std::string& as_string() const { return std::get<std::string>(v_); }
  std::string& as_string() { return std::get<std::string>(v_); }
  const Array& as_array() const { return std::get<Array>(v_); }
  Array& as_array() { return std::get<Array>(v_); }
  const Object& as_object() const { return std::get<Object>(v_); }
  Object& as_object() { return std::get<Object>(v_); }

  // Member lookup on an object; null for anything else or a missing key.
  const Value* get(std::string_view key) const;

  bool operator==(const Value& o) const { return v_ == o.v_; }

 private:
  std::variant<std::nullptr_t, bool, Number, std::string, Array, Object> v_;
};

inline std::size_t Object::size() const { return members_.size(); }
inline bool Object::index_valid() const { return members_.size() >= kIndexFrom && index_.size() == members_.size(); }
inline bool Object::empty() const { return members_.empty(); }
inline std::vector<Object::Member>::const_iterator Object::begin() const { return members_.begin(); }
inline std::vector<Object::Member>::const_iterator Object::end() const { return members_.end(); }
inline std::vector<Object::Member>::iterator Object::begin() {
  index_.clear();
  return members_.begin();
}
inline std::vector<Object::Member>::iterator Object::end() {
  index_.clear();
  return members_.end();
}

struct ParseError {
  std::string problem;  // for example "trailing comma"
  std::size_t line = 1;
  std::size_t column = 0;
  // "{problem} at line {line} column {column}"
  std::string text() const;
};

// Nesting depth at which the reader gives up ("recursion limit exceeded").
inline constexpr int kMaxDepth = 128;

// Reads one JSON text (white space around it allowed, nothing else after it).
std::variant<Value, ParseError> parse(std::string_view text);
// How the reader takes a \u escape of a surrogate that is not half of a pair: refused, or kept in
// its three-byte form (generalised UTF-8, never valid UTF-8) for a caller that joins the halves of
// a pair split over two texts (utf8::join_surrogates).
enum class LoneSurrogates : std::uint8_t { Refuse, Keep };
std::variant<Value, ParseError> parse(std::string_view text, LoneSurrogates lone);
// The same, with the error flattened to its text.
Result<Value> parse_text(std::string_view text);
// parse_text for work with a budget: asks keep_going every 1024 values and gives nothing once it
// says no.
std::optional<Result<Value>> parse_text_while(std::string_view text, const std::function<bool()>& keep_going);

// Compact form: no white space; strings escaped as the wire requires; invalid UTF-8 replaced.
std::string write_compact(const Value& v);
void write_compact(std::string& out, const Value& v);
// Pretty form: one member or element per line, `indent` blanks per level, "key": value,
// empty containers as {} and []; no final newline.
std::string write_pretty(const Value& v, int indent = 2);

// Appends `s` as a JSON string literal (quotes included).
void write_string(std::string& out, std::string_view s);
// TOML's basic strings share JSON's escapes but also escape DEL, with capital hex digits.
enum class StringDialect { Json, Toml };
void write_string(std::string& out, std::string_view s, StringDialect dialect);
std::string quote(std::string_view s);
// Appends a number in the writer's form (integers as digits; doubles shortest, keeping ".0").
void write_number(std::string& out, const Number& n);

// How a value is named in decoding errors: "string \"7\"", "integer `-1`", "floating point `1.5`",
// "boolean `true`", "null", "sequence", "map".
std::string unexpected(const Value& v);
// "invalid type: {unexpected}, expected {what}"
std::string invalid_type(const Value& v, std::string_view what);
// A double as a plain decimal with at least one fractional digit, as decoding errors show it.
std::string float_display(double d);

}  // namespace zel::json
