#pragma once
// The linter's two passes over one buffer: lint only, and lint with the safe fixes applied.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "python/finding.h"
#include "python/rules.h"
#include "zel/result.h"

namespace zel::diag::py {

// Findings in source order; suppression comments honoured; syntax errors among them.
std::vector<Finding> lint(std::string_view text, const Settings& settings);

struct FixOutcome {
  std::string text;
  std::array<std::uint32_t, kRuleCount> fixed{};  // fixes applied, per rule
  std::vector<Finding> findings;                 // of the final text
};

// Applies safe fixes of fixable rules until none is left (at most 100 rounds); a round whose
// fixes would break a buffer that parsed is undone.
Result<FixOutcome> lint_fix(std::string_view text, const Settings& settings);

}  // namespace zel::diag::py
