#pragma once
// The modal message and input boxes and the beep. A box opened by a handler
// belongs to that handler's window, which takes no input while it is open.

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

}  // namespace forms
