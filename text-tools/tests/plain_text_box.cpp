// A plain Qt program with one multi-line text box, as another program that
// text is dragged from: it prints its box's text as one line at the start
// and after every change, so that a test sees whether a drag took text away.

#include <QApplication>
#include <QPlainTextEdit>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QPlainTextEdit box;
  box.setWindowTitle(QStringLiteral("Quelle"));
  box.setGeometry(40, 640, 300, 120);
  const auto print = [&box] {
    std::printf("%s\n", box.toPlainText().replace(u'\n', u' ').toUtf8().constData());
    std::fflush(stdout);
  };
  QObject::connect(&box, &QPlainTextEdit::textChanged, print);
  box.setPlainText(argc > 1 ? QString::fromUtf8(argv[1]) : QString());
  box.show();
  return application.exec();
}
