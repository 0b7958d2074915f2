// The process-wide registries used from several threads at once, as the event loop and the tasks
// use them; run under the thread sanitizer in the sanitizer suite.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "assist_cancels.h"
#include "zelvora/analysis_sessions.h"

namespace zelvora {
namespace {

TEST(Registries, ConcurrentUseKeepsEveryEntryWhole) {
  AnalysisSessions& sessions = AnalysisSessions::instance();
  AssistCancels& cancels = assist_cancels();
  std::vector<std::shared_ptr<std::atomic<bool>>> flags;
  for (int i = 0; i < 4; ++i) flags.push_back(std::make_shared<std::atomic<bool>>(false));
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        const std::uint64_t id = 9700 + static_cast<std::uint64_t>(i % 3);
        sessions.analyze(id, i % 2 ? zel::Language::Json : zel::Language::Python, "[1, 2]\n", 0, [](const Analysis&) {});
        if (i % 5 == 0) sessions.drop(id);
        cancels.register_flag(id, flags[static_cast<std::size_t>(t)]);
        cancels.signal(id);
        cancels.unregister(id);
      }
    });
  }
  for (auto& th : threads) th.join();
  for (std::uint64_t id = 9700; id < 9703; ++id) {
    bool had_spans = false;
    sessions.analyze(id, zel::Language::Json, "[1]\n", 0, [&](const Analysis& a) { had_spans = a.spans != nullptr; });
    EXPECT_TRUE(had_spans) << id;
    sessions.drop(id);
    EXPECT_FALSE(sessions.language_of(id));
  }
}

}  // namespace
}  // namespace zelvora
