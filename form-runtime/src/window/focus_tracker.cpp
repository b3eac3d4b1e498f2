#include "window/focus_tracker.h"

#include <QApplication>
#include <QWidget>

#include "controls/text_boxes.h"

namespace forms::internal {

FocusTracker::FocusTracker(std::function<void(const std::string& control)> on_entry)
    : on_entry_(std::move(on_entry)) {}

void FocusTracker::Add(QWidget* control, const std::string& name, TextEditor* editor) {
  controls_[control] = {name, editor};
}

void FocusTracker::Leaving(QWidget* control) {
  // The toolkit names the control that takes the focus before it tells the
  // one that loses it; focus leaving for anything but another control of
  // this window comes back.
  const QWidget* next = QApplication::focusWidget();
  if (next == control || controls_.count(next) == 0) return;
  if (TextEditor* editor = controls_.at(control).editor) editor->Leave();
}

void FocusTracker::Arrived(QWidget* control) {
  const Tracked& arrived = controls_.at(control);
  const bool entry = control != current_;
  if (entry && current_ != nullptr) {
    if (TextEditor* previous = controls_.at(current_).editor) previous->Leave();
  }
  current_ = control;
  if (arrived.editor != nullptr) arrived.editor->Enter();
  if (entry) on_entry_(arrived.name);
}

}  // namespace forms::internal
