/*
 * Translates between the page's text messages and the shell's own types: requests are parsed from
 * JSON, while answers, callbacks and channel records are written as JavaScript calls or JSON.
 * decode_request repairs lone surrogates before parsing, and request_id reads the id from the raw
 * text so that a call that fails to parse can still be answered. Payloads go into the scripts as
 * JSON strings, even when they hold JSON themselves.
 */
#include "zelvora/shell/envelope.h"

#include <charconv>

namespace zelvora::shell {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of a "\uXXXX" escape starting at s[i], or -1.
int escape_unit(std::string_view s, std::size_t i) {
  if (i + 6 > s.size() || s[i] != '\\' || s[i + 1] != 'u') return -1;
  int v = 0;
  for (std::size_t k = i + 2; k < i + 6; ++k) {
    const int h = hex_value(s[k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

}  // namespace

std::string repair_lone_surrogates(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool in_string = false;
  for (std::size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (!in_string) {
      if (c == '"') in_string = true;
      out += c, ++i;
      continue;
    }
    if (c == '"') {
      in_string = false;
      out += c, ++i;
      continue;
    }
    if (c != '\\') {
      out += c, ++i;
      continue;
    }
    const int u = escape_unit(s, i);
    if (u < 0xD800 || u > 0xDFFF) {
      // Any other escape, copied whole so that an escaped quote does not end the string.
      const std::size_t n = u >= 0 ? 6 : 2;
      out.append(s.substr(i, n));
      i += n;
      continue;
    }
    const int next = escape_unit(s, i + 6);
    if (u <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
      out.append(s.substr(i, 12));
      i += 12;
    } else {
      out += "\\uFFFD";
      i += 6;
    }
  }
  return out;
}

zel::Result<Request> decode_request(std::string_view text) {
  auto parsed = zel::json::parse_text(repair_lone_surrogates(text));
  if (!parsed) return zel::fail("malformed shell message: " + parsed.error());
  const zel::json::Value& v = parsed.value();
  const zel::json::Value* id = v.get("id");
  const zel::json::Value* cmd = v.get("cmd");
  if (!id || !id->is_number() || id->as_number().kind != zel::json::Number::Kind::UInt) {
    return zel::fail("malformed shell message: \"id\" must be a whole number");
  }
  // An empty name is a name like any other that no command has: the call is answered as such.
  if (!cmd || !cmd->is_string()) return zel::fail("malformed shell message: \"cmd\" must be a command name");
  Request r;
  r.id = id->as_number().u;
  r.cmd = cmd->as_string();
  const zel::json::Value* args = v.get("args");
  // A call without arguments gets an empty object, so handlers have a value to look keys up in.
  r.args = args ? *args : zel::json::Value(zel::json::Object{});
  return r;
}

std::optional<std::uint64_t> request_id(std::string_view text) {
  static constexpr std::string_view kStart = "{\"id\":";
  if (text.substr(0, kStart.size()) != kStart) return std::nullopt;
  text.remove_prefix(kStart.size());
  std::uint64_t id = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
  // The comma shows that the whole number was read: {"id":12, gives 12, while {"id":1.5 stops at
  // the dot and gives nothing. A number too large for 64 bits fails through ec.
  if (ec != std::errc() || p == text.data() || p == text.data() + text.size() || *p != ',') return std::nullopt;
  return id;
}

std::string settle_script(std::uint64_t id, const CommandResult& result) {
  std::string s = "window.__ZELVORA_SHELL__.__settle(" + std::to_string(id) + (result ? ",true," : ",false,");
  zel::json::write_string(s, result ? result.value() : result.error());
  s += ");";
  return s;
}

std::string settle_from_script(std::uint64_t id, bool ok, const std::vector<std::string>& addresses) {
  std::string s = "window.__ZELVORA_SHELL__.__settleFrom(" + std::to_string(id) + (ok ? ",true,[" : ",false,[");
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    if (i) s += ',';
    zel::json::write_string(s, addresses[i]);
  }
  s += "]);";
  return s;
}

std::string callback_script(std::uint64_t callback, std::string_view payload_json) {
  std::string s = "window.__ZELVORA_SHELL__.__callback(" + std::to_string(callback) + ",";
  zel::json::write_string(s, payload_json);
  s += ");";
  return s;
}

std::optional<std::uint64_t> channel_callback(const zel::json::Value& v) {
  static constexpr std::string_view kPrefix = "__CHANNEL__:";
  if (!v.is_string()) return std::nullopt;
  std::string_view s = v.as_string();
  if (s.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  s.remove_prefix(kPrefix.size());
  std::uint64_t n = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  // The rest must be digits to the end: "__CHANNEL__:7" gives 7, while "__CHANNEL__:7a" leaves p
  // short and gives nothing.
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return std::nullopt;
  return n;
}

std::string channel_message(std::uint64_t index, std::string_view message_json) {
  return "{\"index\":" + std::to_string(index) + ",\"message\":" + std::string(message_json) + "}";
}

// PageChannel passes one past the last index here: after messages 0 to 2 the end mark carries 3.
std::string channel_end(std::uint64_t index) { return "{\"index\":" + std::to_string(index) + ",\"end\":true}"; }

std::string event_record(std::string_view event, std::uint64_t listener, std::string_view payload_json) {
  std::string out = "{\"event\":";
  zel::json::write_string(out, event);
  out += ",\"id\":";
  out += std::to_string(listener);
  out += ",\"payload\":";
  // The payload is JSON already and goes in as it stands, unlike the event name, which has to be
  // quoted.
  out += payload_json;
  out.push_back('}');
  return out;
}

}  // namespace zelvora::shell
