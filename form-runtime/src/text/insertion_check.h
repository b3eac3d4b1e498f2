#pragma once
// Where MaxLength and the paste limit are checked: every insertion into a
// text box or into the input box's field, typed, committed by an input
// method, pasted or dropped, passes this one check before it goes in. The check
// only decides; the control refusing the insertion beeps.

#include <string_view>

namespace forms::internal {

/// What the check needs to know of a text box or of the input box's field,
/// in the runtime's counts.
struct TextBoxFill {
  int length = 0;    // Characters in the box.
  int selected = 0;  // Characters the insertion replaces.
  bool multi_line = false;
  int max_length = 0;  // 0: no limit of its own.
};

/// Whether `inserted` may go into the box in place of its selection. The
/// text is counted as the box will hold it.
bool Fits(const TextBoxFill& box, std::u32string_view inserted);

}  // namespace forms::internal
