#include "zelvora/shell/engine_switches.h"

#include <algorithm>
#include <cctype>

namespace zelvora::shell {

std::vector<std::string> split_engine_switches(std::string_view flags) {
  std::vector<std::string> out;
  std::string part;
  // Between parts, inside a quoted stretch, or inside a part outside quotes.
  enum { Between, Quoted, Unquoted } state = Between;
  for (const char c : flags) {
    if (c == '"') {
      state = state == Quoted ? Unquoted : Quoted;
    } else if (c == ' ' && state != Quoted) {
      if (state == Unquoted) out.push_back(std::move(part));
      part.clear();
      state = Between;
    } else {
      part.push_back(c);
      if (state == Between) state = Unquoted;
    }
  }
  if (!part.empty()) out.push_back(std::move(part));
  return out;
}

std::string engine_switches(std::string_view given, bool keep_debugging) {
  std::string out;
  for (const std::string& part : split_engine_switches(given)) {
    std::string lower = part;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool debugging = lower.find("remote-debugging") != std::string::npos || lower.find("devtools") != std::string::npos;
    if (part.empty() || (debugging && !keep_debugging)) continue;
    if (!out.empty()) out += ' ';
    // A part holds no quote once split; one with spaces is quoted again to stay one part.
    out += part.find(' ') == std::string::npos ? part : '"' + part + '"';
  }
  return out;
}

}  // namespace zelvora::shell
