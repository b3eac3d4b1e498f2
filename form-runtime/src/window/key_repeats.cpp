/*
 * Flags the key events that a held key produces under X11 as auto-repeats where they arrive
 * unflagged. A filter on the whole application takes a release whose key is still down for a
 * repeat, remembers it, and recognises the press that follows by its scan code and timestamp.
 */
#include "window/key_repeats.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <utility>

#include "platform/x11.h"

namespace forms::internal {

KeyRepeatMarks::KeyRepeatMarks(KeyIsDown key_is_down) : key_is_down_(std::move(key_is_down)) {}

bool KeyRepeatMarks::eventFilter(QObject* receiver, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  const quint32 scan_code = key->nativeScanCode();
  // Keys that the program sends itself carry no scan code.
  if (key->isAutoRepeat() || scan_code == 0) return false;
  if (type == QEvent::KeyRelease) {
    // An unknown key state counts as up, so the release passes as real.
    if (!key_is_down_(scan_code).value_or(false)) return false;
    last_repeat_ = Repeat{.scan_code = scan_code, .time = key->timestamp()};
  } else if (!last_repeat_ || last_repeat_->scan_code != scan_code ||
             last_repeat_->time != key->timestamp()) {
    return false;
  }
  // The flagged copy meets this filter again and passes at once through the isAutoRepeat check.
  QKeyEvent repeat(type, key->key(), key->modifiers(), scan_code, key->nativeVirtualKey(),
                   key->nativeModifiers(), key->text(), /*autorep=*/true, key->count(),
                   key->device());
  repeat.setTimestamp(key->timestamp());
  QCoreApplication::sendEvent(receiver, &repeat);
  event->setAccepted(repeat.isAccepted());
  return true;
}

void MarkKeyRepeatsOnX11() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return;
  // Becomes null when the application deletes its child.
  static QPointer<KeyRepeatMarks> marks;
  if (marks != nullptr) return;
  marks = new KeyRepeatMarks(&KeyIsDownOnX11);
  marks->setParent(qApp);
  qApp->installEventFilter(marks);
}

}  // namespace forms::internal
