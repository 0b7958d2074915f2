#include "zelvora/runtime.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <thread>

namespace zelvora::rt {

namespace {

// A thread pool that starts a thread whenever a job finds none idle, up to `max`, and lets idle
// threads go after a while; tasks and blocking jobs each get one.
class Pool {
 public:
  Pool(std::size_t max, std::chrono::seconds keep_alive) : max_(max), keep_alive_(keep_alive) {}

  void submit(std::function<void()> fn) {
    std::lock_guard lk(mu_);
    queue_.push_back(std::move(fn));
    if (idle_ == 0 && threads_ < max_) {
      ++threads_;
      std::thread([this] { loop(); }).detach();
    } else {
      cv_.notify_one();
    }
  }

 private:
  void loop() {
    std::unique_lock lk(mu_);
    for (;;) {
      ++idle_;
      const bool got = cv_.wait_for(lk, keep_alive_, [&] { return !queue_.empty(); });
      --idle_;
      if (!got) {
        --threads_;
        return;
      }
      auto fn = std::move(queue_.front());
      queue_.pop_front();
      lk.unlock();
      try {
        fn();
      } catch (...) {
        // A task must not take its thread down; tasks report their own failures.
      }
      lk.lock();
    }
  }

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> queue_;
  std::size_t threads_ = 0;
  std::size_t idle_ = 0;
  const std::size_t max_;
  const std::chrono::seconds keep_alive_;
};

std::atomic<bool> g_started{false};

struct Runtime {
  Pool tasks{std::max<std::size_t>(2, std::thread::hardware_concurrency()), std::chrono::seconds(3600)};
  Pool blocking{512, std::chrono::seconds(10)};
};

Runtime& runtime() {
  // Never destroyed: jobs may still run while the process exits.
  static Runtime* rt = [] {
    g_started = true;
    return new Runtime();
  }();
  return *rt;
}

std::atomic<std::uint64_t> g_job_ids{0};

// The ordered functions waiting, and whether a task is running them.
struct Lane {
  std::mutex mu;
  std::deque<std::function<void()>> queue;
  bool running = false;
};

Lane& lane() {
  static Lane* l = new Lane();
  return *l;
}

// One task at a time takes the lane's functions in order until none is left.
void run_lane() {
  Lane& l = lane();
  for (;;) {
    std::function<void()> fn;
    {
      std::lock_guard lk(l.mu);
      if (l.queue.empty()) {
        l.running = false;
        return;
      }
      fn = std::move(l.queue.front());
      l.queue.pop_front();
    }
    try {
      fn();
    } catch (...) {
      // As a task's: the function reports its own failure, and the next one still runs.
    }
  }
}

}  // namespace

void spawn_task(std::function<void()> fn) { runtime().tasks.submit(std::move(fn)); }
void spawn_ordered(std::function<void()> fn) {
  Lane& l = lane();
  {
    std::lock_guard lk(l.mu);
    l.queue.push_back(std::move(fn));
    if (l.running) return;
    l.running = true;
  }
  spawn_task(run_lane);
}
void spawn_blocking_raw(std::function<void()> fn) { runtime().blocking.submit(std::move(fn)); }
bool started() { return g_started; }
std::uint64_t next_job_id() { return ++g_job_ids; }

std::string join_failure_text(std::uint64_t job_id, const std::string& message) {
  return "task " + std::to_string(job_id) + " panicked with message \"" + message + "\"";
}

}  // namespace zelvora::rt
