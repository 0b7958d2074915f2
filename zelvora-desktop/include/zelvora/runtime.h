#pragma once
// The asynchronous run time: worker threads for command tasks and a growing pool for blocking jobs.
// Nothing exists before the first spawn.
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "zel/result.h"

namespace zelvora::rt {

void spawn_task(std::function<void()> fn);

// Runs fn as a task once every function given here before it has ended, so these run one at a
// time in the order given; returns at once.
void spawn_ordered(std::function<void()> fn);

// Starts fn on a blocking-pool thread; returns at once.
void spawn_blocking_raw(std::function<void()> fn);

// Whether the run time has been created (tests check that nothing starts early).
bool started();

// Text of a job that ended abnormally.
std::string join_failure_text(std::uint64_t job_id, const std::string& message);
std::uint64_t next_job_id();

template <class T>
class JobHandle {
 public:
  struct State {
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    std::optional<T> value;
    std::string failure;
  };
  explicit JobHandle(std::shared_ptr<State> s) : s_(std::move(s)) {}

  // Waits for the job: its value, or the join failure text when it threw.
  zel::Result<T> wait() {
    std::unique_lock lk(s_->mu);
    s_->cv.wait(lk, [&] { return s_->done; });
    if (s_->value) return std::move(*s_->value);
    return zel::fail(s_->failure);
  }

 private:
  std::shared_ptr<State> s_;
};

template <class F>
auto spawn_blocking(F fn) -> JobHandle<decltype(fn())> {
  using T = decltype(fn());
  auto state = std::make_shared<typename JobHandle<T>::State>();
  const std::uint64_t id = next_job_id();
  spawn_blocking_raw([state, id, fn = std::move(fn)]() mutable {
    std::optional<T> v;
    std::string failure;
    try {
      v.emplace(fn());
    } catch (const std::exception& e) {
      failure = join_failure_text(id, e.what());
    } catch (...) {
      failure = join_failure_text(id, "unknown failure");
    }
    {
      std::lock_guard lk(state->mu);
      state->value = std::move(v);
      state->failure = std::move(failure);
      state->done = true;
    }
    state->cv.notify_all();
  });
  return JobHandle<T>(state);
}

}  // namespace zelvora::rt
