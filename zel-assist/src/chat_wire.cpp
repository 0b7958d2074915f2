// What travels on the wire, apart from the transport: the URL, the request body, the answer lines
// and the error texts.
#include "zel/assist/client.h"
#include "zel/json.h"
#include "zel/unicode.h"

namespace zel {

std::string AssistError::display() const {
  switch (kind) {
    case Kind::Connect: return "cannot reach the model backend: " + text;
    case Kind::Status: {
      std::string out = "model backend returned HTTP " + std::to_string(status);
      const std::string_view b = unicode::trim(body);
      if (!b.empty()) {
        out += ": ";
        out += b;
      }
      return out;
    }
    case Kind::Read: return "cannot read the model response: " + text;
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

std::optional<std::string> sse_delta(std::string_view line) {
  if (line.size() < 5 || line.substr(0, 5) != "data:") return std::nullopt;
  const std::string_view rest = unicode::trim(line.substr(5));
  if (rest.empty() || rest == "[DONE]") return std::nullopt;
  auto parsed = json::parse(rest);
  const json::Value* v = std::get_if<json::Value>(&parsed);
  if (!v) return std::nullopt;
  const json::Value* choices = v->get("choices");
  if (!choices || !choices->is_array() || choices->as_array().empty()) return std::nullopt;
  const json::Value* delta = choices->as_array().front().get("delta");
  if (!delta || !delta->is_object()) return std::nullopt;
  const json::Value* content = delta->get("content");
  if (!content || !content->is_string()) return std::nullopt;
  return content->as_string();
}

AssistOutcome request_assist(const AssistConfig& config, AssistKind kind, std::string_view language,
                             std::string_view code, std::string_view context, std::string_view instruction,
                             const DeltaCallback& on_delta, const std::atomic<bool>* cancel) {
  const Endpoint endpoint{config.base_url, config.api_key};
  const ChatRequest request{config.model, build_chat_messages(kind, language, code, context, instruction),
                            config.temperature};
  return stream_chat_completion(endpoint, request, on_delta, cancel);
}

}  // namespace zel
