/*
 * Turns shellcheck's JSON output into diagnostics, moving its one-based lines and columns to
 * zero-based ones. Each entry is converted by itself, so one without a line or column is skipped
 * and the rest are kept. Output that does not parse gives an empty list.
 */
#include <algorithm>

#include "zel/diag/findings.h"
#include "zel/diag/tools.h"

namespace zel::diag {

namespace {
// Stops at zero, since an unsigned 0 - 1 would wrap to a huge position.
std::uint64_t less_one(std::uint64_t v) { return v == 0 ? 0 : v - 1; }
}  // namespace

// Takes a bare array as well as an object with "comments". The result points into root, which must
// outlive it.
const json::Array* shellcheck_comments(const json::Value& root) {
  if (root.is_array()) return &root.as_array();
  const json::Value* c = root.get("comments");
  return c && c->is_array() ? &c->as_array() : nullptr;
}

std::optional<Diagnostic> parse_shellcheck_comment(const json::Value& comment) {
  const auto line = json_uint(comment.get("line"));
  const auto column = json_uint(comment.get("column"));
  if (!line || !column) return std::nullopt;
  const std::uint64_t end = json_uint(comment.get("endColumn")).value_or(*column + 1);
  const json::Value* level = comment.get("level");
  const Severity severity = severity_of_level(level && level->is_string() ? level->as_string() : "warning");
  const std::uint64_t code = json_uint(comment.get("code")).value_or(0);
  const json::Value* message = comment.get("message");
  Diagnostic d;
  d.message = "SC" + std::to_string(code) + ": " + (message && message->is_string() ? message->as_string() : "");
  d.line = less_one(*line);
  d.start_col = less_one(*column);
  // Keeps the span at least one character wide: column 5 with endColumn 5 gives start 4 and end 5.
  d.end_col = std::max(less_one(end), std::max<std::uint64_t>(*column, 1));
  d.severity = severity;
  return d;
}

std::vector<Diagnostic> parse_shellcheck_json(std::string_view output) {
  std::vector<Diagnostic> found;
  auto root = json::parse_text(output);
  if (!root) return found;
  const json::Array* comments = shellcheck_comments(*root);
  if (!comments) return found;
  for (const auto& c : *comments) {
    if (auto d = parse_shellcheck_comment(c)) found.push_back(std::move(*d));
    if (found.size() >= kMaxFindings) break;
  }
  return found;
}

}  // namespace zel::diag
