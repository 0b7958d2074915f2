#pragma once
// "invalid-syntax" findings: the tokenizer's errors and the error nodes of a tree-sitter parse.
#include <vector>

#include "python/finding.h"
#include "python/source.h"

namespace zel::diag::py {

std::vector<Finding> syntax_errors(const Source& src);

}  // namespace zel::diag::py
