#include "zel/diag/findings.h"
#include "zel/unicode.h"

namespace zel::diag {

Severity severity_of_level(std::string_view level) {
  if (level.size() != 5) return Severity::Warning;
  for (std::size_t i = 0; i < 5; ++i) {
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

}  // namespace zel::diag
