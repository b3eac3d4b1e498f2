// The text tools window driven as a user drives it: keys, clicks and boxes,
// read back from the widgets.

#include "textformate.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "forms/testing/random_run.h"
#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"
#include "letter_f_pixels.h"

using forms::testing::Answer;
using forms::testing::Cancel;
using forms::testing::FromQString;
using forms::testing::Ok;
using forms::testing::RunUntilTheProgramEnds;
using forms::testing::ScriptedBoxes;
using forms::testing::ShownBox;
using forms::testing::ToQString;
using forms::testing::Typed;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

const QString kSentence =
    QStringLiteral("Was gibt es schon Besseres als gutes Essen und ein wohlschmeckendes Bier.");
// With each break as CR LF this is 34 characters, far more than the 12 the box accepts from
// typing. The start text is therefore a case of its own in the tests below.
const QString kText3Start = QStringLiteral("  Text \r\nFenster\r\n  zum \r\nTexten\r\n");
// The 8 is the length of "12345 DM", the amount field's start text. The breaks are single CRs; a
// real message box shows them as LF.
const QString kReadoutOf8 = QString::fromUtf8(
    "die Länge von Label1.caption\rwird ausgelesen sie ist \r >  8 <  Buchstaben  lang. "
    "\rÜbergabe in Label1 nach Return.\r Auf die neue Anzeige  achten !!");

// A text box's text as the user sees it, each line break as CR LF.
QString ShownText(QWidget* box) {
  // The two kinds of text box share no text interface, so the type decides. The second cast is not
  // checked: pass only a QLineEdit or a QPlainTextEdit.
  if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
  // The raw text separates paragraphs with U+2029 and keeps non-breaking spaces, which toPlainText
  // would turn into ordinary blanks. Replacing the separator gives the two-character breaks that
  // the program counts.
  QString raw = qobject_cast<QPlainTextEdit*>(box)->document()->toRawText();
  return raw.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
}

// The highlighted part of a text box as the user sees it, line breaks as
// CR LF.
QString SelectedText(QWidget* box) {
  return forms::testing::HighlightedText(box).replace(u'\n', QStringLiteral("\r\n"));
}

}  // namespace

// Each test starts with a new window and the focus in Text1. The expected key paths depend on
// that: Tab leads to Text3, Backtab to the amount field TXTDM, whose entry opens a modal readout
// box. A test that enters TXTDM must have an answer for the box in place before it presses the
// key.
class TextformateTest : public forms::testing::WindowTest {
  Q_OBJECT

 private:
  // One test object serves all the tests, so init replaces the window before each test and each
  // data row. No text, caret or label carries over from one to the next.
  std::unique_ptr<Textformate> window_;

  void DiscardWindows() override { window_.reset(); }

  QWidget* W(const char* name) { return WidgetOf(*window_, name); }
  QString Label1Text() { return qobject_cast<QLabel*>(W("Label1"))->text(); }
  QWidget* Focused() { return QApplication::focusWidget(); }
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The key goes to whichever widget has the focus at this moment, not to a named one. Wait for
    // a pending focus change first, or the key lands in the control before it.
    QTest::keyClick(Focused(), key, modifiers);
  }
  // Tabs from Command2 into the amount field, which starts a readout.
  void EnterAmountFieldFromCommand2() {
    QCOMPARE(Focused(), W("Command2"));
    Press(Qt::Key_Tab);
    QTRY_COMPARE(Focused(), W("TXTDM"));
  }

 private slots:
  void init() {
    window_ = std::make_unique<Textformate>();
    // Without an active window there is no focus widget, and Press would have nothing to send its
    // key to.
    QVERIFY(forms::testing::ShowActive(*window_));
  }

  void startsAsStored() {
    QWidget* window = WindowOf(*window_);
    QCOMPARE(window->windowTitle(), QStringLiteral("Text formatieren"));
    // The offscreen screen, 800 x 800 pixels with a frame of 2 around each
    // window, is too narrow for the stored place: the window moves left by
    // the least distance that brings it onto the screen.
    QCOMPARE(window->geometry(), QRect(800 - 2 - 312, 461, 312, 213));
    QCOMPARE(ShownText(W("Text1")), kSentence);
    QCOMPARE(kSentence.size(), 73);
    QCOMPARE(ShownText(W("Text2")), QStringLiteral(" Dies ist eine Textsuchmaschine"));
    QCOMPARE(ShownText(W("Text3")), kText3Start);
    QCOMPARE(ShownText(W("TXTDM")), QStringLiteral("12345 DM"));
    QCOMPARE(Label1Text(), QStringLiteral(" "));
    QCOMPARE(qobject_cast<QPushButton*>(W("Command1"))->text(), QStringLiteral("Suchen"));
    QCOMPARE(qobject_cast<QPushButton*>(W("Command2"))->text(), QStringLiteral("Ende"));
    QCOMPARE(Focused(), W("Text1"));
    QCOMPARE(W("Text2")->font().bold(), true);
    QCOMPARE(W("Text2")->font().pointSizeF(), 9.75);
    QCOMPARE(W("TXTDM")->geometry(), QRect(216, 32, 65, 25));
    QCOMPARE(W("Text3")->geometry(), QRect(224, 120, 49, 81));

    const QImage icon = window->windowIcon().pixmap(32, 32).toImage();
    const QString icon_mismatch = letter_f::Mismatch(icon);
    QVERIFY2(icon_mismatch.isEmpty(), qPrintable(icon_mismatch));
  }

  void stacksTheFirstControlOnTop() {
    // TXTDM lies inside Frame2 and Text3 inside Frame1; the boxes are drawn over them.
    QWidget* window = WindowOf(*window_);
    QCOMPARE(window->childAt(W("TXTDM")->geometry().center()), W("TXTDM"));
    // childAt returns the innermost widget. For a multi-line box that is its viewport, so the box
    // itself is one parent up; the single-line field above is found directly.
    QCOMPARE(window->childAt(W("Text3")->geometry().center())->parentWidget(), W("Text3"));
  }

  void tabVisitsTheStoredOrderBothWays() {
    // Must exist before the first entry into TXTDM, since the readout would otherwise open a real
    // modal box and hold up the test.
    ScriptedBoxes boxes;  // Answers the readout of the amount field.
    const QList<const char*> forward = {"Text3", "Text2", "Command1", "Command2", "TXTDM", "Text1"};
    for (const char* name : forward) {
      Press(Qt::Key_Tab);
      // The handler for an entry runs from the event queue, after the focus has moved.
      // QTRY_COMPARE keeps the events running until the state is reached, where a plain QCOMPARE
      // could look too early.
      QTRY_COMPARE(Focused(), W(name));
    }
    const QList<const char*> backward = {"TXTDM", "Command2", "Command1",
                                         "Text2", "Text3",    "Text1"};
    for (const char* name : backward) {
      Press(Qt::Key_Backtab);
      QTRY_COMPARE(Focused(), W(name));
    }
    QTRY_COMPARE(boxes.Shown().size(), 2u);  // One readout for each entry into TXTDM.
  }

  void text3SelectsItsWholeTextOnEveryEntry() {
    Press(Qt::Key_Tab);
    QTRY_COMPARE(SelectedText(W("Text3")), kText3Start);
    Press(Qt::Key_Tab);
    QTRY_COMPARE(Focused(), W("Text2"));
    QCOMPARE(SelectedText(W("Text3")), QString());  // Shown only while focused.
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(SelectedText(W("Text3")), kText3Start);

    // Typing right after the entry replaces the whole text.
    QTest::keyClick(W("Text3"), Qt::Key_X);
    QTRY_COMPARE(ShownText(W("Text3")), QStringLiteral("x"));
    // From then on the box takes no more than 12 characters, a break counting two.
    QTest::keyClicks(W("Text3"), "abcdefgh");
    Press(Qt::Key_Return);
    QCOMPARE(ShownText(W("Text3")), QStringLiteral("xabcdefgh\r\n"));
    // The box holds x, eight letters and a break counted as two, 11 in all. The y makes 12 and the
    // z is refused.
    QTest::keyClicks(W("Text3"), "yz");
    QCOMPARE(ShownText(W("Text3")), QStringLiteral("xabcdefgh\r\ny"));

    // A mouse press from another control runs the same handler.
    Press(Qt::Key_Tab);
    QTRY_COMPARE(Focused(), W("Text2"));
    // A scrolling text box receives its mouse events on the viewport, so a click sent to the box
    // itself would not act like a user's. The press also sets the caret, yet the whole text must
    // end up selected.
    QTest::mouseClick(qobject_cast<QPlainTextEdit*>(W("Text3"))->viewport(), Qt::LeftButton);
    QTRY_COMPARE(SelectedText(W("Text3")), QStringLiteral("xabcdefgh\r\ny"));

    // An emptied box gets an empty selection.
    Press(Qt::Key_Delete);
    QCOMPARE(ShownText(W("Text3")), QString());
    Press(Qt::Key_Tab);
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(Focused(), W("Text3"));
    QCOMPARE(qobject_cast<QPlainTextEdit*>(W("Text3"))->textCursor().hasSelection(), false);
  }

  void text3RefusesTypingIntoItsLongStartText() {
    Press(Qt::Key_Tab);
    QTRY_COMPARE(SelectedText(W("Text3")), kText3Start);
    // Moving the caret drops the selection made on entry. With the text still selected, the letter
    // would replace it and fit within the limit, and the refusal would not be tested.
    Press(Qt::Key_End, Qt::ControlModifier);  // Nothing selected now.
    QTest::keyClick(W("Text3"), Qt::Key_A);
    QCOMPARE(ShownText(W("Text3")), kText3Start);
    Press(Qt::Key_Backspace);  // Shortening is free.
    // One Backspace takes the final line break, which is two characters in the text as counted
    // here.
    QCOMPARE(ShownText(W("Text3")), kText3Start.chopped(2));
  }

  // The starts are widget indexes from 0, one less than the search's positions from 1: "es" at
  // position 10 starts at index 9.
  void searchSelectsTheFirstExactHit_data() {
    QTest::addColumn<QString>("search_text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::newRow("Was") << "Was" << 0 << 3;
    QTest::newRow("es") << "es" << 9 << 2;
    QTest::newRow("Es") << "Es" << 37 << 2;
    QTest::newRow("Bier") << "Bier" << 68 << 4;
    QTest::newRow(".") << "." << 72 << 1;
    QTest::newRow("schon Besseres") << "schon Besseres" << 12 << 14;
  }
  void searchSelectsTheFirstExactHit() {
    QFETCH(QString, search_text);
    QFETCH(int, start);
    QFETCH(int, length);
    // The answers are used up in the order in which boxes open. The click returns only when its
    // handler is through, input box included, so the checks after it need no waiting.
    ScriptedBoxes boxes({Typed(FromQString(search_text))});
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(boxes.Shown().size(), 1u);
    QCOMPARE(boxes.Shown()[0].kind, ShownBox::Kind::Input);
    QCOMPARE(ToQString(boxes.Shown()[0].text), QStringLiteral("Geben Sie den Suchtext ein:"));
    QCOMPARE(ToQString(boxes.Shown()[0].title), QStringLiteral("Morlingo"));
    QCOMPARE(Focused(), W("Command1"));
    // Text1 holds the hit at once, as a screen reader reads it, but does not
    // show it yet; it shows when Text1 next gets the focus by the keyboard.
    const QTextCursor held = qobject_cast<QPlainTextEdit*>(W("Text1"))->textCursor();
    QCOMPARE(held.selectionStart(), start);
    QCOMPARE(held.selectedText(), search_text);
    QCOMPARE(SelectedText(W("Text1")), QString());
    // Going back from Command1 reaches Text1 without passing TXTDM, so no readout box gets in the
    // way.
    for (const char* name : {"Text2", "Text3", "Text1"}) {
      Press(Qt::Key_Backtab);
      QTRY_COMPARE(Focused(), W(name));
    }
    const QTextCursor cursor = qobject_cast<QPlainTextEdit*>(W("Text1"))->textCursor();
    QCOMPARE(cursor.selectionStart(), start);
    // Read again after the focus came back: entering Text1 by keyboard must show the stored hit,
    // not select the whole text as Text3 does.
    QCOMPARE(cursor.selectionEnd() - cursor.selectionStart(), length);
    QCOMPARE(SelectedText(W("Text1")), search_text);
  }

  void searchWithoutHitSaysSo_data() {
    QTest::addColumn<QString>("search_text");
    QTest::newRow("was") << "was";
    QTest::newRow("essen") << "essen";
    QTest::newRow("Wein") << "Wein";
  }
  void searchWithoutHitSaysSo() {
    QFETCH(QString, search_text);
    // The first answer is for the input box, the second for the message that follows when nothing
    // is found.
    ScriptedBoxes boxes({Typed(FromQString(search_text)), Ok()});
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(boxes.Shown().size(), 2u);
    const ShownBox& message = boxes.Shown()[1];
    QCOMPARE(message.kind, ShownBox::Kind::Message);
    QCOMPARE(ToQString(message.text), QStringLiteral("Text wurde nicht gefunden."));
    QCOMPARE(message.style, 0);
    QCOMPARE(ToQString(message.title), QStringLiteral("Morlingo"));
    QCOMPARE(ShownText(W("Text1")), kSentence);
    // Both boxes met a prepared answer. Boxes that open beyond the list count as unanswered.
    QCOMPARE(boxes.Unanswered(), 0);
  }

  void emptySearchPutsTheCaretAtTheStart_data() {
    QTest::addColumn<bool>("cancel");
    QTest::newRow("OK on an empty field") << false;
    QTest::newRow("Cancel") << true;
  }
  void emptySearchPutsTheCaretAtTheStart() {
    QFETCH(bool, cancel);
    // Moves the caret off the start, where it would otherwise already stand, so that the check at
    // the end proves that the search put it there.
    Press(Qt::Key_End, Qt::ControlModifier);  // Caret at the end of Text1.
    // Cancel and OK on an empty field must act alike: an empty search text hits at position 1 of a
    // text that is not empty, giving index 0 and no selection.
    ScriptedBoxes boxes({cancel ? Cancel() : Typed(U"")});
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    QCOMPARE(boxes.Shown().size(), 1u);  // No message.
    for (const char* name : {"Text2", "Text3", "Text1"}) {
      Press(Qt::Key_Backtab);
      QTRY_COMPARE(Focused(), W(name));
    }
    const QTextCursor cursor = qobject_cast<QPlainTextEdit*>(W("Text1"))->textCursor();
    QCOMPARE(cursor.position(), 0);
    QCOMPARE(cursor.hasSelection(), false);
  }

  void searchCountsATypedLineBreakAsTwo() {
    Press(Qt::Key_Home, Qt::ControlModifier);
    Press(Qt::Key_Return);
    QCOMPARE(ShownText(W("Text1")), QStringLiteral("\r\n") + kSentence);
    // Used unconverted, the start of 6 would select "ibt " in the widget, one character too late.
    ScriptedBoxes boxes({Typed(U"gibt")});
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    for (const char* name : {"Text2", "Text3", "Text1"}) {
      Press(Qt::Key_Backtab);
      QTRY_COMPARE(Focused(), W(name));
    }
    const QTextCursor cursor = qobject_cast<QPlainTextEdit*>(W("Text1"))->textCursor();
    // Position 4 + 2 in the runtime's counts is index 5 in the widget, which
    // keeps the break as one character.
    QCOMPARE(cursor.selectedText(), QStringLiteral("gibt"));
    QCOMPARE(cursor.selectionStart(), 5);
  }

  void searchInAnEmptiedText1AlwaysSaysSo() {
    Press(Qt::Key_A, Qt::ControlModifier);
    Press(Qt::Key_Delete);
    QCOMPARE(ShownText(W("Text1")), QString());
    // The empty search is the special case: it finds position 1 in a filled text but 0 in an empty
    // one, so here it brings the message too.
    for (const std::u32string& search : {std::u32string(U"Was"), std::u32string()}) {
      // Created anew in each round, so that Shown starts from nothing and 2 is right both times.
      ScriptedBoxes boxes({Typed(search), Ok()});
      QTest::mouseClick(W("Command1"), Qt::LeftButton);
      QCOMPARE(boxes.Shown().size(), 2u);
      QCOMPARE(ToQString(boxes.Shown()[1].text), QStringLiteral("Text wurde nicht gefunden."));
    }
  }

  // A key is either let through silently or refused with one beep. Digits go in; other characters,
  // Backspace, Enter, Escape and the Ctrl shortcuts are refused. Delete and the caret keys work
  // without a beep. With the caret at the front, a typed 0 gives "012345 DM".
  void amountFieldTakesTypedDigitsAlone_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");  // What the key types; empty for none.
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("beep");
    const QString start = QStringLiteral("12345 DM");
    QTest::newRow("0") << int(Qt::Key_0) << 0 << "0"
                       << "0" + start << false;
    QTest::newRow("9") << int(Qt::Key_9) << 0 << "9"
                       << "9" + start << false;
    QTest::newRow("5") << int(Qt::Key_5) << 0 << "5"
                       << "5" + start << false;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0 << "" << start << true;
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << "\r" << start << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 0 << "" << start << true;
    QTest::newRow("blank") << int(Qt::Key_Space) << 0 << " " << start << true;
    QTest::newRow("letter") << int(Qt::Key_A) << 0 << "a" << start << true;
    QTest::newRow("capital") << int(Qt::Key_A) << int(Qt::ShiftModifier) << "A" << start << true;
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << "-" << start << true;
    QTest::newRow("comma") << int(Qt::Key_Comma) << 0 << "," << start << true;
    // The slash has code 47 and the colon 58, the direct neighbours of the digits 48 to 57, so a
    // bound that is off by one shows here.
    QTest::newRow("slash, just below 0") << int(Qt::Key_Slash) << 0 << "/" << start << true;
    QTest::newRow("colon, just above 9") << int(Qt::Key_Colon) << 0 << ":" << start << true;
    QTest::newRow("umlaut") << int(Qt::Key_Udiaeresis) << 0 << QString::fromUtf8("ü") << start
                            << true;
    QTest::newRow("euro sign") << int(Qt::Key_unknown) << 0 << QString::fromUtf8("€") << start
                               << true;
    QTest::newRow("outside Windows-1252")
        << int(Qt::Key_unknown) << 0 << QString::fromUtf8("ł") << start << true;
    QTest::newRow("Ctrl+A") << int(Qt::Key_A) << int(Qt::ControlModifier) << "" << start << true;
    // Pasting by keyboard is refused like any other key, while the context menu's paste in the
    // next test goes through.
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << "" << start << true;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << "" << start.mid(1) << false;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << "" << start << false;
    QTest::newRow("End") << int(Qt::Key_End) << 0 << "" << start << false;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << "" << start << false;
  }
  void amountFieldTakesTypedDigitsAlone() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, field);
    QFETCH(bool, beep);
    ScriptedBoxes boxes;
    Press(Qt::Key_Backtab);  // From Text1 back into the amount field.
    QTRY_COMPARE(Focused(), W("TXTDM"));
    // The readout must be over before the key is sent, or the box would open in the middle of the
    // check.
    QTRY_COMPARE(boxes.Shown().size(), 1u);
    Press(Qt::Key_Home);
    // The counter is not reset between tests, so only the difference around the one key counts.
    const int beeps = forms::testing::BeepCount();
    // Takes the typed text separately from the key code, which characters such as the euro sign
    // need because they have no usable key code here.
    QTest::sendKeyEvent(QTest::Click, W("TXTDM"), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ShownText(W("TXTDM")), field);
    QCOMPARE(forms::testing::BeepCount() - beeps, beep ? 1 : 0);
  }

  void amountFieldTakesAPasteAsItComes() {
    ScriptedBoxes boxes;
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(boxes.Shown().size(), 1u);
    QApplication::clipboard()->setText(QStringLiteral("ab "));
    QTest::keyClick(W("TXTDM"), Qt::Key_Home);
    // A paste from the context menu is no typed character.
    QContextMenuEvent menu_request(QContextMenuEvent::Keyboard, QPoint(5, 5),
                                   W("TXTDM")->mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(W("TXTDM"), &menu_request);
    QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu != nullptr);
    QAction* paste = nullptr;
    for (QAction* action : menu->actions()) {
      // The label may carry an ampersand for its shortcut letter and, after the word, the key
      // combination. Removing the one and comparing only the start makes the match independent of
      // both.
      if (action->text().remove(u'&').startsWith(QString::fromUtf8("Einfügen"))) paste = action;
    }
    QVERIFY2(paste != nullptr, "the context menu offers a German paste");
    paste->trigger();
    menu->close();
    // Letters and a blank, each refused when typed, arrive at the caret unchanged.
    QCOMPARE(ShownText(W("TXTDM")), QStringLiteral("ab 12345 DM"));
  }

  void firstReadoutReportsTheStartText() {
    QString label_while_open;
    // The function given to Ok runs while the box is open. It catches the label between its two
    // states: the whole field text before the box, that text less two characters after it.
    ScriptedBoxes boxes({Ok([&] { label_while_open = Label1Text(); })});
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(boxes.Shown().size(), 1u);
    const ShownBox& readout = boxes.Shown()[0];
    QCOMPARE(ToQString(readout.text), kReadoutOf8);
    QCOMPARE(readout.style, 16);
    QCOMPARE(ToQString(readout.title), QString::fromUtf8("Länge auslesen"));
    QCOMPARE(label_while_open, QStringLiteral("12345 DM"));
    QCOMPARE(Label1Text(), QStringLiteral("12345 "));
    QCOMPARE(ShownText(W("TXTDM")), QStringLiteral("12345 DM"));
  }

  void everyEntryReadsTheWholeFieldAgain() {
    ScriptedBoxes boxes;
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(boxes.Shown().size(), 1u);
    Press(Qt::Key_Tab);
    QTRY_COMPARE(Focused(), W("Text1"));
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(boxes.Shown().size(), 2u);
    // The label is set from the field each time. Shortening the label's own text again would leave
    // "1234".
    QCOMPARE(Label1Text(), QStringLiteral("12345 "));  // Shortened once, never twice.

    // Two digits typed over the whole text: the box reports 2, the label ends empty.
    Press(Qt::Key_Home);
    // Selects from the front to the end, so the first digit replaces the whole text and the second
    // follows it.
    Press(Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClicks(W("TXTDM"), "42");
    QCOMPARE(ShownText(W("TXTDM")), QStringLiteral("42"));
    Press(Qt::Key_Tab);
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(boxes.Shown().size(), 3u);
    QVERIFY(ToQString(boxes.Shown()[2].text).contains(QStringLiteral(" >  2 <  Buchstaben")));
    QCOMPARE(Label1Text(), QString());

    // With one character or none left, the label ends empty and nothing fails.
    Press(Qt::Key_Home);
    Press(Qt::Key_Delete);
    Press(Qt::Key_Delete);
    QCOMPARE(ShownText(W("TXTDM")), QString());
    Press(Qt::Key_Tab);
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(boxes.Shown().size(), 4u);
    QVERIFY(ToQString(boxes.Shown()[3].text).contains(QStringLiteral(" >  0 <  Buchstaben")));
    QCOMPARE(Label1Text(), QString());
    // No answers were prepared, so each of the four readouts counts as unanswered; the boxes were
    // still closed and recorded.
    QCOMPARE(boxes.Unanswered(), 4);
  }

  void clickIntoTheFocusedFieldStartsNoReadout() {
    ScriptedBoxes boxes;
    // The first click moves the focus from Text1 and so counts as an entry. The second finds the
    // field already focused and must bring nothing.
    QTest::mouseClick(W("TXTDM"), Qt::LeftButton);
    QTRY_COMPARE(boxes.Shown().size(), 1u);
    QTest::mouseClick(W("TXTDM"), Qt::LeftButton);
    QCoreApplication::processEvents();  // Runs a GotFocus the click may have queued.
    QCOMPARE(boxes.Shown().size(), 1u);
  }

  void realReadoutBoxClosesOnceWhicheverWay_data() {
    QTest::addColumn<int>("way");
    QTest::newRow("Enter") << int(forms::testing::BoxClose::Enter);
    QTest::newRow("Escape") << int(forms::testing::BoxClose::Escape);
    QTest::newRow("close button") << int(forms::testing::BoxClose::CloseButton);
  }
  void realReadoutBoxClosesOnceWhicheverWay() {
    QFETCH(int, way);
    forms::testing::RealBox seen;
    QString label_while_open;
    // Has to be set up before the key is pressed: the box holds up the handler until it is closed,
    // so reading and closing it must happen from inside.
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      seen = forms::testing::ReadBox(box);
      label_while_open = Label1Text();
      forms::testing::CloseBox(box, forms::testing::BoxClose(way));
    });
    Press(Qt::Key_Backtab);
    // The label is shortened only after the box has closed, so this text shows that the handler
    // ran to its end.
    QTRY_COMPARE(Label1Text(), QStringLiteral("12345 "));
    QVERIFY(!seen.input);
    QCOMPARE(seen.title, QString::fromUtf8("Länge auslesen"));
    QCOMPARE(seen.text, QString(kReadoutOf8).replace(u'\r', u'\n'));
    // Plain text keeps the < and > around the number from being read as markup.
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons.size(), 1);
    QCOMPARE(label_while_open, QStringLiteral("12345 DM"));
    QTRY_VERIFY(QApplication::activeWindow() == WindowOf(*window_));
    // The window got its activation back, and the field its focus-in: no
    // second readout follows. One would open in the queued GotFocus, and
    // the test class closes it and fails the test.
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(Focused(), W("TXTDM"));
    QCOMPARE(Label1Text(), QStringLiteral("12345 "));
  }

  void reactivationStartsNoReadout() {
    ScriptedBoxes boxes;
    Press(Qt::Key_Backtab);
    QTRY_COMPARE(boxes.Shown().size(), 1u);
    QWidget other;
    other.show();
    other.activateWindow();
    // The field must really have lost the focus before the window is activated again; otherwise
    // nothing would change and the test would pass without testing anything.
    QTRY_VERIFY(QApplication::activeWindow() == &other);
    WindowOf(*window_)->activateWindow();
    QTRY_VERIFY(QApplication::activeWindow() == WindowOf(*window_));
    QCoreApplication::processEvents();  // Runs a GotFocus the activation may have queued.
    QCOMPARE(boxes.Shown().size(), 1u);
  }

  void endeEndsTheProgram() {
    ScriptedBoxes boxes;
    // The click happens inside the run, and the value compared with 0 is the one with which the
    // program ends.
    QCOMPARE(RunUntilTheProgramEnds([&] { QTest::mouseClick(W("Command2"), Qt::LeftButton); }), 0);
    QVERIFY(!WindowOf(*window_)->isVisible());
    QCOMPARE(boxes.Shown().size(), 0u);
    // Hidden is not enough: the form must also be unloaded.
    QVERIFY(!window_->IsLoaded());
  }

  void closingTheWindowEndsTheProgram() {
    QCOMPARE(RunUntilTheProgramEnds([&] { WindowOf(*window_)->close(); }), 0);
    QVERIFY(!window_->IsLoaded());
  }

  void closingTheWindowDuringTheReadoutEndsTheProgram() {
    bool box_shown = false;
    // Starts as true so that the test fails if the function below never gets to set it.
    bool box_open_after_close = true;
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      box_shown = true;
      // Closing the window may delete the box. The QPointer then turns null, where a plain pointer
      // would dangle in the check after the close.
      const QPointer<QWidget> readout(box);
      WindowOf(*window_)->close();
      // The box goes with the window, not later when the window is deleted.
      box_open_after_close = readout && readout->isVisible();
    });
    // The window is closed from within the box that the key opened, so the readout handler is
    // still running when the program is told to end.
    QCOMPARE(RunUntilTheProgramEnds([&] { Press(Qt::Key_Backtab); }), 0);
    QVERIFY(box_shown);
    QVERIFY(!box_open_after_close);
    QVERIFY(!window_->IsLoaded());
    // A modal box left behind would block the input of the tests that follow.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
  }
};

// The text given here is the title the search's input box and message are expected to carry; the
// readout has a title of its own.
FORMS_TEST_MAIN(TextformateTest, U"Morlingo")
#include "textformate_test.moc"
