#pragma once
// What a control tells its window of its focus. The window decides from it
// which control is entered and tells a text box so.

class QWidget;

namespace forms::internal {

class FocusWatch {
 public:
  /// From the control's focus-out handling, before the toolkit's own.
  virtual void Leaving(QWidget* control) = 0;
  /// From the control's focus-in handling, after the toolkit's own.
  virtual void Arrived(QWidget* control) = 0;

 protected:
  ~FocusWatch() = default;
};

}  // namespace forms::internal
