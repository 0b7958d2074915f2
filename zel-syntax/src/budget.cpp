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

// The runtime calls its progress callback once per 100 operations or query steps.
constexpr std::uint64_t kOpsPerProgressCall = 100;

bool parse_progress(TSParseState* state) { return !static_cast<SyntaxBudget*>(state->payload)->spend(kOpsPerProgressCall); }

}  // namespace

SyntaxBudget::SyntaxBudget(std::size_t text_bytes)
    : ops_left_(kBudgetBaseOps + kBudgetOpsPerByte * text_bytes),
      deadline_(thread_cpu_time() + std::chrono::milliseconds(g_time_limit_ms.load())) {}

bool SyntaxBudget::spend(std::uint64_t ops) {
  if (exhausted_) return false;
  // Reading the processor clock is a system call: once per eight reports is often enough.
  if (ops >= ops_left_ || (++reports_ % 8 == 0 && thread_cpu_time() >= deadline_)) {
    exhausted_ = true;
    return false;
  }
  ops_left_ -= ops;
  return true;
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
