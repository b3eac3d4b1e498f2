/*
 * Turns a picture drawn as rows of characters into the bytes of an icon file, built up in memory.
 * Each character is a palette entry or transparent, and the pixels are gone through twice, first
 * for the colour bitmap and then for the mask. The sizes worked out beforehand go into the
 * headers, so they must match what the loops append.
 */
#include "forms/picture.h"

#include <array>
#include <stdexcept>

namespace forms {
namespace {

constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

int Picture::Entry(int column, int row) const {
  // Both lookups are checked: a column or row outside the picture throws std::out_of_range.
  const char pixel = rows.at(row).at(column);
  if (pixel == '.') return kTransparent;
  if (pixel >= '0' && pixel <= '9') return pixel - '0';
  if (pixel >= 'A' && pixel <= 'F') return pixel - 'A' + 10;
  throw std::invalid_argument("picture pixel is neither a hex digit nor '.'");
}

std::uint32_t PaletteColour(int entry) { return kPalette.at(entry); }

std::vector<std::uint8_t> IcoFile(const Picture& picture) {
  const int width = picture.Width();
  const int height = picture.Height();
  // Each side must fit the directory's single byte, and a multiple of 8 fills whole mask bytes.
  if (width <= 0 || width > 255 || height <= 0 || height > 255 || width % 8 != 0) {
    throw std::invalid_argument("icon size must be a multiple of 8 up to 255 pixels");
  }
  // Bitmap rows are padded to four bytes: at width 24 the colours take 12 bytes and the mask's 3
  // become 4.
  const int colour_row_bytes = (width / 2 + 3) / 4 * 4;
  const int mask_row_bytes = (width / 8 + 3) / 4 * 4;
  const int image_bytes = 40 + 16 * 4 + height * (colour_row_bytes + mask_row_bytes);

  std::vector<std::uint8_t> ico;
  // Icon directory with one entry.
  PutLittleEndian(ico, 0, 2);
  PutLittleEndian(ico, 1, 2);
  PutLittleEndian(ico, 1, 2);
  ico.push_back(static_cast<std::uint8_t>(width));
  ico.push_back(static_cast<std::uint8_t>(height));
  ico.push_back(16);  // Colours in the palette.
  ico.push_back(0);
  PutLittleEndian(ico, 1, 2);  // Planes.
  PutLittleEndian(ico, 4, 2);  // Bits a pixel.
  PutLittleEndian(ico, image_bytes, 4);
  // The image starts right after the 6-byte directory and its one 16-byte entry.
  PutLittleEndian(ico, 6 + 16, 4);

  // Bitmap header; the height counts the colour bitmap and the mask.
  PutLittleEndian(ico, 40, 4);
  PutLittleEndian(ico, width, 4);
  PutLittleEndian(ico, 2 * height, 4);
  PutLittleEndian(ico, 1, 2);
  PutLittleEndian(ico, 4, 2);
  PutLittleEndian(ico, 0, 4);  // No compression.
  PutLittleEndian(ico, height * (colour_row_bytes + mask_row_bytes), 4);
  PutLittleEndian(ico, 0, 4);
  PutLittleEndian(ico, 0, 4);
  PutLittleEndian(ico, 16, 4);
  PutLittleEndian(ico, 0, 4);
  for (std::uint32_t colour : kPalette) {
    // Palette colours are stored blue first, then green, red and a zero byte.
    ico.push_back(colour & 0xFF);
    ico.push_back((colour >> 8) & 0xFF);
    ico.push_back((colour >> 16) & 0xFF);
    ico.push_back(0);
  }

  // Both bitmaps are stored bottom row first.
  for (int row = height - 1; row >= 0; --row) {
    std::vector<std::uint8_t> line(colour_row_bytes, 0);
    for (int column = 0; column < width; ++column) {
      const int entry = picture.Entry(column, row);
      // Transparent pixels are stored as black, since any other colour would be combined with the
      // background under the mask.
      const int stored = entry == Picture::kTransparent ? 0 : entry;
      // The left pixel of a pair takes the high four bits: entries 9 and 3 make 0x93.
      line[column / 2] |= column % 2 == 0 ? stored << 4 : stored;
    }
    ico.insert(ico.end(), line.begin(), line.end());
  }
  for (int row = height - 1; row >= 0; --row) {
    std::vector<std::uint8_t> line(mask_row_bytes, 0);
    for (int column = 0; column < width; ++column) {
      if (picture.Entry(column, row) == Picture::kTransparent) {
        // The leftmost pixel is the top bit: column 10 sets 0x20 in byte 1.
        line[column / 8] |= 0x80 >> (column % 8);
      }
    }
    ico.insert(ico.end(), line.begin(), line.end());
  }
  return ico;
}

}  // namespace forms
