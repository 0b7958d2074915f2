#include "python/rules.h"

#include <array>

namespace zel::diag::py {

namespace {

using G = RuleGroup;
constexpr std::array<RuleInfo, kRuleCount> kRules{{
    {"E101", "mixed-spaces-and-tabs", G::Stable},
    {"E111", "indentation-with-invalid-multiple", G::Preview},
    {"E112", "no-indented-block", G::Preview},
    {"E113", "unexpected-indentation", G::Preview},
    {"E114", "indentation-with-invalid-multiple-comment", G::Preview},
    {"E115", "no-indented-block-comment", G::Preview},
    {"E116", "unexpected-indentation-comment", G::Preview},
    {"E117", "over-indented", G::Preview},
    {"E201", "whitespace-after-open-bracket", G::Preview},
    {"E202", "whitespace-before-close-bracket", G::Preview},
    {"E203", "whitespace-before-punctuation", G::Preview},
    {"E204", "whitespace-after-decorator", G::Preview},
    {"E211", "whitespace-before-parameters", G::Preview},
    {"E221", "multiple-spaces-before-operator", G::Preview},
    {"E222", "multiple-spaces-after-operator", G::Preview},
    {"E223", "tab-before-operator", G::Preview},
    {"E224", "tab-after-operator", G::Preview},
    {"E225", "missing-whitespace-around-operator", G::Preview},
    {"E226", "missing-whitespace-around-arithmetic-operator", G::Preview},
    {"E227", "missing-whitespace-around-bitwise-or-shift-operator", G::Preview},
    {"E228", "missing-whitespace-around-modulo-operator", G::Preview},
    {"E231", "missing-whitespace", G::Preview},
    {"E241", "multiple-spaces-after-comma", G::Preview},
    {"E242", "tab-after-comma", G::Preview},
    {"E251", "unexpected-spaces-around-keyword-parameter-equals", G::Preview},
    {"E252", "missing-whitespace-around-parameter-equals", G::Preview},
    {"E261", "too-few-spaces-before-inline-comment", G::Preview},
    {"E262", "no-space-after-inline-comment", G::Preview},
    {"E265", "no-space-after-block-comment", G::Preview},
    {"E266", "multiple-leading-hashes-for-block-comment", G::Preview},
    {"E271", "multiple-spaces-after-keyword", G::Preview},
    {"E272", "multiple-spaces-before-keyword", G::Preview},
    {"E273", "tab-after-keyword", G::Preview},
    {"E274", "tab-before-keyword", G::Preview},
    {"E275", "missing-whitespace-after-keyword", G::Preview},
    {"E301", "blank-line-between-methods", G::Preview},
    {"E302", "blank-lines-top-level", G::Preview},
    {"E303", "too-many-blank-lines", G::Preview},
    {"E304", "blank-line-after-decorator", G::Preview},
    {"E305", "blank-lines-after-function-or-class", G::Preview},
    {"E306", "blank-lines-before-nested-definition", G::Preview},
    {"E401", "multiple-imports-on-one-line", G::Stable},
    {"E402", "module-import-not-at-top-of-file", G::Stable},
    {"E501", "line-too-long", G::Stable},
    {"E502", "redundant-backslash", G::Preview},
    {"E701", "multiple-statements-on-one-line-colon", G::Stable},
    {"E702", "multiple-statements-on-one-line-semicolon", G::Stable},
    {"E703", "useless-semicolon", G::Stable},
    {"E711", "none-comparison", G::Stable},
    {"E712", "true-false-comparison", G::Stable},
    {"E713", "not-in-test", G::Stable},
    {"E714", "not-is-test", G::Stable},
    {"E721", "type-comparison", G::Stable},
    {"E722", "bare-except", G::Stable},
    {"E731", "lambda-assignment", G::Stable},
    {"E741", "ambiguous-variable-name", G::Stable},
    {"E742", "ambiguous-class-name", G::Stable},
    {"E743", "ambiguous-function-name", G::Stable},
    {"E902", "io-error", G::Stable},
    {"E999", "syntax-error", G::Removed},
    {"W191", "tab-indentation", G::Stable},
    {"W291", "trailing-whitespace", G::Stable},
    {"W292", "missing-newline-at-end-of-file", G::Stable},
    {"W293", "blank-line-with-whitespace", G::Stable},
    {"W391", "too-many-newlines-at-end-of-file", G::Preview},
    {"W505", "doc-line-too-long", G::Stable},
    {"W605", "invalid-escape-sequence", G::Stable},
}};

}  // namespace

const RuleInfo& rule_info(Rule r) { return kRules[static_cast<std::size_t>(r)]; }

std::optional<Rule> rule_from_code(std::string_view code) {
  for (std::size_t i = 0; i < kRules.size(); ++i)
    if (kRules[i].code == code) return static_cast<Rule>(i);
  return std::nullopt;
}

}  // namespace zel::diag::py
