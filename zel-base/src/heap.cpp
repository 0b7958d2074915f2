#include "zel/heap.h"

#include <malloc.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace zel {

namespace {

// Free memory up to this much is kept for the next parses. Past it, a look hands it back when
// more was freed since the last time (a large file's reply and its copies), or once a minute.
constexpr std::size_t kKeptFree = 64 << 20;
constexpr std::chrono::seconds kLookEvery{5};
constexpr int kLooksBetweenReleases = 12;

void hand_back_now_and_then() {
  std::size_t after_last = 0;
  int looks = 0;
  for (;;) {
    std::this_thread::sleep_for(kLookEvery);
    // Freed memory already handed back still counts as free: what matters is how much more there is.
    const std::size_t free_now = mallinfo2().fordblks;
    if (free_now > kKeptFree && (free_now > after_last + kKeptFree / 2 || ++looks >= kLooksBetweenReleases)) {
      malloc_trim(0);
      after_last = free_now;
      looks = 0;
    }
  }
}

}  // namespace

void keep_freed_memory() {
  static const bool done = [] {
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    try {
      std::thread(hand_back_now_and_then).detach();
    } catch (const std::system_error&) {
      // No thread to spare: the heap keeps what it keeps.
    }
    return true;
  }();
  (void)done;
}

}  // namespace zel
