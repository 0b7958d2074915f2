// The a11y rules. Each rule is a RuleSpec appended here (see rule.h).
#include "js/registry.h"

namespace zel::diag::js {

void add_a11y_rules(std::vector<RuleSpec>&) {}

}  // namespace zel::diag::js
