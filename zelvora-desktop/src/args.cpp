/*
 * Reads a call's named arguments into typed values and turns each failure into an error text. The
 * getters share one lookup, whose error is passed on unchanged, and then check the JSON type
 * themselves or through a decoder. Decoders see only the value, so the getter adds the key and
 * command name to their message. Types are not coerced: a string of digits is no number here, and
 * a number is no string.
 */
#include "args.h"

#include <limits>

namespace zelvora::args {

namespace json = zel::json;

namespace {

// The value under key, or the missing-key / bytes-payload text.
zel::Result<const json::Value*> lookup(const Call& call, std::string_view key) {
  if (!call.payload) {
    return zel::fail("command " + call.name + " expected a value for key " + std::string(key) +
                     " but the IPC call used a bytes payload");
  }
  const json::Value* v = call.payload->get(key);
  if (!v) return zel::fail("command " + call.name + " missing required key " + std::string(key));
  // Points into the call's payload, so it is valid only as long as the call keeps that payload.
  return v;
}

zel::Error invalid(const Call& call, std::string_view key, const std::string& why) {
  return zel::fail("invalid args `" + std::string(key) + "` for command `" + call.name + "`: " + why);
}

zel::Result<std::string> decode_string(const json::Value& v) {
  if (v.is_string()) return v.as_string();
  return zel::fail(json::invalid_type(v, "a string"));
}

zel::Result<float> decode_f32(const json::Value& v) {
  // Whole numbers are accepted too; narrowing to float keeps about seven significant digits.
  if (v.is_number()) return static_cast<float>(v.as_number().as_double());
  return zel::fail(json::invalid_type(v, "f32"));
}

}  // namespace

zel::Result<std::string> text(const Call& call, std::string_view key) {
  auto v = lookup(call, key);
  if (!v) return zel::fail(v.error());
  auto s = decode_string(**v);
  if (!s) return invalid(call, key, s.error());
  return s;
}

// Differs from text in how it refuses a number: the error names its kind but not its digits, so a
// secret sent unquoted does not end up in the message. 12345 gives "invalid type: integer,
// expected a string".
zel::Result<std::string> secret_text(const Call& call, std::string_view key) {
  auto v = lookup(call, key);
  if (!v) return zel::fail(v.error());
  const json::Value& val = **v;
  if (val.is_string()) return val.as_string();
  if (!val.is_number()) return invalid(call, key, json::invalid_type(val, "a string"));
  const bool integer = val.as_number().kind != json::Number::Kind::Float;
  return invalid(call, key, std::string("invalid type: ") + (integer ? "integer" : "floating point") + ", expected a string");
}

zel::Result<std::uint64_t> uint(const Call& call, std::string_view key) {
  auto v = lookup(call, key);
  if (!v) return zel::fail(v.error());
  const json::Value& val = **v;
  if (val.is_number()) {
    const auto& n = val.as_number();
    if (n.kind == json::Number::Kind::UInt) return n.u;
    // A number held as Int is reported as a bad value rather than a bad type, since it is an
    // integer but not an unsigned one; a Float falls through to the type error below.
    if (n.kind == json::Number::Kind::Int) return invalid(call, key, "invalid value: " + json::unexpected(val) + ", expected u64");
  }
  return invalid(call, key, json::invalid_type(val, "u64"));
}

zel::Result<std::optional<std::uint64_t>> optional_uint(const Call& call, std::string_view key) {
  // A missing key and an explicit null both mean no value. Without a payload the check is skipped,
  // so that uint reports the bytes payload instead of this passing for an absent argument.
  if (call.payload) {
    const json::Value* v = call.payload->get(key);
    if (!v || v->is_null()) return std::optional<std::uint64_t>();
  }
  auto n = uint(call, key);
  if (!n) return zel::fail(n.error());
  return std::optional<std::uint64_t>(*n);
}

zel::Result<bool> flag(const Call& call, std::string_view key) {
  auto v = lookup(call, key);
  if (!v) return zel::fail(v.error());
  if ((*v)->is_bool()) return (*v)->as_bool();
  return invalid(call, key, json::invalid_type(**v, "a boolean"));
}

// Returns a copy of the value whatever its type, null included, so checking its shape is left to
// the caller.
zel::Result<json::Value> any(const Call& call, std::string_view key) {
  auto v = lookup(call, key);
  if (!v) return zel::fail(v.error());
  return **v;
}

// Accepts an object with named members, or an array in the order base_url, model, api_key,
// temperature. The first two are required in both shapes; the others keep the defaults of
// AssistConfig when absent.
zel::Result<zel::AssistConfig> decode_assist_config(const json::Value& v) {
  zel::AssistConfig cfg;
  if (v.is_object()) {
    // Members are decoded in the order they stand, so the first bad one names the error.
    bool have_base = false, have_model = false;
    for (const auto& [k, val] : v.as_object()) {
      if (k == "temperature") {
        auto f = decode_f32(val);
        if (!f) return zel::fail(f.error());
        cfg.temperature = *f;
        continue;
      }
      std::string* field = k == "base_url" ? &cfg.base_url : k == "model" ? &cfg.model : k == "api_key" ? &cfg.api_key : nullptr;
      // Members with unknown names are skipped without an error, whatever their value.
      if (!field) continue;
      auto s = decode_string(val);
      if (!s) return zel::fail(s.error());
      *field = *s;
      have_base |= k == "base_url";
      have_model |= k == "model";
    }
    // Tested after the loop, so a member of the wrong type is reported before a missing one. An
    // empty string counts as present.
    if (!have_base) return zel::fail("missing field `base_url`");
    if (!have_model) return zel::fail("missing field `model`");
    return cfg;
  }
  if (v.is_array()) {
    const auto& a = v.as_array();
    // The length is judged before the elements: an array of one fails here even if its element is
    // of the wrong type.
    if (a.size() < 2) {
      return zel::fail("invalid length " + std::to_string(a.size()) + ", expected struct AssistConfig with 4 elements");
    }
    if (a.size() > 4) {
      return zel::fail("invalid length " + std::to_string(a.size()) + ", expected fewer elements in array");
    }
    auto b = decode_string(a[0]);
    if (!b) return zel::fail(b.error());
    auto m = decode_string(a[1]);
    if (!m) return zel::fail(m.error());
    cfg.base_url = *b;
    cfg.model = *m;
    // Places are fixed, so a temperature can only follow an api_key that is a string; null in that
    // place is an error.
    if (a.size() > 2) {
      auto k = decode_string(a[2]);
      if (!k) return zel::fail(k.error());
      cfg.api_key = *k;
    }
    if (a.size() > 3) {
      auto t = decode_f32(a[3]);
      if (!t) return zel::fail(t.error());
      cfg.temperature = *t;
    }
    return cfg;
  }
  return zel::fail(json::invalid_type(v, "struct AssistConfig"));
}

zel::Result<zel::AssistConfig> assist_config(const Call& call, std::string_view key) {
  auto v = lookup(call, key);
  if (!v) return zel::fail(v.error());
  auto cfg = decode_assist_config(**v);
  if (!cfg) return invalid(call, key, cfg.error());
  return cfg;
}

zel::Result<std::shared_ptr<Channel>> channel(const Call& call, std::string_view key) {
  auto v = lookup(call, key);
  if (!v) return zel::fail(v.error());
  // This reason stands when the call has no resolver, or when the resolver returns null without
  // writing its own.
  std::string why = "expected a message channel";
  std::shared_ptr<Channel> ch;
  if (call.channels) ch = call.channels(**v, why);
  if (!ch) return invalid(call, key, why);
  return ch;
}

}  // namespace zelvora::args
