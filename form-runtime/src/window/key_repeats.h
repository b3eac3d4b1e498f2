#pragma once
// The repeats of a held key, marked as repeats wherever in the program they
// go, also where the toolkit takes them for a fresh release and press.

#include <QObject>
#include <functional>
#include <optional>

namespace forms::internal {

/// Marks the repeats of a held key that the toolkit passes on unmarked.
/// Under X11 the server repeats a held key as a release and a press, and the
/// toolkit marks the pair as a repeat only if the press has come in by the
/// time it takes the release; a pair it misses would click a button whose
/// key is still down, or the button of a box that the key's handler opened.
/// So a release of a key that is still down is taken for a repeat, and so is
/// the press of that key that bears the same time. `key_is_down` tells from a
/// key's scan code whether it is down now, or nothing where it cannot say.
class KeyRepeatMarks : public QObject {
 public:
  using KeyIsDown = std::function<std::optional<bool>(quint32 scan_code)>;
  explicit KeyRepeatMarks(KeyIsDown key_is_down);

 protected:
  bool eventFilter(QObject* receiver, QEvent* event) override;

 private:
  struct Repeat {
    quint32 scan_code;
    quint64 time;
  };
  KeyIsDown key_is_down_;
  std::optional<Repeat> last_repeat_;  // The last release taken for a repeat.
};

/// Under X11, has every window of the program, its boxes too, get the
/// repeats of a held key marked. Once for the program; does nothing on other
/// platforms.
void MarkKeyRepeatsOnX11();

}  // namespace forms::internal
