#include "js/apply.h"

namespace zel::diag::js {

std::unique_ptr<SyntaxTree> apply_action(const SyntaxTree& tree, const CodeAction& action) {
  return parse_file(apply_fixes(tree.text(), {&action.edits}).text, tree.kind());
}

}  // namespace zel::diag::js
