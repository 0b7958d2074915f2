/*
 * Compiles a tree-sitter query and tests its matches against the text predicates written in it.
 * compile reads each pattern's predicate steps once and stores the text tests under the pattern's
 * number; passes then finds the tests of a match's pattern and applies them to the captured nodes.
 * Argument counts and kinds are checked while compiling, so the tests themselves can rely on them.
 */
#include "query.h"

#include <optional>
#include <string>

#include "query_regex.h"

namespace zel::syntax {

// One text test of a pattern. `value` or `other_capture` serves Eq, `values` serves AnyOf, and
// `regex` is set only for Match, where node_passes dereferences it without a check.
struct Query::Predicate {
  enum Kind { Eq, Match, AnyOf } kind = Eq;
  bool negated = false;
  bool any = false;  // #any-eq? and friends: one node of a quantified capture is enough
  std::uint32_t capture = 0;
  std::optional<std::uint32_t> other_capture;
  std::string value;
  std::vector<std::string> values;
  std::shared_ptr<Regex> regex;

  bool node_passes(std::string_view node_text, const TSQueryMatch& match, std::string_view text) const {
    bool hit = false;
    switch (kind) {
      case Eq:
        // Compares with the first node captured under the other index in the same match. If that
        // capture is absent, hit stays false, so the plain form fails and the negated form passes.
        if (other_capture) {
          hit = false;
          for (std::uint16_t i = 0; i < match.capture_count; ++i) {
            const TSQueryCapture& c = match.captures[i];
            if (c.index != *other_capture) continue;
            std::uint32_t s = ts_node_start_byte(c.node), e = ts_node_end_byte(c.node);
            hit = node_text == text.substr(s, e - s);
            break;
          }
        } else {
          hit = node_text == value;
        }
        break;
      case Match: hit = regex->search(node_text); break;
      case AnyOf:
        for (const std::string& v : values) {
          if (node_text == v) {
            hit = true;
            break;
          }
        }
        break;
    }
    // Negation is applied per node here; whether one node or all nodes must pass is decided in
    // Query::passes.
    return hit != negated;
  }
};

namespace {

struct Named {
  std::string_view name;
  Query::Predicate::Kind kind;
  bool negated;
  bool any;
};

// Names are spelled without the leading '#'. For nodes "a" and "b" and the value "a", eq? and
// not-eq? both fail, since each needs all nodes, while any-eq? and any-not-eq? both pass.
constexpr Named kPredicates[] = {
    {"eq?", Query::Predicate::Eq, false, false},          {"not-eq?", Query::Predicate::Eq, true, false},
    {"any-eq?", Query::Predicate::Eq, false, true},       {"any-not-eq?", Query::Predicate::Eq, true, true},
    {"match?", Query::Predicate::Match, false, false},    {"not-match?", Query::Predicate::Match, true, false},
    {"any-match?", Query::Predicate::Match, false, true}, {"any-not-match?", Query::Predicate::Match, true, true},
    {"any-of?", Query::Predicate::AnyOf, false, false},   {"not-any-of?", Query::Predicate::AnyOf, true, false},
};

}  // namespace

Query::~Query() {
  if (query_) ts_query_delete(query_);
}

// The view points into memory of the compiled query, so it must not outlive this object.
std::string_view Query::capture_name(std::uint32_t index) const {
  std::uint32_t len = 0;
  const char* name = ts_query_capture_name_for_id(query_, index, &len);
  return {name, len};
}

Result<std::shared_ptr<const Query>> Query::compile(const TSLanguage* grammar, std::string_view source) {
  std::uint32_t error_offset = 0;
  TSQueryError error_type = TSQueryErrorNone;
  TSQuery* raw = ts_query_new(grammar, source.data(), static_cast<std::uint32_t>(source.size()), &error_offset,
                              &error_type);
  if (!raw) {
    return fail("query error " + std::to_string(static_cast<int>(error_type)) + " at byte " +
                std::to_string(error_offset));
  }
  std::shared_ptr<Query> query(new Query());
  // From here the Query owns the raw query, so each early return below frees it through the
  // destructor.
  query->query_ = raw;
  const std::uint32_t patterns = ts_query_pattern_count(raw);
  // One list per pattern, also for patterns without predicates, so passes can index by pattern
  // number directly.
  query->by_pattern_.resize(patterns);
  for (std::uint32_t p = 0; p < patterns; ++p) {
    std::uint32_t step_count = 0;
    const TSQueryPredicateStep* steps = ts_query_predicates_for_pattern(raw, p, &step_count);
    std::uint32_t i = 0;
    while (i < step_count) {
      std::uint32_t end = i;
      while (end < step_count && steps[end].type != TSQueryPredicateStepTypeDone) ++end;
      // steps[i..end): operator string, then arguments
      if (end > i && steps[i].type == TSQueryPredicateStepTypeString) {
        std::uint32_t len = 0;
        const char* op = ts_query_string_value_for_id(raw, steps[i].value_id, &len);
        std::string_view name(op, len);
        // An operator that is not in the table leaves this loop without effect and adds no
        // predicate.
        for (const Named& known : kPredicates) {
          if (known.name != name) continue;
          // The count includes the operator but not the closing Done step: (#eq? @a "x") has 3
          // steps, the smallest form accepted.
          if (end - i < 3 || steps[i + 1].type != TSQueryPredicateStepTypeCapture) {
            return fail("#" + std::string(name) + " needs a capture and a value (pattern " + std::to_string(p) + ")");
          }
          Predicate pred;
          pred.kind = known.kind;
          pred.negated = known.negated;
          pred.any = known.any;
          pred.capture = steps[i + 1].value_id;
          for (std::uint32_t k = i + 2; k < end; ++k) {
            if (steps[k].type == TSQueryPredicateStepTypeCapture) {
              // Only the Eq family may compare two captures, and then with exactly those two
              // arguments. This rules out a mix of a capture and strings.
              if (known.kind != Predicate::Eq || end - i != 3) {
                return fail("#" + std::string(name) + " takes no second capture (pattern " + std::to_string(p) + ")");
              }
              pred.other_capture = steps[k].value_id;
              continue;
            }
            std::uint32_t vlen = 0;
            const char* v = ts_query_string_value_for_id(raw, steps[k].value_id, &vlen);
            pred.values.emplace_back(v, vlen);
          }
          // AnyOf keeps its whole list, and a comparison of two captures has no string. The others
          // need exactly one string, so (#eq? @a "x" "y") is rejected here.
          if (known.kind != Predicate::AnyOf && !pred.other_capture) {
            if (pred.values.size() != 1) {
              return fail("#" + std::string(name) + " takes one value (pattern " + std::to_string(p) + ")");
            }
            pred.value = pred.values.front();
          }
          if (known.kind == Predicate::Match) {
            // A pattern the regex compiler rejects makes the whole query fail, so a bad regex
            // shows up at compile time and not during matching.
            auto re = Regex::compile(pred.value);
            if (!re) return fail(re.error());
            pred.regex = std::make_shared<Regex>(std::move(*re));
          }
          query->by_pattern_[p].push_back(std::move(pred));
          break;
        }
        // Property predicates (#set!, #is?, #is-not?, ...) carry no text test.
      }
      // Steps over the Done step to the next predicate's operator.
      i = end + 1;
    }
  }
  return std::shared_ptr<const Query>(std::move(query));
}

bool Query::passes(const TSQueryMatch& match, std::string_view text) const {
  const std::vector<Predicate>& preds = by_pattern_[match.pattern_index];
  for (const Predicate& pred : preds) {
    bool seen = false, any_hit = false, all_hit = true;
    for (std::uint16_t i = 0; i < match.capture_count; ++i) {
      const TSQueryCapture& c = match.captures[i];
      if (c.index != pred.capture) continue;
      seen = true;
      std::uint32_t s = ts_node_start_byte(c.node), e = ts_node_end_byte(c.node);
      // substr throws when the start lies beyond the text, hence the test first. Such a node
      // counts as a miss even for a negated predicate, because node_passes is not called.
      bool hit = s <= text.size() && pred.node_passes(text.substr(s, e - s), match, text);
      any_hit = any_hit || hit;
      all_hit = all_hit && hit;
    }
    // A predicate whose capture took no part in the match, such as one in an optional branch, does
    // not reject it.
    if (!seen) continue;
    // Predicates of one pattern are joined by "and": the first that fails rejects the match.
    if (pred.any ? !any_hit : !all_hit) return false;
  }
  return true;
}

}  // namespace zel::syntax
