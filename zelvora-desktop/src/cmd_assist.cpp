// assist streams one assistant request to the page's channel; assist_cancel stops it.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "assist_cancels.h"
#include "zel/assist/client.h"
#include "zel/utf8.h"
#include "zelvora/commands.h"
#include "zelvora/runtime.h"
#include "zelvora/wire.h"

namespace zelvora {

namespace {

struct AssistJob {
  zel::AssistConfig config;
  zel::AssistKind kind;
  std::string language;
  std::string code;
  std::string context;
  std::string instruction;
  std::shared_ptr<Channel> channel;
  zel::CancelFlag flag;
};

// Send failures are ignored: the request runs to its end whatever the page does with its channel.
void send_assist_delta(Channel& channel, std::string_view piece) { channel.send(wire::assist_delta_json(piece)); }

// At most one delta message a frame: a backend that streams faster than that would otherwise send
// the page a message, and make it draw, for every few characters. A piece after a quiet spell goes
// out at once; what follows within the frame goes out together at its end. No message carries more
// than kMessage bytes: the page reads each message in one task, so what piled up while the page or
// this thread was held goes out as several messages in a row.
class DeltaBatcher {
 public:
  static constexpr std::chrono::milliseconds kFrame{16};
  static constexpr std::size_t kMessage = 256 * 1024;

  explicit DeltaBatcher(Channel& channel) : channel_(channel), sender_([this] { run(); }) {}
  DeltaBatcher(const DeltaBatcher&) = delete;
  DeltaBatcher& operator=(const DeltaBatcher&) = delete;
  ~DeltaBatcher() { finish(); }

  void add(std::string_view piece) {
    {
      std::lock_guard lock(mutex_);
      held_ += piece;
    }
    wake_.notify_one();
  }

  // Sends what is held and stops; after it, no delta follows.
  void finish() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    wake_.notify_one();
    if (sender_.joinable()) sender_.join();
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return finished_ || !held_.empty(); });
      if (!held_.empty()) {
        const std::string out = std::exchange(held_, {});
        lock.unlock();
        send_in_messages(out);
        lock.lock();
      }
      if (finished_ && held_.empty()) return;
      wake_.wait_for(lock, kFrame, [this] { return finished_; });
    }
  }

  // Messages of at most kMessage bytes, each ending where a character does.
  void send_in_messages(std::string_view text) {
    while (!text.empty()) {
      std::size_t cut = std::min(text.size(), kMessage);
      while (cut > 0 && cut < text.size() && zel::utf8::is_continuation(static_cast<unsigned char>(text[cut]))) cut--;
      if (cut == 0) cut = std::min(text.size(), kMessage);
      send_assist_delta(channel_, text.substr(0, cut));
      text.remove_prefix(cut);
    }
  }

  Channel& channel_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::string held_;
  bool finished_ = false;
  std::thread sender_;  // last: it starts once the rest is built
};

constexpr std::size_t kDoneWithText = 64 * 1024;

void run_assist_job(AssistJob job) {
  Channel& channel = *job.channel;
  DeltaBatcher deltas(channel);
  auto outcome = zel::request_assist(
      job.config, job.kind, job.language, job.code, job.context, job.instruction,
      [&deltas](std::string_view piece) { deltas.add(piece); }, job.flag.get());
  deltas.finish();
  if (const auto* answer = std::get_if<std::string>(&outcome)) {
    // A long answer is on the page already, delta by delta: the page's engine would take seconds
    // to take it in again as one message. The page joins the deltas and checks their length.
    channel.send(answer->size() <= kDoneWithText ? wire::assist_done_json(*answer) : wire::assist_done_length_json(*answer));
    return;
  }
  const auto& error = std::get<zel::AssistError>(outcome);
  if (error.kind != zel::AssistError::Kind::Cancelled) channel.send(wire::assist_error_json(error.display()));
}

}  // namespace

CommandResult cmd_assist(AssistRequest request) {
  const auto kind = zel::parse_assist_kind(request.kind);
  if (!kind) return zel::fail("unknown assist action: " + zel::utf8::clip(request.kind));

  auto flag = std::make_shared<std::atomic<bool>>(false);
  assist_cancels().register_flag(request.id, flag);
  AssistJob job{std::move(request.config), *kind,
                std::move(request.language), std::move(request.code),
                std::move(request.context), std::move(request.instruction),
                std::move(request.on_event), std::move(flag)};
  auto done = rt::spawn_blocking([job = std::move(job)]() mutable {
    run_assist_job(std::move(job));
    return true;
  }).wait();
  assist_cancels().unregister(request.id);
  if (!done) return zel::fail(done.error());
  return std::string(wire::null_json());
}

CommandResult cmd_assist_cancel(std::uint64_t id) {
  assist_cancels().signal(id);
  return std::string(wire::null_json());
}

}  // namespace zelvora
