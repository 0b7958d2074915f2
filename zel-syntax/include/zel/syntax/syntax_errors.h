#pragma once
// Syntax errors: the ERROR and MISSING nodes of a parse, in character columns, at most 200.
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "zel/syntax/types.h"

namespace zel::syntax {

inline constexpr std::size_t kMaxSyntaxErrors = 200;

std::vector<Diagnostic> syntax_errors_of_text(Language language, std::string_view text);
std::vector<Diagnostic> document_syntax_errors(const Document& document);

// Appends the findings of the node's subtree in pre-order, stopping at the cap.
void collect_syntax_errors(TSNode node, std::string_view text, std::vector<Diagnostic>& findings);

}  // namespace zel::syntax
