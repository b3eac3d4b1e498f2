// A bare window whose button starts a precise one-second QTimer; each tick
// takes the first character off the title: the floor for a ticking title.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Ticker"));
  window.resize(312, 213);
  // Longer than the ticks of the longest run, so that the title never runs
  // empty: an empty title would show the program's name under X11.
  const QString line = QStringLiteral("Ticker") + QString(74, u' ');
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(1000);
  QObject::connect(&timer, &QTimer::timeout,
                   [&window] { window.setWindowTitle(window.windowTitle().mid(1)); });
  QPushButton button(QStringLiteral("Start"), &window);
  button.setGeometry(88, 136, 121, 25);
  QObject::connect(&button, &QPushButton::clicked, [&] {
    window.setWindowTitle(line);
    if (!timer.isActive()) timer.start();
  });
  window.show();
  return QApplication::exec();
}
