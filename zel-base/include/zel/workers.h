#pragma once
// One piece of work run on several threads at once.
#include <cstddef>
#include <functional>

namespace zel {

// Runs `work` on the calling thread and on as many more as there are cores for `tasks` tasks
// (one a task at most), and returns once every run has ended. Each run takes tasks from a
// counter the caller shares until none is left; a thread the system refuses only makes the work
// slower.
void run_on_workers(std::size_t tasks, const std::function<void()>& work);

}  // namespace zel
