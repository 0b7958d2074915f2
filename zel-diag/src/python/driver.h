#pragma once
// Between the user's lint settings and the Python linter: rule selection, conversion of findings
// into diagnostics, and the line of the first syntax error.
#include <optional>
#include <string_view>
#include <vector>

#include "python/finding.h"
#include "python/line_index.h"
#include "python/rules.h"
#include "zel/diag/settings.h"
#include "zel/syntax/types.h"

namespace zel::diag {

py::Settings python_lint_settings(const LintConfig& config);
bool python_rule_disabled(const LintConfig& config, py::Rule rule);
// `lines` is the line index of the linted text, built once per request.
std::optional<Diagnostic> python_diagnostic(const py::Finding& finding, const py::LineIndex& lines);
std::optional<Diagnostic> python_diagnostic(const py::Finding& finding, std::string_view text);
std::optional<std::uint64_t> first_syntax_error_line(const std::vector<py::Finding>& findings, const py::LineIndex& lines);

}  // namespace zel::diag
