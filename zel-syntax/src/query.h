#pragma once
// A compiled tree-sitter query together with the text predicates that the runtime leaves to its
// caller (#eq?, #match?, #any-of? and their negations). Immutable once built.
#include <memory>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

#include "zel/result.h"
#include "zel/syntax/budget.h"

namespace zel::syntax {

class Query {
 public:
  static Result<std::shared_ptr<const Query>> compile(const TSLanguage* grammar, std::string_view source);
  ~Query();
  Query(const Query&) = delete;
  Query& operator=(const Query&) = delete;

  const TSQuery* raw() const { return query_; }
  std::uint32_t capture_count() const { return ts_query_capture_count(query_); }
  std::string_view capture_name(std::uint32_t index) const;
  // Whether the match's captured texts satisfy its pattern's text predicates.
  bool passes(const TSQueryMatch& match, std::string_view text) const;

  struct Predicate;

 private:
  Query() = default;
  TSQuery* query_ = nullptr;
  std::vector<std::vector<Predicate>> by_pattern_;
};

// A query cursor limited to bytes [start, end) when end > start, asking the budget once per 100
// steps whether to stop (the cursor keeps the options: they must outlive its run).
// A query cursor run over `root`, limited to bytes [start, end) when end > start, whose progress
// spends the budget. The cursor keeps a pointer to its options, so both live here, and the cursor
// goes when this does, also when a caller's function throws.
class BudgetedCursor {
 public:
  BudgetedCursor(const Query& query, TSNode root, std::uint32_t start, std::uint32_t end, SyntaxBudget& budget)
      : options_{&budget,
                 [](TSQueryCursorState* state) { return !static_cast<SyntaxBudget*>(state->payload)->spend(100); }},
        cursor_(ts_query_cursor_new()) {
    if (end > start) ts_query_cursor_set_byte_range(cursor_, start, end);
    ts_query_cursor_exec_with_options(cursor_, query.raw(), root, &options_);
  }
  ~BudgetedCursor() { ts_query_cursor_delete(cursor_); }
  BudgetedCursor(const BudgetedCursor&) = delete;
  BudgetedCursor& operator=(const BudgetedCursor&) = delete;
  TSQueryCursor* get() const { return cursor_; }

 private:
  TSQueryCursorOptions options_;
  TSQueryCursor* cursor_;
};

// Runs `query` over `root`, limited to bytes [start, end) when end > start; calls
// fn(node, capture_index, pattern_index) for each capture whose match passes its predicates,
// in the cursor's order. False when the budget ran out before the last capture.
template <class Fn>
bool for_each_capture(const Query& query, TSNode root, std::string_view text, std::uint32_t start,
                      std::uint32_t end, SyntaxBudget& budget, Fn&& fn) {
  if (budget.exhausted()) return false;
  const BudgetedCursor cursor(query, root, start, end, budget);
  TSQueryMatch match;
  std::uint32_t capture_index = 0;
  std::uint32_t checked_id = UINT32_MAX;
  bool checked_ok = false;
  while (ts_query_cursor_next_capture(cursor.get(), &match, &capture_index)) {
    // A match is visited once per capture: check its predicates once.
    if (match.id != checked_id) {
      checked_id = match.id;
      checked_ok = query.passes(match, text);
    }
    if (!checked_ok) continue;
    const TSQueryCapture& capture = match.captures[capture_index];
    fn(capture.node, capture.index, match.pattern_index);
  }
  return !budget.exhausted();
}

// As for_each_capture, but calls fn(match) once for each whole match that passes its predicates:
// its captures outside [start, end) too, which the captures alone leave out.
template <class Fn>
bool for_each_match(const Query& query, TSNode root, std::string_view text, std::uint32_t start,
                    std::uint32_t end, SyntaxBudget& budget, Fn&& fn) {
  if (budget.exhausted()) return false;
  const BudgetedCursor cursor(query, root, start, end, budget);
  TSQueryMatch match;
  while (ts_query_cursor_next_match(cursor.get(), &match)) {
    if (query.passes(match, text)) fn(match);
  }
  return !budget.exhausted();
}

}  // namespace zel::syntax
