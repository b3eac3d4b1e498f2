#pragma once
// The toolkit side of a label, a push button or a frame: the caption as the
// user sees it.

#include <string>
#include <string_view>
#include <vector>

#include "forms/kinds.h"

class QWidget;

namespace forms::internal {

class CaptionedWidget {
 public:
  CaptionedWidget(Kind kind, QWidget* widget) : kind_(kind), widget_(widget) {}

  const std::u32string& Caption() const { return caption_; }
  void SetCaption(std::u32string_view caption);
  /// A frame's caption is also the accessible name of the text boxes inside
  /// it, now and after every change.
  void NameByCaption(QWidget* text_box);

 private:
  Kind kind_;
  QWidget* widget_;
  std::u32string caption_;
  std::vector<QWidget*> named_by_caption_;
};

}  // namespace forms::internal
