#pragma once
// Style findings: where a buffer differs from its formatter's output, as warnings per line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/diag/settings.h"
#include "zel/syntax/types.h"

namespace zel::diag {

// Whether the language's row has the style check (languages.h).
bool has_style_diagnostics(Language language);

// The JavaScript/TypeScript lint findings first, then the style findings; at most 200 in all.
std::optional<std::vector<Diagnostic>> style_diagnostics(Language language, std::string_view file_name,
                                                         std::string_view text, const LintConfig& config);
std::optional<std::vector<Diagnostic>> style_diags_job(Language language, const std::string& file_name,
                                                       const std::string& text);

}  // namespace zel::diag
