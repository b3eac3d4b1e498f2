#pragma once
// Pictures in the standard 16-colour palette, drawn as rows of text, and the
// icon file written from them. Knows nothing of windows.

#include <cstdint>  // std::uint8_t, std::uint32_t
#include <string_view>
#include <vector>

namespace forms {

/// A picture whose rows are text: a hex digit is that entry of the standard
/// 16-colour palette, "." a transparent pixel. All rows have one width.
struct Picture {
  std::vector<std::string_view> rows;

  int Width() const { return rows.empty() ? 0 : static_cast<int>(rows.front().size()); }
  int Height() const { return static_cast<int>(rows.size()); }
  /// The palette entry of a pixel, or kTransparent.
  int Entry(int column, int row) const;

  static constexpr int kTransparent = -1;
};

/// The colour of an entry of the standard 16-colour palette as 0xRRGGBB.
std::uint32_t PaletteColour(int entry);

/// The bytes of an .ico file holding the picture alone: 4 bits a pixel with
/// the standard palette and a 1-bit transparency mask, transparent pixels
/// stored as entry 0 under the mask.
std::vector<std::uint8_t> IcoFile(const Picture& picture);

}  // namespace forms
