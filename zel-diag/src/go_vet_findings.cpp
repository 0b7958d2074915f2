#include "zel/diag/findings.h"
#include "zel/unicode.h"

namespace zel::diag {

std::optional<Diagnostic> parse_go_vet_line(std::string_view line) {
  // "vet: " marks what stopped the analysis (a syntax or type error), not a finding of a check.
  const bool error = line.starts_with("vet: ");
  if (error) line.remove_prefix(5);
  if (line.starts_with("./")) line.remove_prefix(2);
  if (!line.starts_with("main.go:")) return std::nullopt;
  std::string_view rest = line.substr(8);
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
  d.message = std::string(unicode::trim(rest));
  d.line = *line_no == 0 ? 0 : *line_no - 1;
  d.start_col = *column == 0 ? 0 : *column - 1;
  d.end_col = *column;
  d.severity = error ? Severity::Error : Severity::Warning;
  return d;
}

}  // namespace zel::diag
