#pragma once
// Tables of snippets for the linter's rules: each case is either valid (no finding of the rule)
// or names where the rule's first finding must be.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "js/analyzer.h"
#include "js/apply.h"
#include "js/driver.h"
#include "js/syntax_tree.h"

namespace zel::diag::js::testing {

struct Finding {
  std::uint64_t line, start, end;
  std::string message;
};

struct Case {
  std::string_view code;
  int line = -1;   // -1: valid, the rule reports nothing
  int start = -1;  // character columns of the first finding
  int end = -1;
  std::string_view fixed = {};  // when set: the text after applying the rule's safe fixes
};

// Findings of one rule only, run in isolation.
inline std::vector<Finding> run_rule(std::string_view group, std::string_view rule, std::string_view code, FileKind kind) {
  auto tree = parse_file(code, kind);
  std::vector<Finding> out;
  if (!tree->diagnostics().empty()) {
    ADD_FAILURE() << "snippet does not parse: " << code << " (" << tree->diagnostics()[0].message << " at "
                  << tree->diagnostics()[0].start << ")";
    return out;
  }
  std::vector<RulePair> filter{{group, rule}};
  analyze(*tree, filter, [&](const Signal& s) {
    auto [line, start] = offset_to_line_col(code, s.diagnostic->range->first);
    auto [el, ec] = offset_to_line_col(code, s.diagnostic->range->second);
    out.push_back({line, start, el == line ? std::max(ec, start + 1) : start + 1, s.diagnostic->message});
    return Flow::Continue;
  });
  return out;
}

// The text after applying the rule's safe fixes until none is left (at most 25).
inline std::string fix_rule(std::string_view group, std::string_view rule, std::string_view code, FileKind kind) {
  auto tree = parse_file(code, kind);
  std::vector<RulePair> filter{{group, rule}};
  LintConfig config;
  for (int pass = 0; pass < 25 && tree->diagnostics().empty(); ++pass) {
    std::optional<CodeAction> chosen;
    analyze(*tree, filter, [&](const Signal& s) {
      chosen = pick_js_fix_action(config, s);
      return chosen ? Flow::Stop : Flow::Continue;
    });
    if (!chosen) break;
    tree = apply_action(*tree, *chosen);
  }
  return tree->text();
}

inline void check_rule(std::string_view group, std::string_view rule, FileKind kind, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(rule) + " on: " + std::string(c.code));
    auto found = run_rule(group, rule, c.code, kind);
    if (c.line < 0) {
      EXPECT_TRUE(found.empty()) << "unexpected: " << (found.empty() ? "" : found[0].message) << " at "
                                 << (found.empty() ? 0 : found[0].line) << ":" << (found.empty() ? 0 : found[0].start);
    } else {
      ASSERT_FALSE(found.empty()) << "no finding";
      EXPECT_EQ(found[0].line, static_cast<std::uint64_t>(c.line));
      if (c.start >= 0) {
        EXPECT_EQ(found[0].start, static_cast<std::uint64_t>(c.start));
      }
      if (c.end >= 0) {
        EXPECT_EQ(found[0].end, static_cast<std::uint64_t>(c.end));
      }
      EXPECT_FALSE(found[0].message.empty());
      EXPECT_EQ(found[0].message.find('\n'), std::string::npos) << "messages are one line";
    }
    if (!c.fixed.empty()) {
      EXPECT_EQ(fix_rule(group, rule, c.code, kind), c.fixed);
    }
  }
}

}  // namespace zel::diag::js::testing
