#pragma once
// The message that names one typed character. Plain values in and out; knows
// nothing of windows.

#include <string>

/// "Taste ", the character whose Windows-1252 code is `code`, then
/// " Gedrückt": always 16 characters. `code` is 0 to 255; only its low byte
/// is read.
std::u32string KeyReadoutText(int code);
