#pragma once
// The one model of a change to a text, shared by the linters and the tools' fixes: byte-range
// edits, how far a fix may be trusted, and how edits are applied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zel::diag {

struct TextEdit {
  std::size_t start = 0;  // byte offsets into the text the edit was made for
  std::size_t end = 0;
  std::string text;
  bool operator==(const TextEdit&) const = default;
};

// Safe fixes are applied by "fix all"; unsafe ones may change what the code does; display-only
// ones are shown and never applied.
enum class Applicability : std::uint8_t { Safe, Unsafe, DisplayOnly };

struct Applied {
  std::string text;
  std::uint64_t count = 0;
};

// Independent edits, each a tool's suggestion: taken from the back of the text to the front, an
// identical edit once; overlapping, out-of-range and off-boundary edits skipped.
Applied apply_edits(std::string_view text, std::vector<TextEdit> edits);

struct FixesApplied {
  std::string text;
  std::vector<std::size_t> taken;  // indexes of the fixes applied, in text order
};

// Fixes, each a list of edits that stand or fall together, applied earliest first in one pass.
// A fix whose edits overlap or leave the text is skipped; one that overlaps or touches a fix
// taken before waits for the caller's next pass, so that it sees that fix's result.
FixesApplied apply_fixes(std::string_view text, const std::vector<const std::vector<TextEdit>*>& fixes);

}  // namespace zel::diag
