#include "js/registry.h"

namespace zel::diag::js {

void add_correctness_rules(std::vector<RuleSpec>&) {}

}  // namespace zel::diag::js
