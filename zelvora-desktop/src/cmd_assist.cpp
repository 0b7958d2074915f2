// assist streams one assistant request to the page's channel; assist_cancel stops it.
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

void run_assist_job(AssistJob job) {
  Channel& channel = *job.channel;
  auto outcome = zel::request_assist(
      job.config, job.kind, job.language, job.code, job.context, job.instruction,
      [&channel](std::string_view piece) { send_assist_delta(channel, piece); }, job.flag.get());
  if (const auto* answer = std::get_if<std::string>(&outcome)) {
    channel.send(wire::assist_done_json(*answer));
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
