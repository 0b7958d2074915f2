#pragma once
// Syntax work must end: some small texts make the parser's error recovery grow quadratically, and
// huge ones take long anyway, while the window's thread waits. Every parse and highlight query of
// one call shares one budget; past it the caller shows the text without syntax colours or errors.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string_view>

#include <tree_sitter/api.h>

namespace zel::syntax {

// Work allowed per call, in parser operations and query cursor steps together: ordinary code
// needs about 2.5 per byte, so only runaway recovery reaches it.
inline constexpr std::uint64_t kBudgetBaseOps = 256 * 1024;
inline constexpr std::uint64_t kBudgetOpsPerByte = 16;
// And in processor time of the threads working for the call (so that a busy machine does not
// change the outcome), for huge texts and for operations that are slow each. Sanitized builds
// run several times slower and get more.
#ifdef ZEL_SANITIZED
inline constexpr std::chrono::milliseconds kBudgetTime{30000};
#else
inline constexpr std::chrono::milliseconds kBudgetTime{3000};
#endif

class SyntaxBudget {
 public:
  explicit SyntaxBudget(std::size_t text_bytes);

  // Spends work reported by the runtime; false once the work or the time is used up. Threads
  // working for one call may share its budget.
  bool spend(std::uint64_t ops);
  bool exhausted() const { return exhausted_.load(std::memory_order_relaxed); }
  // Adds this thread's processor time since its last report without counting work; false once
  // the time is used up. For work that reports at its own pace (the formatters).
  bool check_time();

  // Scales the time for every later budget of the process (the fuzz target keeps runs short).
  static void set_time_limit(std::chrono::milliseconds limit);

 private:
  std::atomic<std::uint64_t> ops_left_;
  std::chrono::nanoseconds time_limit_;
  std::atomic<std::int64_t> time_used_ns_{0};  // processor time of every thread that spent
  std::atomic<bool> exhausted_{false};
};

// Parses `text` (with `old_tree` for an incremental parse) within the budget; null when the
// budget ran out, and the parser is then reset so that its next parse starts afresh.
TSTree* parse_within(TSParser* parser, const TSTree* old_tree, std::string_view text, SyntaxBudget& budget);

}  // namespace zel::syntax
