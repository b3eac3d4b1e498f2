#include "controls/refused_insertion.h"

#include "forms/boxes.h"

namespace forms::internal {

bool MayInsertOrBeep(const TextBoxFill& box, std::u32string_view inserted) {
  if (MayInsert(box, inserted)) return true;
  Beep();
  return false;
}

}  // namespace forms::internal
