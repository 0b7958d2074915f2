#pragma once
// The process-wide map from a running assistant request's id to its cancel flag.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "zel/assist/config.h"

namespace zelvora {

class AssistCancels {
 public:
  // Replaces (and releases) a flag already stored under the id.
  void register_flag(std::uint64_t id, zel::CancelFlag flag);
  // Sets the flag stored under the id, if any; the entry stays.
  void signal(std::uint64_t id);
  // Removes whatever flag is stored under the id, even one another request registered.
  void unregister(std::uint64_t id);

 private:
  std::mutex mu_;
  std::unordered_map<std::uint64_t, zel::CancelFlag> flags_;
};

// Created empty at first use; lives until the process ends.
AssistCancels& assist_cancels();

}  // namespace zelvora
