// Line sorting, de-duplication and reversal.
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "convert_ops.h"

namespace zel::syntax {

std::string convert_lines(LineOp op, std::string_view text) {
  // The lines are views into text, so sorting moves no characters; the bytes are copied once, into
  // out.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const auto nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      // A final line end closes the last line and does not start an empty one.
      if (start < text.size()) lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  switch (op) {
    // Lines compare by byte value, so "B" sorts before "a", and a '\r' counts as part of its line.
    case LineOp::Sort: std::stable_sort(lines.begin(), lines.end()); break;
    case LineOp::SortDesc:
      std::stable_sort(lines.begin(), lines.end());
      std::reverse(lines.begin(), lines.end());
      break;
    case LineOp::Reverse: std::reverse(lines.begin(), lines.end()); break;
    case LineOp::Dedupe: {
      std::unordered_set<std::string_view> seen;
      // insert reports false for a line already seen, so the first copy stays in its place.
      std::erase_if(lines, [&](std::string_view l) { return !seen.insert(l).second; });
      break;
    }
  }
  std::string out;
  out.reserve(text.size() + 1);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k) out.push_back('\n');
    out.append(lines[k]);
  }
  // The result ends with a line end even when the text had none; an empty text gives "\n".
  out.push_back('\n');
  return out;
}

}  // namespace zel::syntax
