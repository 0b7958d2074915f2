#pragma once
// The built-in JavaScript/TypeScript linter as the diagnostics jobs call it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/diag/settings.h"
#include "zel/syntax/types.h"

namespace zel::diag {

// No result for languages other than TypeScript, TypeScript React, JavaScript and JavaScript React;
// an empty list when the buffer does not parse cleanly; at most 200 findings otherwise.
std::optional<std::vector<Diagnostic>> lint_js(Language language, std::string_view text, const LintConfig& config);

struct JsFixOutcome {
  std::string text;
  std::uint64_t count = 0;
};
// No result for languages other than the four above.
std::optional<JsFixOutcome> fix_js(Language language, std::string_view text, const LintConfig& config);

}  // namespace zel::diag
