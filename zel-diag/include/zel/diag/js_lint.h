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
// No result for languages other than the four above. The file name (its extension) tells whether
// the text runs as a script or a module; without one the text alone tells.
std::optional<JsFixOutcome> fix_js(Language language, std::string_view text, const LintConfig& config,
                                   std::string_view file_name = {});

}  // namespace zel::diag
