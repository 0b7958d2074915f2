#include "zel/diag/findings.h"
#include "zel/unicode.h"

namespace zel::diag {

std::optional<Diagnostic> parse_clang_line(std::string_view line) {
  constexpr std::string_view kPrefix = "<stdin>:";
  if (!line.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = line.substr(kPrefix.size());
  std::string_view pieces[3];
  for (auto& p : pieces) {
    const std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    p = rest.substr(0, colon);
    rest.remove_prefix(colon + 1);
  }
  const auto line_no = parse_decimal(pieces[0]);
  const auto column = parse_decimal(pieces[1]);
  if (!line_no || !column) return std::nullopt;
  const std::string_view level = unicode::trim(pieces[2]);
  if (level != "error" && level != "warning") return std::nullopt;
  Diagnostic d;
  d.message = std::string(unicode::trim(rest));
  d.line = *line_no == 0 ? 0 : *line_no - 1;
  d.start_col = *column == 0 ? 0 : *column - 1;
  d.end_col = *column;
  d.severity = severity_of_level(level);
  return d;
}

}  // namespace zel::diag
