#pragma once
// A line diff: the operations that turn the old lines into the new ones, in order.
#include <cstddef>
#include <string_view>
#include <vector>

namespace zel::diag {

struct DiffOp {
  enum class Kind { Equal, Delete, Insert, Replace };
  Kind kind = Kind::Equal;
  std::size_t old_index = 0;
  std::size_t old_len = 0;
  std::size_t new_index = 0;
  std::size_t new_len = 0;
  bool operator==(const DiffOp&) const = default;
};

// Lines keep their break: one ends after "\n", after "\r\n", or after a "\r" not followed by "\n".
std::vector<std::string_view> split_keeping_breaks(std::string_view text);

// A shortest edit script over whole lines; each run of changed lines becomes one delete, insert
// or replace. Past a very large number of changes the rest is one replace.
std::vector<DiffOp> diff_lines(const std::vector<std::string_view>& old_lines,
                               const std::vector<std::string_view>& new_lines);

}  // namespace zel::diag
