// Reads the programs' theme icons back from the root the build was installed
// into ($INSTALL_ROOT). Morlingo's: each size shows the red F of the 32 x 32
// original with every pixel repeated as a square block, in pure red or fully
// transparent, no blending. Vandrel's: each size is the theme picture it is
// made from, scaled to that size.

#include <QImage>
#include <QtTest>
#include <cmath>

#include "letter_f_pixels.h"

class InstalledIconsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY2(!root_.isEmpty(), "INSTALL_ROOT must name the root the build was installed into");
  }

  void eachSizeRepeatsThePixelsOfTheOriginal_data() {
    QTest::addColumn<int>("size");
    for (int size : {32, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
  }

  void eachSizeRepeatsThePixelsOfTheOriginal() {
    QFETCH(int, size);
    const QString path =
        QStringLiteral("%1/usr/share/icons/hicolor/%2x%2/apps/morlingo.png").arg(root_).arg(size);
    const QImage icon(path);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    QVERIFY(icon.hasAlphaChannel());
    const QString mismatch = letter_f::Mismatch(icon);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

  void eachSizeIsTheThemePictureScaled_data() {
    QTest::addColumn<int>("size");
    for (int size : {16, 24, 32, 48, 64, 128, 256}) QTest::addRow("%dx%d", size, size) << size;
  }

  void eachSizeIsTheThemePictureScaled() {
    QFETCH(int, size);
    const QString path =
        QStringLiteral("%1/usr/share/icons/hicolor/%2x%2/apps/de.formprograms.vandrel.png")
            .arg(root_)
            .arg(size);
    const QImage icon = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(!icon.isNull(), qPrintable(path));
    QCOMPARE(icon.size(), QSize(size, size));
    const QImage original(QStringLiteral(THEME_PICTURE));
    QVERIFY2(!original.isNull(), THEME_PICTURE);
    const QImage scaled = original.convertToFormat(QImage::Format_ARGB32_Premultiplied)
                              .scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // The root mean square of the premultiplied channels' differences, as a
    // share of full scale: the toolkit's scaling straight from the original
    // and the runtime's halving in steps round differently, mostly at edges.
    double squares = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        for (int shift = 0; shift < 32; shift += 8) {
          const int difference =
              int(icon.pixel(x, y) >> shift & 0xFF) - int(scaled.pixel(x, y) >> shift & 0xFF);
          squares += difference * difference;
        }
      }
    }
    const double error = std::sqrt(squares / (4.0 * size * size)) / 255;
    QVERIFY2(error < 0.02,
             qPrintable(QStringLiteral("RMSE %1 against %2").arg(error).arg(THEME_PICTURE)));
  }

 private:
  const QString root_ = qEnvironmentVariable("INSTALL_ROOT");
};

QTEST_APPLESS_MAIN(InstalledIconsTest)
#include "installed_icons_test.moc"
