/*
 * Gathers the rules of all groups into one sorted list on first use and derives the list of
 * (group, name) pairs from it. Both live until the program ends, so callers may keep references.
 */
#include "js/registry.h"

#include <algorithm>
#include <mutex>

namespace zel::diag::js {

const std::vector<RuleSpec>& all_rules() {
  static std::once_flag once;
  static std::vector<RuleSpec> rules;
  // Threads that arrive during the first call wait until the list is filled and sorted.
  std::call_once(once, [] {
    add_complexity_rules(rules);
    add_correctness_rules(rules);
    add_correctness_flow_rules(rules);
    add_performance_rules(rules);
    add_security_rules(rules);
    add_style_rules(rules);
    add_style_type_rules(rules);
    add_suspicious_rules(rules);
    add_nursery_rules(rules);
    add_a11y_rules(rules);
    // Sorting makes the order independent of the calls above.
    std::stable_sort(rules.begin(), rules.end(), [](const RuleSpec& a, const RuleSpec& b) {
      return a.group != b.group ? a.group < b.group : a.name < b.name;
    });
  });
  return rules;
}

const std::vector<RulePair>& enabled_js_rules() {
  static const std::vector<RulePair> list = [] {
    std::vector<RulePair> pairs;
    for (const RuleSpec& r : all_rules()) pairs.emplace_back(r.group, r.name);
    return pairs;
  }();
  return list;
}

}  // namespace zel::diag::js
