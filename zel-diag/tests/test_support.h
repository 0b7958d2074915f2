#pragma once
// Helpers shared by the diagnostics tests.
#include <cstdlib>
#include <sstream>
#include <string>

#include "test_paths.h"
#include "zel/syntax/types.h"

namespace zel::diag::test {

inline std::string fixture(const std::string& name) {
  return zel::test::read_text(zel::test::source_dir() + "/zel-diag/tests/fixtures/" + name);
}

inline Diagnostic diag(std::uint64_t line, std::uint64_t start, std::uint64_t end, Severity sev, std::string msg) {
  return Diagnostic{line, start, end, sev, std::move(msg)};
}

constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;

}  // namespace zel::diag::test

namespace zel {
inline void PrintTo(const Diagnostic& d, std::ostream* os) {
  *os << "{" << d.line << ":" << d.start_col << "-" << d.end_col << " " << severity_name(d.severity) << " "
      << d.message << "}";
}
}  // namespace zel
