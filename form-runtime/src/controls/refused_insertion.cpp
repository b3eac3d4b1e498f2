/*
 * Adds a beep to a failed Fits, so drag moves call Fits directly.
 */
#include "controls/refused_insertion.h"

#include "forms/boxes.h"

namespace forms::internal {

bool MayInsert(const TextBoxFill& box, std::u32string_view inserted) {
  if (Fits(box, inserted)) return true;
  Beep();
  return false;
}

}  // namespace forms::internal
