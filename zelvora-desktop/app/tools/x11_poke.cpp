// Test helper for the desktop suite: acts on the X display the way a user or window manager would.
//   zel-x11-poke close TITLE   sends the close request (WM_DELETE_WINDOW) to the window titled TITLE
//   zel-x11-poke key KEYSYM    presses and releases one key (for example Return) on the focused window
//   zel-x11-poke shown TITLE   exits 0 when a window titled TITLE is on the screen (a native dialog), else 1
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

bool viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

Window find_titled(Display* d, Window w, const std::string& title, bool mapped_only = false) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = title == name;
    XFree(name);
    if (match && (!mapped_only || viewable(d, w))) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = find_titled(d, kids[i], title, mapped_only);
  if (kids) XFree(kids);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: zel-x11-poke close TITLE | key KEYSYM | shown TITLE\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "zel-x11-poke: no display\n");
    return 1;
  }
  int rc = 0;
  if (std::strcmp(argv[1], "close") == 0) {
    const Window w = find_titled(d, DefaultRootWindow(d), argv[2]);
    if (!w) {
      std::fprintf(stderr, "zel-x11-poke: no window titled %s\n", argv[2]);
      rc = 1;
    } else {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, w, False, NoEventMask, &e);
    }
  } else if (std::strcmp(argv[1], "key") == 0) {
    const KeyCode k = XKeysymToKeycode(d, XStringToKeysym(argv[2]));
    XTestFakeKeyEvent(d, k, True, CurrentTime);
    XTestFakeKeyEvent(d, k, False, CurrentTime);
  } else if (std::strcmp(argv[1], "shown") == 0) {
    rc = find_titled(d, DefaultRootWindow(d), argv[2], true) ? 0 : 1;
  } else {
    rc = 2;
  }
  XFlush(d);
  XCloseDisplay(d);
  return rc;
}
