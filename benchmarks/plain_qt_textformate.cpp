// The text tools window's nine widgets placed by hand in plain Qt, at the
// same pixels, with the same texts and settings, and no form runtime: what
// the window costs without the runtime.

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

#include "forms/program_settings.h"
#include "plain_qt_icon.h"

namespace {

// The box belongs to the window, which deletes it. Tab moves on to the next widget instead of
// typing a tab, and with both scroll bars off, text that overflows is reached only by moving the
// caret or scrolling.
QPlainTextEdit* MultiLineBox(QWidget* window, const QRect& place, const QString& text) {
  auto* box = new QPlainTextEdit(text, window);
  box->setGeometry(place);
  box->setTabChangesFocus(true);
  box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  box->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return box;
}

QPushButton* Button(QWidget* window, const QRect& place, const QString& caption) {
  auto* button = new QPushButton(caption, window);
  button->setGeometry(place);
  button->setAutoDefault(false);
  return button;
}

// The frame is a sibling of the boxes drawn inside it, not their parent, so all places count from
// the window's corner. It takes no focus itself.
QGroupBox* Frame(QWidget* window, const QRect& place, const QString& caption) {
  auto* frame = new QGroupBox(caption, window);
  frame->setGeometry(place);
  frame->setFocusPolicy(Qt::NoFocus);
  return frame;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  forms::UseProgramSettings();

  // Declared after the application, so it is destroyed first, together with the widgets it owns.
  QWidget window;
  window.setGeometry(545, 461, 312, 213);
  window.setWindowTitle(QStringLiteral("Text formatieren"));
  window.setWindowIcon(bench::PlainIcon({32, 64, 96, 128}));

  // Laid down bottom first, so that the frames lie under the boxes in them.
  auto* label = new QLabel(QStringLiteral(" "), &window);
  label->setGeometry(216, 72, 65, 25);
  // Keeps the label from guessing whether its text is rich text.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Frame(&window, QRect(200, 16, 97, 49), QStringLiteral("Liest nur Zahlen"));
  // Encloses text3: x 224 to 273 lies within 208 to 289, y 120 to 201 within 96 to 217.
  Frame(&window, QRect(208, 96, 81, 121), QStringLiteral(" Test mit Tab"));
  QPlainTextEdit* text1 = MultiLineBox(&window, QRect(24, 16, 137, 73), QString());
  QPushButton* command1 = Button(&window, QRect(24, 160, 65, 33), QStringLiteral("Suchen"));
  QPlainTextEdit* text2 = MultiLineBox(&window, QRect(24, 104, 137, 41),
                                       QStringLiteral(" Dies ist eine Textsuchmaschine"));
  QFont bold(QStringLiteral("MS Sans Serif"));
  bold.setStyleHint(QFont::SansSerif);
  // A fractional size needs the F setter, as setPointSize takes whole points.
  bold.setPointSizeF(9.75);
  bold.setBold(true);
  text2->setFont(bold);
  QPlainTextEdit* text3 = MultiLineBox(&window, QRect(224, 120, 49, 81),
                                       QStringLiteral("  Text \nFenster\n  zum \nTexten\n"));
  QPushButton* command2 = Button(&window, QRect(96, 160, 65, 33), QStringLiteral("Ende"));
  auto* amount = new QLineEdit(QStringLiteral("12345 DM"), &window);
  amount->setGeometry(216, 32, 65, 25);

  // Each call puts its second widget right after its first, so the calls must run in chain order.
  // Without them Tab would follow creation order, going from text1 to command1.
  QWidget::setTabOrder(text1, text3);
  QWidget::setTabOrder(text3, text2);
  QWidget::setTabOrder(text2, command1);
  QWidget::setTabOrder(command1, command2);
  QWidget::setTabOrder(command2, amount);
  text1->setPlainText(
      QStringLiteral("Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier."));
  // Set before the window shows, the focus takes effect once the window becomes active.
  text1->setFocus();
  window.show();
  return QApplication::exec();
}
