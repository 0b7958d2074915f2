// The three lint commands: each runs in its task, tests the language without any input or output,
// and hands the work to at most one blocking job; anything without a result replies null.
#include <optional>
#include <vector>

#include "zel/diag/fixes.h"
#include "zel/diag/style.h"
#include "zel/diag/tools.h"
#include "zel/syntax/document.h"
#include "zelvora/commands.h"
#include "zelvora/runtime.h"
#include "zelvora/wire.h"

namespace zelvora {

namespace {

std::string file_name_of(const std::string& path) {
  const std::size_t cut = path.find_last_of("/\\");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// A job that ended abnormally counts as no result, like a tool that could not run.
template <class T, class Job>
std::optional<T> run_job(Job job) {
  auto joined = rt::spawn_blocking(std::move(job)).wait();
  if (!joined) return std::nullopt;
  return std::move(joined).value();
}

std::string diagnostics_reply(const std::optional<std::vector<zel::Diagnostic>>& found) {
  return found ? wire::to_json(*found) : std::string(wire::null_json());
}

}  // namespace

CommandResult cmd_fix_lints(const std::string& path, const std::string& text) {
  const zel::Language language = zel::syntax::language_of_path(path);
  if (!zel::diag::has_lint_fixes(language)) return std::string(wire::null_json());
  auto fixed = run_job<std::optional<zel::FixResult>>(
      [language, text, file_name = file_name_of(path)]() { return zel::diag::fix_lints_job(language, text, file_name); });
  if (!fixed || !*fixed) return std::string(wire::null_json());
  return wire::to_json(**fixed);
}

CommandResult cmd_ext_diagnostics(const std::string& path, const std::string& text) {
  const zel::Language language = zel::syntax::language_of_path(path);
  if (!zel::diag::has_ext_diagnostics(language)) return std::string(wire::null_json());
  auto found = run_job<std::optional<std::vector<zel::Diagnostic>>>(
      [language, text]() { return zel::diag::ext_diagnostics_job(language, text); });
  return diagnostics_reply(found.value_or(std::nullopt));
}

CommandResult cmd_style_diags(const std::string& path, const std::string& text) {
  const zel::Language language = zel::syntax::language_of_path(path);
  if (!zel::diag::has_style_diagnostics(language)) return std::string(wire::null_json());
  auto found = run_job<std::optional<std::vector<zel::Diagnostic>>>(
      [language, file_name = file_name_of(path), text]() {
        return zel::diag::style_diags_job(language, file_name, text);
      });
  return diagnostics_reply(found.value_or(std::nullopt));
}

}  // namespace zelvora
