/*
 * Turns one line of clang's output about standard input into a finding, leaving position and
 * severity to the shared helpers.
 */
#include "zel/diag/findings.h"
#include "zel/unicode.h"

namespace zel::diag {

std::optional<Diagnostic> parse_clang_line(std::string_view line) {
  constexpr std::string_view kPrefix = "<stdin>:";
  if (!line.starts_with(kPrefix)) return std::nullopt;
  std::string_view rest = line.substr(kPrefix.size());
  auto d = take_line_col(rest);
  if (!d) return std::nullopt;
  const std::size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view level = unicode::trim(rest.substr(0, colon));
  // The level is compared whole after trimming, so a note gives no finding.
  if (level != "error" && level != "warning") return std::nullopt;
  d->message = std::string(unicode::trim(rest.substr(colon + 1)));
  d->severity = severity_of_level(level);
  return d;
}

}  // namespace zel::diag
