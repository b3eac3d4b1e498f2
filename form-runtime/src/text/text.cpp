/*
 * Maps characters to Windows-1252 codes and back, and brings text with mixed line breaks into one
 * form. IsLineBreak decides for all of it what a break is. ForEachLine reports each break once,
 * for DisplayLines to write as LF and TextBoxLines as CR LF, while ForEachJoined folds runs of
 * breaks for JoinedLines. InsertedLength counts what an insertion adds, and AcceptsInsertion
 * weighs such a count against a length limit.
 */
#include "forms/text.h"

#include <algorithm>  // std::min
#include <array>
#include <cmath>  // std::lround
#include <limits>

namespace forms {
namespace {

// Codes 0x80 to 0x9F; the rest of Windows-1252 equals Latin-1.
constexpr std::array<char32_t, 32> kWindows1252High = {
    U'\u20AC', U'\u0081', U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', U'\u008D', U'\u017D', U'\u008F',
    U'\u0090', U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', U'\u009D', U'\u017E', U'\u0178',
};

// Calls `on_break` for each line break and `on_character` for every other
// character, reading CR LF and each single break character as one break.
template <typename OnCharacter, typename OnBreak>
void ForEachLine(std::u32string_view text, OnCharacter on_character, OnBreak on_break) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (IsLineBreak(text[i])) {
      if (text[i] == kCr && i + 1 < text.size() && text[i + 1] == kLf) ++i;
      on_break();
    } else {
      on_character(text[i]);
    }
  }
}

// Calls `on_character` for each character of the joined lines, `on_join` for
// each run of breaks between two lines.
template <typename OnCharacter, typename OnJoin>
void ForEachJoined(std::u32string_view text, OnCharacter on_character, OnJoin on_join) {
  bool line_before = false;
  bool break_pending = false;
  for (char32_t c : text) {
    if (IsLineBreak(c)) {
      // Stays false for breaks before the first character, and breaks at the end are never
      // followed by a join: LF LF A CR LF B LF yields A, one join, B.
      break_pending = line_before;
      continue;
    }
    if (break_pending) on_join();
    break_pending = false;
    line_before = true;
    on_character(c);
  }
}

}  // namespace

char32_t Windows1252Character(int code) {
  if (code >= 0x80 && code <= 0x9F) return kWindows1252High[code - 0x80];
  return static_cast<char32_t>(code & 0xFF);
}

// Gives 0 only for U+0000; a character without a code gives 63.
std::int16_t Windows1252Code(char32_t character) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    return static_cast<std::int16_t>(character);
  }
  for (std::size_t i = 0; i < kWindows1252High.size(); ++i) {
    if (kWindows1252High[i] == character) return static_cast<std::int16_t>(0x80 + i);
  }
  return 63;
}

std::int32_t Len(std::u32string_view text) {
  constexpr std::size_t kMost = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(std::min(text.size(), kMost));
}

// Fifteen twips make a pixel, rounded to the nearest: 22 gives 1, 23 gives 2.
int TwipsToPixels(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

bool IsLineBreak(char32_t character) {
  return character == kCr || character == kLf || character == U'\u2028' || character == U'\u2029' ||
         character == U'\uFDD0' || character == U'\uFDD1';
}

std::int64_t InsertedLength(std::u32string_view text, bool multi_line) {
  std::int64_t length = 0;
  if (multi_line) {
    // A break counts two, and the LF of a CR LF pair nothing more.
    char32_t previous = 0;
    for (char32_t c : text) {
      // CR LF gives 2 + 0, while LF CR is two breaks and gives 4.
      length += !IsLineBreak(c) ? 1 : c == kLf && previous == kCr ? 0 : 2;
      previous = c;
    }
  } else {
    // Must count as JoinedLines builds: one per character, one per joining space.
    ForEachJoined(
        text, [&](char32_t) { ++length; }, [&] { ++length; });
  }
  return length;
}

// The selection is replaced, so its characters are freed first: 10 held, 3 selected and 3 inserted
// fit a limit of 10. The sum is taken in 64 bits so that a huge insertion cannot overflow. A limit
// of zero or less means none.
bool AcceptsInsertion(int length, int selected, std::int64_t inserted, int max_length) {
  if (inserted == 0 || max_length <= 0) return true;
  return std::int64_t{length} - selected + inserted <= max_length;
}

std::u32string JoinedLines(std::u32string_view text) {
  std::u32string line;
  line.reserve(text.size());
  ForEachJoined(
      text, [&](char32_t c) { line.push_back(c); }, [&] { line.push_back(U' '); });
  return line;
}

std::u32string DisplayLines(std::u32string_view text) {
  std::u32string lines;
  lines.reserve(text.size());
  ForEachLine(
      text, [&](char32_t c) { lines.push_back(c); }, [&] { lines.push_back(kLf); });
  return lines;
}

std::u32string TextBoxLines(std::u32string_view text) {
  std::u32string lines;
  lines.reserve(text.size());
  ForEachLine(
      text, [&](char32_t c) { lines.push_back(c); }, [&] { lines += U"\r\n"; });
  return lines;
}

}  // namespace forms
