// Regression: small texts whose error recovery grows quadratically held the window for minutes
// (Go "<!--" x 8,000: 169 s), and huge ones never came back.
#include "zel/syntax/budget.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "zel/syntax/highlight.h"
#include "zel/syntax/session.h"
#include "zel/syntax/syntax_errors.h"

namespace zel::syntax {
namespace {

std::string repeat(std::string_view unit, int times) {
  std::string out;
  out.reserve(unit.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += unit;
  return out;
}

// Past the budget: no colours and no errors, and the session takes the next text afresh.
void expect_given_up(Language language, const std::string& runaway, const std::string& fine, const char* what) {
  EXPECT_FALSE(highlight_text(language, runaway)) << what;
  EXPECT_TRUE(syntax_errors_of_text(language, runaway).empty()) << what;
  auto session = AnalysisSession::create(language);
  ASSERT_TRUE(session) << what;
  ASSERT_TRUE(session->update(fine).parsed) << what;
  const AnalysisSession::Update cut = session->update(runaway);
  EXPECT_FALSE(cut.parsed) << what;
  EXPECT_TRUE(cut.errors.empty()) << what;
  EXPECT_TRUE(session->lines().empty()) << what;
  ASSERT_TRUE(session->update(fine).parsed) << what;
  EXPECT_FALSE(session->lines().front().empty()) << what;
}

TEST(SyntaxBudget, RunawayErrorRecoveryEndsWithoutColoursOrErrors) {
  struct Case {
    const char* what;
    Language language;
    std::string runaway;
    std::string fine;
  };
  const Case cases[] = {
      {"Go <!--", Language::Go, repeat("<!--", 2000), "package main\n"},
      {"C++ <-", Language::Cpp, repeat("<-", 2000), "int x;\n"},
      {"C# <!--", Language::CSharp, repeat("<!--", 2000), "class A {}\n"},
  };
  for (const Case& c : cases) expect_given_up(c.language, c.runaway, c.fine, c.what);
}

// Huge texts, and texts whose few operations each take longer than the last, end by time. A short
// limit keeps the test quick; both texts take seconds without one.
TEST(SyntaxBudget, SlowWorkIsCutByTheTimeLimit) {
  SyntaxBudget::set_time_limit(std::chrono::milliseconds(250));
  expect_given_up(Language::JavaScript, repeat("var a = \"x\" + 1; ", 120000), "var a = 1;\n", "2 MB on one line");
  expect_given_up(Language::Rust, repeat("\xC3\xA9\xC2\x83", 16000), "fn main() {}\n", "Rust e-acute U+0083");
  SyntaxBudget::set_time_limit(kBudgetTime);
}

// The threads of one chunked query share its budget: their processor time adds up, though each
// alone stays under the limit and the thread that made the budget spends none.
TEST(SyntaxBudget, TimeOfEveryThreadSharingTheBudgetAddsUp) {
  SyntaxBudget::set_time_limit(std::chrono::milliseconds(100));
  SyntaxBudget budget(std::size_t{1} << 30);
  auto burn = [&budget] {
    timespec start{}, now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    do {
      if (!budget.spend(1)) return;
      ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    } while ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < 60);
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 3; ++i) threads.emplace_back(burn);
  for (auto& t : threads) t.join();
  SyntaxBudget::set_time_limit(kBudgetTime);
  EXPECT_TRUE(budget.exhausted());
}

TEST(SyntaxBudget, SpendingStopsAtTheWorkLimit) {
  SyntaxBudget budget(10);
  const std::uint64_t allowed = kBudgetBaseOps + 10 * kBudgetOpsPerByte;
  EXPECT_TRUE(budget.spend(allowed - 1));
  EXPECT_FALSE(budget.spend(1));
  EXPECT_TRUE(budget.exhausted());
  EXPECT_FALSE(budget.spend(0));
}

}  // namespace
}  // namespace zel::syntax
