#pragma once
// The two chat messages of one assistant request.
#include <string>
#include <string_view>
#include <vector>

#include "zel/assist/config.h"
#include "zel/json.h"

namespace zel {

struct ChatMessage {
  std::string role;  // "system" or "user"
  std::string content;
};

// [system message, user message]; context and instruction may be empty.
std::vector<ChatMessage> build_chat_messages(AssistKind kind, std::string_view language, std::string_view code,
                                             std::string_view context, std::string_view instruction);

// {"role":...,"content":...} per message, as a JSON array in list order.
json::Value chat_messages_json(const std::vector<ChatMessage>& messages);

}  // namespace zel
