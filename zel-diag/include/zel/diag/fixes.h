#pragma once
// Automatic fixes: the tools' suggested replacements as byte-offset edits, applied to the buffer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/diag/settings.h"
#include "zel/diag/text_edit.h"
#include "zel/syntax/types.h"

namespace zel::diag {

struct ParsedFixes {
  std::vector<TextEdit> edits;
  std::uint64_t found = 0;  // findings that gave at least one edit
};

// Offset at which 1-based `line` begins (0 for lines 0 and 1); none past the text's last line.
std::optional<std::size_t> line_start_offset(std::string_view text, std::uint64_t line);
std::optional<std::pair<std::uint64_t, std::uint64_t>> parse_line_col(std::string_view piece);

// clang's fix-it text with its escapes (\n, \t, octal bytes, \\ and \") resolved.
std::string unescape_clang_fixit(std::string_view escaped);
ParsedFixes parse_clang_fixits(std::string_view err, std::string_view text);
ParsedFixes parse_shellcheck_fixes(std::string_view out, std::string_view text);
// rustc's machine-applicable suggestions for the buffer `text`; none when it reported an error. A
// fix that depends on what uses a name (of what is unused: an import, a variable, a mut; a name
// changed at each use) is kept only when `test_err`, rustc's output for the same buffer with
// --test, reports the same with the same edits and no error, and no code under another
// #[cfg(...)] (a feature, a platform) names it; without `test_err` none is kept.
ParsedFixes parse_rustc_suggestions(std::string_view err, std::optional<std::string_view> test_err = std::nullopt,
                                    std::string_view text = {});
// Whether rustc reported a lint whose fixes depend on what uses a name, and so need the run with --test.
bool rustc_fixes_need_test_build(std::string_view err);
// `output` is the JSON tree of go vet -json (or that stream with its "# package" lines).
ParsedFixes parse_go_vet_fixes(std::string_view output);

// Whether the language's row names a fixer (languages.h).
bool has_lint_fixes(Language language);
// The file name is the last part of the document's path; JavaScript and TypeScript read its extension.
std::optional<FixResult> fix_document(Language language, std::string_view text, const LintConfig& config,
                                      std::string_view file_name = {});
std::optional<FixResult> fix_lints_job(Language language, const std::string& text, const std::string& file_name = {});

}  // namespace zel::diag
