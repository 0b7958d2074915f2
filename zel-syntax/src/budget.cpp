#include "zel/syntax/budget.h"

#include <ctime>

namespace zel::syntax {
namespace {

std::chrono::nanoseconds thread_cpu_time() {
  timespec ts{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::chrono::seconds(ts.tv_sec) + std::chrono::nanoseconds(ts.tv_nsec);
}

std::atomic<std::int64_t> g_time_limit_ms{kBudgetTime.count()};

// This thread's processor time last added to the budget it works for.
struct Lap {
  const SyntaxBudget* budget = nullptr;
  std::chrono::nanoseconds since{};
  std::uint32_t reports = 0;
};
thread_local Lap t_lap;

// Adds this thread's processor time since its last lap to `used`; false, and `exhausted` set, once
// that reaches `limit`.
bool add_lap(std::atomic<std::int64_t>& used, std::chrono::nanoseconds limit, std::atomic<bool>& exhausted) {
  const std::chrono::nanoseconds now = thread_cpu_time();
  const std::int64_t lap = (now - t_lap.since).count();
  t_lap.since = now;
  if (used.fetch_add(lap, std::memory_order_relaxed) + lap < limit.count()) return true;
  exhausted.store(true, std::memory_order_relaxed);
  return false;
}

// The runtime calls its progress callback once per 100 operations or query steps.
constexpr std::uint64_t kOpsPerProgressCall = 100;

bool parse_progress(TSParseState* state) { return !static_cast<SyntaxBudget*>(state->payload)->spend(kOpsPerProgressCall); }

}  // namespace

SyntaxBudget::SyntaxBudget(std::size_t text_bytes)
    : ops_left_(kBudgetBaseOps + kBudgetOpsPerByte * text_bytes),
      time_limit_(std::chrono::milliseconds(g_time_limit_ms.load())) {
  t_lap = {this, thread_cpu_time(), 0};
}

bool SyntaxBudget::spend(std::uint64_t ops) {
  if (exhausted()) return false;
  std::uint64_t left = ops_left_.load(std::memory_order_relaxed);
  do {
    if (ops >= left) {
      exhausted_.store(true, std::memory_order_relaxed);
      return false;
    }
  } while (!ops_left_.compare_exchange_weak(left, left - ops, std::memory_order_relaxed));
  // Reading the processor clock is a system call: once per eight reports is often enough.
  if (t_lap.budget != this) {
    t_lap = {this, thread_cpu_time(), 0};
  } else if (++t_lap.reports % 8 == 0) {
    return add_lap(time_used_ns_, time_limit_, exhausted_);
  }
  return true;
}

bool SyntaxBudget::check_time() {
  if (exhausted()) return false;
  if (t_lap.budget != this) {
    t_lap = {this, thread_cpu_time(), 0};
    return true;
  }
  return add_lap(time_used_ns_, time_limit_, exhausted_);
}

void SyntaxBudget::set_time_limit(std::chrono::milliseconds limit) { g_time_limit_ms = limit.count(); }

TSTree* parse_within(TSParser* parser, const TSTree* old_tree, std::string_view text, SyntaxBudget& budget) {
  if (text.size() > UINT32_MAX || budget.exhausted()) return nullptr;
  struct Reader {
    std::string_view text;
    static const char* read(void* self, std::uint32_t byte, TSPoint, std::uint32_t* bytes_read) {
      const std::string_view t = static_cast<Reader*>(self)->text;
      if (byte >= t.size()) {
        *bytes_read = 0;
        return "";
      }
      *bytes_read = static_cast<std::uint32_t>(t.size() - byte);
      return t.data() + byte;
    }
  } reader{text};
  const TSInput input{&reader, Reader::read, TSInputEncodingUTF8, nullptr};
  TSTree* tree = ts_parser_parse_with_options(parser, old_tree, input, TSParseOptions{&budget, parse_progress});
  if (!tree) ts_parser_reset(parser);
  return tree;
}

}  // namespace zel::syntax
