// A long seeded run of random user input against the text tools window:
// characters of every kind, some by AltGr, keys with Alt or Super, control
// keys, input-method commits, Tab and the cursor keys, clicks on every
// control, pastes up to 1 MB, drops onto boxes without the focus, and boxes
// closed every way, some of them Qt's real dialogs and some answered by
// script. After every step it checks what must always hold. FORMS_SEED
// replays a run and FORMS_STEPS sets its length; a failure names both.

#include <QAccessible>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringDecoder>
#include <algorithm>  // std::max, std::min
#include <deque>
#include <functional>
#include <map>
#include <memory>  // std::unique_ptr
#include <optional>
#include <vector>

#include "forms/testing/random_events_harness.h"
#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"
#include "textformate.h"
#include "window_model.h"

using forms::testing::BoxClose;
using forms::testing::Dice;
using forms::testing::KeyOf;
using forms::testing::Shown;
using forms::testing::ShownBox;
using forms::testing::ToQString;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;
using morlingo_model::Characters;
using morlingo_model::Joined;
using morlingo_model::kTabOrder;
using morlingo_model::kTextBoxes;
using morlingo_model::OnlyDigits;
using morlingo_model::Split;
using morlingo_model::WithCrLf;

namespace {

constexpr unsigned kDefaultSeed = 20240611;
constexpr int kDefaultSteps = 3000;
// The largest paste, in UTF-8 bytes, so that it is no more than 1 MB however
// it is counted.
constexpr int kLargestPaste = 1000000;

// Characters beyond ASCII that a keyboard or an input method types: some in
// Windows-1252, some outside it, one outside the 16-bit range.
const char* const kBeyondAscii[] = {"ü", "ß", "é", "€", "„", "™", "Ÿ", "ł", "Ω", "中", "😀"};

// A text box's text split at its selection, every part as the user sees it.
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

// A text box's text split at the toolkit units [from, to), as its
// accessible interface counts them, line breaks as CR LF.
Split SplitAtRange(QWidget* box, int from, int to) {
  QString raw;
  if (auto* line = qobject_cast<QLineEdit*>(box)) {
    raw = line->text();
  } else {
    raw = qobject_cast<QPlainTextEdit*>(box)->document()->toRawText();
  }
  return {WithCrLf(raw.left(from)), WithCrLf(raw.mid(from, to - from)), WithCrLf(raw.mid(to))};
}

// The clipboard's text as a paste takes it: the toolkit's own reading would
// drop a leading U+FEFF from text held as UTF-8.
QString ClipboardText() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const QString utf8_text = QStringLiteral("text/plain;charset=utf-8");
  if (data != nullptr && data->hasFormat(utf8_text)) {
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decode(data->data(utf8_text));
  }
  return QApplication::clipboard()->text();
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
      // The other spellings of a line break, and the mark that could pass for
      // a byte-order mark at the start of a text.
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

class RandomEventsTest : public forms::testing::RandomEvents {
  Q_OBJECT

 public:
  RandomEventsTest() : RandomEvents(kDefaultSeed, kDefaultSteps, /*boxes=*/true) {}

 private:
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
    // What a drag moving over the drop's target is told it may do there.
    std::optional<Qt::DropAction> drag_answer;
    // A box that a client outside the program edits through its accessible
    // interface, and the exact text it is to hold then.
    std::optional<QString> edited_box;
    QString edited_text;
  };

  // The window as a step finds it.
  struct Snapshot {
    std::map<QString, QString> texts;
    QString label;
    QString focus;
    int beeps = 0;
  };

 private slots:
  void everyStepKeepsTheWindowConsistent() { Run(); }

 private:
  QWidget* W(const QString& name) { return WidgetOf(*window_, name.toStdString()); }
  QString Label1Text() { return qobject_cast<QLabel*>(W("Label1"))->text(); }

  QString NameOf(QWidget* widget) {
    if (widget == nullptr) return QStringLiteral("nothing");
    for (const char* name : kTabOrder) {
      if (W(name) == widget) return name;
    }
    return widget->metaObject()->className();
  }

  void OpenWindow() override {
    window_ = std::make_unique<Textformate>();
    QVERIFY2(forms::testing::ShowActive(*window_), Where("window active").constData());
    model_ = morlingo_model::Window();
    ++windows_;
  }
  void DiscardWindow() override { window_.reset(); }
  QString Summary() const override {
    return QStringLiteral("%1 boxes, %2 searches, %3 readouts, %4 windows")
        .arg(boxes_seen_)
        .arg(searches_)
        .arg(readouts_)
        .arg(windows_);
  }

  Snapshot Take() {
    Snapshot snapshot;
    for (const char* name : kTextBoxes) snapshot.texts[name] = ShownText(W(name));
    snapshot.label = Label1Text();
    snapshot.focus = NameOf(QApplication::focusWidget());
    snapshot.beeps = forms::testing::BeepCount();
    return snapshot;
  }

  // What typing `inserted` leaves in the focused box `box`.
  QString AfterInsertion(const QString& box, const QString& inserted) {
    return morlingo_model::AfterInsertion(box, SplitAtSelection(W(box)), inserted);
  }

  // What typing, committing or pasting `inserted` leaves there; one that
  // would overfill the box is refused with a beep.
  QString AfterUserInsertion(const QString& box, const QString& inserted, Expected& expected) {
    return morlingo_model::AfterUserInsertion(box, SplitAtSelection(W(box)), inserted,
                                              expected.beeps);
  }

  // The readout that a focus entry into TXTDM opens, and how the test closes
  // it: now and then by closing the window meanwhile.
  PlannedBox Readout(const QString& field_text) {
    PlannedBox box{ShownBox::Kind::Message, morlingo_model::ReadoutText(Characters(field_text)),
                   morlingo_model::kReadoutTitle, 16};
    box.readout = true;
    const int way = dice().Between(0, 99);
    box.close = way < 3 ? Close::CloseWindow : static_cast<Close>(way % 3);
    return box;
  }

  // The input box of a search, what the test types into it and how it closes
  // it, and the message that follows where the search finds nothing.
  void PlanSearch(Expected& expected) {
    PlannedBox input{ShownBox::Kind::Input, morlingo_model::kSearchPrompt,
                     morlingo_model::kProgramTitle};
    input.close = static_cast<Close>(dice().Between(0, 2));
    const QString text1 = ShownText(W("Text1"));
    const QList<uint> characters = text1.toUcs4();
    if (dice().Chance(0.6) && !characters.isEmpty()) {
      // A piece of the text itself, so that searches often hit.
      const int start = dice().Between(0, static_cast<int>(characters.size()) - 1);
      const int length = dice().Between(0, 8);
      // Tab moves the focus in the input box rather than typing.
      input.typed =
          Joined(QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.data()) + start,
                                   std::min<qsizetype>(length, characters.size() - start)))
              .remove(u'\t')
              .remove(QChar(0xFEFF));  // Not a character that a key types.
    } else {
      input.typed = Line(dice(), dice().Between(0, 6));
    }
    const QString search = input.close == Close::Enter ? input.typed : QString();
    action_ += QStringLiteral(", searching for %1").arg(Shown(search));
    expected.boxes.push_back(input);
    expected.search = search;
    if (!morlingo_model::SearchHits(text1, search)) {
      PlannedBox message{ShownBox::Kind::Message, morlingo_model::kNotFound,
                         morlingo_model::kProgramTitle};
      message.close = static_cast<Close>(dice().Between(0, 2));
      expected.boxes.push_back(message);
    }
  }

  // Sends a key to the control holding the focus, as the keyboard does.
  static void Key(Qt::Key key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::focusWidget();
    QTest::sendKeyEvent(QTest::Click, target, key, text, modifiers);
  }

  // A kind of step: how it chooses what to do in the window `before` shows,
  // what it expects, and the action; false where it has nothing to do there.
  using Plan = bool (RandomEventsTest::*)(const Snapshot& before, Expected& expected,
                                          std::function<void()>& act);
  struct StepKind {
    int weight;
    Plan plan;
  };

  // Chooses the next step, says what it is to do, and does it.
  void Step() override {
    // clang-format off
    static const StepKind kSteps[] = {
        {26, &RandomEventsTest::TypeCharacter},
        {8,  &RandomEventsTest::PressControlKey},
        {5,  &RandomEventsTest::CommitByInputMethod},
        {12, &RandomEventsTest::PressTab},
        {8,  &RandomEventsTest::PressShiftTab},
        {12, &RandomEventsTest::PressCursorKey},
        {15, &RandomEventsTest::ChooseClick},
        {4,  &RandomEventsTest::PressModifiedKey},
        {3,  &RandomEventsTest::DropOntoAnotherBox},
        {3,  &RandomEventsTest::EditThroughAccessibility},
        {5,  &RandomEventsTest::PasteByCtrlV},
        {4,  &RandomEventsTest::PasteByMenu},
        {3,  &RandomEventsTest::PressTabsInOneBurst},
        {1,  &RandomEventsTest::Wait},
        {1,  &RandomEventsTest::CloseTheWindowNowAndThen},
    };
    // clang-format on
    const Snapshot before = Take();
    Expected expected;
    expected.focus = before.focus;
    std::function<void()> act;
    const StepKind& kind = forms::testing::PickWeighted(dice(), kSteps);
    if (!(this->*kind.plan)(before, expected, act)) return;

    if (expected.focus == "TXTDM" && before.focus != "TXTDM" && !expected.ends) {
      expected.boxes.push_back(Readout(before.texts.at("TXTDM")));
    }
    for (const PlannedBox& box : expected.boxes) {
      if (box.close == Close::CloseWindow) expected.ends = true;
    }
    Announce();
    Perform(expected, act);
    if (QTest::currentTestFailed()) return;
    Check(before, expected);
  }

  bool TypeCharacter(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    const QString& focus = before.focus;
    const bool in_field = focus == "TXTDM";
    // The field gets many digits, and the characters on either side of them.
    const char* const bounds[] = {"/", "0", "9", ":"};
    QString character = Character(dice());
    if (in_field && dice().Chance(0.5)) character = QChar(u'0' + dice().Between(0, 9));
    if (in_field && dice().Chance(0.2)) character = QString::fromLatin1(dice().Pick(bounds));
    // AltGr types its characters as plain text.
    const char* const altgr[] = {"@", "€", "{", "µ", "|", "ł"};
    const bool by_altgr = dice().Chance(0.1);
    if (by_altgr) character = QString::fromUtf8(dice().Pick(altgr));
    action_ = QStringLiteral("types %1 in %2%3")
                  .arg(Shown(character), focus, by_altgr ? " with AltGr" : "");
    expected.typed = true;
    if (in_field) {
      expected.beeps = OnlyDigits(character).isEmpty() ? 1 : 0;
      expected.text = AfterUserInsertion(focus, OnlyDigits(character), expected);
    } else if (morlingo_model::IsTextBox(focus)) {
      expected.text = AfterUserInsertion(focus, character, expected);
    } else if (character == " ") {
      PressButton(focus, expected);
    }
    act = [character, by_altgr] {
      Qt::KeyboardModifiers modifiers = Qt::NoModifier;
      if (character != character.toLower()) modifiers = Qt::ShiftModifier;
      if (by_altgr) modifiers = Qt::GroupSwitchModifier;
      Key(by_altgr ? Qt::Key_unknown : KeyOf(character), character, modifiers);
    };
    return true;
  }

  // Keys that type a control character.
  bool PressControlKey(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    const QString& focus = before.focus;
    const int which = dice().Between(0, 29);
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
    if (focus == "TXTDM") {
      expected.text = before.texts.at(focus);
      expected.beeps = 1;
    } else if (morlingo_model::IsTextBox(focus)) {
      if (key == Qt::Key_Return) {
        expected.text = AfterUserInsertion(focus, QStringLiteral("\r\n"), expected);
      } else if (key == Qt::Key_V) {
        expected.text = AfterUserInsertion(focus, WithCrLf(ClipboardText()), expected);
      } else {
        // Ctrl+M types CR, a line break, which a full box refuses with a beep.
        if (key == Qt::Key_M) AfterUserInsertion(focus, QStringLiteral("\r\n"), expected);
        expected.edits = true;
        expected.undoes = key == Qt::Key_Z || key == Qt::Key_Y;
      }
    }
    act = [key, text, modifiers] { Key(key, text, modifiers); };
    return true;
  }

  bool CommitByInputMethod(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    const QString& focus = before.focus;
    const QString commit = Line(dice(), dice().Between(1, 3));
    action_ = QStringLiteral("commits %1 by input method in %2").arg(Shown(commit), focus);
    expected.typed = true;
    if (focus == "TXTDM") {
      expected.beeps = Characters(commit) - static_cast<int>(OnlyDigits(commit).size());
      expected.text = AfterUserInsertion(focus, OnlyDigits(commit), expected);
    } else if (morlingo_model::IsTextBox(focus)) {
      expected.text = AfterUserInsertion(focus, commit, expected);
    }
    act = [commit] {
      QInputMethodEvent event;
      event.setCommitString(commit);
      QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    return true;
  }

  bool PressTab(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    action_ = QStringLiteral("Tab from %1").arg(before.focus);
    expected.focus = morlingo_model::Neighbour(before.focus, 1);
    act = [] { Key(Qt::Key_Tab); };
    return true;
  }

  bool PressShiftTab(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    action_ = QStringLiteral("Shift+Tab from %1").arg(before.focus);
    expected.focus = morlingo_model::Neighbour(before.focus, -1);
    act = [] { Key(Qt::Key_Backtab, QString(), Qt::ShiftModifier); };
    return true;
  }

  // Tabs typed ahead in one burst, all of them posted before the window
  // handles any: every entry into the field gets its readout in turn, and
  // the focus lands where the keys say.
  bool PressTabsInOneBurst(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    const QString& focus = before.focus;
    if (morlingo_model::Neighbour(focus, 1) == focus) return false;  // Nothing in the tab order.
    const bool forward = dice().Chance(0.6);
    const int count = dice().Between(2, 7);
    action_ = QStringLiteral("%1 %2 times in one burst from %3")
                  .arg(forward ? "Tab" : "Shift+Tab")
                  .arg(count)
                  .arg(focus);
    QString at = focus;
    for (int i = 1; i <= count; ++i) {
      at = morlingo_model::Neighbour(at, forward ? 1 : -1);
      // The last entry's readout comes from the rule in Step, unless the
      // burst also starts in the field.
      if (at != "TXTDM" || (i == count && focus != "TXTDM")) continue;
      PlannedBox readout = Readout(before.texts.at("TXTDM"));
      if (readout.close == Close::CloseWindow) readout.close = Close::Enter;
      expected.boxes.push_back(readout);
    }
    expected.focus = at;
    const std::size_t readouts = expected.boxes.size() + (at == "TXTDM" && focus != "TXTDM");
    act = [this, forward, count, at, readouts] {
      const std::size_t shown = scripted() ? scripted()->Shown().size() : 0;
      // Each Tab moves the focus once; a box taking the focus and giving it
      // back moves it twice more.
      int moves = 0;
      const QMetaObject::Connection counting =
          connect(qApp, &QApplication::focusChanged, [&moves] { ++moves; });
      QWidget* target = QApplication::focusWidget();
      const Qt::Key key = forward ? Qt::Key_Tab : Qt::Key_Backtab;
      const Qt::KeyboardModifiers modifiers = forward ? Qt::NoModifier : Qt::ShiftModifier;
      for (int i = 0; i < count; ++i) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
          QCoreApplication::postEvent(target, new QKeyEvent(type, key, modifiers));
        }
      }
      // The check after the step names a focus that went astray or a
      // readout that did not come; real boxes are waited for by the plan.
      [[maybe_unused]] const bool landed = QTest::qWaitFor(
          [&] {
            return moves >= count && NameOf(QApplication::focusWidget()) == at &&
                   (!scripted() || scripted()->Shown().size() >= shown + readouts);
          },
          3000);
      disconnect(counting);
    };
    return true;
  }

  bool PressCursorKey(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    const QString& focus = before.focus;
    const bool in_box = morlingo_model::IsTextBox(focus);
    const Qt::Key keys[] = {Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                            Qt::Key_Down,   Qt::Key_Home, Qt::Key_End};
    const Qt::Key key = dice().Pick(keys);
    const Qt::KeyboardModifiers modifiers = dice().Chance(0.3) ? Qt::ShiftModifier : Qt::NoModifier;
    action_ =
        QStringLiteral("presses %1 in %2").arg(QKeySequence(key | modifiers).toString(), focus);
    expected.edits = in_box;
    if (!in_box && key != Qt::Key_Delete && key != Qt::Key_Home && key != Qt::Key_End) {
      // A push button moves the focus with the arrow keys as with Tab.
      expected.focus =
          morlingo_model::Neighbour(focus, key == Qt::Key_Right || key == Qt::Key_Down ? 1 : -1);
    }
    act = [key, modifiers] { Key(key, QString(), modifiers); };
    return true;
  }

  // Alt, Super or Alt+Shift with a letter or a digit: the key types nothing
  // into any control, and nothing beeps.
  bool PressModifiedKey(const Snapshot& before, Expected&, std::function<void()>& act) {
    const Qt::KeyboardModifiers ways[] = {Qt::AltModifier, Qt::MetaModifier,
                                          Qt::AltModifier | Qt::ShiftModifier};
    const Qt::KeyboardModifiers modifiers = dice().Pick(ways);
    const bool digit = dice().Chance(0.3);
    const int which = digit ? dice().Between(0, 9) : dice().Between(0, 25);
    const Qt::Key key = Qt::Key((digit ? Qt::Key_0 : Qt::Key_A) + which);
    QString text(QChar(static_cast<char16_t>((digit ? u'0' : u'a') + which)));
    if (!digit && (modifiers & Qt::ShiftModifier)) text = text.toUpper();
    action_ = QStringLiteral("presses %1 in %2")
                  .arg(QKeySequence(key | modifiers).toString(), before.focus);
    act = [key, text, modifiers] { Key(key, text, modifiers); };
    return true;
  }

  // A drop of random text from another program onto a text box that does not
  // hold the focus: taken whole at the drop point where it fits, else refused
  // whole with a beep.
  bool DropOntoAnotherBox(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    QString target;
    do {
      target = dice().Pick(kTextBoxes);
    } while (target == before.focus);
    QString text = Text(dice(), dice().Between(1, dice().Chance(0.1) ? 2000 : 20));
    // As a program may, the drag now and then offers its text only in the
    // form that names its charset, with U+FEFF first.
    const bool charset_named = dice().Chance(0.3);
    if (charset_named) text.prepend(QChar(0xFEFF));
    const QString taken = target == "TXTDM" ? Joined(text) : WithCrLf(text);
    QWidget* widget = ClickTarget(W(target));
    const QPoint at(dice().Between(1, std::max(1, widget->width() - 2)),
                    dice().Between(1, std::max(1, widget->height() - 2)));
    action_ = QStringLiteral("drops %1 onto %2 at %3,%4 from %5")
                  .arg(Shown(text), target)
                  .arg(at.x())
                  .arg(at.y())
                  .arg(before.focus);
    // The drag may copy, or, as a drag of selected text in another program
    // does, propose to move; some drags can only move. Shift makes the
    // toolkit propose the move.
    const int way = dice().Between(0, 2);
    const Qt::DropActions actions = way == 0   ? Qt::CopyAction
                                    : way == 1 ? Qt::CopyAction | Qt::MoveAction
                                               : Qt::MoveAction;
    const Qt::KeyboardModifiers modifiers = way == 0 ? Qt::NoModifier : Qt::ShiftModifier;
    action_ += way == 0 ? ", copying" : way == 1 ? ", moving or copying" : ", moving only";
    if (charset_named) action_ += ", as UTF-8 alone";
    expected.drop_target = target;
    const bool refused = morlingo_model::DropRefused(target, before.texts.at(target), taken);
    if (!refused && !taken.isEmpty()) {
      expected.dropped = taken;
      expected.drag_answer = way == 0 ? Qt::CopyAction : Qt::MoveAction;
    } else {
      // A source in another program moves its text by this answer alone: a
      // drop that inserts nothing may only copy, and one that cannot copy is
      // not dropped at all, and so does not beep. An empty drop never beeps.
      expected.drag_answer = way == 2 ? Qt::IgnoreAction : Qt::CopyAction;
      if (way != 2 && refused) ++expected.beeps;
    }
    act = [this, widget, at, text, charset_named, actions, modifiers] {
      QMimeData data;
      if (charset_named) {
        data.setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
      } else {
        data.setText(text);
      }
      drag_answer_ = forms::testing::DragAndDrop(widget, at, data, actions, modifiers).to_move;
    };
    return true;
  }

  // An edit through a text box's accessible interface, as a screen reader
  // or another client outside the program makes it: an insertion, a
  // deletion or the whole text set anew, taken as a paste of its text over
  // the range it replaces, refused whole with a beep where it would overfill
  // the box. No CharTyped, no readout: the focus stays.
  bool EditThroughAccessibility(const Snapshot&, Expected& expected, std::function<void()>& act) {
    const QString target = dice().Pick(kTextBoxes);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(W(target));
    const int count = accessible->textInterface()->characterCount();
    const QString raw = accessible->textInterface()->text(0, count);
    // A place between two characters, never inside a surrogate pair.
    const auto place = [&raw, this](int low, int high) {
      int at = dice().Between(low, high);
      if (at > 0 && at < raw.size() && raw[at].isLowSurrogate()) --at;
      return at;
    };
    const int kind = dice().Between(0, 2);
    int from = 0;
    int to = count;
    QString text;
    if (kind == 0) {
      from = to = place(0, count);
      text = dice().Chance(0.05) ? PasteText(dice()) : Text(dice(), dice().Between(0, 20));
    } else if (kind == 1) {
      from = place(0, count);
      to = place(from, count);
    } else {
      text = dice().Chance(0.1) ? PasteText(dice()) : Text(dice(), dice().Between(0, 20));
    }
    const char* const kinds[] = {"inserts", "deletes", "sets"};
    action_ = QStringLiteral("%1 %2 in %3 at %4..%5 through its accessible interface")
                  .arg(kinds[kind], Shown(text), target)
                  .arg(from)
                  .arg(to);
    const QString inserted = target == "TXTDM" ? Joined(text) : WithCrLf(text);
    expected.edited_box = target;
    const Split split = SplitAtRange(W(target), from, to);
    // A deletion, which inserts nothing, always goes through.
    expected.edited_text = inserted.isEmpty() ? split.before + split.after
                                              : morlingo_model::AfterUserInsertion(
                                                    target, split, inserted, expected.beeps);
    act = [accessible, kind, from, to, text] {
      QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
      if (kind == 0) {
        editable->insertText(from, text);
      } else if (kind == 1) {
        editable->deleteText(from, to);
      } else {
        editable->replaceText(from, to, text);
      }
    };
    return true;
  }

  bool PasteByCtrlV(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    return Paste(before, expected, act, /*by_menu=*/false);
  }
  bool PasteByMenu(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    return Paste(before, expected, act, /*by_menu=*/true);
  }

  bool Paste(const Snapshot& before, Expected& expected, std::function<void()>& act, bool by_menu) {
    const QString& focus = before.focus;
    if (!morlingo_model::IsTextBox(focus))
      return false;  // A paste needs a text box with the focus.
    QString clip = PasteText(dice());
    if (dice().Chance(0.3)) {
      // As a program that offers its text only in the form that names its
      // charset, with the mark that could pass for a byte-order mark first.
      clip.prepend(QChar(0xFEFF));
      auto* data = new QMimeData;
      data->setData(QStringLiteral("text/plain;charset=utf-8"), clip.toUtf8());
      QApplication::clipboard()->setMimeData(data);
    } else {
      QApplication::clipboard()->setText(clip);
    }
    action_ = QStringLiteral("pastes %1 characters into %2 by %3")
                  .arg(Characters(clip))
                  .arg(focus, by_menu ? "the context menu" : "Ctrl+V");
    if (focus == "TXTDM") {
      // Ctrl+V types a control character, which the field refuses.
      expected.text =
          by_menu ? AfterUserInsertion(focus, Joined(clip), expected) : before.texts.at(focus);
      if (!by_menu) expected.beeps = 1;
      expected.typed = !by_menu;
    } else {
      expected.text = AfterUserInsertion(focus, WithCrLf(clip), expected);
    }
    act = [by_menu, this] {
      if (by_menu) {
        PasteThroughTheMenu();
      } else {
        Key(Qt::Key_V, QStringLiteral("\x16"), Qt::ControlModifier);
      }
    };
    return true;
  }

  bool Wait(const Snapshot&, Expected&, std::function<void()>& act) {
    action_ = QStringLiteral("waits");
    act = [] { QTest::qWait(1); };
    return true;
  }

  // Mostly waits too; three times in ten it closes the window.
  bool CloseTheWindowNowAndThen(const Snapshot& before, Expected& expected,
                                std::function<void()>& act) {
    if (!dice().Chance(0.3)) return Wait(before, expected, act);
    action_ = QStringLiteral("closes the window");
    expected.ends = true;
    act = [this] { WindowOf(*window_)->close(); };
    return true;
  }

  // A press of the button holding the focus: a search, or the end.
  void PressButton(const QString& button, Expected& expected) {
    if (button == "Command1") PlanSearch(expected);
    if (button == "Command2") expected.ends = true;
  }

  bool ChooseClick(const Snapshot& before, Expected& expected, std::function<void()>& act) {
    QString target;
    const int which = dice().Between(0, 99);
    if (which < 2) {
      target = QStringLiteral("Command2");
    } else if (which < 70) {
      // Every control that takes the focus but Command2.
      const char* const focusable[] = {"Text1", "Text3", "Text2", "Command1", "TXTDM"};
      target = dice().Pick(focusable);
    } else {
      target = dice().Pick(morlingo_model::kOtherControls);
    }
    QWidget* widget = ClickTarget(W(target));
    const QPoint at(dice().Between(1, std::max(1, widget->width() - 2)),
                    dice().Between(1, std::max(1, widget->height() - 2)));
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
    return true;
  }

  // Pastes through the context menu of the box holding the focus.
  void PasteThroughTheMenu() {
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
        for (const PlannedBox& box : plan_) scripted()->Add(ScriptedAnswer(box));
      }
    }
    const std::size_t shown_before = scripted() ? scripted()->Shown().size() : 0;
    const int unanswered_before = scripted() ? scripted()->Unanswered() : 0;
    act();
    if (QTest::currentTestFailed()) return;
    // The focus handlers run once the toolkit has moved the focus.
    QCoreApplication::processEvents();
    if (Real()) WaitUntil([this] { return plan_.empty(); });
    FORMS_CHECK(trouble_.isEmpty(), trouble_);
    FORMS_CHECK(plan_.empty(), QStringLiteral("%1 planned boxes never showed").arg(plan_.size()));
    if (scripted()) {
      FORMS_CHECK_EQUAL(scripted()->Unanswered(), unanswered_before, "boxes without an answer");
      const std::vector<ShownBox>& shown = scripted()->Shown();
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
    RandomEvents::ArmRealBox([this](QWidget* box) { AnswerRealBox(box); });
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
      seen.open_at_once = forms::testing::VisibleBoxes();
    } else {
      seen.open_at_once = scripted()->OpenNow();
    }
    seen.label_meanwhile = Label1Text();
    seen_.push_back(seen);
    if (dice().Chance(0.3)) StrayInput();
    if (plan_.empty()) return {};
    const PlannedBox planned = plan_.front();
    plan_.pop_front();
    return planned;
  }

  // Input that still reaches the control holding the window's focus while a
  // box is open; the window ignores it.
  void StrayInput() {
    QWidget* control = WindowOf(*window_)->focusWidget();
    if (dice().Chance(0.5)) {
      const QString character = Character(dice());
      QTest::sendKeyEvent(QTest::Click, control, KeyOf(character), character, Qt::NoModifier);
    } else {
      QTest::mouseClick(ClickTarget(control), Qt::LeftButton);
    }
  }

  void AnswerRealBox(QWidget* box) {
    const PlannedBox planned = WhileOpen(box);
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
      FORMS_CHECK_EQUAL(seen.text,
                        Real() ? QString(planned.text).replace(u'\r', u'\n') : planned.text,
                        "a box's text");
      FORMS_CHECK_EQUAL(seen.title, planned.title, "a box's title");
      FORMS_CHECK_EQUAL(seen.style, planned.style, "a box's style");
      FORMS_CHECK_EQUAL(seen.open_at_once, 1, "boxes open at once");
      if (planned.readout) {
        ++readouts_;
        FORMS_CHECK(morlingo_model::LabelShows(seen.label_meanwhile, before.texts.at("TXTDM")),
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
    if (expected.drag_answer) {
      FORMS_CHECK(drag_answer_ == *expected.drag_answer,
                  QStringLiteral("the drag was answered %1, not %2")
                      .arg(drag_answer_)
                      .arg(*expected.drag_answer));
    }

    // Only the box holding the focus changes, and only in the way the step
    // changes it.
    for (const char* name : kTextBoxes) {
      const QString& was = before.texts.at(name);
      const QString& is = after.texts.at(name);
      if (name == expected.edited_box) {
        if (name == QStringLiteral("Text1") && is != was) model_.Text1Grew();
        FORMS_CHECK_EQUAL(is, expected.edited_text,
                          QStringLiteral("the text of %1 after the edit").arg(name));
        continue;
      }
      if (name == expected.drop_target) {
        if (name == QStringLiteral("Text1") && !expected.dropped.isEmpty()) model_.Text1Grew();
        FORMS_CHECK(morlingo_model::InsertedWhole(was, is, expected.dropped),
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

    // What the program reads of each box is what the box shows.
    for (const char* name : kTextBoxes) {
      FORMS_CHECK_EQUAL(forms::testing::ToQString(forms::testing::TextBoxOf(*window_, name).Text()),
                        after.texts.at(name),
                        QStringLiteral("what the program reads of %1").arg(name));
    }

    // Label1 changes by a readout alone, to the field's text less its last
    // two characters.
    bool readout = false;
    for (const PlannedBox& box : expected.boxes) readout = readout || box.readout;
    if (readout) model_.Readout(after.texts.at("TXTDM"));
    FORMS_CHECK(morlingo_model::LabelShows(after.label, model_.Label()),
                QStringLiteral("Label1 shows %1, should show %2")
                    .arg(Shown(after.label), Shown(model_.Label())));

    // Every entry into Text3 selects its whole text.
    if (after.focus == "Text3" && before.focus != "Text3") {
      const Split split = SplitAtSelection(W("Text3"));
      FORMS_CHECK(split.before.isEmpty() && split.after.isEmpty(),
                  "Text3 selects " + Shown(split.selected) + " of " + Shown(split.Whole()));
    }

    // A search hit shows as the selection once Text1 gets the focus by the
    // keyboard.
    if (expected.search) model_.Searched(after.texts.at("Text1"), *expected.search);
    if (after.focus == "Text1" && before.focus != "Text1") {
      if (const std::optional<QString> hit = model_.EnterText1(expected.by_mouse)) {
        const Split split = SplitAtSelection(W("Text1"));
        FORMS_CHECK_EQUAL(split.selected, *hit, "the selection of the search hit");
        FORMS_CHECK_EQUAL(split.before, split.Whole().left(split.Whole().indexOf(*hit)),
                          "the text before the search hit");
      }
    }
  }

  std::unique_ptr<Textformate> window_;
  Qt::DropAction drag_answer_ = Qt::IgnoreAction;  // What the last drag was told.
  morlingo_model::Window model_;                   // What the window is to show.

  std::deque<PlannedBox> plan_;
  std::vector<SeenBox> seen_;

  int boxes_seen_ = 0;
  int searches_ = 0;
  int readouts_ = 0;
  int windows_ = 0;
};

FORMS_TEST_MAIN(RandomEventsTest, U"Morlingo")
#include "random_events_test.moc"
