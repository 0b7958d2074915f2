// Test helper for the desktop suite: acts on the X display the way a user or window manager would.
// A TITLE may be given as TITLE@PID: then only a window of that process (_NET_WM_PID) matches, so
// that a program still ending beside the next one is never the one acted on.
//   zel-x11-poke close TITLE   sends the close request (WM_DELETE_WINDOW) to the window titled TITLE
//   zel-x11-poke key KEYSYM    presses and releases one key (for example Return) on the focused window;
//                              KEYSYM+KEYSYM+... holds the first ones down around the last (Control_L+Tab);
//                              a keysym no key has (U1F600) is put on a spare key for the press, as a
//                              layout that has it would
//   zel-x11-poke button X Y N  moves the pointer to screen position X Y and clicks button N there
//   zel-x11-poke shown TITLE   exits 0 when a window titled TITLE is on the screen (a native dialog), else 1
//   zel-x11-poke rect TITLE    prints the window's position on the screen and its size: "X Y W H"
//   zel-x11-poke size TITLE W H
//                              resizes the window as a window manager would, within its size hints
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

bool viewable(Display* d, Window w) {
  XWindowAttributes a{};
  return XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable;
}

// A window's title and, when asked for, the process that owns it.
struct Wanted {
  std::string title;
  long pid = 0;  // 0: any process
};

Wanted wanted(const char* arg) {
  const std::string a(arg);
  const auto at = a.rfind('@');
  if (at == std::string::npos || at + 1 == a.size() || a.find_first_not_of("0123456789", at + 1) != std::string::npos) {
    return {a, 0};
  }
  return {a.substr(0, at), std::atol(a.c_str() + at + 1)};
}

long window_pid(Display* d, Window w) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  long pid = 0;
  if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &count,
                         &rest, &data) == Success && data) {
    if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<long*>(data);
    XFree(data);
  }
  return pid;
}

Window find_titled(Display* d, Window w, const Wanted& want, bool mapped_only = false) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = want.title == name;
    XFree(name);
    if (match && (!mapped_only || viewable(d, w)) && (!want.pid || window_pid(d, w) == want.pid)) return w;
  }
  Window root, parent, *kids = nullptr;
  unsigned n = 0;
  if (!XQueryTree(d, w, &root, &parent, &kids, &n)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < n && !found; ++i) found = find_titled(d, kids[i], want, mapped_only);
  if (kids) XFree(kids);
  return found;
}

Window titled(Display* d, const char* title) {
  const Window w = find_titled(d, DefaultRootWindow(d), wanted(title));
  if (!w) std::fprintf(stderr, "zel-x11-poke: no window titled %s\n", title);
  return w;
}

// A key with no keysym on any level, free to carry one for a while; 0 when there is none.
KeyCode spare_keycode(Display* d) {
  int lo = 0, hi = 0, per = 0;
  XDisplayKeycodes(d, &lo, &hi);
  KeySym* map = XGetKeyboardMapping(d, static_cast<KeyCode>(lo), hi - lo + 1, &per);
  KeyCode found = 0;
  for (int k = hi; k >= lo && !found; --k) {
    const KeySym* syms = map + (k - lo) * per;
    if (std::all_of(syms, syms + per, [](KeySym s) { return s == NoSymbol; })) found = static_cast<KeyCode>(k);
  }
  XFree(map);
  return found;
}

// Every client hears of a changed key map before the key events that follow it.
void bind_keycode(Display* d, KeyCode k, KeySym sym) {
  KeySym syms[2] = {sym, sym};
  XChangeKeyboardMapping(d, k, 2, syms, 1);
  XSync(d, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

void resize_within_hints(Display* d, Window w, int width, int height) {
  XSizeHints hints{};
  long supplied = 0;
  if (XGetWMNormalHints(d, w, &hints, &supplied)) {
    if (hints.flags & PMinSize) width = std::max(width, hints.min_width), height = std::max(height, hints.min_height);
    if (hints.flags & PMaxSize) width = std::min(width, hints.max_width), height = std::min(height, hints.max_height);
  }
  XResizeWindow(d, w, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XSync(d, False);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: zel-x11-poke close TITLE | key KEYSYM[+KEYSYM...] | button X Y N | shown TITLE | rect TITLE | size TITLE W H\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "zel-x11-poke: no display\n");
    return 1;
  }
  int rc = 0;
  if (std::strcmp(argv[1], "close") == 0) {
    const Window w = titled(d, argv[2]);
    if (!w) {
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
    std::vector<KeyCode> keys;
    KeyCode borrowed = 0;
    const std::string combo = argv[2];
    for (std::size_t from = 0; from <= combo.size();) {
      std::size_t plus = combo.find('+', from + 1);
      if (plus == std::string::npos) plus = combo.size();
      const KeySym sym = XStringToKeysym(combo.substr(from, plus - from).c_str());
      KeyCode k = XKeysymToKeycode(d, sym);
      if (!k && sym != NoSymbol && !borrowed && (k = spare_keycode(d))) bind_keycode(d, borrowed = k, sym);
      keys.push_back(k);
      from = plus + 1;
    }
    for (KeyCode k : keys) XTestFakeKeyEvent(d, k, True, CurrentTime);
    for (auto k = keys.rbegin(); k != keys.rend(); ++k) XTestFakeKeyEvent(d, *k, False, CurrentTime);
    XSync(d, False);
    if (borrowed) {
      // The window takes the press in from its own queue a moment later, under the map it then knows.
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      bind_keycode(d, borrowed, NoSymbol);
    }
  } else if (std::strcmp(argv[1], "button") == 0 && argc == 5) {
    XTestFakeMotionEvent(d, -1, std::atoi(argv[2]), std::atoi(argv[3]), CurrentTime);
    XSync(d, False);
    const auto b = static_cast<unsigned>(std::atoi(argv[4]));
    XTestFakeButtonEvent(d, b, True, CurrentTime);
    XTestFakeButtonEvent(d, b, False, CurrentTime);
  } else if (std::strcmp(argv[1], "shown") == 0) {
    rc = find_titled(d, DefaultRootWindow(d), wanted(argv[2]), true) ? 0 : 1;
  } else if (std::strcmp(argv[1], "rect") == 0) {
    const Window w = titled(d, argv[2]);
    XWindowAttributes a{};
    Window child = 0;
    int x = 0, y = 0;
    if (!w || !XGetWindowAttributes(d, w, &a) || !XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child)) {
      rc = 1;
    } else {
      std::printf("%d %d %d %d\n", x, y, a.width, a.height);
    }
  } else if (std::strcmp(argv[1], "size") == 0 && argc == 5) {
    const Window w = titled(d, argv[2]);
    if (!w) rc = 1;
    else resize_within_hints(d, w, std::atoi(argv[3]), std::atoi(argv[4]));
  } else {
    rc = 2;
  }
  XFlush(d);
  XCloseDisplay(d);
  return rc;
}
