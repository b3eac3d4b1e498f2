#pragma once
// Where MaxLength and the paste limit are checked: every insertion into a
// text box or into the input box's field, typed, committed by an input
// method, pasted or dropped, passes this one check before it goes in, and
// every refusal beeps.

#include <string_view>

namespace forms::internal {

/// What the check needs to know of a box, in the runtime's counts.
struct BoxFill {
  int length = 0;    // Characters in the box.
  int selected = 0;  // Characters the insertion replaces.
  bool multi_line = false;
  int max_length = 0;  // 0: no limit of its own.
};

/// Whether `inserted` may go into the box in place of its selection; beeps
/// when it may not. The text is counted as the box will hold it.
bool MayInsert(const BoxFill& box, std::u32string_view inserted);

/// The same check without the beep, for asking ahead.
bool Fits(const BoxFill& box, std::u32string_view inserted);

}  // namespace forms::internal
