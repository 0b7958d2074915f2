#pragma once
// The plain writer of a plan already built, and of the records that hold one: the oracle the
// streaming writers are checked against.
#include <string>
#include <vector>

#include "zel/json.h"
#include "zel/syntax/types.h"

namespace zelvora::testing {

inline void write_built_plan(std::string& out, const zel::HighlightResult& plan) {
  out += "{\"total_lines\":" + std::to_string(plan.total_lines) + ",\"rows\":[";
  for (std::size_t i = 0; i < plan.rows.size(); ++i) {
    if (i) out.push_back(',');
    out += "{\"line\":" + std::to_string(plan.rows[i].line) + ",\"spans\":[";
    for (std::size_t k = 0; k < plan.rows[i].spans.size(); ++k) {
      const zel::HighlightSpan& sp = plan.rows[i].spans[k];
      if (k) out.push_back(',');
      out += "{\"text\":";
      zel::json::write_string(out, sp.text);
      out += std::string(",\"role\":\"") + zel::role_name(sp.role) + "\"}";
    }
    out += "]}";
  }
  out += "]}";
}

inline std::string built_plan_json(const zel::HighlightResult& plan) {
  std::string out;
  write_built_plan(out, plan);
  return out;
}

// The fields of a file's content or the core's info, in their order on the wire, the plan last.
inline std::string built_record_json(const std::vector<std::pair<std::string, std::string>>& fields,
                                     const zel::HighlightResult& plan) {
  std::string out = "{";
  for (const auto& [key, value] : fields) {
    zel::json::write_string(out, key);
    out.push_back(':');
    zel::json::write_string(out, value);
    out.push_back(',');
  }
  out += "\"plan\":";
  write_built_plan(out, plan);
  out.push_back('}');
  return out;
}

}  // namespace zelvora::testing
