/*
 * Measures the insertion once, in the form the box's kind gives it, and accepts it only if both
 * the paste limit for that kind and the box's own maximum allow it.
 */
#include "text/insertion_check.h"

#include <cstdint>  // std::int64_t

#include "forms/text.h"

namespace forms::internal {

bool Fits(const TextBoxFill& box, std::u32string_view inserted) {
  const std::int64_t length = InsertedLength(inserted, box.multi_line);
  const std::size_t most = box.multi_line ? kPasteLimit : kSingleLinePasteLimit;
  return AcceptsInsertion(box.length, box.selected, length, static_cast<int>(most)) &&
         AcceptsInsertion(box.length, box.selected, length, box.max_length);
}

}  // namespace forms::internal
