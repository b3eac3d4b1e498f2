// Watches the X server's bell: prints "ready" once it is watching, then
// "bell" for every ring of any client's bell, as it happens. Tests count the
// lines to see whether a program beeped.

#include <X11/XKBlib.h>

#include <cstdio>

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "bell_watch: no X display\n");
    return 1;
  }
  int xkb_event = 0;
  int major = XkbMajorVersion;
  int minor = XkbMinorVersion;
  if (!XkbQueryExtension(display, nullptr, &xkb_event, nullptr, &major, &minor) ||
      !XkbSelectEvents(display, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask)) {
    std::fprintf(stderr, "bell_watch: the X server has no keyboard extension\n");
    return 1;
  }
  XSync(display, False);
  std::puts("ready");
  std::fflush(stdout);
  for (;;) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == xkb_event &&
        reinterpret_cast<XkbEvent*>(&event)->any.xkb_type == XkbBellNotify) {
      std::puts("bell");
      std::fflush(stdout);
    }
  }
}
