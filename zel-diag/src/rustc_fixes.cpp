#include "zel/diag/findings.h"
#include "zel/diag/fixes.h"
#include "zel/diag/tools.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace zel::diag {

namespace {

std::optional<TextEdit> machine_applicable(const json::Value& span) {
  const json::Value* applicability = span.get("suggestion_applicability");
  const json::Value* replacement = span.get("suggested_replacement");
  const json::Value* file = span.get("file_name");
  if (!applicability || !applicability->is_string() || applicability->as_string() != "MachineApplicable") return std::nullopt;
  if (!replacement || !replacement->is_string() || !file || !file->is_string()) return std::nullopt;
  if (file->as_string() != "<stdin>" && file->as_string() != "<anon>") return std::nullopt;
  const auto start = json_uint(span.get("byte_start"));
  const auto end = json_uint(span.get("byte_end"));
  if (!start || !end) return std::nullopt;
  return TextEdit{*start, *end, replacement->as_string()};
}

std::string_view string_at(const json::Value& doc, std::string_view key) {
  const json::Value* v = doc.get(key);
  return v && v->is_string() ? std::string_view(v->as_string()) : std::string_view();
}

std::string_view code_of(const json::Value& doc) {
  const json::Value* code = doc.get("code");
  return code && code->is_object() ? string_at(*code, "code") : std::string_view();
}

// The machine-applicable edits a diagnostic's suggestions make in the buffer.
std::vector<TextEdit> suggested_edits(const json::Value& doc) {
  std::vector<TextEdit> out;
  const json::Value* children = doc.get("children");
  if (!children || !children->is_array()) return out;
  for (const auto& child : children->as_array()) {
    const json::Value* spans = child.get("spans");
    if (!spans || !spans->is_array()) continue;
    for (const auto& span : spans->as_array())
      if (auto e = machine_applicable(span)) out.push_back(std::move(*e));
  }
  return out;
}

// The byte ranges of a diagnostic's primary spans in the buffer.
std::vector<std::pair<std::uint64_t, std::uint64_t>> primary_spans(const json::Value& doc) {
  std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
  const json::Value* spans = doc.get("spans");
  if (!spans || !spans->is_array()) return out;
  for (const auto& span : spans->as_array()) {
    const json::Value* primary = span.get("is_primary");
    if (!primary || !primary->is_bool() || !primary->as_bool()) continue;
    const auto start = json_uint(span.get("byte_start"));
    const auto end = json_uint(span.get("byte_end"));
    if (start && end) out.emplace_back(*start, *end);
  }
  return out;
}

// Lints whose fix depends on what uses a name: what the code does not use (the tests or a feature
// may), a name changed at each use this build sees (the tests or a feature may use it elsewhere).
// Parentheses and braces around an expression are about the text alone.
bool usage_based(std::string_view code) {
  if (code == "unused_parens" || code == "unused_braces") return false;
  return code.starts_with("unused_") || code == "dead_code" || code == "non_upper_case_globals" ||
         code == "non_snake_case" || code == "non_camel_case_types";
}

bool ident_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Where a bracketed run starting at `at` ends, strings skipped: just after the bracket that closes
// its outermost level; or, for a statement, after its first `;` outside brackets or the `}` that
// closes its first block. npos when a run never closes; the text's end when a statement does not.
std::size_t balanced_end(std::string_view text, std::size_t at, bool statement) {
  int depth = 0;
  for (std::size_t i = at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '[' || c == '(' || c == '{') {
      ++depth;
    } else if (c == ']' || c == ')' || c == '}') {
      if (--depth <= 0 && (!statement || c == '}')) return i + 1;
    } else if (statement && c == ';' && depth == 0) {
      return i + 1;
    }
  }
  return statement ? text.size() : std::string_view::npos;
}

// The names that code under a #[cfg(...)] attribute mentions, other than cfg(test) and
// cfg(not(test)), whose code one of the two builds compiles: a feature, a platform.
std::vector<std::string_view> names_under_other_cfgs(std::string_view text) {
  std::vector<std::string_view> names;
  for (std::size_t at = text.find("#[cfg("); at != std::string_view::npos; at = text.find("#[cfg(", at + 1)) {
    const std::size_t end = balanced_end(text, at + 1, false);
    if (end == std::string_view::npos) break;
    const std::string_view attr = text.substr(at, end - at);
    if (attr == "#[cfg(test)]" || attr == "#[cfg(not(test))]") continue;
    const std::size_t stop = balanced_end(text, end, true);
    for (std::size_t i = end; i < stop;) {
      if (!ident_char(text[i])) {
        ++i;
        continue;
      }
      const std::size_t b = i;
      while (i < stop && ident_char(text[i])) ++i;
      names.push_back(text.substr(b, i - b));
    }
  }
  return names;
}

// The last name in a span of the buffer: the variable of `mut v`, the import of `a::b as c`.
std::string_view last_name(std::string_view text, std::uint64_t start, std::uint64_t end) {
  if (start > end || end > text.size()) return {};
  std::string_view span = text.substr(start, end - start);
  std::size_t e = span.size();
  while (e > 0 && !ident_char(span[e - 1])) --e;
  std::size_t b = e;
  while (b > 0 && ident_char(span[b - 1])) --b;
  return span.substr(b, e - b);
}

}  // namespace

bool rustc_fixes_need_test_build(std::string_view err) {
  for (std::string_view line : tool_lines(err))
    if (auto doc = json::parse_text(line); doc && usage_based(code_of(*doc))) return true;
  return false;
}

ParsedFixes parse_rustc_suggestions(std::string_view err, std::optional<std::string_view> test_err,
                                    std::string_view text) {
  std::vector<json::Value> docs;
  for (std::string_view line : tool_lines(err)) {
    auto doc = json::parse_text(line);
    if (!doc) continue;
    // With an error rustc's view of what is used is unreliable (a macro it could not expand, a
    // type it could not resolve): no fix is applied then.
    if (string_at(*doc, "level") == "error") return {};
    docs.push_back(std::move(*doc));
  }
  // A name used only by tests or by a test-only item looks unused without --test, and a rename
  // there misses the tests' uses: the test build must report the same at the same place with the
  // same edits. A name used only under a feature or another platform looks the same in both builds.
  struct Finding {
    std::string code;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> spans;
    std::vector<TextEdit> edits;
    bool operator==(const Finding&) const = default;
  };
  std::vector<Finding> with_tests;
  bool tests_clean = test_err.has_value();
  if (test_err) {
    for (std::string_view line : tool_lines(*test_err)) {
      auto doc = json::parse_text(line);
      if (!doc) continue;
      if (string_at(*doc, "level") == "error") tests_clean = false;
      if (usage_based(code_of(*doc))) with_tests.push_back({std::string(code_of(*doc)), primary_spans(*doc), suggested_edits(*doc)});
    }
  }
  const std::vector<std::string_view> gated = names_under_other_cfgs(text);
  ParsedFixes r;
  for (const json::Value& doc : docs) {
    std::vector<TextEdit> edits = suggested_edits(doc);
    if (edits.empty()) continue;
    if (const std::string_view code = code_of(doc); usage_based(code)) {
      if (!tests_clean) continue;
      const Finding finding{std::string(code), primary_spans(doc), edits};
      bool keep = !finding.spans.empty() && std::find(with_tests.begin(), with_tests.end(), finding) != with_tests.end();
      for (const auto& s : finding.spans) {
        const std::string_view name = last_name(text, s.first, s.second);
        if (name.empty() || std::find(gated.begin(), gated.end(), name) != gated.end()) keep = false;
      }
      if (!keep) continue;
    }
    for (TextEdit& e : edits) r.edits.push_back(std::move(e));
    ++r.found;
  }
  return r;
}

}  // namespace zel::diag
