/*
 * Turns one line of rustc's JSON output into a Diagnostic, keeping only errors and warnings that
 * have a span and converting rustc's 1-based positions to 0-based ones.
 */
#include <algorithm>

#include "zel/diag/findings.h"

namespace zel::diag {

const json::Value* primary_span(const json::Array& spans) {
  for (const auto& s : spans) {
    const json::Value* p = s.get("is_primary");
    if (p && p->is_bool() && p->as_bool()) return &s;
  }
  return nullptr;
}

std::optional<Diagnostic> parse_rustc_line(std::string_view line) {
  auto doc = json::parse_text(line);
  if (!doc) return std::nullopt;
  const json::Value* level = doc->get("level");
  if (!level || !level->is_string() || (level->as_string() != "error" && level->as_string() != "warning"))
    return std::nullopt;
  const json::Value* message = doc->get("message");
  const json::Value* spans = doc->get("spans");
  if (!message || !message->is_string() || !spans || !spans->is_array() || spans->as_array().empty())
    return std::nullopt;
  const json::Value* span = primary_span(spans->as_array());
  // Without a span marked primary the first one stands in; the check above guarantees the array is
  // not empty.
  if (!span) span = &spans->as_array().front();
  const auto start_line = json_uint(span->get("line_start"));
  const auto start = json_uint(span->get("column_start"));
  if (!start_line || !start) return std::nullopt;
  const std::uint64_t stop = json_uint(span->get("column_end")).value_or(*start + 1);
  Diagnostic d;
  d.message = message->as_string();
  d.line = *start_line == 0 ? 0 : *start_line - 1;
  d.start_col = *start == 0 ? 0 : *start - 1;
  // Columns 4 to 7 become 3 to 6. The inner max keeps end_col past start_col, so an empty span
  // such as 4 to 4 still covers 3 to 4.
  d.end_col = std::max(stop == 0 ? 0 : stop - 1, std::max<std::uint64_t>(*start, 1));
  d.severity = severity_of_level(level->as_string());
  return d;
}

}  // namespace zel::diag
