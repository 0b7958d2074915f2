// Test helper for the desktop suite: drags files from a small window of its own onto the point
// X,Y of the screen with the (fake) mouse, as a user dragging from a file manager would.
// Usage: zel-drag-source PATH... X Y
#include <X11/extensions/XTest.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_uris;  // text/uri-list: one URI per line
int g_x = 0, g_y = 0, g_step = 0;
// The corner of the source window on the screen, and the number of moves the drag is split into.
constexpr int kSrcX = 1220, kSrcY = 20, kSteps = 30;

void move(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  // Without the flush the motion could sit in Xlib's buffer and the steps would lose their
  // spacing.
  XFlush(d);
}

// Runs one step of the drag per timer tick: step 0 puts the pointer inside the source window, step
// 1 presses, steps 2 to 31 move, step 34 releases and step 61 ends the program.
gboolean tick(gpointer) {
  Display* d = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
  if (g_step == 0) {
    move(d, kSrcX + 20, kSrcY + 20);
  } else if (g_step == 1) {
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
  } else if (g_step < kSteps + 2) {
    // Goes from 1/30 at step 2 to 1 at step 31, so the last move lands exactly on the target. For
    // X 200, step 16 is halfway, at 720.
    const double t = double(g_step - 1) / kSteps;
    move(d, int(kSrcX + 20 + (g_x - kSrcX - 20) * t), int(kSrcY + 20 + (g_y - kSrcY - 20) * t));
  } else if (g_step == kSteps + 4) {
    // The two idle ticks before this give the target time to react to the last motion.
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
  } else if (g_step > kSteps + 30) {
    // The loop keeps running for a while after the release because the target fetches the files
    // through on_get, which needs it.
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  ++g_step;
  return G_SOURCE_CONTINUE;
}

void on_get(GtkWidget*, GdkDragContext*, GtkSelectionData* data, guint, guint, gpointer) {
  gtk_selection_data_set(data, gdk_atom_intern_static_string("text/uri-list"), 8,
                         reinterpret_cast<const guchar*>(g_uris.data()), int(g_uris.size()));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: zel-drag-source PATH... X Y\n");
    return 2;
  }
  for (int i = 1; i < argc - 2; ++i) {
    gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
    // GLib makes URIs only from absolute paths, so a relative one ends the program here.
    if (!uri) return 2;
    g_uris += std::string(uri) + "\r\n";
    g_free(uri);
  }
  g_x = std::atoi(argv[argc - 2]), g_y = std::atoi(argv[argc - 1]);
  if (!gtk_init_check(nullptr, nullptr)) return 1;
  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(w), 50, 50);
  gtk_window_move(GTK_WINDOW(w), kSrcX, kSrcY);
  GtkWidget* area = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(w), area);
  GtkTargetEntry target{const_cast<gchar*>("text/uri-list"), 0, 0};
  gtk_drag_source_set(area, GDK_BUTTON1_MASK, &target, 1, GDK_ACTION_COPY);
  g_signal_connect(area, "drag-data-get", G_CALLBACK(on_get), nullptr);
  gtk_widget_show_all(w);
  // The first tick waits 400 ms so that the window can be on the screen before the press; this
  // timer fires once and starts the repeating one.
  g_timeout_add(400, [](gpointer) -> gboolean {
    g_timeout_add(30, tick, nullptr);
    return G_SOURCE_REMOVE;
  }, nullptr);
  gtk_main();
  return 0;
}
