// A clipboard owner that never answers: it takes CLIPBOARD and PRIMARY and
// prints one line for each request it then receives, but sends no reply, as
// a hung program would. Tests count the lines to see how often a paste asks.
// It also prints a line for each change of a property of its window, whose
// id it prints at the start: the X server delivers events in order, so once
// that line is out, so is every request made before the change.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "x_atom.h"

int main() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "silent_clipboard_owner: no X display\n");
    return 1;
  }
  xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  const xcb_atom_t clipboard = Atom(connection, "CLIPBOARD");
  for (xcb_atom_t selection : {clipboard, xcb_atom_t{XCB_ATOM_PRIMARY}}) {
    xcb_set_selection_owner(connection, window, selection, XCB_CURRENT_TIME);
  }
  xcb_flush(connection);
  std::printf("owner %u\n", window);
  std::fflush(stdout);
  while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
    if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST) {
      const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
      std::printf("request %s\n", request->selection == clipboard ? "CLIPBOARD" : "PRIMARY");
      std::fflush(stdout);
    } else if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
      std::printf("property changed\n");
      std::fflush(stdout);
    }
    std::free(event);
  }
  return 0;
}
