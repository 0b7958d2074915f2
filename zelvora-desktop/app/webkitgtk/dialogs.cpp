/*
 * Shows the file and message dialogs without blocking. Each function builds a modal dialog,
 * connects its answer through on_response(), shows it and returns; `done` runs later from the GTK
 * main loop. Both file dialogs read their result through chosen_paths(), and a cancelled one
 * reports an empty list or no path.
 */
#include "dialogs.h"

#include "zelvora/shell/dialog.h"

namespace zelvora::shell::gtk {

namespace {

// Connects a one-shot response handler that owns `done` and destroys the dialog.
template <class F>
void on_response(GtkWidget* dialog, F handler) {
  // The handler must outlast this call, so it lives on the heap. GLib frees it through the
  // closure's destroy notice when the signal goes away with the dialog.
  auto* h = new F(std::move(handler));
  g_signal_connect_data(
      dialog, "response",
      G_CALLBACK(+[](GtkDialog* d, gint response, gpointer p) {
        guarded("a dialog answer", [&] { (*static_cast<F*>(p))(d, response); });
        // Destroyed only after the handler has run, since the handler still reads the chosen files
        // from the dialog.
        gtk_widget_destroy(GTK_WIDGET(d));
      }),
      h, [](gpointer p, GClosure*) { delete static_cast<F*>(p); }, GConnectFlags(0));
}

std::vector<std::string> chosen_paths(GtkFileChooser* chooser) {
  std::vector<std::string> out;
  GSList* files = gtk_file_chooser_get_filenames(chooser);
  for (GSList* f = files; f; f = f->next) {
    // GTK hands over both the names and the list, so each name is copied and freed here, and the
    // list itself after the loop.
    out.emplace_back(static_cast<char*>(f->data));
    g_free(f->data);
  }
  g_slist_free(files);
  return out;
}

}  // namespace

void open_dialog(GtkWindow* parent, const OpenOptions& o, std::function<void(std::vector<std::string>)> done) {
  const auto action = o.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
  GtkWidget* d = gtk_file_chooser_dialog_new(o.title.c_str(), parent, action, "_Cancel", GTK_RESPONSE_CANCEL, "_Open",
                                             GTK_RESPONSE_ACCEPT, nullptr);
  gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(d), o.multiple);
  if (o.folder) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), o.folder->c_str());
  gtk_window_set_modal(GTK_WINDOW(d), TRUE);
  on_response(d, [done = std::move(done)](GtkDialog* dlg, gint r) {
    // Any response but accept, including closing the dialog's window, counts as cancelled.
    done(r == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(dlg)) : std::vector<std::string>{});
  });
  gtk_widget_show(d);
}

void save_dialog(GtkWindow* parent, const SaveOptions& o, std::function<void(std::optional<std::string>)> done) {
  GtkWidget* d = gtk_file_chooser_dialog_new(o.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                             GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  // GTK asks about an existing file before it sends the accept response, so `done` gets that path
  // only once the user has agreed.
  gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(d), TRUE);
  if (o.folder) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(d), o.folder->c_str());
  if (!o.name.empty()) gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(d), o.name.c_str());
  gtk_window_set_modal(GTK_WINDOW(d), TRUE);
  on_response(d, [done = std::move(done)](GtkDialog* dlg, gint r) {
    auto paths = r == GTK_RESPONSE_ACCEPT ? chosen_paths(GTK_FILE_CHOOSER(dlg)) : std::vector<std::string>{};
    done(paths.empty() ? std::nullopt : std::optional<std::string>(paths.front()));
  });
  gtk_widget_show(d);
}

void message_dialog(GtkWindow* parent, const MessageOptions& o, std::function<void(std::string)> done) {
  // Indexed by the value of o.kind, so the order here must follow that enum.
  static constexpr GtkMessageType kTypes[] = {GTK_MESSAGE_INFO, GTK_MESSAGE_WARNING, GTK_MESSAGE_ERROR};
  // The text goes in through "%s" so that a percent sign in it is not taken as a format.
  GtkWidget* d = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, kTypes[static_cast<int>(o.kind)], GTK_BUTTONS_NONE,
                                        "%s", o.text.c_str());
  gtk_window_set_title(GTK_WINDOW(d), o.title.c_str());
  // Without a cancel label the box has a single button, which is then the default; with one, Enter
  // cancels unless the user moves to the other button.
  if (o.cancel) gtk_dialog_add_button(GTK_DIALOG(d), o.cancel->c_str(), GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(d), o.ok.c_str(), GTK_RESPONSE_OK);
  // The button of o.default_label().
  gtk_dialog_set_default_response(GTK_DIALOG(d), o.cancel ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);
  {
    gchar* text = nullptr;
    gboolean markup = FALSE;
    // Read back from the dialog, so the note records what GTK holds and not what was asked for.
    // The returned text is a copy and is freed below.
    g_object_get(d, "text", &text, "use-markup", &markup, nullptr);
    note_for_tests(message_note(text ? text : "", !markup, o.default_label()));
    g_free(text);
  }
  // The options are captured by value because the answer comes after this function has returned.
  // Closing the box counts as not ok.
  on_response(d, [done = std::move(done), o](GtkDialog*, gint r) { done(o.answer(r == GTK_RESPONSE_OK)); });
  gtk_widget_show(d);
}

}  // namespace zelvora::shell::gtk
