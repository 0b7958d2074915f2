/*
 * A single worker thread takes jobs from a locked queue and runs each one outside the lock, so
 * add() does not wait for a running job.
 */
#include "message_reader.h"

#include "zelvora/shell/platform.h"

namespace zelvora::shell {

MessageReader::MessageReader() : thread_([this] { run(); }) {}

MessageReader::~MessageReader() {
  {
    std::lock_guard lk(mu_);
    stop_ = true;
  }
  cv_.notify_all();
  // A job already under way is finished first, so destruction can take as long as that job.
  thread_.join();
}

void MessageReader::add(std::function<void()> job) {
  {
    std::lock_guard lk(mu_);
    jobs_.push_back(std::move(job));
  }
  cv_.notify_all();
}

void MessageReader::run() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lk(mu_);
      cv_.wait(lk, [&] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    guarded("reading a page message", job);
  }
}

}  // namespace zelvora::shell
