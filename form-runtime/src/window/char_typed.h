#pragma once
// Where a typed character becomes its Windows-1252 code and CharTyped is
// raised: with key preview the window's handler first, then the focused
// control's, each free to change the code or to take the character away by
// setting it to 0.

#include <string>
#include <string_view>

namespace forms::internal {

class KeyTarget;

/// Raises CharTyped for each character typed at `control` (or at the window,
/// by the form's name); returns the characters that go on, a changed code as
/// its character.
std::u32string RaiseCharTyped(KeyTarget& window, const std::string& control,
                              std::u32string_view typed);

}  // namespace forms::internal
