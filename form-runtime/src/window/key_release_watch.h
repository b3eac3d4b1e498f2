#pragma once
// Whether the key that a press typed with is let go while a handler that the
// press raised runs, so that the keystroke can be completed after it.

#include <QObject>

class QKeyEvent;

namespace forms::internal {

/// Notes whether a key is let go anywhere in the program while the watch
/// lives: a box that a CharTyped handler opens takes the release of the key
/// that opened it, and a button that the key presses should click only once
/// the key is up. A release that a held key repeats is not the key's.
class KeyReleaseWatch : public QObject {
 public:
  explicit KeyReleaseWatch(const QKeyEvent& press);
  ~KeyReleaseWatch() override;
  KeyReleaseWatch(const KeyReleaseWatch&) = delete;
  KeyReleaseWatch& operator=(const KeyReleaseWatch&) = delete;

  bool released() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  int key_;
  quint32 scan_code_;
  bool released_ = false;
  bool box_was_open_ = false;
};

}  // namespace forms::internal
