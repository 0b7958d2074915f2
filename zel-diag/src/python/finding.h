#pragma once
// One finding of the Python linter, with its optional fix, in byte offsets into the buffer.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "python/rules.h"
#include "zel/diag/text_edit.h"

namespace zel::diag::py {

struct TextRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

struct Fix {
  std::vector<TextEdit> edits;  // sorted, not overlapping
  Applicability applicability = Applicability::Safe;
};

enum class Level : std::uint8_t { Warning, Error };

struct Finding {
  std::string kind;           // the rule's name, or "invalid-syntax"
  std::optional<Rule> rule;   // none for syntax errors
  std::string message;
  std::optional<TextRange> range;
  std::optional<Fix> fix;
  Level level = Level::Warning;
};

inline constexpr const char* kInvalidSyntax = "invalid-syntax";

}  // namespace zel::diag::py
