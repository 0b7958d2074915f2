#include "js/apply.h"

#include <algorithm>

namespace zel::diag::js {

std::string splice_edits(std::string_view text, std::vector<TextEdit> edits) {
  std::stable_sort(edits.begin(), edits.end(), [](const TextEdit& a, const TextEdit& b) { return a.start < b.start; });
  std::uint32_t at = 0;
  for (const TextEdit& e : edits) {
    if (e.start < at || e.end < e.start || e.end > text.size()) return std::string(text);
    at = e.end;
  }
  std::string out;
  out.reserve(text.size() + 64);
  at = 0;
  for (const TextEdit& e : edits) {
    out.append(text.substr(at, e.start - at));
    out.append(e.text);
    at = e.end;
  }
  out.append(text.substr(at));
  return out;
}

std::unique_ptr<SyntaxTree> apply_action(const SyntaxTree& tree, const CodeAction& action) {
  return parse_file(splice_edits(tree.text(), action.edits), tree.kind());
}

}  // namespace zel::diag::js
