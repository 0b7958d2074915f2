/*
 * Runs the Python linter on a text and turns its diagnostics, in their order, into strings that
 * tests can compare whole or by prefix.
 */
#pragma once
// Helpers shared by the Python linter tests: findings as "CODE line:col" (0-based, character columns).
#include <string>
#include <vector>

#include "zel/diag/python_lint.h"

namespace pytest {

inline std::vector<std::string> findings(const std::string& text, const zel::diag::LintConfig& config = {}) {
  std::vector<std::string> out;
  for (const auto& d : zel::diag::python_lint_diagnostics(text, config)) {
    // Everything before the first colon is the code; a message without a colon is kept whole.
    const auto code = d.message.substr(0, d.message.find(':'));
    out.push_back(code + " " + std::to_string(d.line) + ":" + std::to_string(d.start_col));
  }
  return out;
}

inline std::vector<std::string> codes(const std::string& text, const zel::diag::LintConfig& config = {}) {
  std::vector<std::string> out;
  for (const auto& d : zel::diag::python_lint_diagnostics(text, config)) out.push_back(d.message.substr(0, d.message.find(':')));
  return out;
}

// A prefix is enough: "E11" finds "E111 1:0".
inline bool has_code(const std::vector<std::string>& found, const std::string& code) {
  for (const auto& f : found)
    if (f.rfind(code, 0) == 0) return true;
  return false;
}

}  // namespace pytest
