#pragma once
// Every rule the linter knows, each registered once in its group's file; the driver runs them all.
#include <string_view>
#include <utility>
#include <vector>

#include "js/rule.h"

namespace zel::diag::js {

using RulePair = std::pair<std::string_view, std::string_view>;

// The (group, rule) pair of every registered rule, which the driver hands to every analysis; built once.
const std::vector<RulePair>& enabled_js_rules();

// Every implemented rule, sorted by (group, name); built once.
const std::vector<RuleSpec>& all_rules();

// One function per group (or smaller), each in its own file, appending that group's rules.
void add_complexity_rules(std::vector<RuleSpec>& out);
void add_correctness_rules(std::vector<RuleSpec>& out);
void add_correctness_flow_rules(std::vector<RuleSpec>& out);
void add_performance_rules(std::vector<RuleSpec>& out);
void add_security_rules(std::vector<RuleSpec>& out);
void add_style_rules(std::vector<RuleSpec>& out);
void add_style_type_rules(std::vector<RuleSpec>& out);
void add_suspicious_rules(std::vector<RuleSpec>& out);
void add_nursery_rules(std::vector<RuleSpec>& out);
void add_a11y_rules(std::vector<RuleSpec>& out);

}  // namespace zel::diag::js
