#include <algorithm>

#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/diag/text_edit.h"
#include "zel/utf8.h"

namespace zel::diag {

namespace {
bool on_boundary(std::string_view text, std::size_t pos) {
  return pos >= text.size() || !utf8::is_continuation(static_cast<unsigned char>(text[pos]));
}
}  // namespace

Applied apply_edits(std::string_view text, std::vector<TextEdit> edits) {
  std::stable_sort(edits.begin(), edits.end(), [](const TextEdit& a, const TextEdit& b) {
    return a.start != b.start ? a.start > b.start : a.end > b.end;
  });
  edits.erase(std::unique(edits.begin(), edits.end()), edits.end());
  // Taken from the back to the front; every accepted edit ends at or before the start of the one
  // accepted before it, so offsets below that start still refer to the unfixed text.
  std::vector<const TextEdit*> taken;
  std::size_t limit = SIZE_MAX;
  for (const TextEdit& e : edits) {
    if (e.end < e.start || e.end > text.size() || e.end > limit) continue;
    if (!on_boundary(text, e.start) || !on_boundary(text, e.end)) continue;
    taken.push_back(&e);
    limit = e.start;
  }
  // Built front to back in one pass rather than splicing the string once per edit.
  Applied r{std::string(), taken.size()};
  std::size_t pos = 0;
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
    r.text.append(text.substr(pos, (*it)->start - pos));
    r.text.append((*it)->text);
    pos = (*it)->end;
  }
  r.text.append(text.substr(pos));
  return r;
}

FixesApplied apply_fixes(std::string_view text, const std::vector<const std::vector<TextEdit>*>& fixes) {
  // Each fix's edits in text order, or none when they overlap or leave the text.
  std::vector<std::vector<const TextEdit*>> sorted(fixes.size());
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < fixes.size(); ++i) {
    std::vector<const TextEdit*>& edits = sorted[i];
    for (const TextEdit& e : *fixes[i]) edits.push_back(&e);
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit* a, const TextEdit* b) { return a->start < b->start; });
    std::size_t at = 0;
    for (const TextEdit* e : edits) {
      if (e->start < at || e->end < e->start || e->end > text.size()) {
        edits.clear();
        break;
      }
      at = e->end;
    }
    if (!edits.empty()) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const TextEdit& x = *sorted[a].front();
    const TextEdit& y = *sorted[b].front();
    return x.start != y.start ? x.start < y.start : x.end < y.end;
  });
  FixesApplied out;
  out.text.reserve(text.size() + 64);
  std::size_t pos = 0;  // copied up to here
  bool last_insert = false;
  for (std::size_t i : order) {
    const std::vector<const TextEdit*>& edits = sorted[i];
    const TextEdit& first = *edits.front();
    if (!out.taken.empty() && (first.start < pos || (first.start == pos && (last_insert || first.start == first.end))))
      continue;
    for (const TextEdit* e : edits) {
      out.text.append(text.substr(pos, e->start - pos));
      out.text += e->text;
      pos = e->end;
    }
    last_insert = edits.back()->start == edits.back()->end;
    out.taken.push_back(i);
  }
  out.text.append(text.substr(pos));
  return out;
}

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
