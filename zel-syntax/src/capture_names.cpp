/*
 * Turns dotted capture names into token roles, and into entries of kRecognisedNames under two
 * different matching rules. The role lookup tests the raw text, mostly by prefix. Both matchers
 * split names at the dots and compare whole parts, one wherever the parts stand, the other from
 * the front.
 */
#include "zel/syntax/capture_names.h"

#include <vector>

namespace zel::syntax {
namespace {

// The parts are views into `name`, whose characters must outlive them. Empty parts are kept:
// "a..b" gives "a", "", "b", and an empty name gives one empty part.
std::vector<std::string_view> dot_parts(std::string_view name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = name.find('.', start);
    parts.push_back(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// Prefixes need not end at a dot, but the == names match only whole: "constructor.x" is Plain.
TokenRole role_of_capture_name(std::string_view n) {
  if (starts_with(n, "keyword")) return TokenRole::Keyword;
  if (starts_with(n, "type") || n == "constructor") return TokenRole::Type;
  if (starts_with(n, "function")) return TokenRole::Function;
  if (starts_with(n, "string") || n == "character" || n == "escape") return TokenRole::String;
  if (starts_with(n, "number") || n == "float" || n == "constant.builtin" || n == "boolean") return TokenRole::Number;
  if (starts_with(n, "comment")) return TokenRole::Comment;
  if (starts_with(n, "property") || starts_with(n, "attribute") || starts_with(n, "tag") || n == "label") {
    return TokenRole::Attribute;
  }
  if (starts_with(n, "operator") || starts_with(n, "punctuation")) return TokenRole::Punctuation;
  return TokenRole::Plain;
}

std::optional<std::size_t> full_path_recognised_index(std::string_view capture_name) {
  const std::vector<std::string_view> have = dot_parts(capture_name);
  std::optional<std::size_t> best;
  std::size_t best_len = 0;
  for (std::size_t i = 0; i < kRecognisedNames.size(); ++i) {
    const std::vector<std::string_view> want = dot_parts(kRecognisedNames[i]);
    bool all = true;
    for (std::string_view part : want) {
      bool found = false;
      for (std::string_view h : have) found = found || h == part;
      if (!found) {
        all = false;
        break;
      }
    }
    // On equal part counts the earlier entry stays, so the order of kRecognisedNames matters.
    if (all && (!best || want.size() > best_len)) {
      best = i;
      best_len = want.size();
    }
  }
  return best;
}

std::optional<std::string_view> best_recognised_name(std::string_view capture_name) {
  const std::vector<std::string_view> have = dot_parts(capture_name);
  std::optional<std::string_view> best;
  std::size_t best_score = 0;
  for (std::string_view name : kRecognisedNames) {
    const std::vector<std::string_view> want = dot_parts(name);
    std::size_t score = 0;
    bool rejected = false;
    // Stops at the shorter name, so an entry "function.builtin" still scores 1 against the capture
    // "function".
    for (std::size_t k = 0; k < want.size() && k < have.size(); ++k) {
      if (want[k] != have[k]) {
        rejected = true;
        break;
      }
      ++score;
    }
    if (!rejected && score > best_score) {
      best = name;
      best_score = score;
    }
  }
  return best;
}

}  // namespace zel::syntax
