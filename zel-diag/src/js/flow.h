#pragma once
// A structural control-flow view: whether a statement can finish and let the next one run.
#include "js/syntax_tree.h"

namespace zel::diag::js {

// False when every path through stmt leaves by return, throw, break, continue or never ends.
bool completes_normally(Node stmt);
// Whether the statements in order let control run past the last one.
bool list_completes_normally(const std::vector<Node>& statements);
// Whether a break inside target (a loop, switch or labeled statement) leaves it.
bool has_break_to(Node target);
// Whether a continue inside loop (not in a nested loop unless labeled) goes to it.
bool has_continue_to(Node loop);
bool is_loop(Node n);
// A loop condition that is the literal true (or absent in a for statement).
bool is_always_true_condition(Node loop);

}  // namespace zel::diag::js
