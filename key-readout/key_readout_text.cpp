#include "key_readout_text.h"

#include <array>

namespace {

// Codes 0x80 to 0x9F, where Windows-1252 departs from Latin-1. The five codes
// it leaves open stand for the control characters of the same number.
constexpr std::array<char32_t, 32> kHighCodes = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

char32_t CharacterOf(int code) {
  const int byte = code & 0xFF;
  if (byte >= 0x80 && byte <= 0x9F) return kHighCodes[byte - 0x80];
  return static_cast<char32_t>(byte);
}

}  // namespace

std::u32string KeyReadoutText(int code) {
  std::u32string text = U"Taste ";
  text.push_back(CharacterOf(code));
  text += U" Gedrückt";
  return text;
}
