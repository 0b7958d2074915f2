/*
 * Turns the line and column positions that tools print into byte offsets and number pairs.
 */
#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"

namespace zel::diag {

std::optional<std::size_t> line_start_offset(std::string_view text, std::uint64_t line) {
  if (line <= 1) return 0;
  std::size_t pos = 0;
  for (std::uint64_t seen = 0; seen < line - 1; ++seen) {
    const std::size_t lf = text.find('\n', pos);
    if (lf == std::string_view::npos) return std::nullopt;
    pos = lf + 1;
  }
  return pos;
}

std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_line_col(std::string_view piece) {
  const std::size_t colon = piece.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto line = parse_decimal(piece.substr(0, colon));
  const auto col = parse_decimal(piece.substr(colon + 1));
  if (!line || !col) return std::nullopt;
  return std::pair{*line, *col};
}

}  // namespace zel::diag
