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
  auto d = take_line_col(rest);
  if (!d) return std::nullopt;
  d->message = std::string(unicode::trim(rest));
  d->severity = error ? Severity::Error : Severity::Warning;
  return d;
}

}  // namespace zel::diag
