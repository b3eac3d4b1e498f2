#include "qt_modal_boxes.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSpacerItem>
#include <limits>

#include "accessible_input_field.h"
#include "controls/line_paste.h"
#include "forms/text.h"
#include "text/insertion_check.h"
#include "text/qt_text.h"

namespace forms::internal {
namespace {

// A box sizes itself to its text alone; a short text would leave the window
// manager no room for the title, which it then cuts.
void KeepTitleReadable(QMessageBox& box) {
  auto* layout = qobject_cast<QGridLayout*>(box.layout());
  if (layout == nullptr) return;
  // Room for the title bar's icon and its three buttons besides the title.
  constexpr int kTitleBarExtras = 120;
  const int width =
      QFontMetrics(QApplication::font()).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
  layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  layout->rowCount(), 0, 1, layout->columnCount());
}

// A screen reader announces a box by its title and reads its text from the
// box's label, as for any message box of the toolkit; a description holding
// the text too would be read after it. The icon is named for what it stands
// for.
void NameIconForScreenReaders(QMessageBox& box) {
  QString icon_name;
  switch (box.icon()) {
    case QMessageBox::Critical:
      icon_name = QStringLiteral("Stopp");
      break;
    case QMessageBox::Question:
      icon_name = QStringLiteral("Frage");
      break;
    case QMessageBox::Warning:
      icon_name = QStringLiteral("Warnung");
      break;
    case QMessageBox::Information:
      icon_name = QStringLiteral("Information");
      break;
    case QMessageBox::NoIcon:
      return;
  }
  for (QLabel* label : box.findChildren<QLabel*>()) {
    if (!label->pixmap().isNull()) label->setAccessibleName(icon_name);
  }
}

void ShowLabelsPlain(QWidget* box) {
  for (QLabel* label : box->findChildren<QLabel*>()) label->setTextFormat(Qt::PlainText);
}

QMessageBox::Icon IconOfStyle(int style) {
  switch (style & 0x70) {
    case 16:
      return QMessageBox::Critical;
    case 32:
      return QMessageBox::Question;
    case 48:
      return QMessageBox::Warning;
    case 64:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

void QtModalBoxes::ShowMessage(const MessageRequest& request, QWidget* parent) {
  QMessageBox box(parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(ToQString(DisplayLines(request.text)));
  box.setWindowTitle(TitleForToolkit(request.title));
  box.setIcon(IconOfStyle(request.style));
  box.setStandardButtons(QMessageBox::Ok);
  box.setEscapeButton(QMessageBox::Ok);
  KeepTitleReadable(box);
  NameIconForScreenReaders(box);
  box.exec();
}

std::u32string QtModalBoxes::AskInput(std::u32string_view prompt, std::u32string_view title,
                                      QWidget* parent) {
  UseAccessibleInputFields();
  QInputDialog box(parent);
  box.setInputMode(QInputDialog::TextInput);
  box.setWindowTitle(TitleForToolkit(title));
  box.setLabelText(ToQString(DisplayLines(prompt)));
  box.setTextValue(QString());
  ShowLabelsPlain(&box);
  for (QLineEdit* field : box.findChildren<QLineEdit*>()) {
    field->setMaxLength(std::numeric_limits<int>::max());
    // The field takes as much as a single-line text box, and refuses more
    // the same way.
    new LinePasteFilter(field, [field] {
      if (!field->hasSelectedText()) return InputFieldFill(*field, 0, 0);
      return InputFieldFill(*field, field->selectionStart(), field->selectionEnd());
    });
  }
  if (box.exec() != QDialog::Accepted) return {};
  return FromQString(box.textValue());
}

void QtModalBoxes::Beep() { QApplication::beep(); }

}  // namespace forms::internal
