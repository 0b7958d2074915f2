// assist streams one assistant request to the page's channel; assist_cancel stops it.
#include <string>
#include <utility>

#include "assist_cancels.h"
#include "delta_batcher.h"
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
