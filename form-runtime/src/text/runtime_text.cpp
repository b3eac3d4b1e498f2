#include "text/runtime_text.h"

#include <algorithm>
#include <cstring>   // std::memcmp
#include <iterator>  // std::prev

#include "text/qt_text.h"

namespace forms::internal {

namespace {

bool UnitBefore(const auto& place, int unit) { return place.unit < unit; }

}  // namespace

void RuntimeText::Replace(int from, int removed, int added, QStringView text, int text_start) {
  // The runtime's text is converted anew from the change's start to its
  // end, each moved out far enough to take in a pair the change touches.
  const int text_end = text_start + static_cast<int>(text.size());
  const auto unit_at = [&](int unit) { return text[unit - text_start]; };
  int start = std::clamp(from, text_start, text_end);
  if (start > text_start && unit_at(start - 1).isHighSurrogate()) --start;
  int end = std::clamp(from + added, start, text_end);
  if (end < text_end && unit_at(end).isLowSurrogate()) ++end;
  const int old_end = end - added + removed;
  const int runtime_start = start + Before(start);
  const int runtime_old_end = old_end + Before(old_end);
  text_.replace(static_cast<std::size_t>(runtime_start),
                static_cast<std::size_t>(runtime_old_end - runtime_start),
                FromEditorText(text.sliced(start - text_start, end - start)));

  // A pair that starts just before the change may have lost its second half
  // or gained one, so that unit is looked at anew too.
  const int edge = std::max(from - 1, 0);
  const auto first = std::lower_bound(places_.begin(), places_.end(), edge, UnitBefore<Place>);
  const auto last = std::lower_bound(first, places_.end(), from + removed, UnitBefore<Place>);
  for (auto place = first; place != last; ++place) total_ -= place->difference;
  const auto kept = places_.erase(first, last);
  for (auto place = kept; place != places_.end(); ++place) place->unit += added - removed;

  std::vector<Place> found;
  const int found_end = std::min(from + added, text_end);
  for (int unit = std::max(edge, text_start); unit < found_end; ++unit) {
    const qsizetype i = unit - text_start;
    if (IsEditorBreak(text[i])) {
      found.push_back({unit, +1, 0});
    } else if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      found.push_back({unit, -1, 0});
    }
  }
  for (const Place& place : found) total_ += place.difference;
  const auto changed = places_.insert(kept, found.begin(), found.end());

  // The sums before each place from the change on.
  int before = 0;
  if (changed != places_.begin()) {
    before = std::prev(changed)->before + std::prev(changed)->difference;
  }
  for (auto place = changed; place != places_.end(); ++place) {
    place->before = before;
    before += place->difference;
  }
}

int RuntimeText::Before(int unit) const {
  const auto next = std::lower_bound(places_.begin(), places_.end(), unit, UnitBefore<Place>);
  if (next == places_.begin()) return 0;
  return std::prev(next)->before + std::prev(next)->difference;
}

int RuntimeText::Unit(int position, int units) const {
  position = std::max(position, 0);
  // The last place that starts at or before the position, in runtime
  // characters; those positions rise from place to place.
  const auto next = std::upper_bound(
      places_.begin(), places_.end(), position,
      [](int wanted, const Place& place) { return wanted < place.unit + place.before; });
  int difference = 0;  // Of the places before the position.
  if (next != places_.begin()) {
    const Place& place = *std::prev(next);
    const int at = place.unit + place.before;
    if (position < at + 1 + std::max(place.difference, 0)) return place.unit;
    difference = place.before + place.difference;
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
