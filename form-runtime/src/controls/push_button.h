#pragma once
// The toolkit button behind a command button; it tells its window when it
// takes and loses the focus.

#include <QPushButton>

#include "controls/focus_watch.h"

namespace forms::internal {

class PushButton : public QPushButton {
 public:
  PushButton(QWidget* parent, FocusWatch& focus);

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  FocusWatch& focus_;
};

}  // namespace forms::internal
