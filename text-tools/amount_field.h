#pragma once
// The texts and the digit test of the amount field, on plain values.

#include <cstdint>  // std::int16_t, std::int32_t
#include <string>
#include <string_view>

/// Whether a typed character's code is a digit, "0" (48) to "9" (57).
bool IsAmountDigit(std::int16_t code);

/// The five lines of the length readout, joined by single CRs, with the
/// length in decimal digits on the third.
std::u32string LengthReadoutText(std::int32_t length);

/// The first `count` - 2 characters of `text`; no characters for a count
/// below 2.
std::u32string ShortenedCaption(std::u32string_view text, std::int32_t count);
