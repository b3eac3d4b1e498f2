/*
 * Works out from plain strings what the window should hold and show, so that a test can compare
 * the real one with it. The insertion rules take a box's text as a Split and measure the outcome
 * with Characters, so limits count characters, not UTF-16 units. Window keeps the state that lasts
 * between steps: Readout replaces the label, and Searched stores a hit that EnterText1 hands out
 * once or Text1Grew drops. Its methods must be called in the order of the real window's events.
 */
#include "window_model.h"

#include <vector>

#include "forms/forms.h"

namespace morlingo_model {

QString ReadoutText(int length) {
  return QStringLiteral("die Länge von Label1.caption\rwird ausgelesen sie ist \r >  ") +
         QString::number(length) +
         QStringLiteral(
             " <  Buchstaben  lang. \rÜbergabe in Label1 nach Return.\r"
             " Auf die neue Anzeige  achten !!");
}

int Characters(const QString& text) {
  int count = 0;
  for (QChar unit : text) count += unit.isLowSurrogate() ? 0 : 1;
  return count;
}

bool IsBreak(QChar unit) {
  return unit == u'\r' || unit == u'\n' || unit == QChar::LineSeparator ||
         unit == QChar::ParagraphSeparator || unit == QChar(0xFDD0) || unit == QChar(0xFDD1);
}

QString WithCrLf(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text[i];
    if (IsBreak(unit)) {
      result += QStringLiteral("\r\n");
      // Skips the LF of a CR LF pair, which would otherwise come out as a second line break.
      if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      result += unit;
    }
  }
  return result;
}

QString Joined(const QString& text) {
  QString result;
  bool pending = false;
  for (QChar unit : text) {
    if (IsBreak(unit)) {
      // A break before any text sets nothing, and one after the last text is never written: CR, a,
      // CR, LF, b, CR gives "a b".
      pending = !result.isEmpty();
    } else {
      if (pending) result += u' ';
      pending = false;
      result += unit;
    }
  }
  return result;
}

QString OnlyDigits(const QString& text) {
  QString digits;
  for (QChar unit : text) {
    if (unit >= u'0' && unit <= u'9') digits += unit;
  }
  return digits;
}

QString FirstCharacters(const QString& text, int count) {
  qsizetype units = 0;
  for (int taken = 0; taken < count && units < text.size(); ++taken) {
    // The bound check keeps a lone high surrogate at the end from counting a unit past the text.
    units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
  }
  return text.left(units);
}

QString Neighbour(const QString& name, int by) {
  constexpr int count = static_cast<int>(std::size(kTabOrder));
  for (int i = 0; i < count; ++i) {
    // Adding count keeps the remainder from going negative on a step back: from Text1 by -1, (0 -
    // 1 + 6) % 6 is 5, TXTDM.
    if (name == kTabOrder[i]) return kTabOrder[(i + by + count) % count];
  }
  return name;
}

bool IsTextBox(const QString& name) {
  for (const char* box : kTextBoxes) {
    if (name == box) return true;
  }
  return false;
}

QString AfterInsertion(const QString& box, const Split& split, const QString& inserted) {
  // An empty insertion leaves the selected text standing instead of deleting it.
  if (inserted.isEmpty()) return split.Whole();
  const QString result = split.before + inserted + split.after;
  if (box == "Text3" && Characters(result) > kText3Limit) return split.Whole();
  return result;
}

QString AfterUserInsertion(const QString& box, const Split& split, const QString& inserted,
                           int& beeps) {
  const auto limit = box == "TXTDM" ? forms::kSingleLinePasteLimit : forms::kPasteLimit;
  const int after = Characters(split.before + inserted + split.after);
  if (!inserted.isEmpty() &&
      (after > static_cast<int>(limit) || (box == "Text3" && after > kText3Limit))) {
    ++beeps;
    return split.Whole();
  }
  return AfterInsertion(box, split, inserted);
}

int Limit(const QString& box) {
  if (box == "Text3") return kText3Limit;
  return static_cast<int>(box == "TXTDM" ? forms::kSingleLinePasteLimit : forms::kPasteLimit);
}

bool DropRefused(const QString& box, const QString& was, const QString& taken) {
  return !taken.isEmpty() && Characters(was) + Characters(taken) > Limit(box);
}

bool InsertedWhole(const QString& was, const QString& is, const QString& inserted) {
  if (is.size() != was.size() + inserted.size()) return false;
  qsizetype prefix = 0;
  while (prefix < was.size() && is[prefix] == was[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < was.size() && is[is.size() - 1 - suffix] == was[was.size() - 1 - suffix]) {
    ++suffix;
  }
  // The matching start and end must cover the old text between them; a gap means some of it
  // changed. They may overlap: "aa" grown to "aaa" matches 2 from each side, so the insertion can
  // start at 0, 1 or 2.
  if (prefix + suffix < was.size()) return false;
  const qsizetype n = inserted.size();
  if (n == 0) return true;
  // Every place from `from` to `prefix` keeps the old text on either side;
  // the inserted text must start at one of them. A search with a failure
  // table finds it in one pass over that stretch.
  const qsizetype from = was.size() - suffix;
  // Each entry tells how much of the start of `inserted` also ends at that index, "abab" giving 0,
  // 0, 1, 2.
  std::vector<qsizetype> fail(static_cast<std::size_t>(n), 0);
  for (qsizetype i = 1, k = 0; i < n; ++i) {
    while (k > 0 && inserted[i] != inserted[k]) k = fail[static_cast<std::size_t>(k - 1)];
    if (inserted[i] == inserted[k]) ++k;
    fail[static_cast<std::size_t>(i)] = k;
  }
  for (qsizetype i = from, k = 0; i < prefix + n; ++i) {
    while (k > 0 && is[i] != inserted[k]) k = fail[static_cast<std::size_t>(k - 1)];
    if (is[i] == inserted[k]) ++k;
    if (k == n) return true;
  }
  return false;
}

bool SearchHits(const QString& text1, const QString& search) {
  return !text1.isEmpty() && (search.isEmpty() || text1.contains(search));
}

bool LabelShows(const QString& shown, const QString& expected) {
  return expected.startsWith(shown) && (shown == expected || Characters(shown) >= 1000);
}

void Window::Readout(const QString& field) {
  // "12345 DM" has 8 characters and leaves "12345 "; a field shorter than two makes the count
  // negative, which leaves the label empty.
  label_ = FirstCharacters(field, Characters(field) - 2);
}

void Window::Searched(const QString& text1, const QString& search) {
  // A miss leaves an earlier stored hit waiting.
  if (SearchHits(text1, search)) pending_hit_ = search;
}

void Window::Text1Grew() { pending_hit_.reset(); }

std::optional<QString> Window::EnterText1(bool by_mouse) {
  std::optional<QString> hit;
  if (!by_mouse) hit = pending_hit_;
  pending_hit_.reset();
  return hit;
}

}  // namespace morlingo_model
