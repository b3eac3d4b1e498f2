// A long seeded run of random user input against the text tools window:
// characters of every kind, control keys, input-method commits, Tab and the
// cursor keys, clicks on every control, pastes up to 1 MB, and boxes closed
// every way, some of them Qt's real dialogs and some answered by script. After
// every step it checks what must always hold. FORMS_SEED replays a run and
// FORMS_STEPS sets its length; a failure names both.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>  // std::max, std::min
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>  // std::unique_ptr
#include <optional>
#include <vector>

#include "forms/testing/random_run.h"
#include "forms/testing/testing.h"
#include "textformate.h"

using forms::testing::BoxClose;
using forms::testing::Dice;
using forms::testing::KeyOf;
using forms::testing::ScriptedBoxes;
using forms::testing::ShownBox;
using forms::testing::ToQString;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

constexpr unsigned kDefaultSeed = 20240611;
constexpr int kDefaultSteps = 3000;
// The largest paste, in UTF-8 bytes, so that it is no more than 1 MB however
// it is counted.
constexpr int kLargestPaste = 1000000;

const char* const kTabOrder[] = {"Text1", "Text3", "Text2", "Command1", "Command2", "TXTDM"};
const char* const kTextBoxes[] = {"Text1", "Text2", "Text3", "TXTDM"};
const char* const kOtherControls[] = {"Frame1", "Frame2", "Label1", "Textformate"};

const QString kNotFound = QStringLiteral("Text wurde nicht gefunden.");
const QString kSearchPrompt = QStringLiteral("Geben Sie den Suchtext ein:");
const QString kReadoutTitle = QStringLiteral("Länge auslesen");

// What the length readout says for a length.
QString ReadoutText(int length) {
  return QStringLiteral("die Länge von Label1.caption\rwird ausgelesen sie ist \r >  ") +
         QString::number(length) +
         QStringLiteral(
             " <  Buchstaben  lang. \rÜbergabe in Label1 nach Return.\r"
             " Auf die neue Anzeige  achten !!");
}

// Characters beyond ASCII that a keyboard or an input method types: some in
// Windows-1252, some outside it, one outside the 16-bit range.
const char* const kBeyondAscii[] = {"ü", "ß", "é", "€", "„", "™", "Ÿ", "ł", "Ω", "中", "😀"};

// Characters, a surrogate pair counting one.
int Characters(const QString& text) {
  int count = 0;
  for (QChar unit : text) count += unit.isLowSurrogate() ? 0 : 1;
  return count;
}

// Whether a unit ends a line in a text box: CR, LF, the line and paragraph
// separators and the two marks the toolkit also breaks at.
bool IsBreak(QChar unit) {
  return unit == u'\r' || unit == u'\n' || unit == QChar::ParagraphSeparator ||
         unit == QChar::LineSeparator || unit == QChar(0xFDD0) || unit == QChar(0xFDD1);
}

// A text with every line break, however written, as CR LF: how a text box
// holds it.
QString WithCrLf(const QString& text) {
  QString result;
  result.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar unit = text[i];
    if (IsBreak(unit)) {
      result += QStringLiteral("\r\n");
      if (unit == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      result += unit;
    }
  }
  return result;
}

// A text as a single-line box takes it: each run of line breaks between two
// lines one blank, the breaks at either end gone.
QString Joined(const QString& text) {
  QString result;
  bool pending = false;
  for (QChar unit : text) {
    if (IsBreak(unit)) {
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

// The first `count` characters of a text.
QString FirstCharacters(const QString& text, int count) {
  qsizetype units = 0;
  for (int taken = 0; taken < count && units < text.size(); ++taken) {
    units += text[units].isHighSurrogate() && units + 1 < text.size() ? 2 : 1;
  }
  return text.left(units);
}

// A text for a failure message: short, with control characters visible.
QString Shown(const QString& text) {
  QString shown;
  for (QChar unit : text.left(60)) {
    if (unit.unicode() < 0x20) {
      shown += QStringLiteral("\\x%1").arg(unit.unicode(), 2, 16, QChar(u'0'));
    } else {
      shown += unit;
    }
  }
  if (text.size() > 60) shown += QStringLiteral("... (%1 units)").arg(text.size());
  return u'"' + shown + u'"';
}
QString Shown(int value) { return QString::number(value); }

// A text box's text split at its selection, every part as the user sees it,
// line breaks as CR LF.
struct Split {
  QString before, selected, after;
  QString Whole() const { return before + selected + after; }
};

Split SplitAtSelection(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    const QString text = line->text();
    qsizetype start = line->cursorPosition();
    qsizetype end = start;
    if (line->hasSelectedText()) {
      start = line->selectionStart();
      end = start + line->selectionLength();
    }
    return {text.left(start), text.mid(start, end - start), text.mid(end)};
  }
  auto* memo = qobject_cast<QPlainTextEdit*>(box);
  const QString raw = memo->document()->toRawText();
  const QTextCursor cursor = memo->textCursor();
  const int start = cursor.selectionStart();
  const int end = cursor.selectionEnd();
  return {WithCrLf(raw.left(start)), WithCrLf(raw.mid(start, end - start)), WithCrLf(raw.mid(end))};
}

QString ShownText(QWidget* box) {
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  return WithCrLf(qobject_cast<QPlainTextEdit*>(box)->document()->toRawText());
}

// Where a mouse click on a control lands: a multi-line box takes it in its
// viewport.
QWidget* ClickTarget(QWidget* control) {
  if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->viewport();
  return control;
}

int VisibleBoxes() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if ((qobject_cast<QMessageBox*>(widget) != nullptr ||
         qobject_cast<QInputDialog*>(widget) != nullptr) &&
        widget->isVisible()) {
      ++count;
    }
  }
  return count;
}

// One printable character: mostly ASCII, often a digit, sometimes beyond.
QString Character(Dice& dice) {
  const int kind = dice.Between(0, 9);
  if (kind < 2) return QString(QChar(u'0' + dice.Between(0, 9)));
  if (kind < 8) return QString(QChar(static_cast<char16_t>(dice.Between(0x20, 0x7E))));
  return QString::fromUtf8(dice.Pick(kBeyondAscii));
}

// A text of `characters` characters at most and `bytes` UTF-8 bytes at most,
// with blanks, tabs, line breaks of every kind and U+FEFF.
QString Text(Dice& dice, int characters, int bytes = kLargestPaste) {
  QString text;
  int used = 0;
  for (int i = 0; i < characters; ++i) {
    const int kind = dice.Between(0, 99);
    QString piece;
    if (kind < 3) {
      piece = QStringLiteral("\r\n");
    } else if (kind < 5) {
      piece = QStringLiteral("\n");
    } else if (kind < 6) {
      piece = QStringLiteral("\r");
    } else if (kind < 7) {
      // The other spellings of a line break, and the mark that the toolkit
      // would take for a byte-order mark at the start of a text.
      const char16_t others[] = {0x2028, 0x2029, 0xFDD0, 0xFDD1, 0xFEFF};
      piece = QChar(dice.Pick(others));
    } else if (kind < 18) {
      piece = QStringLiteral(" ");
    } else if (kind < 19) {
      piece = QStringLiteral("\t");
    } else {
      piece = Character(dice);
    }
    used += static_cast<int>(piece.toUtf8().size());
    if (used > bytes) break;
    text += piece;
  }
  return text;
}

// A text on one line, as an input method commits it or a person types it into
// a one-line field.
QString Line(Dice& dice, int characters) {
  QString text;
  for (int i = 0; i < characters; ++i) text += Character(dice);
  return text;
}

// Mostly short pastes; now and then a long one, rarely one near 1 MB.
QString PasteText(Dice& dice) {
  const int kind = dice.Between(0, 999);
  if (kind < 8) return Text(dice, kLargestPaste, dice.Between(kLargestPaste / 4, kLargestPaste));
  if (kind < 80) return Text(dice, dice.Between(1000, 20000));
  if (kind < 400) return Text(dice, dice.Between(13, 1000));
  return Text(dice, dice.Between(0, 12));
}

}  // namespace

class RandomEventsTest : public QObject {
  Q_OBJECT

  // The ways of BoxClose, in its order, and closing the window behind the box.
  enum class Close { Enter, Escape, CloseButton, CloseWindow };

  // A box that a step is to open, and how the test closes it.
  struct PlannedBox {
    ShownBox::Kind kind;
    QString text;
    QString title;
    int style = 0;
    Close close = Close::Enter;
    QString typed;  // Typed into an input box before it closes.
    bool readout = false;
  };

  // A box as it showed.
  struct SeenBox {
    ShownBox::Kind kind;
    QString text;
    QString title;
    int style = 0;
    int open_at_once = 0;
    QString label_meanwhile;
  };

  // What a step is to do to the window.
  struct Expected {
    QString focus;                // The control holding the focus afterwards.
    std::optional<QString> text;  // The focused box's exact text afterwards.
    bool edits = false;           // The focused box may change otherwise.
    // Undo and redo bring back an earlier text, which MaxLength does not
    // limit: Ctrl+Z after typing over Text3's start text restores all 34
    // characters of it.
    bool undoes = false;
    bool typed = false;  // By typed characters alone.
    bool by_mouse = false;
    int beeps = 0;
    bool ends = false;
    std::vector<PlannedBox> boxes;
    std::optional<QString> search;  // The text searched for, once the input box closed.
    // A box without the focus that a drop goes to, and what it takes in; an
    // empty text where it takes nothing.
    std::optional<QString> drop_target;
    QString dropped;
  };

  // The window as a step finds it.
  struct Snapshot {
    std::map<QString, QString> texts;
    QString label;
    QString focus;
    int beeps = 0;
  };

 private slots:
  void initTestCase() {
    const forms::testing::RandomRun run =
        forms::testing::ReadRandomRun(kDefaultSeed, kDefaultSteps);
    seed_ = run.seed;
    steps_ = run.steps;
    trace_ = run.trace;
    forms::testing::NameThePlaceOfFatalFailures();
    connect(&guard_, &QTimer::timeout, this, &RandomEventsTest::CloseUnexpectedBox);
  }

  void cleanup() {
    scripted_.reset();
    window_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void EveryStepKeepsTheWindowConsistent() {
    dice_.emplace(seed_);
    OpenWindow();
    if (QTest::currentTestFailed()) return;
    guard_.start(100);
    int segment_end = 0;
    for (step_ = 1; step_ <= steps_; ++step_) {
      forms::testing::NextStretch(*dice_, step_, segment_end, scripted_);
      Step();
      if (QTest::currentTestFailed()) return;
    }
    guard_.stop();
    std::printf("random events: %d steps, %d boxes, %d searches, %d readouts, %d windows\n", steps_,
                boxes_seen_, searches_, readouts_, windows_);
  }

 private:
  QWidget* W(const QString& name) { return WidgetOf(*window_, name.toStdString()); }
  QString Label1Text() { return qobject_cast<QLabel*>(W("Label1"))->text(); }
  bool Real() const { return !scripted_; }

  QString NameOf(QWidget* widget) {
    if (widget == nullptr) return QStringLiteral("nothing");
    for (const char* name : kTabOrder) {
      if (W(name) == widget) return name;
    }
    return widget->metaObject()->className();
  }

  QByteArray Where(const QString& what) const {
    return forms::testing::RunPlace(seed_, step_, action_, what);
  }

  void OpenWindow() {
    window_ = std::make_unique<Textformate>();
    window_->Show();
    QVERIFY2(QTest::qWaitForWindowActive(WindowOf(*window_)), Where("window active").constData());
    label_ = QStringLiteral(" ");
    pending_hit_.reset();
    ++windows_;
  }

  Snapshot Take() {
    Snapshot snapshot;
    for (const char* name : kTextBoxes) snapshot.texts[name] = ShownText(W(name));
    snapshot.label = Label1Text();
    snapshot.focus = NameOf(QApplication::focusWidget());
    snapshot.beeps = forms::testing::BeepCount();
    return snapshot;
  }

  static QString Neighbour(const QString& name, int by) {
    constexpr int count = static_cast<int>(std::size(kTabOrder));
    for (int i = 0; i < count; ++i) {
      if (name == kTabOrder[i]) return kTabOrder[(i + by + count) % count];
    }
    return name;
  }

  static bool IsTextBox(const QString& name) {
    for (const char* box : kTextBoxes) {
      if (name == box) return true;
    }
    return false;
  }

  // The text a typed or pasted insertion leaves in the focused box: the
  // selection replaced, or nothing changed, with a beep, where Text3's limit
  // of 12 characters refuses it.
  QString AfterInsertion(const QString& box, const QString& inserted, Expected& expected) {
    const Split split = SplitAtSelection(W(box));
    if (inserted.isEmpty()) return split.Whole();
    const QString result = split.before + inserted + split.after;
    if (box == "Text3" && Characters(result) > 12) {
      ++expected.beeps;
      return split.Whole();
    }
    return result;
  }

  // The same for a paste, which the runtime refuses whole, with a beep, where
  // it would leave more than its limit of characters in the box.
  QString AfterPaste(const QString& box, const QString& inserted, Expected& expected) {
    const Split split = SplitAtSelection(W(box));
    if (!inserted.isEmpty() &&
        Characters(split.before + inserted + split.after) > static_cast<int>(forms::kPasteLimit)) {
      ++expected.beeps;
      return split.Whole();
    }
    return AfterInsertion(box, inserted, expected);
  }

  // The readout that a focus entry into TXTDM opens, and how the test closes
  // it: now and then by closing the window meanwhile.
  PlannedBox Readout(const QString& field_text) {
    PlannedBox box{ShownBox::Kind::Message, ReadoutText(Characters(field_text)), kReadoutTitle, 16};
    box.readout = true;
    const int way = dice_->Between(0, 99);
    box.close = way < 3 ? Close::CloseWindow : static_cast<Close>(way % 3);
    return box;
  }

  // The input box of a search, what the test types into it and how it closes
  // it, and the message that follows where the search finds nothing.
  void PlanSearch(Expected& expected) {
    PlannedBox input{ShownBox::Kind::Input, kSearchPrompt, QStringLiteral("Morlingo")};
    input.close = static_cast<Close>(dice_->Between(0, 2));
    const QString text1 = ShownText(W("Text1"));
    const QList<uint> characters = text1.toUcs4();
    if (dice_->Chance(0.6) && !characters.isEmpty()) {
      // A piece of the text itself, so that searches often hit.
      const int start = dice_->Between(0, static_cast<int>(characters.size()) - 1);
      const int length = dice_->Between(0, 8);
      // Tab moves the focus in the input box rather than typing.
      input.typed =
          Joined(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()) + start,
                                   std::min<qsizetype>(length, characters.size() - start)))
              .remove(u'\t')
              .remove(QChar(0xFEFF));  // Not a character that a key types.
    } else {
      input.typed = Line(*dice_, dice_->Between(0, 6));
    }
    const QString search = input.close == Close::Enter ? input.typed : QString();
    action_ += QStringLiteral(", searching for %1").arg(Shown(search));
    expected.boxes.push_back(input);
    expected.search = search;
    const bool hit = !text1.isEmpty() && (search.isEmpty() || text1.contains(search));
    if (!hit) {
      PlannedBox message{ShownBox::Kind::Message, kNotFound, QStringLiteral("Morlingo")};
      message.close = static_cast<Close>(dice_->Between(0, 2));
      expected.boxes.push_back(message);
    }
  }

  // Sends a key to the control holding the focus, as the keyboard does.
  static void Key(Qt::Key key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
  }

  // Chooses the next step, says what it is to do, and does it.
  void Step() {
    const Snapshot before = Take();
    Expected expected;
    expected.focus = before.focus;
    std::function<void()> act;
    const QString focus = before.focus;
    const bool in_field = focus == "TXTDM";
    const bool in_box = IsTextBox(focus);
    const int kind = dice_->Between(0, 99);

    if (kind < 26 && dice_->Chance(0.15)) {
      ChooseModifiedKey(focus, act);
    } else if (kind < 26) {
      // The field gets many digits, and the characters on either side of them.
      const char* const bounds[] = {"/", "0", "9", ":"};
      QString character = Character(*dice_);
      if (in_field && dice_->Chance(0.5)) character = QChar(u'0' + dice_->Between(0, 9));
      if (in_field && dice_->Chance(0.2)) character = QString::fromLatin1(dice_->Pick(bounds));
      // AltGr types its characters as plain text.
      const char* const altgr[] = {"@", "€", "{", "µ", "|", "ł"};
      const bool by_altgr = dice_->Chance(0.1);
      if (by_altgr) character = QString::fromUtf8(dice_->Pick(altgr));
      action_ = QStringLiteral("types %1 in %2%3")
                    .arg(Shown(character), focus, by_altgr ? " with AltGr" : "");
      expected.typed = true;
      if (in_field) {
        expected.text = AfterInsertion(focus, OnlyDigits(character), expected);
        expected.beeps = OnlyDigits(character).isEmpty() ? 1 : 0;
      } else if (in_box) {
        expected.text = AfterInsertion(focus, character, expected);
      } else if (character == " ") {
        PressButton(focus, expected);
      }
      act = [character, by_altgr] {
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        if (character != character.toLower()) modifiers = Qt::ShiftModifier;
        if (by_altgr) modifiers = Qt::GroupSwitchModifier;
        Key(by_altgr ? Qt::Key_unknown : KeyOf(character), character, modifiers);
      };
    } else if (kind < 34) {
      // Keys that type a control character.
      const int which = dice_->Between(0, 29);
      Qt::Key key = Qt::Key(Qt::Key_A + which);
      QString text = QString(QChar(static_cast<char16_t>(which + 1)));
      Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
      if (which >= 26) {
        const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Return};
        const char* texts[] = {"\b", "\r", "\x1b", "\r"};
        key = keys[which - 26];
        text = QString::fromLatin1(texts[which - 26]);
        modifiers = Qt::NoModifier;
      }
      action_ = QStringLiteral("presses key %1 (%2) in %3")
                    .arg(QKeySequence(key | modifiers).toString(), Shown(text), focus);
      expected.typed = true;
      if (in_field) {
        expected.text = before.texts.at(focus);
        expected.beeps = 1;
      } else if (in_box) {
        if (key == Qt::Key_Return) {
          expected.text = AfterInsertion(focus, QStringLiteral("\r\n"), expected);
        } else if (key == Qt::Key_V) {
          expected.text = AfterPaste(focus, WithCrLf(QApplication::clipboard()->text()), expected);
        } else {
          expected.edits = true;
          expected.undoes = key == Qt::Key_Z || key == Qt::Key_Y;
        }
      }
      act = [key, text, modifiers] { Key(key, text, modifiers); };
    } else if (kind < 39) {
      const QString commit = Line(*dice_, dice_->Between(1, 3));
      action_ = QStringLiteral("commits %1 by input method in %2").arg(Shown(commit), focus);
      expected.typed = true;
      if (in_field) {
        expected.text = AfterInsertion(focus, OnlyDigits(commit), expected);
        expected.beeps = Characters(commit) - static_cast<int>(OnlyDigits(commit).size());
      } else if (in_box) {
        expected.text = AfterInsertion(focus, commit, expected);
      }
      act = [commit] {
        QInputMethodEvent event;
        event.setCommitString(commit);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
      };
    } else if (kind < 59) {
      const bool forward = kind < 51;
      action_ = QStringLiteral("%1 from %2").arg(forward ? "Tab" : "Shift+Tab", focus);
      expected.focus = Neighbour(focus, forward ? 1 : -1);
      act = [forward] {
        Key(forward ? Qt::Key_Tab : Qt::Key_Backtab, QString(),
            forward ? Qt::NoModifier : Qt::ShiftModifier);
      };
    } else if (kind < 71) {
      const Qt::Key keys[] = {Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                              Qt::Key_Down,   Qt::Key_Home, Qt::Key_End};
      const Qt::Key key = dice_->Pick(keys);
      const Qt::KeyboardModifiers modifiers =
          dice_->Chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier;
      action_ =
          QStringLiteral("presses %1 in %2").arg(QKeySequence(key | modifiers).toString(), focus);
      expected.edits = in_box;
      if (!in_box && key != Qt::Key_Delete && key != Qt::Key_Home && key != Qt::Key_End) {
        // A push button moves the focus with the arrow keys as with Tab.
        expected.focus = Neighbour(focus, key == Qt::Key_Right || key == Qt::Key_Down ? 1 : -1);
      }
      act = [key, modifiers] { Key(key, QString(), modifiers); };
    } else if (kind < 86) {
      ChooseClick(before, expected, act);
    } else if (kind < 95 && dice_->Chance(0.2)) {
      ChooseDrop(focus, expected, act);
    } else if (kind < 95) {
      if (!in_box) return;  // A paste needs a text box with the focus.
      const QString clip = PasteText(*dice_);
      QApplication::clipboard()->setText(clip);
      const bool by_menu = kind >= 91;
      action_ = QStringLiteral("pastes %1 characters into %2 by %3")
                    .arg(Characters(clip))
                    .arg(focus, by_menu ? "the context menu" : "Ctrl+V");
      if (in_field) {
        // Ctrl+V types a control character, which the field refuses.
        expected.text =
            by_menu ? AfterPaste(focus, Joined(clip), expected) : before.texts.at(focus);
        if (!by_menu) expected.beeps = 1;
        expected.typed = !by_menu;
      } else {
        expected.text = AfterPaste(focus, WithCrLf(clip), expected);
      }
      act = [by_menu, this] {
        if (by_menu) {
          PasteByMenu();
        } else {
          Key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
        }
      };
    } else if (kind < 99 || !dice_->Chance(0.3)) {
      action_ = QStringLiteral("waits");
      act = [] { QTest::qWait(1); };
    } else {
      action_ = QStringLiteral("closes the window");
      expected.ends = true;
      act = [this] { WindowOf(*window_)->close(); };
    }

    if (expected.focus == "TXTDM" && focus != "TXTDM" && !expected.ends) {
      expected.boxes.push_back(Readout(before.texts.at("TXTDM")));
    }
    for (const PlannedBox& box : expected.boxes) {
      if (box.close == Close::CloseWindow) expected.ends = true;
    }
    forms::testing::FatalFailurePlace() = Where("the step").left(200);
    if (trace_) std::printf("%s\n", forms::testing::FatalFailurePlace().constData());
    Perform(expected, act);
    if (QTest::currentTestFailed()) return;
    Check(before, expected);
  }

  // Alt, Super or Alt+Shift with a letter or a digit: the key types nothing
  // into any control, and nothing beeps.
  void ChooseModifiedKey(const QString& focus, std::function<void()>& act) {
    const Qt::KeyboardModifiers ways[] = {Qt::AltModifier, Qt::MetaModifier,
                                          Qt::AltModifier | Qt::ShiftModifier};
    const Qt::KeyboardModifiers modifiers = dice_->Pick(ways);
    const bool digit = dice_->Chance(0.3);
    const int which = digit ? dice_->Between(0, 9) : dice_->Between(0, 25);
    const Qt::Key key = Qt::Key((digit ? Qt::Key_0 : Qt::Key_A) + which);
    QString text(QChar(static_cast<char16_t>((digit ? u'0' : u'a') + which)));
    if (!digit && (modifiers & Qt::ShiftModifier)) text = text.toUpper();
    action_ =
        QStringLiteral("presses %1 in %2").arg(QKeySequence(key | modifiers).toString(), focus);
    act = [key, text, modifiers] { Key(key, text, modifiers); };
  }

  // A drop of random text from another program onto a text box that does not
  // hold the focus: taken whole where it fits, else refused with a beep.
  void ChooseDrop(const QString& focus, Expected& expected, std::function<void()>& act) {
    QString target;
    do {
      target = dice_->Pick(kTextBoxes);
    } while (target == focus);
    const QString text = Text(*dice_, dice_->Between(1, dice_->Chance(0.1) ? 2000 : 20));
    const bool multi_line = target != "TXTDM";
    const QString taken = multi_line ? WithCrLf(text) : Joined(text);
    QWidget* widget = ClickTarget(W(target));
    const QPoint at(dice_->Between(1, std::max(1, widget->width() - 2)),
                    dice_->Between(1, std::max(1, widget->height() - 2)));
    action_ = QStringLiteral("drops %1 onto %2 at %3,%4 from %5")
                  .arg(Shown(text), target)
                  .arg(at.x())
                  .arg(at.y())
                  .arg(focus);
    expected.drop_target = target;
    const QString was = ShownText(W(target));
    if (!taken.isEmpty() && target == "Text3" && Characters(was) + Characters(taken) > 12) {
      ++expected.beeps;
    } else {
      expected.dropped = taken;
    }
    act = [widget, at, text] {
      QMimeData data;
      data.setText(text);
      QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget, &move);
      QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QCoreApplication::sendEvent(widget, &drop);
    };
  }

  // Whether `is` is `was` with `inserted` put in at one place.
  static bool InsertedWhole(const QString& was, const QString& is, const QString& inserted) {
    if (is.size() != was.size() + inserted.size()) return false;
    qsizetype prefix = 0;
    while (prefix < was.size() && is[prefix] == was[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < was.size() && is[is.size() - 1 - suffix] == was[was.size() - 1 - suffix]) {
      ++suffix;
    }
    if (prefix + suffix < was.size()) return false;
    const qsizetype at = was.size() - suffix;
    return is.mid(at, inserted.size()) == inserted || is.mid(prefix, inserted.size()) == inserted;
  }

  // A press of the button holding the focus: a search, or the end.
  void PressButton(const QString& button, Expected& expected) {
    if (button == "Command1") PlanSearch(expected);
    if (button == "Command2") expected.ends = true;
  }

  void ChooseClick(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    QString target;
    const int which = dice_->Between(0, 99);
    if (which < 2) {
      target = QStringLiteral("Command2");
    } else if (which < 70) {
      // Every control that takes the focus but Command2.
      const char* const focusable[] = {"Text1", "Text3", "Text2", "Command1", "TXTDM"};
      target = dice_->Pick(focusable);
    } else {
      target = dice_->Pick(kOtherControls);
    }
    QWidget* widget = ClickTarget(W(target));
    const QPoint at(dice_->Between(1, std::max(1, widget->width() - 2)),
                    dice_->Between(1, std::max(1, widget->height() - 2)));
    action_ = QStringLiteral("clicks %1 at %2,%3 from %4")
                  .arg(target)
                  .arg(at.x())
                  .arg(at.y())
                  .arg(before.focus);
    for (const char* name : kTabOrder) {
      if (target == name) expected.focus = target;
    }
    if (target.startsWith("Command")) PressButton(target, expected);
    expected.by_mouse = true;
    act = [widget, at] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); };
  }

  // Pastes through the context menu of the box holding the focus.
  void PasteByMenu() {
    QWidget* box = QApplication::focusWidget();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(4, 4),
                              box->mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(box, &request);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    FORMS_CHECK(menu != nullptr, "the context menu opens");
    for (QAction* action : menu->actions()) {
      const QString text = action->text().remove(u'&');
      if ((text.startsWith(QStringLiteral("Einfügen")) || text.startsWith("Paste")) &&
          action->isEnabled()) {
        action->trigger();
      }
    }
    menu->close();
    // The offscreen platform hands the activation to the menu and leaves no
    // window active once it closes; a desktop keeps the window active.
    QCoreApplication::processEvents();
    WindowOf(*window_)->activateWindow();
  }

  // Runs a step's action with its boxes answered: by Qt's real dialogs, or by
  // the script.
  void Perform(const Expected& expected, const std::function<void()>& act) {
    seen_.clear();
    plan_.assign(expected.boxes.begin(), expected.boxes.end());
    if (!plan_.empty()) {
      if (Real()) {
        ArmRealBox();
      } else {
        for (const PlannedBox& box : plan_) scripted_->Add(ScriptedAnswer(box));
      }
    }
    const std::size_t shown_before = scripted_ ? scripted_->Shown().size() : 0;
    const int unanswered_before = scripted_ ? scripted_->Unanswered() : 0;
    act();
    if (QTest::currentTestFailed()) return;
    // The focus handlers run once the toolkit has moved the focus.
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    while (Real() && !plan_.empty() && clock.elapsed() < 3000) QTest::qWait(1);
    FORMS_CHECK(trouble_.isEmpty(), trouble_);
    FORMS_CHECK(plan_.empty(), QStringLiteral("%1 planned boxes never showed").arg(plan_.size()));
    if (scripted_) {
      FORMS_CHECK_EQUAL(scripted_->Unanswered(), unanswered_before, "boxes without an answer");
      const std::vector<ShownBox>& shown = scripted_->Shown();
      for (std::size_t i = shown_before; i < shown.size(); ++i) {
        const std::size_t index = i - shown_before;
        if (index >= seen_.size()) {
          seen_.push_back({shown[i].kind, {}, {}, 0, 0, {}});
        }
        seen_[index].kind = shown[i].kind;
        seen_[index].text = ToQString(shown[i].text);
        seen_[index].title = ToQString(shown[i].title);
        seen_[index].style = shown[i].style;
      }
    }
    if (window_->IsLoaded()) {
      QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activeWindow() == WindowOf(*window_),
                                Where("the window is active again").constData(), 3000);
    }
    QCoreApplication::processEvents();
  }

  forms::testing::Answer ScriptedAnswer(const PlannedBox& box) {
    forms::testing::Answer answer = forms::testing::Ok();
    if (box.kind == ShownBox::Kind::Input) {
      answer = box.close == Close::Enter
                   ? forms::testing::Typed(forms::testing::FromQString(box.typed))
                   : forms::testing::Cancel();
    }
    answer.while_open = [this] {
      if (WhileOpen(nullptr).close == Close::CloseWindow) WindowOf(*window_)->close();
    };
    return answer;
  }

  // Answers the next real box; the box counts as planned until it is closed.
  void ArmRealBox() {
    armed_ = true;
    forms::testing::WhenModalBoxShows([this](QWidget* box) { AnswerRealBox(box); }, 10000);
  }

  // What the test does while a box is open: notes what the window shows,
  // and now and then sends it input that it must ignore.
  PlannedBox WhileOpen(QWidget* real_box) {
    SeenBox seen{};
    if (real_box != nullptr) {
      if (auto* message = qobject_cast<QMessageBox*>(real_box)) {
        seen.kind = ShownBox::Kind::Message;
        seen.text = message->text();
        seen.style = message->icon() == QMessageBox::Critical ? 16
                     : message->icon() == QMessageBox::NoIcon ? 0
                                                              : -1;
      } else if (auto* input = qobject_cast<QInputDialog*>(real_box)) {
        seen.kind = ShownBox::Kind::Input;
        seen.text = input->labelText();
      }
      seen.title = real_box->windowTitle();
      seen.open_at_once = VisibleBoxes();
    } else {
      seen.open_at_once = scripted_->OpenNow();
    }
    seen.label_meanwhile = Label1Text();
    seen_.push_back(seen);
    if (dice_->Chance(0.3)) StrayInput();
    if (plan_.empty()) return {};
    const PlannedBox planned = plan_.front();
    plan_.pop_front();
    return planned;
  }

  // Input that still reaches the control holding the window's focus while a
  // box is open; the window ignores it.
  void StrayInput() {
    QWidget* control = WindowOf(*window_)->focusWidget();
    if (dice_->Chance(0.5)) {
      const QString character = Character(*dice_);
      QTest::sendKeyEvent(QTest::Click, control, KeyOf(character), character, Qt::NoModifier);
    } else {
      QTest::mouseClick(ClickTarget(control), Qt::LeftButton);
    }
  }

  void AnswerRealBox(QWidget* box) {
    const PlannedBox planned = WhileOpen(box);
    armed_ = false;
    if (!plan_.empty()) ArmRealBox();  // The next box opens once this one closes.
    if (auto* input = qobject_cast<QInputDialog*>(box)) {
      QWidget* field = input->findChild<QLineEdit*>();
      for (uint character : planned.typed.toUcs4()) {
        const QString text = QString::fromUcs4(reinterpret_cast<const char32_t*>(&character), 1);
        QTest::sendKeyEvent(QTest::Click, field, KeyOf(text), text, Qt::NoModifier);
      }
      if (input->textValue() != planned.typed) {
        trouble_ =
            "the input box took " + Shown(input->textValue()) + " for " + Shown(planned.typed);
      }
    }
    if (planned.close == Close::CloseWindow) {
      WindowOf(*window_)->close();
    } else {
      forms::testing::CloseBox(box, static_cast<BoxClose>(planned.close));
    }
  }

  // Closes a real box that no step planned for, so that the run goes on to
  // report it rather than waiting for ever.
  void CloseUnexpectedBox() {
    if (armed_) return;
    const QString text = forms::testing::CloseModalBox();
    if (!text.isNull()) trouble_ = "a box opened that no step opens: " + Shown(text);
  }

  void Check(const Snapshot& before, const Expected& expected) {
    QWidget* window = WindowOf(*window_);
    FORMS_CHECK_EQUAL(window->windowTitle(), QStringLiteral("Text formatieren"), "the title");

    // The boxes: as planned, one at a time.
    FORMS_CHECK_EQUAL(static_cast<int>(seen_.size()), static_cast<int>(expected.boxes.size()),
                "boxes shown");
    for (std::size_t i = 0; i < seen_.size(); ++i) {
      const PlannedBox& planned = expected.boxes[i];
      const SeenBox& seen = seen_[i];
      ++boxes_seen_;
      FORMS_CHECK(seen.kind == planned.kind, "the kind of a box");
      FORMS_CHECK_EQUAL(seen.text, Real() ? QString(planned.text).replace(u'\r', u'\n') : planned.text,
                  "a box's text");
      FORMS_CHECK_EQUAL(seen.title, planned.title, "a box's title");
      FORMS_CHECK_EQUAL(seen.style, planned.style, "a box's style");
      FORMS_CHECK_EQUAL(seen.open_at_once, 1, "boxes open at once");
      if (planned.readout) {
        ++readouts_;
        FORMS_CHECK(before.texts.at("TXTDM").startsWith(seen.label_meanwhile) &&
                  (seen.label_meanwhile == before.texts.at("TXTDM") ||
                   Characters(seen.label_meanwhile) >= 1000),
              "Label1 while the readout is open shows " + Shown(seen.label_meanwhile));
      }
    }
    if (expected.search) ++searches_;

    FORMS_CHECK_EQUAL(forms::testing::BeepCount() - before.beeps, expected.beeps, "beeps");

    if (expected.ends) {
      FORMS_CHECK(!window_->IsLoaded(), "the window is unloaded");
      FORMS_CHECK(!window->isVisible(), "the window is gone");
      window_.reset();
      OpenWindow();
      return;
    }
    FORMS_CHECK(window_->IsLoaded(), "the window is still loaded");

    const Snapshot after = Take();
    FORMS_CHECK_EQUAL(after.focus, expected.focus, "the focus");

    // Only the box holding the focus changes, and only in the way the step
    // changes it.
    for (const char* name : kTextBoxes) {
      const QString& was = before.texts.at(name);
      const QString& is = after.texts.at(name);
      if (name == expected.drop_target) {
        // A drop moves the text under a stored search hit.
        if (name == QStringLiteral("Text1") && !expected.dropped.isEmpty()) pending_hit_.reset();
        FORMS_CHECK(InsertedWhole(was, is, expected.dropped),
                    QStringLiteral("%1 after the drop: %2, was %3, should take %4")
                        .arg(name, Shown(is), Shown(was), Shown(expected.dropped)));
        continue;
      }
      if (name != before.focus) {
        FORMS_CHECK_EQUAL(is, was, QStringLiteral("the text of %1, which had no focus").arg(name));
        continue;
      }
      if (expected.text) {
        FORMS_CHECK_EQUAL(is, *expected.text, QStringLiteral("the text of %1").arg(name));
      } else if (!expected.edits) {
        FORMS_CHECK_EQUAL(is, was, QStringLiteral("the text of %1").arg(name));
      }
      if (QString(name) == "TXTDM" && expected.typed) {
        // Typing never brings anything but digits into the field.
        FORMS_CHECK(Characters(is) - Characters(OnlyDigits(is)) <=
                  Characters(was) - Characters(OnlyDigits(was)),
              "TXTDM gained a character that is no digit: " + Shown(is));
      }
      if (QString(name) == "Text3" && !expected.undoes) {
        // Once at 12 characters or fewer, typing and pasting keep it so.
        FORMS_CHECK(Characters(is) <= 12 || Characters(is) <= Characters(was),
              QStringLiteral("Text3 grew from %1 to %2 characters")
                  .arg(Characters(was))
                  .arg(Characters(is)));
      }
    }

    // Label1 changes by a readout alone, to the field's text less its last
    // two characters.
    bool readout = false;
    for (const PlannedBox& box : expected.boxes) readout = readout || box.readout;
    if (readout) {
      const QString field = after.texts.at("TXTDM");
      label_ = FirstCharacters(field, Characters(field) - 2);
    }
    FORMS_CHECK(label_.startsWith(after.label) &&
              (after.label == label_ || Characters(after.label) >= 1000),
          QStringLiteral("Label1 shows %1, should show %2").arg(Shown(after.label), Shown(label_)));

    // Every entry into Text3 selects its whole text.
    if (after.focus == "Text3" && before.focus != "Text3") {
      const Split split = SplitAtSelection(W("Text3"));
      FORMS_CHECK(split.before.isEmpty() && split.after.isEmpty(),
            "Text3 selects " + Shown(split.selected) + " of " + Shown(split.Whole()));
    }

    // A search hit shows as the selection once Text1 gets the focus by the
    // keyboard.
    if (expected.search) {
      const QString text1 = after.texts.at("Text1");
      if (!text1.isEmpty() && (expected.search->isEmpty() || text1.contains(*expected.search))) {
        pending_hit_ = *expected.search;
      }
    }
    if (after.focus == "Text1" && before.focus != "Text1") {
      if (pending_hit_ && !expected.by_mouse) {
        const Split split = SplitAtSelection(W("Text1"));
        FORMS_CHECK_EQUAL(split.selected, *pending_hit_, "the selection of the search hit");
        FORMS_CHECK_EQUAL(split.before, split.Whole().left(split.Whole().indexOf(*pending_hit_)),
                    "the text before the search hit");
      }
      pending_hit_.reset();
    }
  }

  unsigned seed_ = kDefaultSeed;
  int steps_ = kDefaultSteps;
  bool trace_ = false;  // FORMS_TRACE prints every step.
  int step_ = 0;
  QString action_;
  std::optional<Dice> dice_;
  std::unique_ptr<Textformate> window_;
  std::optional<ScriptedBoxes> scripted_;

  // What the window is to show.
  QString label_;
  std::optional<QString> pending_hit_;

  std::deque<PlannedBox> plan_;
  std::vector<SeenBox> seen_;
  bool armed_ = false;
  QString trouble_;  // What went wrong inside a box's event loop.
  QTimer guard_;

  int boxes_seen_ = 0;
  int searches_ = 0;
  int readouts_ = 0;
  int windows_ = 0;
};

FORMS_TEST_MAIN(RandomEventsTest, U"Morlingo")
#include "random_events_test.moc"
