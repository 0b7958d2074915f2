#pragma once
// "invalid-syntax" findings: the tokenizer's errors and the error nodes of a tree-sitter parse.
#include <future>
#include <vector>

#include "python/finding.h"
#include "python/source.h"

namespace zel::diag::py {

std::vector<Finding> syntax_errors(const Source& src);

// syntax_errors on other threads, so that the style rules can run meanwhile; `src` must outlive
// the result (its destructor waits for the threads).
std::future<std::vector<Finding>> start_syntax_errors(const Source& src);

}  // namespace zel::diag::py
