// Installs the build into a temporary root and reads Morlingo's theme icons
// back: each size shows the red F of the 32 x 32 original with every pixel
// repeated as a square block, in pure red or fully transparent, no blending.

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "letter_f_pixels.h"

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
    const QString mismatch = letter_f::Mismatch(icon);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
  }

 private:
  QTemporaryDir root_;
};

QTEST_APPLESS_MAIN(InstalledIconsTest)
#include "installed_icons_test.moc"
