#pragma once
// The toolkit button behind a command button; it tells its window's focus
// tracker when it takes and loses the focus.

#include <QPushButton>

namespace forms::internal {

class FocusTracker;

class PushButton : public QPushButton {
 public:
  PushButton(QWidget* parent, FocusTracker& focus);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  FocusTracker& focus_;
};

}  // namespace forms::internal
