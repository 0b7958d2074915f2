#pragma once
// Test helper: the role of every character of a text, from per-line spans.
#include <string>
#include <string_view>
#include <vector>

#include "zel/syntax/highlight.h"
#include "zel/utf8.h"

namespace zel::syntax::testing {

// One role per character of the text (LFs included, always plain).
inline std::vector<TokenRole> role_map(std::string_view text, const LineSpans& spans) {
  std::vector<TokenRole> roles;
  std::size_t line = 0, col_base = 0;
  std::vector<std::size_t> line_start_char{0};
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t j = i;
    utf8::next(text, j);
    ++chars;
    if (text[i] == '\n') line_start_char.push_back(chars);
    i = j;
  }
  roles.assign(chars, TokenRole::Plain);
  for (line = 0; line < spans.size() && line < line_start_char.size(); ++line) {
    col_base = line_start_char[line];
    for (const LineSpan& s : spans[line]) {
      for (std::size_t c = s.start; c < s.end && col_base + c < roles.size(); ++c) roles[col_base + c] = s.role;
    }
  }
  return roles;
}

// Character index of the n-th occurrence (0-based) of needle.
inline std::size_t char_index_of(std::string_view text, std::string_view needle, int occurrence = 0) {
  std::size_t at = text.find(needle);
  while (occurrence-- > 0 && at != std::string_view::npos) at = text.find(needle, at + 1);
  return at == std::string_view::npos ? std::string_view::npos : utf8::char_count(text.substr(0, at));
}

}  // namespace zel::syntax::testing
