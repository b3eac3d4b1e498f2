#pragma once
// Where a refused insertion beeps: the insertion check decides, and the text
// box or field the user typed, pasted or dropped into sounds the beep.

#include <string_view>

#include "text/insertion_check.h"

namespace forms::internal {

/// Whether `inserted` may go into the box in place of its selection; beeps
/// when it may not.
bool MayInsert(const TextBoxFill& box, std::u32string_view inserted);

}  // namespace forms::internal
