/*
 * Callers append pieces to one mutex-guarded string; a sender thread swaps it out and sends it,
 * pausing up to a frame between batches, until finish() has it drained and joined.
 */
#include "delta_batcher.h"

#include <algorithm>
#include <utility>

#include "zel/utf8.h"
#include "zelvora/wire.h"

namespace zelvora {

void DeltaBatcher::add(std::string_view piece) {
  {
    std::lock_guard lock(mutex_);
    held_ += piece;
  }
  wake_.notify_one();
}

void DeltaBatcher::finish() {
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  wake_.notify_one();
  // The destructor calls this again after an explicit finish() and then finds nothing to join.
  if (sender_.joinable()) sender_.join();
}

void DeltaBatcher::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return finished_ || !held_.empty(); });
    if (!held_.empty()) {
      const std::string out = std::exchange(held_, {});
      // Sending unlocked keeps add() from waiting on the channel; the check below catches pieces
      // that arrive meanwhile.
      lock.unlock();
      send_in_messages(out);
      lock.lock();
    }
    if (finished_ && held_.empty()) return;
    // A notify from add() does not end this pause early, only finish() does.
    wake_.wait_for(lock, kFrame, [this] { return finished_; });
  }
}

// Messages of at most kMessage bytes, each ending where a character does.
void DeltaBatcher::send_in_messages(std::string_view text) {
  while (!text.empty()) {
    std::size_t cut = std::min(text.size(), kMessage);
    while (cut > 0 && cut < text.size() && zel::utf8::is_continuation(static_cast<unsigned char>(text[cut]))) cut--;
    // With no character start to cut at, cut by size, or the loop would never advance.
    if (cut == 0) cut = std::min(text.size(), kMessage);
    channel_.send(wire::assist_delta_json(text.substr(0, cut)));
    text.remove_prefix(cut);
  }
}

}  // namespace zelvora
