/*
 * Picks how a document's lint findings get fixed from the fixer named in the language's table row:
 * the JavaScript linter, the Python linter, or an external tool. On the tool path, the tool's
 * output is parsed into text edits, these are applied to the text, and the result carries the new
 * text with a count. An empty optional means there is no fixer or the run gave nothing to work
 * with; a result with count zero means the run worked but the text stays as it was.
 */
#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/diag/js_lint.h"
#include "zel/diag/python_lint.h"
#include "zel/diag/tools.h"
#include "zel/syntax/languages.h"

namespace zel::diag {

using syntax::Fixer;
using syntax::LintTool;

namespace {

// The first go vet error that stopped the analysis, as the line to show when nothing was fixed.
std::optional<std::uint64_t> go_syntax_error_line(std::string_view err) {
  std::optional<std::uint64_t> first;
  std::size_t seen = 0;
  for (std::string_view line : tool_lines(err)) {
    auto d = parse_go_vet_line(line);
    if (!d) continue;
    if (d->severity == Severity::Error && (!first || d->line < *first)) first = d->line;
    // Warnings count toward the limit too, since every parsed line raises seen.
    if (++seen >= kMaxFindings) break;
  }
  return first;
}

ParsedFixes parse_tool_fixes(LintTool tool, const ToolOutput& out, std::string_view text) {
  switch (tool) {
    case LintTool::None:
    case LintTool::PythonLinter: break;
    case LintTool::Shellcheck: return parse_shellcheck_fixes(out.out, text);
    case LintTool::Rustc: {
      if (!rustc_fixes_need_test_build(out.err)) return parse_rustc_suggestions(out.err, std::nullopt, text);
      // A second compile, this time with tests, runs just when the first one's messages call for
      // it. If it can't run, the first output alone still yields suggestions.
      auto with_tests = run_rustc(text, true);
      if (!with_tests) return parse_rustc_suggestions(out.err, std::nullopt, text);
      return parse_rustc_suggestions(out.err, with_tests->err, text);
    }
    case LintTool::GoVet: {
      // go vet writes its JSON tree to standard error; standard output is read too in case a
      // release moves it there.
      ParsedFixes fixes = parse_go_vet_fixes(out.out);
      return fixes.found > 0 ? fixes : parse_go_vet_fixes(out.err);
    }
    case LintTool::Clang: return parse_clang_fixits(out.err, text);
  }
  return {};
}

std::optional<FixResult> fix_with_tool(Language language, std::string_view text) {
  auto out = run_language_tool(language, ToolRun::Fixes, text);
  if (!out) return std::nullopt;
  const LintTool tool = syntax::language_row(language).tool;
  ParsedFixes fixes = parse_tool_fixes(tool, *out, text);
  const std::uint64_t found = fixes.found;
  Applied applied = apply_edits(text, std::move(fixes.edits));
  // One finding may bring several edits, so the parser's count is preferred: 2 findings with 5
  // edits report 2. The number of applied edits stands in when the parser counted none.
  const std::uint64_t n = found > 0 ? found : applied.count;
  if (applied.text == text || n == 0) {
    FixResult unchanged{std::string(text), 0, std::nullopt};
    if (tool == LintTool::GoVet) unchanged.syntax_error_line = go_syntax_error_line(out->err);
    return unchanged;
  }
  return FixResult{std::move(applied.text), n, std::nullopt};
}

}  // namespace

bool has_lint_fixes(Language language) { return syntax::language_row(language).fixer != Fixer::None; }

std::optional<FixResult> fix_document(Language language, std::string_view text, const LintConfig& config,
                                      std::string_view file_name) {
  switch (syntax::language_row(language).fixer) {
    case Fixer::None: return std::nullopt;
    case Fixer::JsLinter: {
      auto fixed = fix_js(language, text, config, file_name);
      if (!fixed) return std::nullopt;
      return FixResult{std::move(fixed->text), fixed->count, std::nullopt};
    }
    case Fixer::PythonLinter: return python_fix(text, config);
    case Fixer::ToolFixes: return fix_with_tool(language, text);
  }
  return std::nullopt;
}

std::optional<FixResult> fix_lints_job(Language language, const std::string& text, const std::string& file_name) {
  const LintConfig config = load_lint_config();
  return fix_document(language, text, config, file_name);
}

}  // namespace zel::diag
