// Stands in until the linter lands: no findings and no fixes.
#include "zel/diag/python_lint.h"

namespace zel::diag {

std::vector<Diagnostic> python_lint_diagnostics(std::string_view, const LintConfig&) { return {}; }

FixResult python_fix(std::string_view text, const LintConfig&) { return FixResult{std::string(text), 0, std::nullopt}; }

}  // namespace zel::diag
