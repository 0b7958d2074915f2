#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/utf8.h"

namespace zel::diag {

namespace {

// shellcheck's columns count characters (json1), line ends included when a column runs past one.
std::optional<std::size_t> shellcheck_offset(std::string_view text, std::uint64_t line, std::uint64_t column) {
  const auto begin = line_start_offset(text, line);
  if (!begin || column < 1) return std::nullopt;
  std::size_t p = *begin;
  for (std::uint64_t step = 0; step < column - 1; ++step) {
    if (p >= text.size()) return std::nullopt;
    utf8::next(text, p);
  }
  return p;
}

}  // namespace

ParsedFixes parse_shellcheck_fixes(std::string_view out, std::string_view text) {
  ParsedFixes r;
  auto root = json::parse_text(out);
  if (!root) return r;
  const json::Array* comments = shellcheck_comments(*root);
  if (!comments) return r;
  for (const auto& comment : *comments) {
    const json::Value* fix = comment.get("fix");
    const json::Value* reps = fix ? fix->get("replacements") : nullptr;
    if (!reps || !reps->is_array()) continue;
    bool gave = false;
    for (const auto& rep : reps->as_array()) {
      const auto line = json_uint(rep.get("line"));
      const auto column = json_uint(rep.get("column"));
      const auto end_line = json_uint(rep.get("endLine"));
      const auto end_column = json_uint(rep.get("endColumn"));
      const json::Value* replacement = rep.get("replacement");
      if (!line || !column || !end_line || !end_column || !replacement || !replacement->is_string()) continue;
      const auto start = shellcheck_offset(text, *line, *column);
      const auto end = shellcheck_offset(text, *end_line, *end_column);
      if (!start || !end) continue;
      r.edits.push_back({*start, *end, replacement->as_string()});
      gave = true;
    }
    if (gave) ++r.found;
  }
  return r;
}

}  // namespace zel::diag
