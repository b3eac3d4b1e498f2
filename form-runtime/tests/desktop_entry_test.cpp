// The desktop entry a program names reaches Qt: its id becomes the desktop
// file name by which docks and Wayland compositors find a window's launcher.
// (The theme icon needs a desktop's icon theme; the desktop tests check it.)

#include <QGuiApplication>
#include <QtTest>

#include "forms/forms.h"

class DesktopEntryTest : public QObject {
  Q_OBJECT

 private slots:
  void theIdIsTheDesktopFileName() {
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("de.formprograms.test"));
  }
};

int main(int argc, char** argv) {
  forms::Application application(argc, argv, U"Test",
                                 {.id = "de.formprograms.test", .theme_icon = "input-keyboard"});
  DesktopEntryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "desktop_entry_test.moc"
