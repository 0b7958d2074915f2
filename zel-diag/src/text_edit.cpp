#include <algorithm>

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

}  // namespace zel::diag
