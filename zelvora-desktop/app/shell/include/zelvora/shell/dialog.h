#pragma once
// The dialog plugin's policy, the same for both shells: the page's arguments read into what a dialog
// shows (default titles, the folder and name a save proposes, the buttons of a message box).
#include <string>
#include <string_view>

#include "zel/json.h"
#include "zel/result.h"
#include "zelvora/shell/platform.h"

namespace zelvora::shell {

// The page's `options` object (absent: none given).
OpenOptions open_options(const zel::json::Value* options);
SaveOptions save_options(const zel::json::Value* options);
// The page's message arguments; the text is required.
zel::Result<MessageOptions> message_options(const zel::json::Value& args);
// The page's own confirm(), for when the shell's message box fails.
MessageOptions confirm_options(std::string text);

// "message: TEXT [plain, default LABEL]", the test log's line for a box as the shell drew it.
std::string message_note(std::string_view text, bool plain, std::string_view default_label);

}  // namespace zelvora::shell
