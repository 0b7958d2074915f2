/*
 * Maps byte offsets to zero-based line numbers through a sorted table of line starts.
 */
#include "zel/lines.h"

#include <algorithm>
#include <cstring>

namespace zel {

std::vector<std::uint32_t> line_starts(std::string_view text) {
  std::vector<std::uint32_t> starts{0};
  const char* data = text.data();
  const char* end = data + text.size();
  for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', end - p))) != nullptr; ++p) {
    // "a\nb\n" gives 0, 2, 4: a final newline opens one more, empty line.
    starts.push_back(static_cast<std::uint32_t>(p - data + 1));
  }
  return starts;
}

std::size_t line_of(const std::vector<std::uint32_t>& starts, std::uint32_t byte) {
  return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), byte) - starts.begin()) - 1;
}

}  // namespace zel
