#pragma once
// The style-rule family of the Python linter (E and W codes) and the settings that select from it.
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

namespace zel::diag::py {

enum class RuleGroup : std::uint8_t { Stable, Preview, Deprecated, Removed };

// In the linter's order; `kRuleCount` rules.
enum class Rule : std::uint8_t {
  E101, E111, E112, E113, E114, E115, E116, E117,
  E201, E202, E203, E204, E211,
  E221, E222, E223, E224, E225, E226, E227, E228,
  E231, E241, E242, E251, E252,
  E261, E262, E265, E266,
  E271, E272, E273, E274, E275,
  E301, E302, E303, E304, E305, E306,
  E401, E402, E501, E502,
  E701, E702, E703, E711, E712, E713, E714, E721, E722, E731, E741, E742, E743,
  E902, E999,
  W191, W291, W292, W293, W391, W505, W605,
};
inline constexpr int kRuleCount = 67;

struct RuleInfo {
  Rule rule;
  std::string_view code;
  std::string_view name;  // the finding's kind name
  RuleGroup group;
};

const RuleInfo& rule_info(Rule r);
inline std::string_view rule_code(Rule r) { return rule_info(r).code; }
std::optional<Rule> rule_from_code(std::string_view code);

using RuleSet = std::bitset<kRuleCount>;
inline bool has(const RuleSet& s, Rule r) { return s.test(static_cast<std::size_t>(r)); }
inline void add(RuleSet& s, Rule r) { s.set(static_cast<std::size_t>(r)); }
inline void remove(RuleSet& s, Rule r) { s.reset(static_cast<std::size_t>(r)); }

struct Settings {
  RuleSet enabled;
  RuleSet fixable;
  std::uint32_t line_length = 88;
  std::uint32_t max_line_length = 88;  // what the long-line rule measures against
};

}  // namespace zel::diag::py
