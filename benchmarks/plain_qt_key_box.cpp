// A plain Qt window that opens a message box for every character typed at
// it, straight from its key handler: the floor for a key to its box.

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>

#include "forms/program_settings.h"

namespace {

class KeyBoxWindow : public QWidget {
 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->text().isEmpty()) {
      QWidget::keyPressEvent(event);
      return;
    }
    QMessageBox box(this);
    box.setWindowTitle(QStringLiteral("Box"));
    box.setText(QStringLiteral("Taste ") + event->text());
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  forms::UseProgramSettings();
  KeyBoxWindow window;
  window.setWindowTitle(QStringLiteral("Tasten"));
  window.resize(312, 213);
  window.show();
  return QApplication::exec();
}
