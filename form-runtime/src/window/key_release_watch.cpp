#include "window/key_release_watch.h"

#include <QApplication>
#include <QKeyEvent>
#include <optional>

#include "platform/x11.h"

namespace forms::internal {

KeyReleaseWatch::KeyReleaseWatch(const QKeyEvent& press)
    : key_(press.key()), scan_code_(press.nativeScanCode()) {
  qApp->installEventFilter(this);
}

KeyReleaseWatch::~KeyReleaseWatch() { qApp->removeEventFilter(this); }

bool KeyReleaseWatch::released() const {
  // Under X11 the toolkit drops a release meant for a window that a box
  // blocks, and a held key repeats as a release and a press, some of which
  // the toolkit passes on as the real release. So once a box has been open,
  // the X server's word on whether the key is down now decides.
  if (box_was_open_) {
    if (const std::optional<bool> down = KeyIsDownOnX11(scan_code_)) return !*down;
  }
  return released_;
}

bool KeyReleaseWatch::eventFilter(QObject*, QEvent* event) {
  if (QApplication::activeModalWidget() != nullptr) box_was_open_ = true;
  if (event->type() == QEvent::KeyRelease) {
    const auto* key_event = static_cast<QKeyEvent*>(event);
    if (key_event->key() == key_ && !key_event->isAutoRepeat()) released_ = true;
  }
  return false;
}

}  // namespace forms::internal
