/*
 * Reports focus changes to a FocusWatch that must outlive the button.
 */
#include "controls/push_button.h"

namespace forms::internal {

PushButton::PushButton(QWidget* parent, FocusWatch& focus) : QPushButton(parent), focus_(focus) {}

void PushButton::focusInEvent(QFocusEvent* event) {
  QPushButton::focusInEvent(event);
  focus_.Arrived(this);
}

void PushButton::focusOutEvent(QFocusEvent* event) {
  // Told before the toolkit's own handling, the reverse of focusInEvent.
  focus_.Leaving(this);
  QPushButton::focusOutEvent(event);
}

}  // namespace forms::internal
