/*
 * Reparses the edited text and carries over the source type and declarations-only setting from the
 * old tree.
 */
#include "js/apply.h"

namespace zel::diag::js {

std::unique_ptr<SyntaxTree> apply_action(const SyntaxTree& tree, const CodeAction& action) {
  auto next = parse_file(apply_fixes(tree.text(), {&action.edits}).text, tree.kind());
  next->set_source_type(tree.source_type());
  next->set_declarations_only(tree.declarations_only());
  return next;
}

}  // namespace zel::diag::js
