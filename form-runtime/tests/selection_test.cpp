// Selections in text boxes: set by code, shown while the box has the focus.

#include <QImage>
#include <QLineEdit>
#include <limits>

#include "test_form.h"

using forms::FormTable;
using forms::testing::FocusTable;
using forms::testing::Row;

// Checks the selection of single-line and multi-line text boxes, set through SetSelStart and
// SetSelLength or by the user's keys. Each test builds a form, shows it active and places the
// focus before it looks at a box. It then compares what the box reports (SelStart, SelLength), the
// text selected in it (Selected) and what is visibly highlighted (Highlighted). The last differs
// from the others while another control of the window has the focus: the selection is kept but not
// shown.
class SelectionTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  void selStartThenSelLength_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("focused");
    QTest::newRow("single-line with focus") << "Text1" << true;
    QTest::newRow("single-line without focus") << "Text1" << false;
    QTest::newRow("multi-line with focus") << "Text2" << true;
    QTest::newRow("multi-line without focus") << "Text2" << false;
  }
  // In "Hallo Welt" start 3 and length 4 cover positions 3 to 6, which is "lo W". The positions
  // and the selected text must come out the same with and without the focus; only the highlight
  // depends on it.
  void selStartThenSelLength() {
    QFETCH(QString, box);
    QFETCH(bool, focused);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    if (focused) {
      QVERIFY(FocusBox(name));
    } else {
      // The focus is put on a button explicitly, since a form just shown may have given it to the
      // box under test.
      W("Command1")->setFocus();
      QTRY_COMPARE(Focused(), W("Command1"));
    }
    forms::TextBox& text_box = Box(name);
    text_box.SetText(U"Hallo Welt");
    text_box.SetSelStart(3);
    QCOMPARE(text_box.SelStart(), 3);
    QCOMPARE(text_box.SelLength(), 0);
    text_box.SetSelLength(4);
    QCOMPARE(text_box.SelStart(), 3);
    QCOMPARE(text_box.SelLength(), 4);
    QCOMPARE(Selected(name), QStringLiteral("lo W"));
    QCOMPARE(Highlighted(name), focused ? QStringLiteral("lo W") : QString());
    // Setting the start again drops the selection: the length falls from 4 to 0, it does not
    // stretch or move along. Code must therefore set SelStart first and SelLength second.
    text_box.SetSelStart(1);
    QCOMPARE(text_box.SelStart(), 1);
    QCOMPARE(text_box.SelLength(), 0);
    QCOMPARE(Selected(name), QString());
  }

  // The starting controls follow the tab order Text1, Command1, Text2, Command2, then round to
  // Text1. Each row starts one step away from its box, so a single key press reaches it.
  void selectionSetByCodeShowsOnTab_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("back");
    // clang-format off
    QTest::newRow("single-line, Tab") << "Text1" << "Command2" << false;
    QTest::newRow("single-line, Shift+Tab") << "Text1" << "Command1" << true;
    QTest::newRow("multi-line, Tab") << "Text2" << "Command1" << false;
    QTest::newRow("multi-line, Shift+Tab") << "Text2" << "Command2" << true;
    // clang-format on
  }
  void selectionSetByCodeShowsOnTab() {
    QFETCH(QString, box);
    QFETCH(QString, from);
    QFETCH(bool, back);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    W(from.toLatin1())->setFocus();
    QTRY_COMPARE(Focused(), W(from.toLatin1()));
    forms::TextBox& text_box = Box(name);
    // Start 5 and length 4 in this text select "zwei". All of it is set while a button has the
    // focus, so nothing is highlighted yet.
    text_box.SetText(U"eins zwei drei");
    text_box.SetSelStart(5);
    text_box.SetSelLength(4);
    QCOMPARE(text_box.SelStart(), 5);
    QCOMPARE(text_box.SelLength(), 4);
    QCOMPARE(Selected(name), QStringLiteral("zwei"));
    QCOMPARE(Highlighted(name), QString());

    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier still set.
    Press(back ? Qt::Key_Backtab : Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_COMPARE(Focused(), W(name));
    // Arriving by the Tab key must neither select the whole text nor drop the selection that code
    // has set.
    QCOMPARE(Highlighted(name), QStringLiteral("zwei"));
    QCOMPARE(text_box.SelStart(), 5);
    QCOMPARE(text_box.SelLength(), 4);
  }

  // A plain QLineEdit selects all its text when the Tab key brings the focus. Here the box must
  // stay without a selection on first showing, on Shift+Tab from the next control and on Tab
  // wrapping round from the last one.
  void tabIntoSingleLineBoxSelectsNothing() {
    FormTable table = FocusTable();
    // The text goes into the table before the form is built, so no SetText call can have touched
    // the selection.
    Row(table, "Text1").text = U"Hallo";
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(Focused(), W("Text1"));
    QCOMPARE(Highlighted("Text1"), QString());
    Press(Qt::Key_Tab);
    QTRY_COMPARE(Focused(), W("Command1"));
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(Focused(), W("Text1"));
    QCOMPARE(Highlighted("Text1"), QString());
    QCOMPARE(Box("Text1").SelLength(), 0);
    W("Command2")->setFocus();
    QTRY_COMPARE(Focused(), W("Command2"));
    Press(Qt::Key_Tab);  // Wraps round.
    QTRY_COMPARE(Focused(), W("Text1"));
    QCOMPARE(Highlighted("Text1"), QString());
  }

  // Without the focus a box draws a selection set by code as it draws none:
  // no highlight and no caret.
  void selectionSetByCodeDrawsNothingWithoutFocus_data() {
    QTest::addColumn<QString>("box");
    QTest::newRow("single-line") << "Text1";
    QTest::newRow("multi-line") << "Text2";
  }
  void selectionSetByCodeDrawsNothingWithoutFocus() {
    QFETCH(QString, box);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    W("Command1")->setFocus();
    QTRY_COMPARE(Focused(), W("Command1"));
    Box(name).SetText(U"Hallo Welt");
    // Taken after the text is set but before any selection, so the selection is all that could
    // make the second picture differ.
    const QImage unselected = W(name)->grab().toImage();
    Box(name).SetSelStart(6);
    Box(name).SetSelLength(4);
    QCOMPARE(Selected(name), QStringLiteral("Welt"));
    QCOMPARE(W(name)->grab().toImage(), unselected);
  }

  // The user's selection hides while another control of the window has the
  // focus and shows again when the box has it back; while another window is
  // active the box keeps the focus of its window, and its selection shows.
  void selectionHidesWhileAnotherControlHasFocus_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("another_window");
    QTest::newRow("single-line") << "Text1" << false;
    QTest::newRow("multi-line") << "Text2" << false;
    QTest::newRow("single-line, another window") << "Text1" << true;
    QTest::newRow("multi-line, another window") << "Text2" << true;
  }
  void selectionHidesWhileAnotherControlHasFocus() {
    QFETCH(QString, box);
    QFETCH(bool, another_window);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    QVERIFY(FocusBox(name));
    Type("Hallo Welt");
    // Typing leaves the caret at position 10. Four steps to the left select backwards down to 6,
    // yet SelStart is the lower end, 6, and SelLength is 4.
    for (int i = 0; i < 4; ++i) Press(Qt::Key_Left, Qt::ShiftModifier);  // The user selects.
    QCOMPARE(Highlighted(name), QStringLiteral("Welt"));

    // The other window lives only in this block and is destroyed on return, after the form's
    // window has been active again.
    if (another_window) {
      QWidget other;
      other.setWindowTitle(QStringLiteral("Anderes Fenster"));
      QLineEdit field(&other);
      other.resize(200, 100);
      other.show();
      other.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&other));
      QTRY_COMPARE(Focused(), &field);
      QCOMPARE(Highlighted(name), QStringLiteral("Welt"));
      QCOMPARE(Box(name).SelStart(), 6);
      QCOMPARE(Box(name).SelLength(), 4);
      Window()->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(Window()));
      QTRY_COMPARE(Focused(), W(name));
      QCOMPARE(Highlighted(name), QStringLiteral("Welt"));
      return;
    }
    Press(Qt::Key_Tab);
    // Waits only for the focus to leave, because the control that Tab reaches differs between
    // Text1 and Text2.
    QTRY_VERIFY(Focused() != W(name));
    QCOMPARE(Highlighted(name), QString());
    QCOMPARE(Selected(name), QStringLiteral("Welt"));
    QCOMPARE(Box(name).SelStart(), 6);
    QCOMPARE(Box(name).SelLength(), 4);
    const QImage held = W(name)->grab().toImage();
    // Setting the start to where it already is drops the selection. If the picture stays the same,
    // the selection was not being drawn before either.
    Box(name).SetSelStart(6);
    QCOMPARE(W(name)->grab().toImage(), held);  // Nothing of the selection shows.
    // Puts back the selection that the picture check removed, so that "Welt" can be highlighted
    // again on return.
    Box(name).SetSelLength(4);

    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(Focused(), W(name));
    QCOMPARE(Highlighted(name), QStringLiteral("Welt"));
  }

  void selectionLengthPastTheEndStopsAtTheEnd_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("focused");
    QTest::newRow("single-line") << "Text1" << false;
    QTest::newRow("single-line, focused") << "Text1" << true;
    QTest::newRow("multi-line") << "Text2" << false;
    QTest::newRow("multi-line, focused") << "Text2" << true;
  }

  // "Essen und Bier" has 14 characters. From start 5 the largest int as length is cut to 14 - 5 =
  // 9, and a start beyond the text becomes 14, which leaves a length of 0. Adding such a length to
  // the start would overflow an int, so the limit has to be applied without that sum.
  void selectionLengthPastTheEndStopsAtTheEnd() {
    QFETCH(QString, box);
    QFETCH(bool, focused);
    const QByteArray name = box.toLatin1();
    Build();
    QVERIFY(ShowActive());
    Box(name).SetText(U"Essen und Bier");
    if (focused) QVERIFY(FocusBox(name));
    Box(name).SetSelStart(5);
    Box(name).SetSelLength(std::numeric_limits<int>::max());
    QCOMPARE(Box(name).SelStart(), 5);
    QCOMPARE(Box(name).SelLength(), 9);
    Box(name).SetSelStart(std::numeric_limits<int>::max());
    Box(name).SetSelLength(std::numeric_limits<int>::max());
    QCOMPARE(Box(name).SelStart(), 14);
    QCOMPARE(Box(name).SelLength(), 0);
  }
};

FORMS_TEST_MAIN(SelectionTest, U"Testprogramm")
#include "selection_test.moc"
