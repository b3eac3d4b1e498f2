// A plain Qt window that opens a message box for every character typed at
// it, straight from its key handler: the floor for a key to its box.

#include <QApplication>

#include "forms/program_settings.h"
#include "plain_qt_key_box_window.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  forms::UseProgramSettings();
  bench::KeyBoxWindow window(QStringLiteral("Box"));
  window.setWindowTitle(QStringLiteral("Tasten"));
  window.resize(312, 213);
  window.show();
  return QApplication::exec();
}
