/*
 * Runs the checks over a buffer and, on request, applies their safe fixes round by round. lint
 * builds one Source, and the checks add to a shared vector through Check::report; noqa filtering,
 * merging of syntax errors and sorting follow in that order. lint_fix lints again after each round
 * that applied something, since fix offsets hold only for the text they were computed from.
 */
#include "python/linter.h"

#include <algorithm>
#include <limits>

#include "python/check.h"
#include "python/noqa.h"
#include "python/syntax_check.h"

namespace zel::diag::py {

// Sets both rule and range, which the suppression lookup and the sort in lint rely on.
void Check::report(Rule r, std::uint32_t start, std::uint32_t end, std::string message, std::optional<Fix> fix) const {
  if (!on(r)) return;
  Finding f;
  f.kind = std::string(rule_info(r).name);
  f.rule = r;
  f.message = std::move(message);
  f.range = TextRange{start, end};
  f.fix = std::move(fix);
  f.level = Level::Warning;
  out.push_back(std::move(f));
}

namespace {

// Offsets are 32-bit, and the end offset, equal to the size, must fit as well.
bool too_large(std::string_view text) { return text.size() >= std::numeric_limits<std::uint32_t>::max(); }

// Check::report sets a rule on every finding it adds, so a finding without one comes from the
// syntax check.
bool has_syntax_error(const std::vector<Finding>& fs) {
  return std::any_of(fs.begin(), fs.end(), [](const Finding& f) { return !f.rule; });
}

struct Round {
  std::string text;
  std::array<std::uint32_t, kRuleCount> fixed{};
  std::uint32_t count = 0;
};

// Applies the safe fixes that do not touch one another, earliest first.
Round apply_safe_fixes(std::string_view text, const std::vector<Finding>& findings, const Settings& settings) {
  std::vector<const Finding*> todo;
  std::vector<const std::vector<TextEdit>*> fixes;
  for (const auto& f : findings)
    if (f.rule && f.fix && !f.fix->edits.empty() && f.fix->applicability == Applicability::Safe && has(settings.fixable, *f.rule)) {
      // Both vectors grow together, so an index in applied.taken leads back to the finding whose
      // rule is counted.
      todo.push_back(&f);
      fixes.push_back(&f.fix->edits);
    }
  FixesApplied applied = apply_fixes(text, fixes);
  Round out;
  out.text = std::move(applied.text);
  for (std::size_t i : applied.taken) {
    ++out.fixed[static_cast<std::size_t>(*todo[i]->rule)];
    ++out.count;
  }
  return out;
}

}  // namespace

std::vector<Finding> lint(std::string_view text, const Settings& settings) {
  if (too_large(text)) return {};
  const Source src(text);
  auto syntax = start_syntax_errors(src);
  std::vector<Finding> found;
  const Check c{src, settings, found};
  check_physical_lines(c);
  check_indentation(c);
  check_whitespace(c);
  check_comments(c);
  check_blank_lines(c);
  check_statements(c);
  check_comparisons(c);
  check_names(c);
  const NoqaMap noqa(src);
  std::erase_if(found, [&](const Finding& f) { return noqa.suppressed(f); });
  auto errors = syntax.get();
  // Added after the suppression filter, so a noqa comment cannot hide a syntax error.
  found.insert(found.end(), std::make_move_iterator(errors.begin()), std::make_move_iterator(errors.end()));
  std::stable_sort(found.begin(), found.end(), [](const Finding& a, const Finding& b) {
    // The comparison needs a range on each finding. At one offset a syntax error ranks as -1,
    // ahead of the rules.
    if (a.range->start != b.range->start) return a.range->start < b.range->start;
    const int ra = a.rule ? static_cast<int>(*a.rule) : -1;
    const int rb = b.rule ? static_cast<int>(*b.rule) : -1;
    return ra < rb;
  });
  return found;
}

Result<FixOutcome> lint_fix(std::string_view text, const Settings& settings) {
  if (too_large(text)) return fail("the buffer is too large to lint (4 GiB or more)");
  FixOutcome out;
  out.text = std::string(text);
  out.findings = lint(out.text, settings);
  const bool parsed = !has_syntax_error(out.findings);
  // Fixes that undo one another (possible in broken code) would cycle: a text seen before
  // brings back the outcome it had then, and the rounds stop.
  std::vector<FixOutcome> seen;
  for (int round = 0; round < 100; ++round) {
    Round a = apply_safe_fixes(out.text, out.findings, settings);
    if (a.count == 0) break;
    auto next = lint(a.text, settings);
    if (parsed && has_syntax_error(next)) break;  // keep the last text that still parsed
    // The current outcome is saved before the comparison. If A becomes B and B becomes A, the
    // second round finds A in `seen` and brings it back with its zero counts, so fixes that
    // cancelled out are not counted.
    seen.push_back(out);
    auto again = std::find_if(seen.begin(), seen.end(), [&](const FixOutcome& o) { return o.text == a.text; });
    if (again != seen.end()) {
      out = std::move(*again);
      break;
    }
    for (int r = 0; r < kRuleCount; ++r) out.fixed[r] += a.fixed[r];
    out.text = std::move(a.text);
    out.findings = std::move(next);
  }
  return out;
}

}  // namespace zel::diag::py
