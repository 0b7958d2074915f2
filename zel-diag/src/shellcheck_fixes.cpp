#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/utf8.h"

#include <algorithm>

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

// Whether a comment's fix keeps what the script does. Quoting a variable (SC2086) stops the
// splitting and globbing of a value the script may rely on, `cd ... || exit` (SC2164) ends the
// script where it went on: what either does depends on values at run time. Backticks become $(...)
// (SC2006) alike only without a backslash inside, which the two forms read differently.
bool fix_keeps_meaning(const json::Value& comment, std::string_view text, std::size_t start, std::size_t end) {
  const auto code = json_uint(comment.get("code"));
  if (code != 2006u) return false;
  return start <= end && end <= text.size() && text.substr(start, end - start).find('\\') == std::string_view::npos;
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
    const std::size_t first = r.edits.size();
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
    if (gave) {
      std::size_t lo = r.edits[first].start, hi = r.edits[first].end;
      for (std::size_t i = first; i < r.edits.size(); ++i) lo = std::min(lo, r.edits[i].start), hi = std::max(hi, r.edits[i].end);
      if (!fix_keeps_meaning(comment, text, lo, hi)) {
        r.edits.resize(first);
        continue;
      }
      ++r.found;
    }
  }
  return r;
}

}  // namespace zel::diag
