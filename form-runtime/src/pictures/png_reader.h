#pragma once
// A PNG file read row by row and made smaller as it is read: each pixel of
// the result is the mean of a square of the file's pixels, so a large theme
// picture becomes a window icon without the whole picture ever being held,
// converted or scaled.

#include <QImage>
#include <QString>

namespace forms::internal {

/// The picture of an 8-bit RGB or RGBA PNG file that is not interlaced, made
/// smaller by the largest whole factor that leaves both sides at least
/// `least_side` pixels long (at most 256; 1 for a smaller picture): each
/// pixel is the mean of a square of factor by factor pixels, premultiplied
/// by its alpha, and rows and columns that fill no whole square are left
/// out. Null when the file cannot be read, is damaged or is of another kind
/// of PNG.
QImage ReadReducedPng(const QString& path, int least_side);

}  // namespace forms::internal
