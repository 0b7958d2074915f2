#pragma once
// Suppression comments: "# noqa" silences every finding that starts on its line, "# noqa: E501,W291"
// only the codes it names.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "python/finding.h"
#include "python/source.h"

namespace zel::diag::py {

struct NoqaDirective {
  bool all = false;
  std::vector<std::string> codes;  // upper case
};

// The directive in one comment's text, if it holds one.
std::optional<NoqaDirective> parse_noqa(std::string_view comment);

class NoqaMap {
 public:
  explicit NoqaMap(const Source& src);
  bool suppressed(const Finding& f) const;

 private:
  const Source& src_;
  std::unordered_map<std::uint32_t, NoqaDirective> by_line_;
};

}  // namespace zel::diag::py
