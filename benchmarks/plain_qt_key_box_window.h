#pragma once
// A plain Qt window that opens a message box for every character typed at
// it, straight from its key handler.

#include <QKeyEvent>
#include <QMessageBox>
#include <QWidget>
#include <utility>

namespace bench {

class KeyBoxWindow : public QWidget {
 public:
  explicit KeyBoxWindow(QString box_title) : box_title_(std::move(box_title)) {}

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    if (event->text().isEmpty()) {
      QWidget::keyPressEvent(event);
      return;
    }
    QMessageBox box(this);
    box.setWindowTitle(box_title_);
    box.setText(QStringLiteral("Taste ") + event->text() + QStringLiteral(" Gedrückt"));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
  }

 private:
  QString box_title_;
};

}  // namespace bench
