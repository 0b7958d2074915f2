#pragma once
// The built-in Python style linter as the diagnostics jobs call it.
#include <optional>
#include <string_view>
#include <vector>

#include "zel/diag/settings.h"
#include "zel/syntax/types.h"

namespace zel::diag {

// The lint-only pass as ext_diagnostics reports it: findings converted in the linter's order, the
// first 200 kept, then those whose code is disabled dropped.
std::vector<Diagnostic> python_lint_diagnostics(std::string_view text, const LintConfig& config);

// The lint-with-safe-fixes pass as fix_lints reports it: the fixed text, the number of fixes
// applied and, when none was applied, the line of the first syntax error; none when the pass fails.
std::optional<FixResult> python_fix(std::string_view text, const LintConfig& config);

}  // namespace zel::diag
