#pragma once
// Pictures as the toolkit's images and icons.

#include <QIcon>
#include <QImage>

#include "forms/picture.h"

namespace forms::internal {

/// The picture with each of its pixels repeated `factor` times either way.
QImage ImageOf(const Picture& picture, int factor = 1);
/// The picture at one to four times its size, each pixel repeated.
QIcon IconOf(const Picture& picture);

}  // namespace forms::internal
