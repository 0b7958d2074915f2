#include "dialogs.h"

#include <filesystem>

namespace zelvora::shell::gtk {

namespace {

// Connects a one-shot response handler that owns `done` and destroys the dialog.
template <class F>
void on_response(GtkWidget* dialog, F handler) {
  auto* h = new F(std::move(handler));
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* d, gint response, gpointer p) {
        guarded("a dialog answer", [&] { (*static_cast<F*>(p))(d, response); });
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      h, [](gpointer p, GClosure*) { delete static_cast<F*>(p); }, GConnectFlags(0));
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> out;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* f = files; f; f = f->next) {
    out.emplace_back(static_cast<char*>(f->data));
    g_free(f->data);
  }
  g_slist_free(files);
  return out;
}

}  // namespace

void open_dialog(GtkWindow* parent, const OpenOptions& o, std::function<void(std::vector<std::string>)> done) {
  const auto action = o.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  const char* title = !o.title.empty() ? o.title.c_str() : o.directory ? "Open Folder" : "Open File";
  GtkWidget* d = gtk_file_chooser_dialog_new(title, parent, action, "_Cancel", GTK_RESPONSE_CANCEL, "_Open",
                                             GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(d), o.multiple);
  if (o.default_path) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), o.default_path->c_str());
  gtk_window_set_modal(GTK_WINDOW(d), TRUE);
  on_response(d, [done = std::move(done)](GtkDialog* dlg, gint r) {
    done(r == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(dlg)) : std::vector<std::string>{});
  });
  gtk_widget_show(d);
}

void save_dialog(GtkWindow* parent, const SaveOptions& o, std::function<void(std::optional<std::string>)> done) {
  GtkWidget* d = gtk_file_chooser_dialog_new(!o.title.empty() ? o.title.c_str() : "Save", parent,
                                             GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel", GTK_RESPONSE_CANCEL, "_Save",
                                             GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
  if (o.default_path) {
    // A bare name goes into the name field; a path also picks its folder.
    const std::filesystem::path p(*o.default_path);
    if (p.has_parent_path()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), p.parent_path().c_str());
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), p.filename().c_str());
  }
  gtk_window_set_modal(GTK_WINDOW(d), TRUE);
  on_response(d, [done = std::move(done)](GtkDialog* dlg, gint r) {
    auto paths = r == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(dlg)) : std::vector<std::string>{};
    done(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
  });
  gtk_widget_show(d);
}

void message_dialog(GtkWindow* parent, const MessageOptions& o, std::function<void(std::string)> done) {
  const GtkMessageType type = o.kind == "warning" ? GTK_MESSAGE_WARNING
                              : o.kind == "error" ? GTK_MESSAGE_ERROR
                                                  : GTK_MESSAGE_INFO;
  GtkWidget* d = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_NONE, "%s", o.text.c_str());
  if (!o.title.empty()) gtk_window_set_title(GTK_WINDOW(d), o.title.c_str());
  const std::string ok = o.ok_label.value_or("Ok");
  const std::optional<std::string> cancel = o.cancel_label;
  if (cancel) gtk_dialog_add_button(GTK_DIALOG(d), cancel->c_str(), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(d), ok.c_str(), GTK_RESPONSE_OK);
  // A question's default is its safe answer: Enter does not throw anything away.
  gtk_dialog_set_default_response(GTK_DIALOG(d), cancel ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
  {
    gchar* text = nullptr;
    gboolean markup = FALSE;
    g_object_get(d, "text", &text, "use-markup", &markup, nullptr);
    note_for_tests(std::string("message: ") + (text ? text : "") + (markup ? " [rich" : " [plain") + ", default " +
                   (cancel ? *cancel : ok) + "]");
    g_free(text);
  }
  // Closing the box without a button counts as the cancel button (or the only one).
  on_response(d, [done = std::move(done), ok, cancel](GtkDialog*, gint r) {
    done(r == GTK_RESPONSE_OK ? ok : cancel.value_or(ok));
  });
  gtk_widget_show(d);
}

}  // namespace zelvora::shell::gtk
