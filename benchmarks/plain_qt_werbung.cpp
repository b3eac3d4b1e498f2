// The title ticker window's two buttons and timer placed by hand in plain
// Qt, at the same pixels, with the same texts and settings, and an icon at
// the sizes the program's has: what the window costs without the form
// runtime.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include "forms/program_settings.h"
#include "plain_qt_icon.h"

namespace {

QPushButton* Button(QWidget* window, const QRect& place, const QString& caption) {
  auto* button = new QPushButton(caption, window);
  button->setGeometry(place);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  forms::UseProgramSettings();
  QApplication::setWindowIcon(bench::PlainIcon({16, 24, 48}));

  QWidget window;
  window.setWindowTitle(QStringLiteral(" Hallo Leute"));
  window.resize(312, 213);
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(1000);
  QObject::connect(&timer, &QTimer::timeout,
                   [&window] { window.setWindowTitle(window.windowTitle().mid(1)); });
  QPushButton* advertise = Button(&window, QRect(88, 136, 121, 25), QStringLiteral("Werbung"));
  Button(&window, QRect(232, 136, 49, 25), QStringLiteral("Command2"));
  QObject::connect(advertise, &QPushButton::clicked, [&] {
    window.setWindowTitle(QStringLiteral("Werbung ") + QString(60, u'-'));
    timer.start();
  });
  advertise->setFocus();
  window.show();
  return QApplication::exec();
}
