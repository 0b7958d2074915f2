/*
 * Failures are recorded as non-fatal expectations, and each helper then returns a fallback value,
 * so a test keeps running after a bad reply.
 */
#pragma once
// Reading fields of a command's JSON reply in tests.
#include <gtest/gtest.h>

#include <string>

#include "zel/json.h"
#include "zelvora/dispatch.h"

namespace zelvora::testing {

inline zel::json::Value parse(const CommandResult& r) {
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error());
  // An error reply is parsed as "null", so the error itself is what gets reported.
  auto v = zel::json::parse_text(r.ok() ? r.value() : "null");
  EXPECT_TRUE(v.ok());
  return v.ok() ? *v : zel::json::Value();
}

inline const zel::json::Value& at(const zel::json::Value& v, const char* key) {
  // Static, because a reference to it outlives the call.
  static const zel::json::Value null;
  const zel::json::Value* found = v.get(key);
  return found ? *found : null;
}

inline std::string str(const zel::json::Value& v, const char* key) {
  const zel::json::Value& f = at(v, key);
  return f.type() == zel::json::Type::String ? f.as_string() : "(not a string)";
}

}  // namespace zelvora::testing
