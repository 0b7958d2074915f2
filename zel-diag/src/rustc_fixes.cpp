#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/diag/tools.h"

#include <algorithm>

namespace zel::diag {

namespace {

std::optional<TextEdit> machine_applicable(const json::Value& span) {
  const json::Value* applicability = span.get("suggestion_applicability");
  const json::Value* replacement = span.get("suggested_replacement");
  const json::Value* file = span.get("file_name");
  if (!applicability || !applicability->is_string() || applicability->as_string() != "MachineApplicable") return std::nullopt;
  if (!replacement || !replacement->is_string() || !file || !file->is_string()) return std::nullopt;
  if (file->as_string() != "<stdin>" && file->as_string() != "<anon>") return std::nullopt;
  const auto start = json_uint(span.get("byte_start"));
  const auto end = json_uint(span.get("byte_end"));
  if (!start || !end) return std::nullopt;
  return TextEdit{*start, *end, replacement->as_string()};
}

std::string_view string_at(const json::Value& doc, std::string_view key) {
  const json::Value* v = doc.get(key);
  return v && v->is_string() ? std::string_view(v->as_string()) : std::string_view();
}

std::string_view code_of(const json::Value& doc) {
  const json::Value* code = doc.get("code");
  return code && code->is_object() ? string_at(*code, "code") : std::string_view();
}

// The byte ranges of a diagnostic's primary spans in the buffer.
std::vector<std::pair<std::uint64_t, std::uint64_t>> primary_spans(const json::Value& doc) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  const json::Value* spans = doc.get("spans");
  if (!spans || !spans->is_array()) return out;
  for (const auto& span : spans->as_array()) {
    const json::Value* primary = span.get("is_primary");
    if (!primary || !primary->is_bool() || !primary->as_bool()) continue;
    const auto start = json_uint(span.get("byte_start"));
    const auto end = json_uint(span.get("byte_end"));
    if (start && end) out.emplace_back(*start, *end);
  }
  return out;
}

}  // namespace

bool rustc_reports_unused_imports(std::string_view err) {
  for (std::string_view line : tool_lines(err))
    if (auto doc = json::parse_text(line); doc && code_of(*doc) == "unused_imports") return true;
  return false;
}

ParsedFixes parse_rustc_suggestions(std::string_view err, std::optional<std::string_view> test_err) {
  std::vector<json::Value> docs;
  for (std::string_view line : tool_lines(err)) {
    auto doc = json::parse_text(line);
    if (!doc) continue;
    // With an error rustc's view of what is used is unreliable (a macro it could not expand, a
    // type it could not resolve): no fix is applied then.
    if (string_at(*doc, "level") == "error") return {};
    docs.push_back(std::move(*doc));
  }
  // An import used only by tests or by a test-only item looks unused without --test.
  std::vector<std::pair<std::uint64_t, std::uint64_t>> unused_with_tests;
  bool tests_clean = test_err.has_value();
  if (test_err) {
    for (std::string_view line : tool_lines(*test_err)) {
      auto doc = json::parse_text(line);
      if (!doc) continue;
      if (string_at(*doc, "level") == "error") tests_clean = false;
      if (code_of(*doc) == "unused_imports")
        for (const auto& s : primary_spans(*doc)) unused_with_tests.push_back(s);
    }
  }
  ParsedFixes r;
  for (const json::Value& doc : docs) {
    const json::Value* children = doc.get("children");
    if (!children || !children->is_array()) continue;
    if (code_of(doc) == "unused_imports") {
      if (!tests_clean) continue;
      const auto spans = primary_spans(doc);
      bool all = !spans.empty();
      for (const auto& s : spans)
        if (std::find(unused_with_tests.begin(), unused_with_tests.end(), s) == unused_with_tests.end()) all = false;
      if (!all) continue;
    }
    bool gave = false;
    for (const auto& child : children->as_array()) {
      const json::Value* spans = child.get("spans");
      if (!spans || !spans->is_array()) continue;
      for (const auto& span : spans->as_array()) {
        if (auto e = machine_applicable(span)) {
          r.edits.push_back(std::move(*e));
          gave = true;
        }
      }
    }
    if (gave) ++r.found;
  }
  return r;
}

}  // namespace zel::diag
