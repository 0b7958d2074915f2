#pragma once
// The blocking chat-completions client: one streamed POST, its server-sent-event lines read as they
// arrive, the text pieces of each read handed to a callback together, the cancel flag looked at once
// per line.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "zel/assist/config.h"
#include "zel/assist/prompts.h"

namespace zel {

struct AssistError {
  // Provider: the answer stream carried the backend's own error event. Empty: the stream ended
  // without any answer text (nothing, or only white space). Cut: the provider ended the answer
  // before it was whole (its token limit, its content filter).
  enum class Kind : std::uint8_t { Connect, Status, Read, Cancelled, Provider, Empty, Cut };
  Kind kind = Kind::Connect;
  std::string text;          // Connect, Read and Provider: what went wrong; Cut: the provider's reason
  std::uint16_t status = 0;  // Status: the HTTP code
  std::string body;          // Status: the response body as received

  // The text the page shows; never holds the API key.
  std::string display() const;
};

// The whole answer, or why the request ended without it.
using AssistOutcome = std::variant<std::string, AssistError>;

// How long the backend may send no answer line (nor, before it, a response head) before the
// request ends; a stalled backend would otherwise hold the request and its job forever.
inline constexpr std::chrono::milliseconds kSilenceLimit{std::chrono::minutes(5)};

struct Endpoint {
  std::string base_url;
  std::string api_key;  // may be empty: then no Authorization header
  std::chrono::milliseconds silence_limit = kSilenceLimit;
};

struct ChatRequest {
  std::string model;
  std::vector<ChatMessage> messages;
  float temperature = 0.2f;
};

using DeltaCallback = std::function<void(std::string_view piece)>;

// `cancel` may be null; when given it is read once per answer line and, once true, ends the request
// with Cancelled before that line is looked at; while no line arrives it is looked at about once a
// second, and a request it has stayed set for half a second ends as Cancelled too.

AssistOutcome request_assist(const AssistConfig& config, AssistKind kind, std::string_view language,
                             std::string_view code, std::string_view context, std::string_view instruction,
                             const DeltaCallback& on_delta, const std::atomic<bool>* cancel);

AssistOutcome stream_chat_completion(const Endpoint& endpoint, const ChatRequest& request,
                                     const DeltaCallback& on_delta, const std::atomic<bool>* cancel);

// What one answer line says of the end of the answer: nothing; that the provider marks its end
// (a "finish_reason" that is still null); or that this is the end ("data: [DONE]", a finish_reason),
// after which nothing more is read.
enum class SseEnd : std::uint8_t { None, Expected, Ended };

struct SseLine {
  // choices[0].delta.content, with a surrogate escape that is not half of a pair in this line kept
  // in its three-byte form: the other half may come in the next piece (utf8::join_surrogates).
  std::optional<std::string> piece;
  std::optional<std::string> error;  // the backend's error event
  SseEnd end = SseEnd::None;
  // The finish_reason of an answer the provider ended before it was whole ("length", ...).
  std::optional<std::string> cut;
  // Why a data line that carries something could not be read: no JSON value, or content that is
  // not text.
  std::optional<std::string> unreadable;
  bool not_json = false;  // the first of those: the answer was cut inside it, when it is the last line
};

// One answer line read once.
SseLine read_sse_line(std::string_view line);

// The text piece carried by one answer line ("data: {...choices[0].delta.content...}"), if any; a
// surrogate escape without its other half reads as U+FFFD.
std::optional<std::string> sse_delta(std::string_view line);
// The backend's message when an answer line is its error event ("data: {"error": ...}").
std::optional<std::string> sse_error(std::string_view line);

// "{base_url without trailing '/'}/chat/completions"
std::string chat_completions_url(std::string_view base_url);

// The compact request body: model, messages, temperature (widened; null when not finite), stream.
std::string chat_request_body(const ChatRequest& request);

}  // namespace zel
