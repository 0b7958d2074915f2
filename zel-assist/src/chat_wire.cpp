// What travels on the wire, apart from the transport: the URL, the request body, the answer lines
// and the error texts.
#include "zel/assist/client.h"
#include "zel/json.h"
#include "zel/unicode.h"
#include "zel/utf8.h"

namespace zel {

std::string AssistError::display() const {
  switch (kind) {
    case Kind::Connect: return "cannot reach the model backend: " + text;
    case Kind::Status: {
      std::string out = "model backend returned HTTP " + std::to_string(status);
      const std::string_view b = unicode::trim(body);
      if (!b.empty()) {
        out += ": ";
        out += utf8::clip(b);
      }
      return out;
    }
    case Kind::Read: return "cannot read the model response: " + text;
    case Kind::Provider: return "model backend reported an error: " + utf8::clip(text);
    case Kind::Empty: return "the model backend sent no answer text";
    case Kind::Cut: return "the answer was cut off by the provider (" + utf8::clip(text, 40) + ")";
    case Kind::Cancelled: break;
  }
  return "cancelled";
}

std::string chat_completions_url(std::string_view base_url) {
  while (!base_url.empty() && base_url.back() == '/') base_url.remove_suffix(1);
  std::string url(base_url);
  url += "/chat/completions";
  return url;
}

std::string chat_request_body(const ChatRequest& request) {
  json::Object body;
  body.set("model", request.model);
  body.set("messages", chat_messages_json(request.messages));
  // Widened, so 0.2f goes out as 0.20000000298023224; the writer turns a non-finite value into null.
  body.set("temperature", static_cast<double>(request.temperature));
  body.set("stream", true);
  return json::write_compact(json::Value(std::move(body)));
}

namespace {

std::optional<std::string> error_message(const json::Value& v) {
  const json::Value* error = v.get("error");
  if (!error || error->is_null()) return std::nullopt;
  if (error->is_string()) return utf8::join_surrogates(error->as_string());
  // The usual form: {"error": {"message": "...", "type": "...", ...}}.
  const json::Value* message = error->get("message");
  if (message && message->is_string()) return utf8::join_surrogates(message->as_string());
  return utf8::join_surrogates(json::write_compact(*error));
}

// The reasons a provider gives for ending an answer before it was whole: its token limit (two
// spellings) and its content filter. Others ("stop", "eos_token", ...) end a whole answer.
bool is_cut_reason(std::string_view reason) {
  return reason == "length" || reason == "max_tokens" || reason == "content_filter";
}

}  // namespace

SseLine read_sse_line(std::string_view line) {
  SseLine out;
  if (line.size() < 5 || line.substr(0, 5) != "data:") return out;
  const std::string_view rest = unicode::trim(line.substr(5));
  if (rest.empty()) return out;
  if (rest == "[DONE]") {
    out.end = SseEnd::Ended;
    return out;
  }
  // A piece may end inside a surrogate pair (an emoji split over two events): its halves are kept.
  auto parsed = json::parse(rest, json::LoneSurrogates::Keep);
  if (const auto* e = std::get_if<json::ParseError>(&parsed)) {
    out.unreadable = "an answer line is not JSON: " + e->text();
    out.not_json = true;
    return out;
  }
  const json::Value& v = std::get<json::Value>(parsed);
  out.error = error_message(v);
  const json::Value* choices = v.get("choices");
  if (!choices || !choices->is_array() || choices->as_array().empty()) return out;
  const json::Value& first = choices->as_array().front();
  if (const json::Value* finish = first.get("finish_reason")) {
    out.end = finish->is_null() ? SseEnd::Expected : SseEnd::Ended;
    if (finish->is_string() && is_cut_reason(finish->as_string())) out.cut = finish->as_string();
  }
  const json::Value* delta = first.get("delta");
  if (!delta || !delta->is_object()) return out;
  const json::Value* content = delta->get("content");
  if (content && content->is_string()) out.piece = content->as_string();
  // Text in a form this client does not read (a list of parts, say) would be dropped unseen.
  else if (content && !content->is_null()) out.unreadable = "an answer line holds content that is not text";
  return out;
}

std::optional<std::string> sse_error(std::string_view line) { return read_sse_line(line).error; }

std::optional<std::string> sse_delta(std::string_view line) {
  auto piece = read_sse_line(line).piece;
  if (piece) *piece = utf8::join_surrogates(*piece);
  return piece;
}

AssistOutcome request_assist(const AssistConfig& config, AssistKind kind, std::string_view language,
                             std::string_view code, std::string_view context, std::string_view instruction,
                             const DeltaCallback& on_delta, const std::atomic<bool>* cancel) {
  const Endpoint endpoint{config.base_url, config.api_key, kSilenceLimit};
  const ChatRequest request{config.model, build_chat_messages(kind, language, code, context, instruction),
                            config.temperature};
  return stream_chat_completion(endpoint, request, on_delta, cancel);
}

}  // namespace zel
