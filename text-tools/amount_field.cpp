#include "amount_field.h"

#include <algorithm>  // std::clamp

bool IsAmountDigit(std::int16_t code) { return code <= 57 && code >= 48; }

std::u32string LengthReadoutText(std::int32_t length) {
  std::u32string digits;
  for (char c : std::to_string(length)) digits.push_back(static_cast<char32_t>(c));
  // One piece a line of the readout, as the box shows it.
  // clang-format off
  return U"die Länge von Label1.caption" + std::u32string(U"\r") +
         U"wird ausgelesen sie ist " + U"\r" +
         U" >  " + digits + U" <  Buchstaben  lang. " + U"\r" +
         U"Übergabe in Label1 nach Return." + U"\r" +
         U" Auf die neue Anzeige  achten !!";
  // clang-format on
}

std::u32string ShortenedCaption(std::u32string_view text, std::int32_t count) {
  const auto kept =
      std::clamp<std::int64_t>(std::int64_t{count} - 2, 0, static_cast<std::int64_t>(text.size()));
  return std::u32string(text.substr(0, static_cast<std::size_t>(kept)));
}
