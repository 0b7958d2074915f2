#pragma once
// Runs the admitted rules over a tree and hands their signals to a callback in a fixed order:
// by range start, then by rule, then by the order a rule reported them.
#include <functional>
#include <vector>

#include "js/registry.h"
#include "js/signal.h"
#include "js/syntax_tree.h"

namespace zel::diag::js {

// The comment that silences one rule for the next line: "// zelvora-ignore lint/{group}/{rule}: why".
inline constexpr std::string_view kSuppressionMarker = "zelvora-ignore";

// Every admitted rule runs over the whole tree; the callback may stop the analysis. Returns
// true when the callback stopped it.
bool analyze(const SyntaxTree& tree, const std::vector<RulePair>& filter,
             const std::function<Flow(const Signal&)>& callback);

}  // namespace zel::diag::js
