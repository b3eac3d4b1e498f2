// A drag source outside any toolkit: it drags one text onto a point of a
// window through the X drag-and-drop messages, offering the text in one form
// alone (such as UTF8_STRING) and sending exactly the bytes it was given, as
// another program's drag would. The drag moves by a pixel twice before it
// drops, each move once the target has answered the last, and drops only
// where the target accepts. It prints a line for each time the target asks
// for the text and for what the target answered, and ends when the target
// reports the drop finished, or after ten seconds without an answer.
//
// one_form_drag_source FORM TEXT WINDOW X Y

#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>  // std::unique_ptr
#include <string>

#include "x_atom.h"

namespace {

using Event = std::unique_ptr<xcb_generic_event_t, decltype(&std::free)>;

constexpr uint32_t kProtocolVersion = 5;

bool HasProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
      xcb_get_property_reply(
          connection,
          xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
          nullptr),
      &std::free);
  return reply && reply->type != XCB_ATOM_NONE;
}

// The outermost window at the root point that takes drops, or none.
xcb_window_t DropTargetAt(xcb_connection_t* connection, xcb_window_t root, int16_t x, int16_t y,
                          xcb_atom_t aware) {
  xcb_window_t window = root;
  for (;;) {
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> reply(
        xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, root, window, x, y), nullptr),
        &std::free);
    if (!reply || reply->child == XCB_WINDOW_NONE) return XCB_WINDOW_NONE;
    window = reply->child;
    if (HasProperty(connection, window, aware)) return window;
  }
}

void SendMessage(xcb_connection_t* connection, xcb_window_t target, xcb_atom_t type,
                 const uint32_t (&data)[5]) {
  xcb_client_message_event_t message = {};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = target;
  message.type = type;
  std::memcpy(message.data.data32, data, sizeof(data));
  xcb_send_event(connection, 0, target, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection);
}

Event NextEvent(xcb_connection_t* connection, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    if (xcb_generic_event_t* event = xcb_poll_for_event(connection)) return {event, &std::free};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection)) return {nullptr, &std::free};
    pollfd readable = {.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
    ::poll(&readable, 1, static_cast<int>(left.count()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: one_form_drag_source FORM TEXT WINDOW X Y\n");
    return 2;
  }
  const std::string text = argv[2];
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connected(
      xcb_connect(nullptr, nullptr), &xcb_disconnect);
  xcb_connection_t* connection = connected.get();
  if (xcb_connection_has_error(connection)) {
    std::fprintf(stderr, "one_form_drag_source: no X display\n");
    return 1;
  }
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // The point on the screen.
  const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> point(
      xcb_translate_coordinates_reply(
          connection,
          xcb_translate_coordinates(connection,
                                    static_cast<xcb_window_t>(std::strtoul(argv[3], nullptr, 0)),
                                    screen->root, static_cast<int16_t>(std::atoi(argv[4])),
                                    static_cast<int16_t>(std::atoi(argv[5]))),
          nullptr),
      &std::free);
  if (!point) {
    std::fprintf(stderr, "one_form_drag_source: no window %s\n", argv[3]);
    return 1;
  }
  const int16_t x = point->dst_x;
  const int16_t y = point->dst_y;
  const xcb_atom_t form = Atom(connection, argv[1]);
  const xcb_atom_t targets = Atom(connection, "TARGETS");
  const xcb_atom_t selection = Atom(connection, "XdndSelection");
  const xcb_atom_t aware = Atom(connection, "XdndAware");
  const xcb_atom_t enter = Atom(connection, "XdndEnter");
  const xcb_atom_t position = Atom(connection, "XdndPosition");
  const xcb_atom_t status = Atom(connection, "XdndStatus");
  const xcb_atom_t drop = Atom(connection, "XdndDrop");
  const xcb_atom_t leave = Atom(connection, "XdndLeave");
  const xcb_atom_t finished = Atom(connection, "XdndFinished");
  const xcb_atom_t copy = Atom(connection, "XdndActionCopy");

  const xcb_window_t source = xcb_generate_id(connection);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, source, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, screen->root_visual, XCB_CW_EVENT_MASK, &events);
  // A time of the server's own, from a change to a property of the source,
  // for taking the selection and for every message: the target asks for the
  // data at the time the messages give.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, source, XCB_ATOM_WM_NAME, XCB_ATOM_STRING,
                      8, 0, "");
  xcb_flush(connection);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  xcb_timestamp_t time = XCB_CURRENT_TIME;
  while (time == XCB_CURRENT_TIME) {
    const Event event = NextEvent(connection, deadline);
    if (!event) return 1;
    if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY) {
      time = reinterpret_cast<const xcb_property_notify_event_t*>(event.get())->time;
    }
  }
  xcb_set_selection_owner(connection, source, selection, time);

  const xcb_window_t target = DropTargetAt(connection, screen->root, x, y, aware);
  if (target == XCB_WINDOW_NONE) {
    std::fprintf(stderr, "one_form_drag_source: no window takes drops at %d, %d\n", x, y);
    return 1;
  }
  SendMessage(connection, target, enter, {source, kProtocolVersion << 24, form, 0, 0});
  constexpr int kMoves = 3;
  int moves = 0;
  const auto move = [&] {
    const auto moved_x = static_cast<uint32_t>(x + moves);
    SendMessage(connection, target, position,
                {source, 0, (moved_x << 16) | static_cast<uint16_t>(y), time, copy});
    ++moves;
  };
  move();

  bool dropped = false;
  for (;;) {
    const Event event = NextEvent(connection, deadline);
    if (!event) {
      std::fprintf(stderr, "one_form_drag_source: the target did not answer\n");
      return 1;
    }
    const uint8_t kind = event->response_type & 0x7F;
    if (kind == XCB_SELECTION_REQUEST) {
      const auto* request = reinterpret_cast<const xcb_selection_request_event_t*>(event.get());
      xcb_selection_notify_event_t notify = {};
      notify.response_type = XCB_SELECTION_NOTIFY;
      notify.time = request->time;
      notify.requestor = request->requestor;
      notify.selection = request->selection;
      notify.target = request->target;
      notify.property = request->property != XCB_ATOM_NONE ? request->property : request->target;
      if (request->target == form) {
        std::printf("asked for the text\n");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, notify.property,
                            form, 8, static_cast<uint32_t>(text.size()), text.data());
      } else if (request->target == targets) {
        const xcb_atom_t offered[] = {targets, form};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, notify.property,
                            XCB_ATOM_ATOM, 32, 2, offered);
      } else {
        notify.property = XCB_ATOM_NONE;
      }
      xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                     reinterpret_cast<const char*>(&notify));
      xcb_flush(connection);
    } else if (kind == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
      if (message->type == status) {
        const bool accepted = (message->data.data32[1] & 1) != 0;
        if (dropped) continue;
        std::printf("status %s\n", accepted ? "accepted" : "refused");
        std::fflush(stdout);
        if (!accepted) {
          SendMessage(connection, target, leave, {source, 0, 0, 0, 0});
          return 0;
        }
        if (moves < kMoves) {
          move();
        } else {
          SendMessage(connection, target, drop, {source, 0, time, 0, 0});
          dropped = true;
        }
      } else if (message->type == finished) {
        std::printf("finished %s\n", (message->data.data32[1] & 1) != 0 ? "accepted" : "refused");
        return 0;
      }
    }
  }
}
