#pragma once
// The two text operations of the title ticker: the advertising line, and one
// step of a title running out to the left. Plain values in and out; no window.

#include <string>
#include <string_view>

/// The advertising line: four blanks, "Meine neue Werbung" and 50 blanks,
/// 72 characters in all.
std::u32string TickerLine();

/// The title less its first character; the empty text for a title of one
/// character or none.
std::u32string TickerStep(std::u32string_view title);
