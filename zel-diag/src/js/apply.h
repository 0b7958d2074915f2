#pragma once
// Applying a code action gives a new tree; printing a tree gives its text.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "js/signal.h"
#include "js/syntax_tree.h"

namespace zel::diag::js {

// The tree of the text after the action's change, parsed as the same file kind; an action whose
// edits overlap or leave the text changes nothing, so that it never half-applies.
std::unique_ptr<SyntaxTree> apply_action(const SyntaxTree& tree, const CodeAction& action);

// The source text of a tree; for an unchanged tree exactly the parsed bytes.
inline const std::string& print_tree(const SyntaxTree& tree) { return tree.text(); }

}  // namespace zel::diag::js
