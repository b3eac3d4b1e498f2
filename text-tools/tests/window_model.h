#pragma once
// What Morlingo's window is to do, as plain rules on its texts, without a
// window: its tab order, what typing or a paste leaves in a box, what the
// length readout says, and what Label1 and Text1's selection are to show
// after a readout or a search. The randomized test holds the real window
// against these rules after every step.

#include <QString>
#include <iterator>  // std::size
#include <optional>

namespace morlingo_model {

inline constexpr const char* kTabOrder[] = {"Text1",    "Text3",    "Text2",
                                            "Command1", "Command2", "TXTDM"};
inline constexpr const char* kTextBoxes[] = {"Text1", "Text2", "Text3", "TXTDM"};
// The controls that never take the focus, and the window itself.
inline constexpr const char* kOtherControls[] = {"Frame1", "Frame2", "Label1", "Textformate"};

// Text3 takes no more characters than this by typing or pasting.
inline constexpr int kText3Limit = 12;

inline const QString kNotFound = QStringLiteral("Text wurde nicht gefunden.");
inline const QString kSearchPrompt = QStringLiteral("Geben Sie den Suchtext ein:");
inline const QString kReadoutTitle = QStringLiteral("Länge auslesen");
inline const QString kProgramTitle = QStringLiteral("Morlingo");

// What the length readout says for a length.
QString ReadoutText(int length);

// Characters, a surrogate pair counting one.
int Characters(const QString& text);
// Whether a unit ends a line in a text box: CR, LF, the line and paragraph
// separators, U+FDD0 and U+FDD1.
bool IsBreak(QChar unit);
// A text with every line break, however written, as CR LF: how a text box
// holds it.
QString WithCrLf(const QString& text);
// A text as a single-line box takes it: each run of line breaks between two
// lines one blank, the breaks at either end gone.
QString Joined(const QString& text);
QString OnlyDigits(const QString& text);
// The first `count` characters of a text.
QString FirstCharacters(const QString& text, int count);

// The control `by` places from `name` in the tab order, round the end.
QString Neighbour(const QString& name, int by);
bool IsTextBox(const QString& name);

// A text box's text split at its selection, line breaks as CR LF.
struct Split {
  QString before, selected, after;
  QString Whole() const { return before + selected + after; }
};

// The text a typed insertion leaves in `box`: the selection replaced, or
// nothing changed where Text3's limit refuses it.
QString AfterInsertion(const QString& box, const Split& split, const QString& inserted);
// The same for what the user types, commits or pastes, which the runtime
// refuses whole, with a beep (one more in `beeps`), where it would leave more
// than the box's limit of characters: 32,767 in the single-line TXTDM,
// 1,048,576 in the multi-line boxes, and Text3's MaxLength.
QString AfterUserInsertion(const QString& box, const Split& split, const QString& inserted,
                           int& beeps);

// The most characters `box` holds: Text3's MaxLength, 32,767 in the
// single-line TXTDM, 1,048,576 in the other multi-line boxes.
int Limit(const QString& box);
// Whether a drop of `taken` (as the box holds it) onto `box`, which holds
// `was` and not the focus, is refused whole, with a beep: where it would leave
// more than the box's limit. An empty drop is ignored without a beep.
bool DropRefused(const QString& box, const QString& was, const QString& taken);
// Whether `is` is `was` with `inserted` put in at one place.
bool InsertedWhole(const QString& was, const QString& is, const QString& inserted);

// Whether a search for `search` finds it in `text1`; an empty search finds
// the start of any text but the empty one.
bool SearchHits(const QString& text1, const QString& search);

// Whether Label1 showing `shown` shows `expected`: the whole text, or of a
// text of more than 1000 characters at least the first 1000.
bool LabelShows(const QString& shown, const QString& expected);

// What the window shows beyond its text boxes: Label1, and a search hit that
// has yet to show as Text1's selection.
class Window {
 public:
  const QString& Label() const { return label_; }
  // A readout of the amount field, which leaves its text less the last two
  // characters in Label1.
  void Readout(const QString& field);
  // A search for `search` in `text1` that closed with OK; a hit shows once
  // Text1 next gets the focus by the keyboard.
  void Searched(const QString& text1, const QString& search);
  // Text1 took in more text without the focus: a stored hit no longer stands
  // where it was found.
  void Text1Grew();
  // Text1 gets the focus: the hit it is to show selected, if any; by the
  // mouse it shows none, and the hit is spent either way.
  std::optional<QString> EnterText1(bool by_mouse);

 private:
  QString label_ = QStringLiteral(" ");
  std::optional<QString> pending_hit_;
};

}  // namespace morlingo_model
