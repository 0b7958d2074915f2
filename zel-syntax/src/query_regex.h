#pragma once
// A small regular-expression engine for the patterns of highlight-query predicates: literals,
// '.', classes with ranges and \d \w \s, anchors, groups, alternation and the usual quantifiers.
// Matching is a backtracking search that remembers failed (instruction, position) pairs, so it
// takes at most program size times text length steps.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "zel/result.h"

namespace zel::syntax {

class Regex {
 public:
  static Result<Regex> compile(std::string_view pattern);
  // True when the pattern matches anywhere in the text.
  bool search(std::string_view text) const;

  struct Range {
    char32_t lo, hi;
  };
  struct Inst {
    enum Op : std::uint8_t { Byte, Any, Class, Split, Jump, LineStart, LineEnd, Match } op;
    std::uint8_t byte = 0;
    bool negated = false;
    std::int32_t x = 0, y = 0;   // relative jump targets
    std::uint32_t class_index = 0;
  };

 private:
  std::vector<Inst> program_;
  std::vector<std::vector<Range>> classes_;
  bool anchored_ = false;
  friend class RegexCompiler;
};

}  // namespace zel::syntax
