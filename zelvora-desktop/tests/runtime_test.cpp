#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "zelvora/runtime.h"

using namespace zelvora;

TEST(Runtime, JobsReturnValuesAndFailuresBecomeJoinErrors) {
  auto good = rt::spawn_blocking([] { return 42; });
  auto bad = rt::spawn_blocking([]() -> int { throw std::runtime_error("boom"); });
  auto g = good.wait();
  ASSERT_TRUE(g);
  EXPECT_EQ(*g, 42);
  auto b = bad.wait();
  ASSERT_FALSE(b);
  EXPECT_NE(b.error().find("panicked with message \"boom\""), std::string::npos) << b.error();
}

TEST(Runtime, TasksWaitingOnJobsDoNotStarveEachOther) {
  // More tasks than workers, each blocked on a job: all must finish.
  constexpr int kTasks = 64;
  // Counted under the lock: the test may end only after every task is done with the lock and the
  // condition, which live on this stack.
  int finished = 0, done = 0;
  std::mutex mu;
  std::condition_variable cv;
  for (int i = 0; i < kTasks; ++i) {
    rt::spawn_task([&, i] {
      auto h = rt::spawn_blocking([i] { return i * 2; });
      auto r = h.wait();
      std::lock_guard lk(mu);
      ++finished;
      if (r && *r == i * 2) ++done;
      cv.notify_all();
    });
  }
  std::unique_lock lk(mu);
  cv.wait(lk, [&] { return finished == kTasks; });
  EXPECT_EQ(done, kTasks);
}
