#pragma once
// GTK file choosers and message boxes, shown modal to a window and answered asynchronously.
#include <gtk/gtk.h>

#include "zelvora/shell/platform.h"

namespace zelvora::shell::gtk {

void open_dialog(GtkWindow* parent, const OpenOptions& options, std::function<void(std::vector<std::string>)> done);
void save_dialog(GtkWindow* parent, const SaveOptions& options, std::function<void(std::optional<std::string>)> done);
void message_dialog(GtkWindow* parent, const MessageOptions& options, std::function<void(std::string)> done);

}  // namespace zelvora::shell::gtk
