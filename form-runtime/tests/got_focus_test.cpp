// GotFocus: raised on every focus entry and on nothing else.

#include <QMessageBox>

#include "test_form.h"

using forms::testing::ScriptedBoxes;

// Drives a form by keyboard, mouse, code and window changes and compares the running list of
// recorded entries, in order, with the expected one. Each test builds the form, names the controls
// to record with RecordGotFocus and only then shows it, since showing it already gives Text1 the
// focus. Tab goes from Text1 to Command1, Text2 and Command2, then round again. Handlers that move
// the focus on or open a box must add no entries beyond those their own changes cause.
class GotFocusTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  void gotFocusOnEveryFocusEntry() {
    Build();
    form_->RecordGotFocus({"Text1", "Text2", "Command1", "Command2"});
    QVERIFY(ShowActive());
    QStringList expected{"Text1"};
    QTRY_COMPARE(form_->got_focus, expected);

    // The list grows by one name at a time and is compared whole, so a stray or doubled entry from
    // an earlier step fails here too.
    const auto expect = [&](const char* name) {
      expected << name;
      QTRY_COMPARE(form_->got_focus, expected);
      QCOMPARE(Focused(), W(name));
    };
    Press(Qt::Key_Tab);
    expect("Command1");
    Press(Qt::Key_Tab);
    expect("Text2");
    Press(Qt::Key_Tab);
    expect("Command2");
    Press(Qt::Key_Tab);  // Wraps round past the label and the frame.
    expect("Text1");
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    expect("Command2");
    QTest::mouseClick(W("Command1"), Qt::LeftButton);
    expect("Command1");
    QTest::mouseClick(W("Text2"), Qt::LeftButton);
    expect("Text2");
    // An entry for this click would stand between Text2 and the Text1 that the next call adds.
    QTest::mouseClick(W("Text2"), Qt::LeftButton);  // Already there.
    Box("Text1").SetFocus();
    expect("Text1");
    Box("Text1").SetFocus();
    QTest::mouseClick(W("Label1"), Qt::LeftButton);
    QTest::mouseClick(W("Frame1"), Qt::LeftButton);
    // QCOMPARE does not wait as QTRY_COMPARE does, so queued events are delivered first; a late
    // entry would otherwise go unseen.
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, expected);
    QCOMPARE(Focused(), W("Text1"));
  }

  void gotFocusNotOnReactivation() {
    Build();
    form_->RecordGotFocus({"Text1", "Text2", "Command1"});
    QVERIFY(ShowActive());
    QVERIFY(FocusBox("Text2"));
    const QStringList expected{"Text1", "Text2"};
    QTRY_COMPARE(form_->got_focus, expected);
    {
      QWidget other;
      other.setWindowTitle(QStringLiteral("Anderes Fenster"));
      other.resize(100, 100);
      other.show();
      other.activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(&other));
      Window()->activateWindow();
      QVERIFY(QTest::qWaitForWindowActive(Window()));
      // The list would look right even if the focus never came back, so its return to Text2 is
      // checked first.
      QTRY_COMPARE(Focused(), W("Text2"));
    }
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, expected);
    // Command1 is one step back from Text2; its entry shows that recording still works after the
    // switch.
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(form_->got_focus, expected + QStringList{"Command1"});
  }

  void gotFocusHandlerMovesTheFocusOn() {
    Build();
    form_->RecordGotFocus({"Text2"}, [this] { Box("Text1").SetFocus(); });
    form_->RecordGotFocus({"Text1", "Command1"});
    QVERIFY(ShowActive());
    W("Command1")->setFocus();
    QTRY_COMPARE(form_->got_focus, (QStringList{"Text1", "Command1"}));
    Press(Qt::Key_Tab);
    // One Tab gives two entries: Text2 from the key, then Text1 from the handler's SetFocus.
    QTRY_COMPARE(form_->got_focus, (QStringList{"Text1", "Command1", "Text2", "Text1"}));
    QTRY_COMPARE(Focused(), W("Text1"));
    Type("x");
    QCOMPARE(TextOf("Text1"), QStringLiteral("x"));
    QCOMPARE(TextOf("Text2"), QString());
  }

  void gotFocusHandlerOpensScriptedBox() {
    // One answer for each of the two entries into Text2 below.
    ScriptedBoxes boxes({forms::testing::Ok(), forms::testing::Ok()});
    Build();
    form_->RecordGotFocus({"Text2"}, [] { forms::MsgBox(U"Hallo"); });
    form_->RecordGotFocus({"Command1", "Command2"});
    QVERIFY(ShowActive());
    W("Command1")->setFocus();
    QTRY_COMPARE(form_->got_focus, QStringList{"Command1"});
    Press(Qt::Key_Tab);
    QTRY_COMPARE(boxes.Shown().size(), 1u);
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, (QStringList{"Command1", "Text2"}));
    QCOMPARE(Focused(), W("Text2"));
    Press(Qt::Key_Tab);
    Press(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(form_->got_focus, (QStringList{"Command1", "Text2", "Command2", "Text2"}));
    QCOMPARE(boxes.Shown().size(), 2u);
    QCOMPARE(boxes.Unanswered(), 0);
  }

  void gotFocusHandlerOpensRealBox() {
    Build();
    int returned = 0;
    form_->RecordGotFocus({"Text2"}, [&] {
      forms::MsgBox(U"Fokus");
      ++returned;
    });
    form_->RecordGotFocus({"Command1", "Command2"});
    QVERIFY(ShowActive());
    W("Command1")->setFocus();
    QTRY_COMPARE(form_->got_focus, QStringList{"Command1"});
    QString shown;
    // MsgBox holds up the handler until the box is answered, so the answer is arranged before the
    // Tab that opens it.
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      shown = qobject_cast<QMessageBox*>(box)->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    Press(Qt::Key_Tab);
    QTRY_COMPARE(returned, 1);
    QCOMPARE(shown, QStringLiteral("Fokus"));
    QVERIFY(QTest::qWaitForWindowActive(Window()));
    QTRY_COMPARE(Focused(), W("Text2"));
    QCoreApplication::processEvents();
    QCOMPARE(form_->got_focus, (QStringList{"Command1", "Text2"}));
    Press(Qt::Key_Tab);
    QTRY_COMPARE(form_->got_focus, (QStringList{"Command1", "Text2", "Command2"}));
    // Still one: neither the window's return nor leaving Text2 ran the handler again.
    QCOMPARE(returned, 1);
  }
};

FORMS_TEST_MAIN(GotFocusTest, U"Testprogramm")
#include "got_focus_test.moc"
