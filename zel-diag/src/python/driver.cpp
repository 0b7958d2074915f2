/*
 * Wraps the Python linter for callers that hold a LintConfig. Linting and fixing both start from
 * python_lint_settings, so a rule the config disables neither reports nor fixes.
 * python_lint_diagnostics then maps byte ranges to 0-based rows and columns through one LineIndex,
 * while python_fix returns either the changed text with a fix count or the unchanged text with its
 * first syntax error line.
 */
#include "python/driver.h"

#include <algorithm>
#include <string>

#include "python/linter.h"
#include "zel/diag/python_lint.h"

namespace zel::diag {

namespace {
constexpr std::size_t kMaxFindings = 200;
}

py::Settings python_lint_settings(const LintConfig& config) {
  py::Settings s;
  for (int i = 0; i < py::kRuleCount; ++i) {
    const auto r = static_cast<py::Rule>(i);
    const auto& info = py::rule_info(r);
    if (info.group != py::RuleGroup::Stable && info.group != py::RuleGroup::Preview) continue;
    // The two length rules stay out of the default set: E501 comes on below only when a line
    // length is configured, and it is not marked fixable.
    if (r == py::Rule::E501 || r == py::Rule::W505) continue;
    py::add(s.enabled, r);
    py::add(s.fixable, r);
  }
  if (config.lineLength) {
    // Settings are clamped when read; the clamp here keeps a hand-built config sane too.
    const auto n = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(*config.lineLength, 40, 500));
    s.line_length = n;
    s.max_line_length = n;
    py::add(s.enabled, py::Rule::E501);
  }
  if (!config.disabled.empty()) {
    for (int i = 0; i < py::kRuleCount; ++i) {
      const auto r = static_cast<py::Rule>(i);
      if (py::has(s.enabled, r) && python_rule_disabled(config, r)) {
        py::remove(s.enabled, r);
        py::remove(s.fixable, r);
      }
    }
  }
  return s;
}

bool python_rule_disabled(const LintConfig& config, py::Rule rule) {
  // The colon and blank give the same prefix as the messages built in python_diagnostic, for
  // example `E501: `, so one matching function serves bare codes and finished messages.
  return is_code_disabled(config, std::string(py::rule_code(rule)) + ": ");
}

std::optional<Diagnostic> python_diagnostic(const py::Finding& f, const py::LineIndex& lines) {
  if (!f.range) return std::nullopt;
  const auto a = lines.row_col(f.range->start);
  const auto b = lines.row_col(f.range->end);
  Diagnostic d;
  d.line = a.row - 1;
  d.start_col = a.column - 1;
  // The end column is kept only when the range ends on its starting row; otherwise one column is
  // marked. An empty range at column 6 gives start 5 and end max(5, 6) = 6, so it still has width.
  d.end_col = b.row == a.row ? std::max<std::uint64_t>(b.column - 1, d.start_col + 1) : d.start_col + 1;
  const std::string code = f.rule ? std::string(py::rule_code(*f.rule)) : f.kind;
  d.message = code + ": " + f.message;
  d.severity = f.level == py::Level::Error ? Severity::Error : Severity::Warning;
  return d;
}

std::optional<Diagnostic> python_diagnostic(const py::Finding& f, std::string_view text) {
  return python_diagnostic(f, py::LineIndex(text));
}

std::optional<std::uint64_t> first_syntax_error_line(const std::vector<py::Finding>& findings, const py::LineIndex& lines) {
  std::optional<std::uint64_t> best;
  for (const auto& f : findings) {
    if (f.kind != py::kInvalidSyntax || !f.range) continue;
    const std::uint64_t line = lines.row_col(f.range->start).row - 1;
    if (!best || line < *best) best = line;
  }
  return best;
}

std::vector<Diagnostic> python_lint_diagnostics(std::string_view text, const LintConfig& config) {
  const auto findings = py::lint(text, python_lint_settings(config));
  const py::LineIndex lines(text);
  std::vector<Diagnostic> out;
  for (const auto& f : findings) {
    if (out.size() == kMaxFindings) break;
    if (auto d = python_diagnostic(f, lines)) out.push_back(std::move(*d));
  }
  // Findings without a rule, such as syntax errors, cannot be switched off in the settings, so
  // this pass matches the finished message.
  if (!config.disabled.empty()) std::erase_if(out, [&](const Diagnostic& d) { return is_code_disabled(config, d.message); });
  return out;
}

std::optional<FixResult> python_fix(std::string_view text, const LintConfig& config) {
  auto pass = py::lint_fix(text, python_lint_settings(config));
  if (!pass) return std::nullopt;
  std::uint64_t applied = 0;
  for (auto n : pass->fixed) applied += n;
  if (applied > 0) return FixResult{std::move(pass->text), applied, std::nullopt};
  // Zero applied fixes means the text is still the input, so the findings fit an index built over
  // `text`.
  return FixResult{std::string(text), 0, first_syntax_error_line(pass->findings, py::LineIndex(text))};
}

}  // namespace zel::diag
