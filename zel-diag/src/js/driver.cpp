// Stands in until the linter lands: the languages are served, with no findings and no fixes.
#include "zel/diag/js_lint.h"

namespace zel::diag {

std::optional<std::vector<Diagnostic>> lint_js(Language language, std::string_view, const LintConfig&) {
  if (static_cast<int>(language) > 3) return std::nullopt;
  return std::vector<Diagnostic>{};
}

std::optional<JsFixOutcome> fix_js(Language language, std::string_view text, const LintConfig&) {
  if (static_cast<int>(language) > 3) return std::nullopt;
  return JsFixOutcome{std::string(text), 0};
}

}  // namespace zel::diag
