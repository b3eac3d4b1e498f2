// The key readout window's button and three labels placed by hand in plain
// Qt, at the same pixels, with the same texts and settings, a message box for
// every character typed, and an icon at the sizes the program's has: what the
// window costs without the form runtime.

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "forms/program_settings.h"
#include "plain_qt_icon.h"
#include "plain_qt_key_box_window.h"

namespace {

QLabel* Label(QWidget* window, const QRect& place, const QString& caption) {
  auto* label = new QLabel(caption, window);
  label->setGeometry(place);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  forms::UseProgramSettings();
  QApplication::setWindowIcon(bench::PlainIcon({16, 24, 32, 48, 64, 128}));

  bench::KeyBoxWindow window(QStringLiteral("Vandrel"));
  window.setWindowTitle(QStringLiteral("Form1"));
  window.resize(312, 213);
  // Laid down bottom first, so that the button lies on top.
  Label(&window, QRect(192, 16, 105, 65),
        QStringLiteral("1. Auslesen von Tastatureingaben. Mit einem  Steuerelement muss "
                       "KeyPreview auf True stehen."));
  Label(&window, QRect(192, 96, 89, 25), QStringLiteral("2. Prüfen  mit Haltepunkt."));
  Label(&window, QRect(16, 96, 129, 41), QStringLiteral("Taste drücken !!"));
  auto* end = new QPushButton(QStringLiteral("E n d e "), &window);
  end->setGeometry(176, 144, 121, 49);
  end->setAutoDefault(false);
  QObject::connect(end, &QPushButton::clicked, &window, &QWidget::close);
  end->setFocus();
  window.show();
  return QApplication::exec();
}
