#pragma once
// The picture Morlingo's icon must show, known independently of the code that
// draws it: a red F on a transparent ground, 32 by 32 pixels.

#include <QImage>
#include <QString>

namespace letter_f {

// The F by its strokes: rows, and the red columns in them.
inline bool IsRed(int column, int row) {
  if (column < 2) return false;
  if (row <= 7 || (row >= 14 && row <= 21)) return column <= 25;
  return column <= 13;
}

// Where `image` differs from the F drawn with each pixel as a square block of
// image.width() / 32 pixels, pure red or fully transparent (with
// `transparent_is_zero`, transparent black); empty where it does not.
inline QString Mismatch(const QImage& image, bool transparent_is_zero = false) {
  if (image.width() != image.height() || image.width() % 32 != 0) {
    return QStringLiteral("the image is %1 x %2").arg(image.width()).arg(image.height());
  }
  const int factor = image.width() / 32;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      const bool right = IsRed(x / factor, y / factor) ? pixel == qRgba(255, 0, 0, 255)
                         : transparent_is_zero         ? pixel == 0
                                                       : qAlpha(pixel) == 0;
      if (!right) {
        return QStringLiteral("pixel %1, %2 is %3")
            .arg(x)
            .arg(y)
            .arg(pixel, 8, 16, QLatin1Char('0'));
      }
    }
  }
  return QString();
}

}  // namespace letter_f
