// Reads Morlingo's theme icons back from the root the build was installed
// into ($INSTALL_ROOT): each size shows the red F of the 32 x 32 original
// with every pixel repeated as a square block, in pure red or fully
// transparent, no blending.

#include <QImage>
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
    QVERIFY2(!root_.isEmpty(), "INSTALL_ROOT must name the root the build was installed into");
  }

  void EachSizeRepeatsThePixelsOfTheOriginal_data() {
    QTest::addColumn<int>("size");
    for (int size : {32, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
  }

  void EachSizeRepeatsThePixelsOfTheOriginal() {
    QFETCH(int, size);
    const QString path =
        QStringLiteral("%1/usr/share/icons/hicolor/%2x%2/apps/morlingo.png").arg(root_).arg(size);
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
  const QString root_ = qEnvironmentVariable("INSTALL_ROOT");
};

QTEST_APPLESS_MAIN(InstalledIconsTest)
#include "installed_icons_test.moc"
