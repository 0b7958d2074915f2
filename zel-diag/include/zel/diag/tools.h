#pragma once
// The external tools by language and the findings list of ext_diagnostics.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/diag/process.h"
#include "zel/diag/settings.h"
#include "zel/syntax/languages.h"
#include "zel/syntax/types.h"

namespace zel::diag {

inline constexpr std::size_t kMaxFindings = 200;

// Whether the language's row names a lint tool (languages.h).
bool has_ext_diagnostics(Language language);

enum class ToolRun { Findings, Fixes };

// Runs the language's tool over the buffer and returns its decoded outputs; none when the language
// has no tool or the tool cannot be run. Python is not a tool and gives none.
std::optional<ToolOutput> run_language_tool(Language language, ToolRun run, std::string_view text);

// rustc writes its metadata into a fresh private folder that is removed afterwards; with_tests
// builds the buffer as a test crate (--test), where #[cfg(test)] items are compiled too.
std::optional<ToolOutput> run_rustc(std::string_view text, bool with_tests = false);

// go vet over the buffer as main.go of a throw-away module in a fresh private folder, always
// removed; the outputs are bytes.
std::optional<ToolOutput> run_go_vet(std::string_view text, const std::vector<std::string>& args);

// The stream cut at LF, one CR before it dropped; a last piece without LF counts when not empty.
std::vector<std::string_view> tool_lines(std::string_view stream);

// The findings in the tool's output over the buffer `text`, their columns in characters.
std::vector<Diagnostic> read_tool_findings(syntax::LintTool tool, const ToolOutput& out, std::string_view text);

std::optional<std::vector<Diagnostic>> tool_diagnostics(Language language, std::string_view text,
                                                        const LintConfig& config);
std::optional<std::vector<Diagnostic>> ext_diagnostics_job(Language language, const std::string& text);

}  // namespace zel::diag
