/*
 * Sets one character, decoded from its Windows-1252 code, between fixed words.
 */
#include "key_readout_text.h"

#include "forms/text.h"

std::u32string KeyReadoutText(int code) {
  std::u32string text = U"Taste ";
  // The mask keeps the code within 0 to 255, also for a negative one: -4 becomes 252, which is ü.
  text.push_back(forms::Windows1252Character(code & 0xFF));
  text += U" Gedrückt";
  return text;
}
