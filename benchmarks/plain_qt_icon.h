#pragma once
// The window icon of the plain Qt baselines: one filled square at each of
// the sizes a program's own icon holds, as cheap as an icon of those sizes
// can be made.

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <initializer_list>

namespace bench {

inline QIcon PlainIcon(std::initializer_list<int> sizes) {
  QIcon icon;
  for (int size : sizes) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(0x3c, 0x6e, 0xb4));
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace bench
