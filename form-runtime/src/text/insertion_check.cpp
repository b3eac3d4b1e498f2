#include "text/insertion_check.h"

#include <cstdint>  // std::int64_t

#include "forms/boxes.h"
#include "forms/text.h"

namespace forms::internal {

bool Fits(const BoxFill& box, std::u32string_view inserted) {
  const std::int64_t length = InsertedLength(inserted, box.multi_line);
  const std::size_t most = box.multi_line ? kPasteLimit : kSingleLinePasteLimit;
  return AcceptsInsertion(box.length, box.selected, length, static_cast<int>(most)) &&
         AcceptsInsertion(box.length, box.selected, length, box.max_length);
}

bool MayInsert(const BoxFill& box, std::u32string_view inserted) {
  if (Fits(box, inserted)) return true;
  Beep();
  return false;
}

}  // namespace forms::internal
