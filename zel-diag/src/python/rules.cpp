/*
 * Keeps the name, code and group of each rule in one compile-time table whose row number equals
 * the rule's enumerator value. That equality makes a lookup by rule a plain array access and lets
 * a lookup by code turn the matching row number back into a rule with a cast. Two static
 * assertions enforce it while compiling, so neither lookup has to check it at run time.
 */
#include "python/rules.h"

#include <array>

namespace zel::diag::py {

namespace {

using G = RuleGroup;
// The code is the enumerator's own name, so a row cannot carry another rule's code.
#define ZEL_RULE(code, name, group) RuleInfo{Rule::code, #code, name, G::group}
// The array has kRuleCount slots. A surplus row fails to compile, while a forgotten one leaves a
// zeroed slot at the end, with rule value 0 (E101) and an empty code, which the order check below
// rejects. A rule in the Removed group still needs its row, since leaving it out would shift the
// rows after it.
constexpr std::array<RuleInfo, kRuleCount> kRules{{
    ZEL_RULE(E101, "mixed-spaces-and-tabs", Stable),
    ZEL_RULE(E111, "indentation-with-invalid-multiple", Preview),
    ZEL_RULE(E112, "no-indented-block", Preview),
    ZEL_RULE(E113, "unexpected-indentation", Preview),
    ZEL_RULE(E114, "indentation-with-invalid-multiple-comment", Preview),
    ZEL_RULE(E115, "no-indented-block-comment", Preview),
    ZEL_RULE(E116, "unexpected-indentation-comment", Preview),
    ZEL_RULE(E117, "over-indented", Preview),
    ZEL_RULE(E201, "whitespace-after-open-bracket", Preview),
    ZEL_RULE(E202, "whitespace-before-close-bracket", Preview),
    ZEL_RULE(E203, "whitespace-before-punctuation", Preview),
    ZEL_RULE(E204, "whitespace-after-decorator", Preview),
    ZEL_RULE(E211, "whitespace-before-parameters", Preview),
    ZEL_RULE(E221, "multiple-spaces-before-operator", Preview),
    ZEL_RULE(E222, "multiple-spaces-after-operator", Preview),
    ZEL_RULE(E223, "tab-before-operator", Preview),
    ZEL_RULE(E224, "tab-after-operator", Preview),
    ZEL_RULE(E225, "missing-whitespace-around-operator", Preview),
    ZEL_RULE(E226, "missing-whitespace-around-arithmetic-operator", Preview),
    ZEL_RULE(E227, "missing-whitespace-around-bitwise-or-shift-operator", Preview),
    ZEL_RULE(E228, "missing-whitespace-around-modulo-operator", Preview),
    ZEL_RULE(E231, "missing-whitespace", Preview),
    ZEL_RULE(E241, "multiple-spaces-after-comma", Preview),
    ZEL_RULE(E242, "tab-after-comma", Preview),
    ZEL_RULE(E251, "unexpected-spaces-around-keyword-parameter-equals", Preview),
    ZEL_RULE(E252, "missing-whitespace-around-parameter-equals", Preview),
    ZEL_RULE(E261, "too-few-spaces-before-inline-comment", Preview),
    ZEL_RULE(E262, "no-space-after-inline-comment", Preview),
    ZEL_RULE(E265, "no-space-after-block-comment", Preview),
    ZEL_RULE(E266, "multiple-leading-hashes-for-block-comment", Preview),
    ZEL_RULE(E271, "multiple-spaces-after-keyword", Preview),
    ZEL_RULE(E272, "multiple-spaces-before-keyword", Preview),
    ZEL_RULE(E273, "tab-after-keyword", Preview),
    ZEL_RULE(E274, "tab-before-keyword", Preview),
    ZEL_RULE(E275, "missing-whitespace-after-keyword", Preview),
    ZEL_RULE(E301, "blank-line-between-methods", Preview),
    ZEL_RULE(E302, "blank-lines-top-level", Preview),
    ZEL_RULE(E303, "too-many-blank-lines", Preview),
    ZEL_RULE(E304, "blank-line-after-decorator", Preview),
    ZEL_RULE(E305, "blank-lines-after-function-or-class", Preview),
    ZEL_RULE(E306, "blank-lines-before-nested-definition", Preview),
    ZEL_RULE(E401, "multiple-imports-on-one-line", Stable),
    ZEL_RULE(E402, "module-import-not-at-top-of-file", Stable),
    ZEL_RULE(E501, "line-too-long", Stable),
    ZEL_RULE(E502, "redundant-backslash", Preview),
    ZEL_RULE(E701, "multiple-statements-on-one-line-colon", Stable),
    ZEL_RULE(E702, "multiple-statements-on-one-line-semicolon", Stable),
    ZEL_RULE(E703, "useless-semicolon", Stable),
    ZEL_RULE(E711, "none-comparison", Stable),
    ZEL_RULE(E712, "true-false-comparison", Stable),
    ZEL_RULE(E713, "not-in-test", Stable),
    ZEL_RULE(E714, "not-is-test", Stable),
    ZEL_RULE(E721, "type-comparison", Stable),
    ZEL_RULE(E722, "bare-except", Stable),
    ZEL_RULE(E731, "lambda-assignment", Stable),
    ZEL_RULE(E741, "ambiguous-variable-name", Stable),
    ZEL_RULE(E742, "ambiguous-class-name", Stable),
    ZEL_RULE(E743, "ambiguous-function-name", Stable),
    ZEL_RULE(E902, "io-error", Stable),
    ZEL_RULE(E999, "syntax-error", Removed),
    ZEL_RULE(W191, "tab-indentation", Stable),
    ZEL_RULE(W291, "trailing-whitespace", Stable),
    ZEL_RULE(W292, "missing-newline-at-end-of-file", Stable),
    ZEL_RULE(W293, "blank-line-with-whitespace", Stable),
    ZEL_RULE(W391, "too-many-newlines-at-end-of-file", Preview),
    ZEL_RULE(W505, "doc-line-too-long", Stable),
    ZEL_RULE(W605, "invalid-escape-sequence", Stable),
}};
#undef ZEL_RULE

// Row i must hold the enumerator with value i: E112 has value 2, so it belongs in the third row.
// Swapping two rows, or inserting an enumerator without its row, makes this false and stops the
// build.
constexpr bool rows_in_enum_order() {
  for (std::size_t i = 0; i < kRules.size(); ++i)
    if (static_cast<std::size_t>(kRules[i].rule) != i || kRules[i].code.empty()) return false;
  return true;
}
static_assert(rows_in_enum_order(), "one row per Rule, in its order");
// W605 has value 66, one below the count of 67. An enumerator inserted before it raises its value
// and fails here until kRuleCount is raised too. One appended after it has to replace W605 in this
// line. RuleSet takes its size from the same constant, so a value at or above the count has no bit
// there.
static_assert(static_cast<int>(Rule::W605) == kRuleCount - 1, "kRuleCount counts every Rule, W605 the last");

}  // namespace

// The index is not range-checked, so `r` must be a declared enumerator. The reference points into
// static storage and stays valid for the whole run.
const RuleInfo& rule_info(Rule r) { return kRules[static_cast<std::size_t>(r)]; }

// The comparison is exact and case-sensitive: "E501" is found, while "e501", the prefix "E5" and
// an empty string give nullopt.
std::optional<Rule> rule_from_code(std::string_view code) {
  for (std::size_t i = 0; i < kRules.size(); ++i)
    if (kRules[i].code == code) return static_cast<Rule>(i);
  return std::nullopt;
}

}  // namespace zel::diag::py
