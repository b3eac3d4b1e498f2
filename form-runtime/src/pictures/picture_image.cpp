#include "pictures/picture_image.h"

#include <QPixmap>
#include <algorithm>
#include <vector>

namespace forms::internal {

QImage ImageOf(const Picture& picture, int factor) {
  // Every pixel is opaque or wholly transparent, so that its premultiplied
  // value, which the window system takes without a conversion, is its plain
  // one.
  QImage image(picture.Width() * factor, picture.Height() * factor,
               QImage::Format_ARGB32_Premultiplied);
  std::vector<quint32> line(image.width());
  for (int row = 0; row < picture.Height(); ++row) {
    for (int column = 0; column < picture.Width(); ++column) {
      const int entry = picture.Entry(column, row);
      const quint32 pixel =
          entry == Picture::kTransparent ? 0u : 0xFF000000u | PaletteColour(entry);
      std::fill_n(line.begin() + column * factor, factor, pixel);
    }
    for (int copy = 0; copy < factor; ++copy) {
      std::copy(line.begin(), line.end(),
                reinterpret_cast<quint32*>(image.scanLine(row * factor + copy)));
    }
  }
  return image;
}

QIcon IconOf(const Picture& picture) {
  // The picture also at two to four times its size, each pixel repeated, so
  // that a scaled screen shows it as sharp as the original rather than
  // smoothed up from it.
  constexpr int kLargestFactor = 4;
  QIcon icon;
  for (int factor = 1; factor <= kLargestFactor; ++factor) {
    icon.addPixmap(QPixmap::fromImage(ImageOf(picture, factor)));
  }
  return icon;
}

}  // namespace forms::internal
