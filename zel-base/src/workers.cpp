/*
 * Runs one callable at once on the caller and on extra threads, then waits for them; the callable
 * must share out the tasks itself. With zero tasks it still runs once.
 */
#include "zel/workers.h"

#include <algorithm>
#include <system_error>
#include <thread>
#include <vector>

namespace zel {

void run_on_workers(std::size_t tasks, const std::function<void()>& work) {
  const std::size_t workers = std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), tasks);
  std::vector<std::thread> threads;
  for (std::size_t w = 1; w < workers; ++w) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      // Fewer threads are enough, since the caller works too.
      break;
    }
  }
  work();
  for (auto& t : threads) t.join();
}

}  // namespace zel
