#include "pictures/frame_border_picture.h"

#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <cstddef>

namespace forms::internal {
namespace {

const QString kFusionFrameBorder =
    QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");

// Each byte of `value` in memory order as two hex digits, the low one first,
// as the toolkit writes the numbers of its pixmap cache's keys.
template <typename Number>
QString CacheKeyDigits(Number value) {
  static constexpr char kDigits[] = "0123456789abcdef";
  QString digits;
  const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
  for (std::size_t i = 0; i < sizeof(Number); ++i) {
    digits += QLatin1Char(kDigits[bytes[i] & 0xf]);
    digits += QLatin1Char(kDigits[bytes[i] >> 4]);
  }
  return digits;
}

// The key under which QPixmap::load looks for a file's picture in the cache:
// the file's path, time and size, and the kind of pixmap.
QString PixmapFileKey(const QFileInfo& file) {
  constexpr unsigned int kPixmapType = 0;
  return QStringLiteral("qt_pixmap") + file.absoluteFilePath() +
         CacheKeyDigits(static_cast<unsigned int>(file.lastModified().toSecsSinceEpoch())) +
         CacheKeyDigits(static_cast<quint64>(file.size())) + CacheKeyDigits(kPixmapType);
}

}  // namespace

void KeepFrameBorderPicture() {
  static bool kept = false;
  if (kept) return;
  kept = true;
  if (QApplication::style()->name().compare(u"fusion", Qt::CaseInsensitive) != 0) return;
  const QFileInfo file(kFusionFrameBorder);
  if (!file.exists()) return;
  QImageReader reader(kFusionFrameBorder, "png");
  reader.setAutoDetectImageFormat(false);  // No plugin is asked.
  const QImage picture = reader.read();
  if (!picture.isNull()) QPixmapCache::insert(PixmapFileKey(file), QPixmap::fromImage(picture));
}

}  // namespace forms::internal
