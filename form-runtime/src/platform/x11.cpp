#include "platform/x11.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethod>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdlib>  // std::free
#include <cstring>  // std::memcpy, std::strlen
#include <memory>

#include "platform/xlib_display.h"

namespace forms::internal {
namespace {

// Whether the window exists on an X server.
bool OnX11(const QWidget* window) {
  return QGuiApplication::platformName() == QLatin1String("xcb") &&
         window->testAttribute(Qt::WA_WState_Created);
}

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr);
  const xcb_atom_t atom = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

// Ends `loop` once the server reports the change to the mark property.
class MarkWatch : public QAbstractNativeEventFilter {
 public:
  MarkWatch(xcb_window_t window, xcb_atom_t mark, QEventLoop& loop)
      : window_(window), mark_(mark), loop_(loop) {}
  bool seen() const { return seen_; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY) return false;
    const auto* change = static_cast<const xcb_property_notify_event_t*>(message);
    if (change->window == window_ && change->atom == mark_) {
      seen_ = true;
      loop_.quit();
    }
    return false;
  }

 private:
  xcb_window_t window_;
  xcb_atom_t mark_;
  QEventLoop& loop_;
  bool seen_ = false;
};

// An event of `type` on `connection` within the time left until
// `deadline`, or null.
std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> AwaitEvent(
    xcb_connection_t* connection, int type, std::chrono::steady_clock::time_point deadline) {
  using std::chrono::steady_clock;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
      if ((event->response_type & ~0x80) == type) return {event, &std::free};
      std::free(event);
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0 || xcb_connection_has_error(connection)) return {nullptr, &std::free};
    pollfd readable = {.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
    ::poll(&readable, 1, static_cast<int>(left.count()));
  }
}

// The property's value, deleted from the window as it is read; nothing if
// it is not there.
std::optional<QByteArray> TakeProperty(xcb_connection_t* connection, xcb_window_t window,
                                       xcb_atom_t property, xcb_atom_t* type) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection,
      xcb_get_property(connection, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 0x1fffffff),
      nullptr);
  if (reply == nullptr) return std::nullopt;
  *type = reply->type;
  QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                   xcb_get_property_value_length(reply));
  std::free(reply);
  return value;
}

// The window that `holder`'s property `name` names, or none.
xcb_window_t WindowProperty(xcb_connection_t* connection, xcb_window_t holder, xcb_atom_t name) {
  xcb_get_property_reply_t* reply = xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, holder, name, XCB_ATOM_WINDOW, 0, 1), nullptr);
  xcb_window_t window = XCB_WINDOW_NONE;
  if (reply != nullptr && xcb_get_property_value_length(reply) == sizeof(xcb_window_t)) {
    window = *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
  }
  std::free(reply);
  return window;
}

// Whether a window manager runs: one that says so on the root window and
// whose own window, still there, says the same.
bool WindowManagerRuns(xcb_connection_t* connection) {
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
  const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
  const xcb_window_t manager = WindowProperty(connection, root, check);
  return manager != XCB_WINDOW_NONE && WindowProperty(connection, manager, check) == manager;
}

// Before the toolkit composes a key pressed under X11, has it ask the control
// that holds the focus now whether it takes composed text. The toolkit asks
// only when the focus moves and remembers the answer, which can still be the
// answer of a box that has closed (a box's button takes none) once a screen
// reader's bridge has held the keys that closed it; a dead key then composes
// nothing and the letter after it comes bare.
class ComposeForFocusedControl : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & ~0x80) == XCB_KEY_PRESS) {
      QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
    return false;
  }
};

}  // namespace

void ComposeForTheFocusedControlOnX11() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  static ComposeForFocusedControl compose;
  static const bool installed = (qApp->installNativeEventFilter(&compose), true);
  (void)installed;
}

std::optional<QByteArray> X11SelectionUtf8(X11Selection selection) {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return std::nullopt;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || x11->display() == nullptr) return std::nullopt;
  QClipboard* clipboard = QGuiApplication::clipboard();
  if ((selection == X11Selection::kClipboard && clipboard->ownsClipboard()) ||
      (selection == X11Selection::kPrimary && clipboard->ownsSelection())) {
    return std::nullopt;
  }
  // A connection of its own, to the display the toolkit opened, which a
  // -display argument may have named in place of DISPLAY: the toolkit takes
  // every event of its own connection, and would not hand the answer on.
  std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> owned(
      xcb_connect(NameOfXlibDisplay(x11->display()), nullptr), &xcb_disconnect);
  xcb_connection_t* connection = owned.get();
  if (xcb_connection_has_error(connection)) return std::nullopt;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_window_t window = xcb_generate_id(connection);
  const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
  const xcb_atom_t asked = selection == X11Selection::kPrimary ? xcb_atom_t{XCB_ATOM_PRIMARY}
                           : selection == X11Selection::kClipboard
                               ? Atom(connection, "CLIPBOARD")
                               : Atom(connection, "XdndSelection");
  const xcb_atom_t utf8 = Atom(connection, "UTF8_STRING");
  const xcb_atom_t incremental = Atom(connection, "INCR");
  const xcb_atom_t property = Atom(connection, "FORMS_PASTED_TEXT");
  xcb_convert_selection(connection, window, asked, utf8, property, XCB_CURRENT_TIME);
  xcb_flush(connection);

  // The toolkit's own wait for a clipboard owner.
  constexpr std::chrono::seconds kOwnersWait(5);
  auto deadline = std::chrono::steady_clock::now() + kOwnersWait;
  const auto notify = AwaitEvent(connection, XCB_SELECTION_NOTIFY, deadline);
  if (notify == nullptr ||
      reinterpret_cast<const xcb_selection_notify_event_t*>(notify.get())->property ==
          XCB_ATOM_NONE) {
    return std::nullopt;
  }
  xcb_atom_t type = XCB_ATOM_NONE;
  std::optional<QByteArray> text = TakeProperty(connection, window, property, &type);
  if (!text || type != incremental) return type == utf8 ? text : std::nullopt;
  // A long text comes in pieces, each set anew once the last is taken, until
  // an empty one.
  text->clear();
  for (;;) {
    deadline = std::chrono::steady_clock::now() + kOwnersWait;
    std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> change(nullptr, &std::free);
    do {
      change = AwaitEvent(connection, XCB_PROPERTY_NOTIFY, deadline);
    } while (
        change != nullptr &&
        (reinterpret_cast<const xcb_property_notify_event_t*>(change.get())->atom != property ||
         reinterpret_cast<const xcb_property_notify_event_t*>(change.get())->state !=
             XCB_PROPERTY_NEW_VALUE));
    if (change == nullptr) return std::nullopt;
    std::optional<QByteArray> piece = TakeProperty(connection, window, property, &type);
    if (!piece) return std::nullopt;
    if (piece->isEmpty()) return text;
    text->append(*piece);
  }
}

std::optional<bool> KeyIsDownOnX11(quint32 scan_code) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || scan_code == 0 || scan_code > 255) return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  xcb_query_keymap_reply_t* keymap =
      xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr);
  if (keymap == nullptr) return std::nullopt;
  const bool down = (keymap->keys[scan_code / 8] & (1u << (scan_code % 8))) != 0;
  std::free(keymap);
  return down;
}

KeysTypedAheadOfBox::KeysTypedAheadOfBox(QWidget* window, PressWaits press_waits)
    : window_(window), press_waits_(std::move(press_waits)) {
  if (!OnX11(window)) return;
  window_id_ = static_cast<quint32>(window->winId());
  qApp->installNativeEventFilter(this);
}

KeysTypedAheadOfBox::~KeysTypedAheadOfBox() {
  if (window_id_ == 0) return;
  qApp->removeNativeEventFilter(this);
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || window_ == nullptr || kept_.empty()) return;
  xcb_connection_t* connection = x11->connection();
  // Sent to the window alone, as the server sent them first.
  for (const std::array<char, 32>& event : kept_) {
    xcb_send_event(connection, 0, window_id_, XCB_EVENT_MASK_NO_EVENT, event.data());
  }
  xcb_flush(connection);
}

bool KeysTypedAheadOfBox::nativeEventFilter(const QByteArray& type, void* message, qintptr*) {
  if (type != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const bool sent_by_a_program = (event->response_type & 0x80) != 0;
  const uint8_t kind = event->response_type & ~0x80;
  if (sent_by_a_program || (kind != XCB_KEY_PRESS && kind != XCB_KEY_RELEASE)) return false;
  const auto* key = static_cast<const xcb_key_press_event_t*>(message);
  if (key->event != window_id_ || window_ == nullptr) return false;
  if (kind == XCB_KEY_PRESS) {
    // A held key repeats as a release and a press at one time: the press
    // goes where its release went.
    if (left_ && left_->key_code == key->detail && left_->time == key->time) return false;
    pressed_.insert(key->detail);
  } else if (!pressed_.contains(key->detail) && !press_waits_(key->detail)) {
    // The end of a keystroke the window has had, such as the one whose
    // character opened the box. Given back after the box, it would reach the
    // window, and a screen reader listening to its keys, as a key let go
    // just as the window is active again; the toolkit drops it now.
    left_ = LeftToToolkit{.key_code = key->detail, .time = key->time};
    return false;
  }
  std::array<char, 32> kept;
  std::memcpy(kept.data(), message, kept.size());
  kept_.push_back(kept);
  return true;
}

bool X11DisplayOpens(const char* name) {
  xcb_connection_t* connection = xcb_connect(name, nullptr);
  const bool opened = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return opened;
}

void AwaitX11EventsBeforeNow(QWidget* window) {
  if (QGuiApplication::platformName() != QLatin1String("xcb") || window == nullptr ||
      !window->testAttribute(Qt::WA_WState_Created)) {
    return;
  }
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  static const xcb_atom_t mark = Atom(connection, "_FORMS_INPUT_MARK");
  const auto id = static_cast<xcb_window_t>(window->winId());
  QEventLoop loop;
  MarkWatch watch(id, mark, loop);
  qApp->installNativeEventFilter(&watch);
  xcb_change_property(connection, XCB_PROP_MODE_APPEND, id, mark, XCB_ATOM_STRING, 8, 0, "");
  xcb_flush(connection);
  // A server that does not answer holds the box up no longer than this.
  constexpr int kLongestWaitMs = 1000;
  QTimer::singleShot(kLongestWaitMs, &loop, &QEventLoop::quit);
  if (!watch.seen()) loop.exec();
  qApp->removeNativeEventFilter(&watch);
}

void TakeFocusWithoutWindowManager(QWidget* window) {
  if (!OnX11(window)) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr || WindowManagerRuns(x11->connection())) return;
  // Set here rather than asked of the toolkit, which would ask a window
  // manager that has gone but left its marks on the root window. Without a
  // window manager the server has mapped the window by now: it takes the
  // requests in their order.
  xcb_connection_t* connection = x11->connection();
  xcb_set_input_focus(connection, XCB_INPUT_FOCUS_PARENT,
                      static_cast<xcb_window_t>(window->winId()), XCB_CURRENT_TIME);
  xcb_flush(connection);
}

void ClearTitleOnX11(QWidget* window) {
  if (!OnX11(window)) return;
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (x11 == nullptr) return;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(window->winId());
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, Atom(connection, "_NET_WM_NAME"),
                      Atom(connection, "UTF8_STRING"), 8, 0, "");
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      0, "");
  xcb_flush(connection);
}

bool SetEmptyTitleOnX11(QWidget* window) {
  if (!OnX11(window)) return false;
  if (window->windowTitle().isEmpty()) return true;  // Written already.
  // The toolkit passes a title on to the X server only for a window it has
  // created, so for this one call it sees the window as not yet created.
  window->setAttribute(Qt::WA_WState_Created, false);
  window->setWindowTitle(QString());
  window->setAttribute(Qt::WA_WState_Created, true);
  ClearTitleOnX11(window);
  // What the toolkit would have told a screen reader on passing the title on.
  QAccessibleEvent renamed(window, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&renamed);
  return true;
}

}  // namespace forms::internal
