#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/diag/tools.h"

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

}  // namespace

ParsedFixes parse_rustc_suggestions(std::string_view err) {
  ParsedFixes r;
  for (std::string_view line : tool_lines(err)) {
    auto doc = json::parse_text(line);
    if (!doc) continue;
    const json::Value* children = doc->get("children");
    if (!children || !children->is_array()) continue;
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
