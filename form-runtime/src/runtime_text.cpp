/*
 * Keeps the difference between toolkit units and runtime characters up to date across edits,
 * without recounting the whole text. The state is a list, sorted by unit, of the places where the
 * counts differ: +1 for a line break, -1 for the first unit of a surrogate pair, with their sum in
 * a running total. Replace maintains both, while Difference and Unit read the list. ChangeBetween
 * finds the differing stretch of two texts as start, removed and added, the order in which Replace
 * takes them.
 */
#include "runtime_counts.h"

#include <algorithm>
#include <cstring>  // std::memcmp

#include "qt_text.h"

namespace forms::internal {

namespace {

bool Before(const auto& place, int unit) { return place.unit < unit; }

}  // namespace

// `text` is a window of the new text starting at `text_start`. It has to cover the unit before the
// change, whose place is dropped and looked for again, and one unit past the added ones, or a pair
// split by that end goes unseen.
void RuntimeCounts::Replace(int from, int removed, int added, QStringView text, int text_start) {
  // A pair that starts just before the change may have lost its second half
  // or gained one, so that unit is looked at anew too.
  const int edge = std::max(from - 1, 0);
  const auto first = std::lower_bound(places_.begin(), places_.end(), edge, Before<Place>);
  const auto last = std::lower_bound(first, places_.end(), from + removed, Before<Place>);
  for (auto place = first; place != last; ++place) total_ -= place->difference;
  const auto kept = places_.erase(first, last);
  // Later places only shift: with 1 unit replaced by 3, each moves up by 2.
  for (auto place = kept; place != places_.end(); ++place) place->unit += added - removed;

  std::vector<Place> found;
  const int end = std::min(from + added, text_start + static_cast<int>(text.size()));
  for (int unit = std::max(edge, text_start); unit < end; ++unit) {
    const qsizetype i = unit - text_start;
    if (IsEditorBreak(text[i])) {
      found.push_back({unit, +1});
    } else if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      found.push_back({unit, -1});
    }
  }
  for (const Place& place : found) total_ += place.difference;
  // The found units all lie below the shifted ones, so inserting here keeps the list sorted for
  // the binary searches.
  places_.insert(kept, found.begin(), found.end());
}

// Covers units from `from` up to but not including `to`; a pair belongs where its first unit lies.
int RuntimeCounts::Difference(int from, int to) const {
  int difference = 0;
  for (auto place = std::lower_bound(places_.begin(), places_.end(), from, Before<Place>);
       place != places_.end() && place->unit < to; ++place) {
    difference += place->difference;
  }
  return difference;
}

int RuntimeCounts::Unit(int position, int units) const {
  position = std::max(position, 0);
  int difference = 0;  // Of the places before the one looked at.
  for (const Place& place : places_) {
    const int at = place.unit + difference;  // The place's runtime position.
    if (position < at) break;
    // A break covers two runtime positions, a pair one. With a break at unit 1, positions 1 and 2
    // both give unit 1, and position 3 gives 3 - 1 = 2.
    if (position < at + 1 + std::max(place.difference, 0)) return place.unit;
    difference += place.difference;
  }
  return std::min(position - difference, units);
}

TextChange ChangeBetween(QStringView old_text, QStringView new_text) {
  // Compared a block at a time first: a single-line box compares its whole
  // text on every change.
  constexpr qsizetype kBlock = 32;
  const QChar* old_units = old_text.data();
  const QChar* new_units = new_text.data();
  const qsizetype shorter = std::min(old_text.size(), new_text.size());
  qsizetype prefix = 0;
  while (prefix + kBlock <= shorter &&
         std::memcmp(old_units + prefix, new_units + prefix, kBlock * sizeof(QChar)) == 0) {
    prefix += kBlock;
  }
  while (prefix < shorter && old_units[prefix] == new_units[prefix]) ++prefix;
  const QChar* old_end = old_units + old_text.size();
  const QChar* new_end = new_units + new_text.size();
  // Keeps the suffix from overlapping the prefix: from "aa" to "aaa" the prefix is 2, leaving 0
  // for the suffix, so the result is 2, 0, 1 rather than a negative removal.
  const qsizetype most = shorter - prefix;
  qsizetype suffix = 0;
  while (suffix + kBlock <= most &&
         std::memcmp(old_end - suffix - kBlock, new_end - suffix - kBlock,
                     kBlock * sizeof(QChar)) == 0) {
    suffix += kBlock;
  }
  while (suffix < most && old_end[-suffix - 1] == new_end[-suffix - 1]) ++suffix;
  return {static_cast<int>(prefix), static_cast<int>(old_text.size() - prefix - suffix),
          static_cast<int>(new_text.size() - prefix - suffix)};
}

}  // namespace forms::internal
