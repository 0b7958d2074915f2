/*
 * Shared steps for the readers of tool output: mapping a level to a severity, reading numbers
 * strictly and turning printed positions into zero-based ranges. parse_clang_line cuts the
 * position off with take_line_col, then asks for the severity of the level that follows.
 * chars_from_byte_columns rewrites collected findings in place, so it must run once, while their
 * columns still count bytes.
 */
#include "zel/diag/findings.h"

#include <algorithm>

#include "zel/unicode.h"
#include "zel/utf8.h"

namespace zel::diag {

Severity severity_of_level(std::string_view level) {
  if (level.size() != 5) return Severity::Warning;
  for (std::size_t i = 0; i < 5; ++i) {
    // Setting bit 0x20 folds ASCII case, so "ERROR" matches too.
    const char c = static_cast<char>(level[i] | 0x20);
    if (c != "error"[i]) return Severity::Warning;
  }
  return Severity::Error;
}

std::optional<std::uint64_t> parse_decimal(std::string_view piece) {
  piece = unicode::trim(piece);
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  if (piece.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (const char c : piece) {
    if (c < '0' || c > '9') return std::nullopt;
    const auto d = static_cast<std::uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow wraps silently: after 1844674407370955161
    // a digit 5 is accepted and a 6 refused.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

std::optional<Diagnostic> take_line_col(std::string_view& rest) {
  std::string_view pieces[2];
  for (auto& p : pieces) {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    p = rest.substr(0, colon);
    rest.remove_prefix(colon + 1);
  }
  const auto line_no = parse_decimal(pieces[0]);
  const auto column = parse_decimal(pieces[1]);
  if (!line_no || !column) return std::nullopt;
  Diagnostic d;
  d.line = *line_no == 0 ? 0 : *line_no - 1;
  d.start_col = *column == 0 ? 0 : *column - 1;
  d.end_col = *column;
  return d;
}

std::optional<std::uint64_t> json_uint(const json::Value* v) {
  if (!v || !v->is_number() || v->as_number().kind != json::Number::Kind::UInt) return std::nullopt;
  return v->as_number().u;
}

namespace {

// The character column of byte column `col` of `line`; `round_up` takes a character cut by it whole.
std::uint64_t char_column(std::string_view line, std::uint64_t col, bool round_up) {
  // This return also keeps line[col] below in range.
  if (col >= line.size()) return utf8::char_count(line) + (col - line.size());
  std::uint64_t chars = 0;
  for (std::size_t i = 0; i < col; ++i)
    if (!utf8::is_continuation(static_cast<unsigned char>(line[i]))) ++chars;
  const bool inside = utf8::is_continuation(static_cast<unsigned char>(line[col]));
  // In "aéb" byte column 2 is inside the é: two characters have begun, so a start gives 1 and an
  // end 2.
  return inside && !round_up ? chars - 1 : chars;
}

}  // namespace

void chars_from_byte_columns(std::string_view text, std::vector<Diagnostic>& found) {
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\n') starts.push_back(i + 1);
  for (Diagnostic& d : found) {
    // A finding past the last line keeps its columns unchanged.
    if (d.line >= starts.size()) continue;
    const std::size_t from = starts[d.line];
    const std::size_t to = d.line + 1 < starts.size() ? starts[d.line + 1] - 1 : text.size();
    const std::string_view line = text.substr(from, to - from);
    d.start_col = char_column(line, d.start_col, false);
    d.end_col = std::max(char_column(line, d.end_col, true), d.start_col);
  }
}

}  // namespace zel::diag
