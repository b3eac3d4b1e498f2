// Reads Morlingo's theme icons back from the root the build was installed
// into ($INSTALL_ROOT): each size shows the red F of the 32 x 32 original
// with every pixel repeated as a square block, in pure red or fully
// transparent, no blending.

#include <QImage>
#include <QtTest>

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

 private:
  const QString root_ = qEnvironmentVariable("INSTALL_ROOT");
};

QTEST_APPLESS_MAIN(InstalledIconsTest)
#include "installed_icons_test.moc"
