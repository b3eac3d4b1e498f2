#pragma once
// What the runtime does differently under X11, and the only file that talks
// to the X server: asking whether a key is down, writing an empty title to a
// window and giving a window the focus where no window manager does.
// Elsewhere these do nothing of X.

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace forms::internal {

/// Whether the X server holds the key with this scan code down now; nothing
/// when the program is not on X11 or the code names no key.
std::optional<bool> KeyIsDownOnX11(quint32 scan_code);

/// The X selections that text from another program comes through: the
/// clipboard, the primary selection and the data of a drag.
enum class X11Selection { kClipboard, kPrimary, kDrag };

/// The text that the owner of an X selection offers as UTF8_STRING, as the
/// bytes it sends: the toolkit decodes that form itself and drops a leading
/// U+FEFF on the way. Asks the owner once, over a connection of its own to
/// the display the program runs on, and waits for its answer as long as the
/// toolkit would. Nothing when the program is not on X11 or owns the
/// clipboard or the primary selection itself, or when the owner does not
/// answer or offers no UTF8_STRING. A drag's data is asked of whichever
/// program owns it: the caller asks only for a drag from another program.
std::optional<QByteArray> X11SelectionUtf8(X11Selection selection);

/// Keeps the keys that the X server gives `window` while one of its boxes is
/// open. The server gives a window the keys typed while it has the keyboard
/// focus, so these were typed before the box took the focus: the window's
/// input, which the toolkit would drop, as the box blocks the window. When
/// the watch ends they go back to the window, in their order, to wait for
/// their turn there. Keys that another program sends to the window on
/// purpose, not typed, are left to the toolkit, and so is the release of a
/// key pressed before the box opened whose press no longer waits for its
/// turn: the window has taken that keystroke already. Does nothing of X on
/// other platforms.
class KeysTypedAheadOfBox : public QAbstractNativeEventFilter {
 public:
  /// Whether the press of the key with this code waits for its turn.
  using PressWaits = std::function<bool(quint32 key_code)>;
  KeysTypedAheadOfBox(QWidget* window, PressWaits press_waits);
  ~KeysTypedAheadOfBox() override;
  KeysTypedAheadOfBox(const KeysTypedAheadOfBox&) = delete;
  KeysTypedAheadOfBox& operator=(const KeysTypedAheadOfBox&) = delete;

 protected:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  QPointer<QWidget> window_;
  quint32 window_id_ = 0;  // 0: not on X11.
  PressWaits press_waits_;
  std::set<quint32> pressed_;  // The keys whose presses are kept.
  struct LeftToToolkit {
    quint32 key_code;
    quint32 time;
  };
  std::optional<LeftToToolkit> left_;       // The last release not kept.
  std::vector<std::array<char, 32>> kept_;  // The X events, as the server sent them.
};

/// Under X11, has the toolkit compose each key pressed (a dead key and the
/// letter after it) for the control that holds the focus when the key comes,
/// rather than for the one it last asked. Once for the program; does nothing
/// on other platforms.
void ComposeForTheFocusedControlOnX11();

/// Whether an X server answers at the display `name` (null: none named).
bool X11DisplayOpens(const char* name);

/// Under X11, waits until the toolkit has read every X event that the server
/// made before now; the caller then processes them. A change to a property
/// of the window marks the moment: the server reports it after every event
/// it made before. Does nothing on other platforms.
void AwaitX11EventsBeforeNow(QWidget* window);

/// Under X11 without a window manager, gives a window that has just been
/// shown the keyboard focus, as a window manager gives a new window; without
/// it no control of the window would be entered. Does nothing under a window
/// manager and on other platforms.
void TakeFocusWithoutWindowManager(QWidget* window);

/// Under X11 the toolkit sends the program's name in place of an empty
/// title; this writes the empty title to the window itself once it exists.
/// Does nothing on other platforms.
void ClearTitleOnX11(QWidget* window);

/// Gives a shown window under X11 the empty title without the toolkit
/// sending the program's name first: the toolkit only takes note of the
/// title, and the empty one is written here, once for as long as the title
/// stays empty. False, and nothing done, on other platforms and before the
/// window exists.
bool SetEmptyTitleOnX11(QWidget* window);

}  // namespace forms::internal
