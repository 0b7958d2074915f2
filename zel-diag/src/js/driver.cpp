// The driver around the linter: runs the fixed rule list, turns signals into findings, and
// applies safe fixes one per pass.
#include "js/driver.h"

#include <algorithm>
#include <string>

#include "js/analyzer.h"
#include "js/apply.h"
#include "js/registry.h"
#include "zel/diag/js_lint.h"
#include "zel/syntax/languages.h"

namespace zel::diag {
namespace js {

// A nullopt here makes lint_js and fix_js return nullopt too, which differs from an empty result:
// the language is no script at all, rather than a script without findings.
std::optional<FileKind> file_kind_for(Language language) {
  switch (syntax::language_row(language).script) {
    case syntax::ScriptKind::None: return std::nullopt;
    case syntax::ScriptKind::TypeScript: return FileKind::TypeScript;
    case syntax::ScriptKind::TypeScriptJsx: return FileKind::TypeScriptJsx;
    case syntax::ScriptKind::JavaScript: return FileKind::JavaScript;
    case syntax::ScriptKind::JavaScriptJsx: return FileKind::JavaScriptJsx;
  }
  return std::nullopt;
}

namespace {

// Both bounds are byte offsets and `to` is excluded. An `é` takes two bytes in UTF-8, of which
// only the first is counted, so it adds one column.
std::uint64_t characters_between(std::string_view text, std::uint64_t from, std::uint64_t to) {
  std::uint64_t col = 0;
  // Characters are counted by their lead bytes; continuation bytes are 10xxxxxx.
  for (std::uint64_t i = from; i < to; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++col;
  return col;
}

// offset_to_line_col through a table of line starts, for many offsets into one text.
std::pair<std::uint64_t, std::uint64_t> line_col_indexed(CollectState& state, std::uint64_t offset) {
  // An empty table means not built yet, since a built one holds at least the 0 of the first line.
  // The table belongs to state.text, so that text must not change while the state is in use.
  if (state.line_starts.empty()) {
    state.line_starts.push_back(0);
    for (std::uint64_t i = 0; i < state.text.size(); ++i)
      if (state.text[i] == '\n') state.line_starts.push_back(i + 1);
  }
  offset = std::min<std::uint64_t>(offset, state.text.size());
  const auto it = std::upper_bound(state.line_starts.begin(), state.line_starts.end(), offset) - 1;
  return {static_cast<std::uint64_t>(it - state.line_starts.begin()), characters_between(state.text, *it, offset)};
}

}  // namespace

// Counts lines and columns from zero, and an offset past the end is taken as the end. It scans
// from the start on each call, where line_col_indexed reuses its table.
std::pair<std::uint64_t, std::uint64_t> offset_to_line_col(std::string_view text, std::uint64_t offset) {
  offset = std::min<std::uint64_t>(offset, text.size());
  std::uint64_t line = 0, line_start = 0;
  for (std::uint64_t i = 0; i < offset; ++i)
    if (text[i] == '\n') ++line, line_start = i + 1;
  return {line, characters_between(text, line_start, offset)};
}



Flow collect_js_signal(CollectState& state, const Signal& signal) {
  if (!signal.diagnostic) return Flow::Continue;
  // The check comes before the push, so this function does not grow the list past 200 findings.
  if (state.list->size() >= 200) return Flow::Stop;
  const SignalDiagnostic& d = *signal.diagnostic;
  std::string rule = "lint";
  if (d.category) {
    // Only the part after the last slash names the rule: "a/b/c" gives "c", and a category without
    // a slash is used whole.
    const auto slash = d.category->rfind('/');
    rule = slash == std::string::npos ? *d.category : d.category->substr(slash + 1);
  }
  std::string message = rule + ": " + d.message;
  // The configuration is asked with the whole "rule: text" message; pick_js_fix_action builds a
  // string of the same shape.
  if (is_code_disabled(*state.config, message)) return Flow::Continue;
  if (!d.range) return Flow::Continue;
  const auto [line, start] = line_col_indexed(state, d.range->first);
  const auto [end_line, end_col] = line_col_indexed(state, d.range->second);
  // A finding stays on its first line and is at least one character wide. With start 4, an empty
  // range ends at 5, and so does a range that runs on to a later line.
  const std::uint64_t end = end_line == line ? std::max(end_col, start + 1) : start + 1;
  state.list->push_back(Diagnostic{line, start, end, Severity::Warning, std::move(message)});
  return Flow::Continue;
}

std::optional<CodeAction> pick_js_fix_action(const LintConfig& config, const Signal& signal) {
  for (const CodeAction& a : signal.actions) {
    if (a.applicability != Applicability::Safe) continue;
    // Matches the prefix only: an action that merely silences the rule must not be applied as a
    // fix.
    if (a.category.rfind("quickfix.suppressRule", 0) == 0) continue;
    if (a.rule && is_code_disabled(config, std::string(a.rule->rule) + ": x")) continue;
    return a;
  }
  return std::nullopt;
}

}  // namespace js

std::optional<std::vector<Diagnostic>> lint_js(Language language, std::string_view text, const LintConfig& config) {
  const auto kind = js::file_kind_for(language);
  if (!kind) return std::nullopt;
  const auto& rules = js::enabled_js_rules();
  std::vector<Diagnostic> list;
  auto tree = js::parse_file(text, *kind);
  // A text with syntax errors yields an empty list, because no rule is run on it.
  if (!tree->diagnostics().empty()) return list;
  js::CollectState state{&list, &config, text};
  js::analyze(*tree, rules, [&](const js::Signal& s) { return js::collect_js_signal(state, s); });
  return list;
}

std::optional<JsFixOutcome> fix_js(Language language, std::string_view text, const LintConfig& config,
                                   std::string_view file_name) {
  const auto kind = js::file_kind_for(language);
  if (!kind) return std::nullopt;
  const auto& rules = js::enabled_js_rules();
  JsFixOutcome out{std::string(text), 0};
  // The tree of the text after each fix is the next pass's parse of that text.
  auto tree = js::parse_file(text, *kind);
  tree->set_source_type(js::source_type_of_name(file_name));
  tree->set_declarations_only(js::is_declaration_file_name(file_name));
  // A fix after which the text no longer parses is passed over (its edits on the current text).
  std::vector<std::vector<TextEdit>> passed_over;
  // Each pass breaks, applies a fix or adds to passed_over, so both limits together guarantee an
  // end. The second limit counts failures since the last applied fix.
  while (out.count < 25 && passed_over.size() < 25) {
    if (!tree->diagnostics().empty()) break;
    std::optional<js::CodeAction> chosen;
    js::analyze(*tree, rules, [&](const js::Signal& s) {
      chosen = js::pick_js_fix_action(config, s);
      // Rejected edits are not tried again on the same text; the search moves on to the next
      // signal.
      if (chosen && std::find(passed_over.begin(), passed_over.end(), chosen->edits) != passed_over.end()) chosen.reset();
      return chosen ? js::Flow::Stop : js::Flow::Continue;
    });
    if (!chosen) break;
    auto next = js::apply_action(*tree, *chosen);
    if (!next->diagnostics().empty()) {
      passed_over.push_back(std::move(chosen->edits));
      continue;
    }
    // A fix that changes nothing would be chosen again on the next pass, so the loop ends here
    // without counting it.
    if (js::print_tree(*next) == out.text) break;
    out.text = js::print_tree(*next);
    ++out.count;
    // The stored edits refer to the text before this fix, so they mean nothing for the new one.
    passed_over.clear();
    tree = std::move(next);
  }
  return out;
}

}  // namespace zel::diag
