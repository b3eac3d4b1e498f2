/*
 * Holds text going into a box to two limits in turn, a fixed one for the box's kind, then its own
 * max_length.
 */
#include "insertion_check.h"

#include "forms/boxes.h"
#include "forms/text.h"

namespace forms::internal {

bool MayInsert(const BoxFill& box, std::u32string_view inserted, Insertion how) {
  const int length = InsertedLength(inserted, box.multi_line);
  const std::size_t most = box.multi_line ? kPasteLimit : kSingleLinePasteLimit;
  if (!AcceptsInsertion(box.length, box.selected, length, static_cast<int>(most))) {
    Beep();
    return false;
  }
  const bool fits = AcceptsInsertion(box.length, box.selected, length, box.max_length);
  // Over max_length alone, typed or pasted text is refused silently.
  if (!fits && how == Insertion::Dropped) Beep();
  return fits;
}

}  // namespace forms::internal
