#pragma once
// Plain operations on the runtime's texts and units: length and search,
// character codes, line breaks, twips, the MaxLength rule and the paste
// limits. Knows nothing of windows.

#include <cstddef>  // std::size_t
#include <cstdint>  // std::int16_t, std::int64_t
#include <string>
#include <string_view>

namespace forms {

inline constexpr char32_t kCr = U'\r';
inline constexpr char32_t kLf = U'\n';

/// The number of characters in a text, counted as the programs count: in a
/// std::int32_t, which a text longer than its largest value fills up to it.
std::int32_t Len(std::u32string_view text);

/// The place, counted from 0, of the first occurrence of `word` in `text`,
/// comparing exact character codes; std::u32string_view::npos when there is
/// none, 0 for an empty word. Many places a step where the processor allows,
/// at close to memory speed, and linear in text and word whatever they repeat.
std::size_t Find(std::u32string_view text, std::u32string_view word);

/// The character whose Windows-1252 code is `code` (0 to 255). The five codes
/// that Windows-1252 leaves open stand for the control characters U+0081,
/// U+008D, U+008F, U+0090 and U+009D.
char32_t Windows1252Character(int code);

/// The Windows-1252 code of a character, or 63 ("?") for a character outside
/// Windows-1252.
std::int16_t Windows1252Code(char32_t character);

/// Twips to pixels at 15 twips to the pixel, rounded to the nearest pixel.
int TwipsToPixels(int twips);

/// Whether a character ends a line in a text box: CR, LF, and the line and
/// paragraph separators U+2028 and U+2029 and the marks U+FDD0 and U+FDD1,
/// at which the toolkit's boxes break lines too. CR LF is one line break.
bool IsLineBreak(char32_t character);

/// The number of characters a text adds to a text box when it goes in, counted
/// as the box will hold it: in a multi-line box a line break, however written,
/// counts two; a single-line box takes the text as JoinedLines gives it. Every
/// other character, a tab too, counts one. Keys that type a control character
/// without inserting it (Backspace, Escape, Ctrl+letters) are left out by the
/// caller. Wide enough for any text that fits in memory.
std::int64_t InsertedLength(std::u32string_view text, bool multi_line);

/// The most characters the user may leave in a multi-line text box by
/// typing, pasting, dropping or an input-method commit. The toolkit's boxes
/// slow down with their length, so an insertion that would leave more is
/// refused whole with a beep; the box and the clipboard stay as they were.
/// Text set by code is not limited and is shown whole.
inline constexpr std::size_t kPasteLimit = std::size_t{1} << 20;

/// The same most for a single-line text box and for the input box's field,
/// which lay out and draw their whole line on every repaint.
inline constexpr std::size_t kSingleLinePasteLimit = 32767;

/// Whether a text box of `length` characters with `selected` of them selected
/// may take an insertion of `inserted` characters. Insertions never leave more
/// than `max_length` characters (0: no limit); a pure deletion always passes.
bool AcceptsInsertion(int length, int selected, std::int64_t inserted, int max_length);

/// The lines of a text joined into one, the way a single-line box takes a
/// pasted or dropped text: each run of line breaks between two lines becomes
/// one blank, and line breaks at the start or the end go.
std::u32string JoinedLines(std::u32string_view text);

/// Every line break in the text (CR LF or any single break character) as one
/// LF, for drawing: a toolkit label shows a lone CR as a blank.
std::u32string DisplayLines(std::u32string_view text);

/// Every line break in the text (CR LF or any single break character) as CR
/// LF, the way a text box holds it.
std::u32string TextBoxLines(std::u32string_view text);

}  // namespace forms
