// The suspicious rules. Each rule is a RuleSpec appended here (see rule.h).
#include "js/registry.h"

namespace zel::diag::js {

void add_suspicious_rules(std::vector<RuleSpec>&) {}

}  // namespace zel::diag::js
