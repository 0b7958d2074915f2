/*
 * Builds expected findings for comparison, cuts out the text a finding covers, loads fixtures, and
 * probes for installed tools so that tests can skip missing ones.
 */
#pragma once
// Helpers shared by the diagnostics tests.
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "test_paths.h"
#include "zel/diag/process.h"
#include "zel/syntax/types.h"
#include "zel/utf8.h"

namespace zel::diag::test {

inline std::string fixture(const std::string& name) {
  return zel::test::read_text(zel::test::source_dir() + "/zel-diag/tests/fixtures/" + name);
}

inline Diagnostic diag(std::uint64_t line, std::uint64_t start, std::uint64_t end, Severity sev, std::string msg) {
  return Diagnostic{line, start, end, sev, std::move(msg)};
}

// The characters a finding names on its line of `text`.
inline std::string named(std::string_view text, const Diagnostic& d) {
  std::size_t from = 0;
  // Lines count from 0, so `d.line` is the number of newlines to step over; `text` must hold that
  // many, as npos + 1 wraps to 0.
  for (std::uint64_t n = 0; n < d.line; ++n) from = text.find('\n', from) + 1;
  const std::string_view line = text.substr(from, text.find('\n', from) - from);
  // Columns count characters: in "\techo é $1", columns 8 to 10 become bytes 9 to 11, giving "$1".
  const std::size_t a = utf8::byte_offset_of_char(line, d.start_col);
  return std::string(line.substr(a, utf8::byte_offset_of_char(line, d.end_col) - a));
}

// Whether the search path has `program`.
inline bool on_path(const std::string& program) {
  // `command -v` prints nothing for an unknown program; a failed run also counts as absent.
  return run_process({"sh", {"-c", "command -v " + program}, std::nullopt, {}, {}}).value_or(ToolOutput{}).out != "";
}

constexpr Severity E = Severity::Error;
constexpr Severity W = Severity::Warning;

}  // namespace zel::diag::test

namespace zel {
// GoogleTest finds this by argument-dependent lookup, hence the namespace.
inline void PrintTo(const Diagnostic& d, std::ostream* os) {
  *os << "{" << d.line << ":" << d.start_col << "-" << d.end_col << " " << severity_name(d.severity) << " "
      << d.message << "}";
}
}  // namespace zel
