#pragma once
// The modal message and input boxes and the beep. A box opened by a handler
// belongs to that handler's window, which takes no input while it is open.

#include <cstddef>  // std::size_t
#include <optional>
#include <string>
#include <string_view>

namespace forms {

/// Shows a modal message box: style 0 gives an OK button alone, style 16 OK
/// with the stop icon; a CR starts a new line; no title gives the
/// application title. Returns 1 (OK) once the box is closed.
int MsgBox(std::u32string_view text, int style = 0,
           std::optional<std::u32string_view> title = std::nullopt);

/// Shows a modal input box with the prompt and an empty field, titled with the
/// application title. OK gives the typed text, Cancel the empty text.
std::u32string InputBox(std::u32string_view prompt);

/// Sounds the system's beep.
void Beep();

/// The most characters the user may leave in a multi-line text box by
/// typing, pasting, dropping or an input-method commit. The toolkit's boxes
/// slow down with their length, so an insertion that would leave more is
/// refused whole with a beep; the box and the clipboard stay as they were.
/// Text set by code is not limited and is shown whole.
inline constexpr std::size_t kPasteLimit = std::size_t{1} << 20;

/// The same most for a single-line text box and for the input box's field,
/// which lay out and draw their whole line on every repaint.
inline constexpr std::size_t kSingleLinePasteLimit = 32767;

}  // namespace forms
