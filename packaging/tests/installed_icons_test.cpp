// Installs the build into a temporary root and reads Morlingo's theme icons
// back: each size shows the red F of the 32 x 32 original with every pixel
// repeated as a square block, in pure red or fully transparent, no blending.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The F by its strokes in the 32 x 32 original: rows, and the red columns in them.
bool IsRed(int column, int row) {
  if (column < 2) return false;
  if (row <= 7 || (row >= 14 && row <= 21)) return column <= 25;
  return column <= 13;
}

}  // namespace

class InstalledIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(root_.isValid());
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), root_.path());
    install.setProcessEnvironment(environment);
    install.start(QStringLiteral(CMAKE_COMMAND_PATH),
                  {QStringLiteral("--install"), QStringLiteral(BUILD_DIR),
                   QStringLiteral("--prefix"), QStringLiteral("/usr")});
    QVERIFY2(install.waitForFinished(60000), "cmake --install did not finish");
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());
  }

  void EachSizeRepeatsThePixelsOfTheOriginal_data() {
    QTest::addColumn<int>("size");
    for (int size : {32, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
  }

  void EachSizeRepeatsThePixelsOfTheOriginal() {
    QFETCH(int, size);
    const QString path = QStringLiteral("%1/usr/share/icons/hicolor/%2x%2/apps/morlingo.png")
                             .arg(root_.path())
                             .arg(size);
    const QImage icon(path);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    const int factor = size / 32;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const QRgb pixel = icon.pixel(x, y);
        const QByteArray where = QByteArray::number(x) + "," + QByteArray::number(y);
        if (IsRed(x / factor, y / factor)) {
          QVERIFY2(pixel == qRgba(255, 0, 0, 255), where);
        } else {
          QVERIFY2(qAlpha(pixel) == 0, where);
        }
      }
    }
  }

 private:
  QTemporaryDir root_;
};

QTEST_APPLESS_MAIN(InstalledIconsTest)
#include "installed_icons_test.moc"
