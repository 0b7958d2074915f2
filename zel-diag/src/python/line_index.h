#pragma once
// Physical lines of a buffer: LF, CR LF and a lone CR each end a line.
#include <cstdint>
#include <string_view>
#include <vector>

namespace zel::diag::py {

struct RowCol {
  std::uint32_t row = 1;     // 1-based
  std::uint32_t column = 1;  // 1-based, in characters
};

class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  std::uint32_t line_count() const { return static_cast<std::uint32_t>(starts_.size()); }
  std::uint32_t line_start(std::uint32_t line) const { return starts_[line]; }
  // Offset just before the line's terminator (or the end of the text).
  std::uint32_t content_end(std::uint32_t line) const;
  // Offset of the next line's start (or the end of the text).
  std::uint32_t line_end(std::uint32_t line) const;
  std::string_view content(std::uint32_t line) const;
  // 0-based line holding the offset; an offset at a line's start belongs to that line.
  std::uint32_t line_of(std::uint32_t offset) const;
  RowCol row_col(std::uint32_t offset) const;

 private:
  std::string_view text_;
  std::vector<std::uint32_t> starts_;
};

}  // namespace zel::diag::py
