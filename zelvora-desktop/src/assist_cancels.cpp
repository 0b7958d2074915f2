#include "assist_cancels.h"

namespace zelvora {

void AssistCancels::register_flag(std::uint64_t id, zel::CancelFlag flag) {
  std::lock_guard lk(mu_);
  flags_[id] = std::move(flag);
}

void AssistCancels::signal(std::uint64_t id) {
  std::lock_guard lk(mu_);
  if (auto it = flags_.find(id); it != flags_.end() && it->second) it->second->store(true);
}

void AssistCancels::unregister(std::uint64_t id) {
  std::lock_guard lk(mu_);
  flags_.erase(id);
}

AssistCancels& assist_cancels() {
  // Never destroyed: a job still running at exit may unregister after static destruction began.
  static auto* registry = new AssistCancels();
  return *registry;
}

}  // namespace zelvora
