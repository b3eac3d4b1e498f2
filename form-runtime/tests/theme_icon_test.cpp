// A window's theme icon read from a theme's own files: which files, which
// sizes, pictures made smaller from a larger one on one thread, kept
// nowhere, and what happens when the theme's index or a picture changes.

#include "pictures/theme_icon.h"

#include <fcntl.h>     // AT_FDCWD
#include <sys/stat.h>  // utimensat

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using forms::internal::IconDirectoryBeside;
using forms::internal::IconThemes;
using forms::internal::ThemeIconFiles;
using forms::internal::WindowIconImages;

namespace {

QList<int> SidesOf(const std::vector<QImage>& images) {
  QList<int> sides;
  for (const QImage& image : images) {
    if (image.width() != image.height()) return {-1};
    sides.append(image.width());
  }
  return sides;
}

// Threads of this process now, the ended ones not counted.
int ThreadCount() {
  return static_cast<int>(
      QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

}  // namespace

class ThemeIconTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    root_.emplace();
    QVERIFY(root_->isValid());
    themes_ = {.search_paths = {root_->filePath(QStringLiteral("empty")),
                                root_->filePath(QStringLiteral("icons"))},
               .names = {QStringLiteral("Fixture"), QStringLiteral("Base")}};
    // The user's own directories, where a program that kept a copy of its
    // pictures would write.
    QVERIFY(QDir().mkpath(root_->filePath(QStringLiteral("home"))));
    qputenv("HOME", QFile::encodeName(root_->filePath(QStringLiteral("home"))));
    qunsetenv("XDG_CACHE_HOME");
    qunsetenv("XDG_DATA_HOME");
    // "info" at 24 and 48 pixels in the first theme, and at 16 in the next,
    // which is never reached; "keys" only as a large picture of 2 by 2
    // squares, red beside blue.
    Write(QStringLiteral("Fixture/24x24/status/info.png"), Filled(24, 0xFFFF0000));
    Write(QStringLiteral("Fixture/48x48/legacy/info.png"), Filled(48, 0xFF00FF00));
    Write(QStringLiteral("Base/16x16/apps/info.png"), Filled(16, 0xFF0000FF));
    QImage keys(512, 512, QImage::Format_ARGB32);
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 512; ++x)
        keys.setPixel(x, y, (x / 2 + y / 2) % 2 ? 0xFFFF0000 : 0xFF0000FF);
    }
    Write(QStringLiteral("Base/512x512/devices/keys.png"), keys);
    // A kind of PNG that only the toolkit's reader takes: a palette.
    Write(QStringLiteral("Base/512x512/devices/paletted.png"),
          keys.convertToFormat(QImage::Format_Indexed8));
    Write(QStringLiteral("Base/scalable/devices/drawn.png"), Filled(64, 0xFF000000));
  }

  void theFirstThemeWithTheIconGivesItsFiles() {
    const std::map<int, QString> files = ThemeIconFiles(QStringLiteral("info"), themes_);
    QCOMPARE(files.size(), std::size_t{2});
    QCOMPARE(files.at(24), Path(QStringLiteral("Fixture/24x24/status/info.png")));
    QCOMPARE(files.at(48), Path(QStringLiteral("Fixture/48x48/legacy/info.png")));
    QCOMPARE(ThemeIconFiles(QStringLiteral("keys"), themes_).size(), std::size_t{1});
  }

  void aThemesOwnIndexNamesItsFilesWhileItIsCurrent() {
    // The index, icon-theme.cache, made by the system's tool, lists the
    // sizes there are now; a picture added later is not in it.
    const QString theme = Path(QStringLiteral("Fixture"));
    QProcess index;
    index.start(QStringLiteral("gtk-update-icon-cache"),
                {QStringLiteral("--quiet"), QStringLiteral("--ignore-theme-index"), theme});
    QVERIFY(index.waitForFinished(30000));
    QCOMPARE(index.exitCode(), 0);
    const QDateTime indexed = QFileInfo(theme + QStringLiteral("/icon-theme.cache")).lastModified();
    Write(QStringLiteral("Fixture/64x64/status/info.png"), Filled(64, 0xFF00FF00));
    QVERIFY(SetModified(theme, indexed));
    const auto sizes = [this] {
      QList<int> sizes;
      for (const auto& [size, file] : ThemeIconFiles(QStringLiteral("info"), themes_)) {
        if (!QFileInfo(file).isFile()) return QList<int>{-1};
        sizes.append(size);
      }
      return sizes;
    };
    QCOMPARE(sizes(), (QList<int>{24, 48}));
    // An index older than its theme's directory counts for nothing.
    QVERIFY(SetModified(theme, indexed.addSecs(60)));
    QCOMPARE(sizes(), (QList<int>{24, 48, 64}));
  }

  void iconsTakeTheNearestPictureOfEachSize_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("sides");
    // 16 is made from 24; 32 is nearer 24 than 48; 64 and 128 are never
    // made larger than 48.
    QTest::newRow("small pictures") << "info" << QList<int>{16, 24, 48};
    QTest::newRow("one large picture") << "keys" << QList<int>{16, 24, 32, 48, 64, 128};
    QTest::newRow("one large picture with a palette")
        << "paletted" << QList<int>{16, 24, 32, 48, 64, 128};
    QTest::newRow("no picture of a fixed size") << "drawn" << QList<int>{};
    QTest::newRow("in no theme") << "missing" << QList<int>{};
  }
  void iconsTakeTheNearestPictureOfEachSize() {
    QFETCH(QString, name);
    QFETCH(QList<int>, sides);
    QCOMPARE(SidesOf(WindowIconImages(name, themes_)), sides);
  }

  void picturesOfTheirOwnSizeAreTheFilesAsTheyAre() {
    const std::vector<QImage> images = WindowIconImages(QStringLiteral("info"), themes_);
    QCOMPARE(images.size(), std::size_t{3});
    QCOMPARE(images[0].pixel(8, 8), 0xFFFF0000u);  // Made from the 24 pixels.
    QCOMPARE(images[1].convertToFormat(QImage::Format_ARGB32), Filled(24, 0xFFFF0000));
    QCOMPARE(images[2].convertToFormat(QImage::Format_ARGB32), Filled(48, 0xFF00FF00));
  }

  void aLargePictureIsMadeSmallerOnOneThreadAndKeptNowhere() {
    const int threads = ThreadCount();
    const std::vector<QImage> images = WindowIconImages(QStringLiteral("keys"), themes_);
    QCOMPARE(ThreadCount(), threads);
    QCOMPARE(images.size(), std::size_t{6});
    // Every picture is the mean of red and blue, everywhere, within what
    // scaling by a fraction rounds.
    for (const QImage& image : images) {
      for (const QPoint point : {QPoint(0, 0), QPoint(image.width() / 2, image.height() - 1)}) {
        const QColor colour = image.pixelColor(point);
        QVERIFY2(std::abs(colour.red() - 128) <= 4 && colour.green() == 0 &&
                     std::abs(colour.blue() - 128) <= 4 && colour.alpha() == 255,
                 qPrintable(QStringLiteral("%1 at %2: %3")
                                .arg(image.width())
                                .arg(point.x())
                                .arg(colour.name(QColor::HexArgb))));
      }
    }
    QCOMPARE(QDir(root_->filePath(QStringLiteral("home")))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{});
  }

  void smallerSizesLookAsTheToolkitScalesThem() {
    // Each smaller size, whether halved or scaled, within what rounding
    // gives of the toolkit's smooth scaling of the largest, for noise of
    // every colour and alpha.
    QImage noise(256, 256, QImage::Format_ARGB32);
    QRandomGenerator random(8);
    for (int y = 0; y < 256; ++y) {
      for (int x = 0; x < 256; ++x) noise.setPixel(x, y, random.generate());
    }
    Write(QStringLiteral("Base/256x256/devices/noise.png"), noise);
    const std::vector<QImage> images = WindowIconImages(QStringLiteral("noise"), themes_);
    QCOMPARE(SidesOf(images), (QList<int>{16, 24, 32, 48, 64, 128}));
    const QImage& largest = images.back();
    for (const QImage& image : images) {
      const QImage scaled =
          largest.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      int worst = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          for (int shift = 0; shift < 32; shift += 8) {
            worst = std::max(worst, std::abs(int((image.pixel(x, y) >> shift) & 0xFF) -
                                             int((scaled.pixel(x, y) >> shift) & 0xFF)));
          }
        }
      }
      QVERIFY2(worst <= 2, qPrintable(QStringLiteral("%1: %2").arg(image.width()).arg(worst)));
    }
  }

  void theIconDirectoryBesideAProgramIsSearchedOnce_data() {
    QTest::addColumn<QString>("program_directory");
    QTest::addColumn<QStringList>("search_paths");
    QTest::addColumn<QString>("found");
    // "prefix/bin" holds a program with prefix/share/icons beside it;
    // "link" is a symbolic link to "prefix", "bare/bin" has nothing beside it.
    const QString icons = QStringLiteral("prefix/share/icons");
    QTest::newRow("beside it, not yet searched") << "prefix/bin" << QStringList{"icons"} << icons;
    QTest::newRow("reached through a link") << "link/bin" << QStringList{"icons"} << icons;
    QTest::newRow("searched already") << "link/bin" << QStringList{"icons", icons + '/'} << "";
    QTest::newRow("nothing beside it") << "bare/bin" << QStringList{"icons"} << "";
    QTest::newRow("a file in its place") << "file/bin" << QStringList{"icons"} << "";
  }
  void theIconDirectoryBesideAProgramIsSearchedOnce() {
    QFETCH(QString, program_directory);
    QFETCH(QStringList, search_paths);
    QFETCH(QString, found);
    const QString root = QFileInfo(root_->path()).canonicalFilePath();
    for (const char* directory :
         {"prefix/bin", "prefix/share/icons", "bare/bin", "file/bin", "file/share"}) {
      QVERIFY(QDir(root).mkpath(QString::fromLatin1(directory)));
    }
    QVERIFY(QFile::link(root + QStringLiteral("/prefix"), root + QStringLiteral("/link")));
    QFile file(root + QStringLiteral("/file/share/icons"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (QString& path : search_paths) path.prepend(root + u'/');
    QCOMPARE(IconDirectoryBeside(root + u'/' + program_directory, search_paths),
             found.isEmpty() ? QString() : root + u'/' + found);
  }

  void aChangedLargePictureIsReadAgainAtOnce() {
    QCOMPARE(WindowIconImages(QStringLiteral("keys"), themes_).size(), std::size_t{6});
    // Spoilt in place, its length and time kept: what is shown is what the
    // file holds now, so it gives no picture.
    const QString source = Path(QStringLiteral("Base/512x512/devices/keys.png"));
    const QDateTime modified = QFileInfo(source).lastModified();
    Spoil(source);
    QVERIFY(SetModified(source, modified));
    QCOMPARE(SidesOf(WindowIconImages(QStringLiteral("keys"), themes_)), QList<int>{});
  }

 private:
  static QImage Filled(int side, QRgb colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
  }

  QString Path(const QString& in_theme) const {
    return root_->filePath(QStringLiteral("icons/") + in_theme);
  }

  void Write(const QString& in_theme, const QImage& image) {
    const QString path = Path(in_theme);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    QVERIFY(image.save(path, "png"));
  }

  static void Spoil(const QString& path) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    const QByteArray zeros(file.size(), '\0');
    QCOMPARE(file.write(zeros), zeros.size());
  }

  // Sets the modification time of a file or a directory.
  static bool SetModified(const QString& path, const QDateTime& time) {
    const QByteArray name = QFile::encodeName(path);
    const qint64 milliseconds = time.toMSecsSinceEpoch();
    const timespec times[2] = {{0, UTIME_OMIT},
                               {milliseconds / 1000, milliseconds % 1000 * 1000000}};
    return ::utimensat(AT_FDCWD, name.constData(), times, 0) == 0;
  }

  std::optional<QTemporaryDir> root_;
  IconThemes themes_;
};

QTEST_APPLESS_MAIN(ThemeIconTest)
#include "theme_icon_test.moc"
