#pragma once
// Qt file dialogs and message boxes, modal to a window and answered asynchronously.
#include <QWidget>

#include "zelvora/shell/platform.h"

namespace zelvora::shell::qt {

void open_dialog(QWidget* parent, const OpenOptions& options, std::function<void(std::vector<std::string>)> done);
void save_dialog(QWidget* parent, const SaveOptions& options, std::function<void(std::optional<std::string>)> done);
void message_dialog(QWidget* parent, const MessageOptions& options, std::function<void(std::string)> done);
// The same box shown in a nested event loop, for the engine's confirm(), which waits for its answer:
// true when the affirmative button was pressed.
bool confirm(QWidget* parent, const MessageOptions& options);

}  // namespace zelvora::shell::qt
