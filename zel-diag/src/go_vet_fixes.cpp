#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/diag/tools.h"

namespace zel::diag {

namespace {

// go vet -json prints "# package" before each package's tree; those lines are not JSON.
std::string without_package_lines(std::string_view output) {
  std::string json_text;
  for (std::string_view line : tool_lines(output)) {
    if (line.starts_with("#")) continue;
    json_text.append(line);
    json_text += '\n';
  }
  return json_text;
}

bool edits_of_finding(const json::Value& finding, std::vector<TextEdit>& edits) {
  const json::Value* fixes = finding.get("suggested_fixes");
  if (!fixes || !fixes->is_array() || fixes->as_array().empty()) return false;
  // Several suggested fixes are alternatives: the first one is taken.
  const json::Value* list = fixes->as_array().front().get("edits");
  if (!list || !list->is_array()) return false;
  bool gave = false;
  for (const auto& e : list->as_array()) {
    const json::Value* file = e.get("filename");
    const auto start = json_uint(e.get("start"));
    const auto end = json_uint(e.get("end"));
    if (!file || !file->is_string() || !file->as_string().ends_with("main.go") || !start || !end) continue;
    const json::Value* repl = e.get("new");
    edits.push_back({*start, *end, repl && repl->is_string() ? repl->as_string() : std::string()});
    gave = true;
  }
  return gave;
}

// The analyzers whose fixes write the same program another way: string(rune(i)) for string(i),
// field names in a composite literal. Others change what it does (a buffered signal channel, a
// format string made constant, a self-assignment of a map element taken away).
bool fixes_keep_meaning(std::string_view analyzer) { return analyzer == "stringintconv" || analyzer == "composites"; }

}  // namespace

ParsedFixes parse_go_vet_fixes(std::string_view output) {
  ParsedFixes r;
  auto root = json::parse_text(without_package_lines(output));
  if (!root || !root->is_object()) return r;
  for (const auto& [pkg, analyzers] : root->as_object()) {
    if (!analyzers.is_object()) continue;
    for (const auto& [name, findings] : analyzers.as_object()) {
      if (!findings.is_array() || !fixes_keep_meaning(name)) continue;
      for (const auto& finding : findings.as_array())
        if (edits_of_finding(finding, r.edits)) ++r.found;
    }
  }
  return r;
}

}  // namespace zel::diag
