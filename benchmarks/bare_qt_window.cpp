// The toolkit's floor: one empty window of the programs' client size.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QWidget window;
  window.resize(312, 213);
  window.show();
  return QApplication::exec();
}
