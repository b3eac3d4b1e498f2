#pragma once
// A text box's text as the runtime holds it, with its length and positions
// in the runtime's counts, kept up to date edit by edit: the check on every
// key then costs the same for ten characters and for a megabyte, and a
// program reads a long text without its being converted. The toolkit counts
// UTF-16 units: the runtime counts a surrogate pair as one character and a
// line break, one unit, as two; those places are kept, each with the
// difference of the places before it, so that a position is found by a
// binary search.

#include <QStringView>
#include <string>
#include <vector>

namespace forms::internal {

class RuntimeText {
 public:
  /// The toolkit text's units [from, from + removed) were replaced by
  /// `added` units. `text` is the new text around the change, starting at
  /// unit `text_start`: it covers [from - 1, from + added + 1) as far as the
  /// text goes, so that pairs at either edge of the change are seen.
  void Replace(int from, int removed, int added, QStringView text, int text_start);

  /// The whole text, each break as CR LF.
  const std::u32string& Text() const { return text_; }
  /// The runtime's characters in the toolkit units [from, to).
  int Characters(int from, int to) const { return to - from + Before(to) - Before(from); }
  /// The runtime's length of a toolkit text of `units` units.
  int Length(int units) const { return units + total_; }
  /// The toolkit unit where a runtime position lies in a text of `units`
  /// units: a position inside a line break moves to the break's start, one
  /// past the end to the end.
  int Unit(int position, int units) const;

 private:
  struct Place {
    int unit;
    int difference;  // -1 for a surrogate pair starting here, +1 for a break.
    int before;      // The sum of the differences of the places before it.
  };

  /// The sum of the differences of the places before `unit`.
  int Before(int unit) const;

  std::vector<Place> places_;  // Ascending by unit.
  int total_ = 0;
  std::u32string text_;
};

/// Where two toolkit texts differ: `old_text`'s units [from, from + removed)
/// became `new_text`'s [from, from + added).
struct TextChange {
  int from = 0;
  int removed = 0;
  int added = 0;
};
TextChange ChangeBetween(QStringView old_text, QStringView new_text);

}  // namespace forms::internal
