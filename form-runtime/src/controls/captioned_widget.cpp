#include "controls/captioned_widget.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "forms/text.h"
#include "text/qt_text.h"

namespace forms::internal {
namespace {

QString WithLiteralAmpersands(std::u32string_view text) {
  return ToQString(text).replace(u'&', QStringLiteral("&&"));
}

// A word-wrapped label lays out its whole text on every change, though its
// box shows a few dozen characters; beyond this many it is given only the
// beginning, which is all it can show. Its Caption stays whole.
constexpr std::size_t kLabelLayoutLimit = 1 << 12;

}  // namespace

void CaptionedWidget::SetCaption(std::u32string_view caption) {
  caption_ = caption;
  switch (kind_) {
    case Kind::Label: {
      std::u32string shown = DisplayLines(caption);
      if (shown.size() > kLabelLayoutLimit) shown.resize(kLabelLayoutLimit);
      static_cast<QLabel*>(widget_)->setText(ToQString(shown));
      break;
    }
    case Kind::CommandButton:
      static_cast<QPushButton*>(widget_)->setText(WithLiteralAmpersands(caption));
      break;
    case Kind::Frame:
      static_cast<QGroupBox*>(widget_)->setTitle(WithLiteralAmpersands(caption));
      break;
    case Kind::TextBox:
    case Kind::Timer:
      break;
  }
  for (QWidget* text_box : named_by_caption_) {
    text_box->setAccessibleName(ToQString(caption_).trimmed());
  }
}

void CaptionedWidget::NameByCaption(QWidget* text_box) {
  named_by_caption_.push_back(text_box);
  text_box->setAccessibleName(ToQString(caption_).trimmed());
}

}  // namespace forms::internal
