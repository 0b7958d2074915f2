#pragma once
// Streamed assistant pieces, gathered into the delta messages the page is sent.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "zelvora/dispatch.h"

namespace zelvora {

// At most one delta message a frame: a backend that streams faster than that would otherwise send
// the page a message, and make it draw, for every few characters. A piece after a quiet spell goes
// out at once; what follows within the frame goes out together at its end. No message carries more
// than kMessage bytes: the page reads each message in one task, so what piled up while the page or
// this thread was held goes out as several messages in a row. Send failures are ignored: the
// request runs to its end whatever the page does with its channel.
class DeltaBatcher {
 public:
  static constexpr std::chrono::milliseconds kFrame{16};
  static constexpr std::size_t kMessage = 256 * 1024;

  explicit DeltaBatcher(Channel& channel) : channel_(channel), sender_([this] { run(); }) {}
  DeltaBatcher(const DeltaBatcher&) = delete;
  DeltaBatcher& operator=(const DeltaBatcher&) = delete;
  ~DeltaBatcher() { finish(); }

  void add(std::string_view piece);
  // Sends what is held and stops; after it, no delta follows.
  void finish();

 private:
  void run();
  void send_in_messages(std::string_view text);

  Channel& channel_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string held_;
  bool finished_ = false;
  std::thread sender_;  // last: it starts once the rest is built
};

}  // namespace zelvora
