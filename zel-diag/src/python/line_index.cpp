/*
 * Maps byte offsets to lines and to 1-based character positions. The constructor scans the text
 * once and stores the start offset of each line; the other methods read that sorted table and the
 * viewed text, so the buffer must outlive the index.
 */
#include "python/line_index.h"

#include <algorithm>

#include "zel/utf8.h"

namespace zel::diag::py {

LineIndex::LineIndex(std::string_view text) : text_(text) {
  starts_.reserve(text.size() / 32 + 1);
  starts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\n') {
      starts_.push_back(static_cast<std::uint32_t>(i + 1));
    } else if (c == '\r') {
      // CR LF is consumed as a pair, so `a\r\nb\n` gives starts 0 and 3; the 5 after the last LF
      // is dropped below.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      starts_.push_back(static_cast<std::uint32_t>(i + 1));
    }
  }
  // A final terminator opens no empty line of its own.
  if (starts_.size() > 1 && starts_.back() == text.size()) starts_.pop_back();
}

std::uint32_t LineIndex::line_end(std::uint32_t line) const {
  return line + 1 < starts_.size() ? starts_[line + 1] : static_cast<std::uint32_t>(text_.size());
}

std::uint32_t LineIndex::content_end(std::uint32_t line) const {
  std::uint32_t e = line_end(line);
  if (e > starts_[line] && text_[e - 1] == '\n') --e;
  if (e > starts_[line] && text_[e - 1] == '\r') --e;
  return e;
}

std::string_view LineIndex::content(std::uint32_t line) const {
  return text_.substr(starts_[line], content_end(line) - starts_[line]);
}

std::uint32_t LineIndex::line_of(std::uint32_t offset) const {
  // upper_bound finds the first start beyond the offset, so the line is the one before it: with
  // starts 0 and 3, offset 3 gives 1. The leading 0 keeps the result from going below zero.
  auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
  return static_cast<std::uint32_t>(it - starts_.begin() - 1);
}

RowCol LineIndex::row_col(std::uint32_t offset) const {
  // Offsets beyond the text are clamped to its end.
  offset = std::min<std::uint32_t>(offset, static_cast<std::uint32_t>(text_.size()));
  std::uint32_t line = line_of(offset);
  // An offset past a final terminator sits on the line after it.
  if (offset == text_.size() && offset > 0 && (text_[offset - 1] == '\n' || text_[offset - 1] == '\r'))
    return RowCol{line + 2, 1};
  const std::uint32_t start = starts_[line];
  const auto chars = utf8::char_count(text_.substr(start, offset - start));
  return RowCol{line + 1, static_cast<std::uint32_t>(chars + 1)};
}

}  // namespace zel::diag::py
