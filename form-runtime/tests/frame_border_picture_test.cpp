// The picture of a frame's border, kept before the first frame paints: the
// frame looks as the style draws it from its own file, and no image plugin
// is loaded for it.

#include "pictures/frame_border_picture.h"

#include <link.h>  // dl_iterate_phdr

#include <QApplication>
#include <QGroupBox>
#include <QPixmapCache>
#include <QtTest>
#include <cstring>

namespace {

// Whether a library of the toolkit's image plugins is loaded in the process.
bool ImagePluginLoaded() {
  const auto visit = [](dl_phdr_info* info, std::size_t, void*) -> int {
    return info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "/imageformats/") != nullptr;
  };
  return dl_iterate_phdr(visit, nullptr) != 0;
}

QImage PaintedFrame() {
  QGroupBox frame(QStringLiteral("Rahmen"));
  frame.resize(160, 90);
  return frame.grab().toImage();
}

}  // namespace

class FrameBorderPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void keptPictureDrawsTheStylesFrameWithoutPlugins() {
    QApplication::setStyle(QStringLiteral("Fusion"));
    QVERIFY(!ImagePluginLoaded());
    forms::internal::KeepFrameBorderPicture();
    const QImage kept = PaintedFrame();
    QVERIFY(!ImagePluginLoaded());

    // The style loads the picture itself once it is gone from the cache, and
    // that asks the image plugins.
    QPixmapCache::clear();
    const QImage loaded = PaintedFrame();
    QVERIFY(ImagePluginLoaded());
    QCOMPARE(kept, loaded);
  }
};

QTEST_MAIN(FrameBorderPictureTest)
#include "frame_border_picture_test.moc"
