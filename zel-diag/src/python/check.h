#pragma once
// What every rule family is given, and the one way it reports a finding.
#include <optional>
#include <string>
#include <vector>

#include "python/finding.h"
#include "python/rules.h"
#include "python/source.h"

namespace zel::diag::py {

struct Check {
  const Source& src;
  const Settings& settings;
  std::vector<Finding>& out;

  bool on(Rule r) const { return has(settings.enabled, r); }
  void report(Rule r, std::uint32_t start, std::uint32_t end, std::string message, std::optional<Fix> fix = std::nullopt) const;
};

inline Fix safe_edit(std::uint32_t start, std::uint32_t end, std::string text) {
  return Fix{{TextEdit{start, end, std::move(text)}}, Applicability::Safe};
}

// One function per rule family; each reports only its enabled rules.
void check_physical_lines(const Check& c);   // E101 E501 E502 W191 W291 W292 W293 W391 W605
void check_indentation(const Check& c);      // E111-E117
void check_whitespace(const Check& c);       // E201-E252, E271-E275
void check_comments(const Check& c);         // E261 E262 E265 E266
void check_blank_lines(const Check& c);      // E301-E306
void check_statements(const Check& c);       // E401 E402 E701 E702 E703 E722 E731
void check_comparisons(const Check& c);      // E711 E712 E713 E714 E721
void check_names(const Check& c);            // E741 E742 E743

}  // namespace zel::diag::py
