#pragma once
// Child processes with piped standard streams, for the external tools.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zel::diag {

// A child's whole standard output and standard error, as bytes or decoded text, and how it ended.
struct ToolOutput {
  std::string out;
  std::string err;
  int exit_status = 0;  // -1 when a signal ended it
};

struct ProcessSpec {
  std::string program;  // bare name, found on the search path
  std::vector<std::string> args;
  // Written to standard input; none connects standard input to the null device.
  std::optional<std::string_view> input;
  std::string cwd;                                           // empty: inherited
  std::vector<std::pair<std::string, std::string>> env_set;  // added to or replacing inherited values
};

// Runs the child to its end, feeding input while collecting both outputs. None when it cannot be
// started, the input cannot be written or the wait fails.
std::optional<ToolOutput> run_process(const ProcessSpec& spec);

// The buffer on standard input; both outputs decoded as UTF-8 with invalid bytes replaced.
std::optional<ToolOutput> run_stdin_tool(const std::string& program, const std::vector<std::string>& args,
                                         std::string_view text);

}  // namespace zel::diag
