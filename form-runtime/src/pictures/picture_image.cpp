#include "pictures/picture_image.h"

#include <QPixmap>

namespace forms::internal {

QImage ImageOf(const Picture& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32);
  for (int row = 0; row < picture.Height(); ++row) {
    for (int column = 0; column < picture.Width(); ++column) {
      const int entry = picture.Entry(column, row);
      image.setPixel(column, row,
                     entry == Picture::kTransparent ? 0u : 0xFF000000u | PaletteColour(entry));
    }
  }
  return image;
}

QIcon IconOf(const Picture& picture) {
  // The picture also at two to four times its size, each pixel repeated, so
  // that a scaled screen shows it as sharp as the original rather than
  // smoothed up from it.
  constexpr int kLargestFactor = 4;
  const QImage image = ImageOf(picture);
  QIcon icon;
  for (int factor = 1; factor <= kLargestFactor; ++factor) {
    icon.addPixmap(QPixmap::fromImage(
        image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  }
  return icon;
}

}  // namespace forms::internal
