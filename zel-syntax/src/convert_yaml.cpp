// YAML to and from JSON values. Plain scalars resolve by the YAML 1.2 core schema; strings that
// would read back as something else are quoted on output, so JSON > YAML > JSON keeps types.
#include <libfyaml.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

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

std::string_view token_text(fy_token* token) {
  std::size_t len = 0;
  const char* text = token ? fy_token_get_text(token, &len) : nullptr;
  return text ? std::string_view(text, len) : std::string_view();
}

// An untagged plain scalar resolves by the schema, any other untagged one is a string; of the
// tags, only the string tags (explicit or non-specific) keep the text as it is.
json::Value scalar_value(fy_token* value, fy_token* tag) {
  const std::string text(token_text(value));
  if (!tag) return fy_token_scalar_style(value) == FYSS_PLAIN ? resolve_plain(text) : json::Value(text);
  const std::string_view t = token_text(tag);
  if (t == "tag:yaml.org,2002:str" || t == "!") return text;
  return resolve_plain(text);
}

std::string at(const char* msg, const fy_mark* m) {
  std::string out(msg);
  if (m) out += " at line " + std::to_string(m->line + 1) + " column " + std::to_string(m->column + 1);
  return out;
}

// Aliases repeat values, so a short text can stand for billions of them; without aliases a text
// never holds more values than bytes, so the budget only stops alias bombs. A string costs its
// length too: one long string repeated by aliases is a bomb of few values.
std::size_t cost(const json::Value& v) { return 1 + (v.is_string() ? v.as_string().size() / 32 : 0); }

// What an alias repeats: `height` is how deep its value nests, which the alias adds to its place.
struct Anchor {
  json::Value value;
  std::size_t cost = 0;
  int height = 0;
  std::optional<std::string> key;  // a scalar's text as a mapping key
};

// A collection being read; a mapping's frame holds the key whose value comes next.
struct Frame {
  json::Value value;
  std::optional<std::string> key;
  std::string anchor;
  std::size_t spent_before = 0;
  int height = 0;
};

class Reader {
 public:
  explicit Reader(std::size_t budget) : budget_(budget) {}

  // One event; false (with error()) when the text is refused.
  bool take(fy_event* e) {
    switch (e->type) {
      case FYET_DOCUMENT_START:
        if (++documents_ > 1) return refuse("the YAML text holds more than one document", nullptr);
        return true;
      case FYET_SCALAR: {
        const fy_event_scalar_data& sc = e->scalar;
        if (!fits(0, e)) return false;
        const bool key = in_key();
        if (key && !sc.anchor) return set_key(plain_key(sc.value, sc.tag));
        json::Value v = scalar_value(sc.value, sc.tag);
        const std::size_t c = cost(v);
        if (sc.anchor) anchors_[std::string(token_text(sc.anchor))] = Anchor{v, c, 0, plain_key(sc.value, sc.tag)};
        if (key) return set_key(plain_key(sc.value, sc.tag));
        return place(std::move(v), c, 0);
      }
      case FYET_ALIAS: {
        const auto it = anchors_.find(std::string(token_text(e->alias.anchor)));
        if (it == anchors_.end()) return refuse("the referenced anchor is not defined", fy_event_start_mark(e));
        const Anchor& a = it->second;
        if (in_key()) return a.key ? set_key(*a.key) : refuse("mapping keys must be scalars", fy_event_start_mark(e));
        if (!fits(a.height, e)) return false;
        return place(json::Value(a.value), a.cost, a.height);
      }
      case FYET_SEQUENCE_START:
      case FYET_MAPPING_START: {
        if (in_key()) return refuse("mapping keys must be scalars", fy_event_start_mark(e));
        if (!fits(0, e) || !spend(1)) return false;
        const bool seq = e->type == FYET_SEQUENCE_START;
        fy_token* anchor = seq ? e->sequence_start.anchor : e->mapping_start.anchor;
        stack_.push_back(Frame{seq ? json::Value(json::Array()) : json::Value(json::Object()), std::nullopt,
                               std::string(token_text(anchor)), spent_, 0});
        return true;
      }
      case FYET_SEQUENCE_END:
      case FYET_MAPPING_END: {
        Frame f = std::move(stack_.back());
        stack_.pop_back();
        if (!f.anchor.empty())
          anchors_[f.anchor] = Anchor{f.value, spent_ - f.spent_before + 1, f.height, std::nullopt};
        return place(std::move(f.value), 0, f.height);
      }
      default: return true;
    }
  }

  json::Value root() { return std::move(root_); }
  const std::string& error() const { return error_; }

 private:
  bool in_key() const { return !stack_.empty() && stack_.back().value.is_object() && !stack_.back().key; }

  // A key's text as the old reader gave it: the null forms read as "null", others as written.
  static std::string plain_key(fy_token* value, fy_token* tag) {
    if (!tag && fy_token_scalar_style(value) == FYSS_PLAIN && resolve_plain(std::string(token_text(value))).is_null())
      return "null";
    return std::string(token_text(value));
  }

  bool set_key(std::string key) {
    stack_.back().key = std::move(key);
    return true;
  }

  // Whether a value nesting `height` deep may stand at the current depth.
  bool fits(int height, fy_event* e) {
    if (static_cast<int>(stack_.size()) + height < json::kMaxDepth) return true;
    return refuse("recursion limit exceeded", fy_event_start_mark(e));
  }

  bool spend(std::size_t n) {
    spent_ += n;
    if (spent_ > budget_) return refuse("the YAML text expands to too many values through its aliases", nullptr);
    return true;
  }

  bool place(json::Value v, std::size_t n, int height) {
    if (!spend(n)) return false;
    if (stack_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Frame& f = stack_.back();
    f.height = std::max(f.height, height + 1);
    if (f.value.is_array()) {
      f.value.as_array().push_back(std::move(v));
    } else {
      f.value.as_object().set(std::move(*f.key), std::move(v));
      f.key.reset();
    }
    return true;
  }

  bool refuse(const char* msg, const fy_mark* m) {
    error_ = at(msg, m);
    return false;
  }

  std::size_t budget_;
  std::size_t spent_ = 0;
  int documents_ = 0;
  std::vector<Frame> stack_;
  std::unordered_map<std::string, Anchor> anchors_;
  json::Value root_;
  std::string error_;
};

// The first error the parser collected, in the form the other readers use. The parser puts an
// error at the end of a text without a final line end on a line past it: it is shown at the end.
std::string parser_error(fy_diag* diag, std::string_view text) {
  void* it = nullptr;
  while (fy_diag_error* e = fy_diag_errors_iterate(diag, &it)) {
    if (e->type < FYET_ERROR) continue;
    std::string out = e->msg ? e->msg : "the YAML text could not be read";
    if (e->line <= 0) return out;
    std::size_t line = static_cast<std::size_t>(e->line), column = static_cast<std::size_t>(e->column);
    const std::size_t lines = utf8::count_lf(text) + 1;
    if (line > lines) {
      line = lines;
      column = utf8::char_count(text.substr(text.rfind('\n') + 1)) + 1;
    }
    return out + " at line " + std::to_string(line) + " column " + std::to_string(column);
  }
  return "the YAML text could not be read";
}

// "at line L column C" of a byte offset, columns in characters, as the parser's own messages say.
std::string position_text(std::string_view text, std::size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
  return " at line " + std::to_string(utf8::count_lf(before) + 1) + " column " +
         std::to_string(utf8::char_count(before.substr(line_start)) + 1);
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
  // The parser takes a NUL for the end of the text and returns what came before as the whole value.
  if (const auto nul = text.find('\0'); nul != std::string_view::npos)
    return fail("the YAML text holds a NUL character" + position_text(text, nul));
  fy_diag_cfg dcfg;
  fy_diag_cfg_default(&dcfg);
  dcfg.fp = nullptr;
  dcfg.output_fn = [](fy_diag*, void*, const char*, size_t) {};  // collected, never printed
  std::unique_ptr<fy_diag, decltype(&fy_diag_destroy)> diag(fy_diag_create(&dcfg), fy_diag_destroy);
  if (!diag) return fail(std::string("the YAML reader could not start"));
  fy_diag_set_collect_errors(diag.get(), true);
  fy_parse_cfg cfg{};
  cfg.flags = static_cast<fy_parse_cfg_flags>(FYPCF_QUIET | FYPCF_COLLECT_DIAG | FYPCF_DEFAULT_VERSION_1_2);
  cfg.diag = diag.get();
  std::unique_ptr<fy_parser, decltype(&fy_parser_destroy)> parser(fy_parser_create(&cfg), fy_parser_destroy);
  if (!parser || fy_parser_set_string(parser.get(), text.data(), text.size()) != 0)
    return fail(std::string("the YAML reader could not start"));
  Reader reader(std::max<std::size_t>(1'000'000, text.size()));
  std::optional<std::size_t> stream_end;
  while (fy_event* e = fy_parser_parse(parser.get())) {
    if (e->type == FYET_STREAM_END)
      if (const fy_mark* m = fy_event_end_mark(e)) stream_end = m->input_pos;
    const bool ok = reader.take(e);
    fy_parser_event_free(parser.get(), e);
    if (!ok) return fail(reader.error());
  }
  if (fy_parser_get_stream_error(parser.get())) return fail(parser_error(diag.get(), text));
  // A parser that stops early without a word would hand over the part before as the whole value.
  if (!stream_end || *stream_end < text.size())
    return fail("the YAML reader stopped before the end of the text" +
                position_text(text, std::min(stream_end.value_or(0), text.size())));
  return reader.root();
}

std::string write_yaml(const json::Value& value) {
  std::string out;
  emit(out, value, 0);
  return out;
}

}  // namespace zel::syntax
