// The key readout window, driven through its real widgets: typed characters,
// their boxes (scripted and real), the stored texts and the end button.

#include "form1.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>  // std::unique_ptr
#include <optional>

#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"
#include "shown_texts.h"

using forms::testing::ScriptedBoxes;
using forms::testing::ShownBox;
using forms::testing::ToQString;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

// Gives null if the control is not a push button; the tests use the result without checking it.
QPushButton* Command1Of(Form1& window) {
  return qobject_cast<QPushButton*>(WidgetOf(window, "Command1"));
}

// Records the typed text of every key press that reaches the window itself,
// which is where the button leaves the keys it does not use.
class KeyRecorder : public QObject {
 public:
  // Qt drops an event filter when the filtering object is destroyed, so a recorder can be local to
  // one test while the window lives on.
  explicit KeyRecorder(QWidget* window) { window->installEventFilter(this); }
  QStringList texts;

 protected:
  // Returning false lets the event go on to the window, so recording changes nothing in what is
  // tested. The cast is valid because the type is compared first.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) texts << static_cast<QKeyEvent*>(event)->text();
    return false;
  }
};

}  // namespace

// Types into the button of a freshly shown Form1 and looks at the boxes that result. A message box
// holds up the call that opened it, so its answer, scripted or real, has to be set up before the
// key is sent. A callback given to Ok runs while the box is up, which is how input during a box is
// tested. Tests that expect no box script no answer and check that Shown stays empty.
class Form1Test : public forms::testing::WindowTest {
  Q_OBJECT

 private slots:
  // Qt Test calls this before each test and each data row. A new form is needed each time, since
  // some tests leave theirs unloaded.
  void init() {
    window_ = std::make_unique<Form1>();
    QVERIFY(forms::testing::ShowActive(*window_));
  }

  void opensAsStored() {
    QWidget* form = WindowOf(*window_);
    // The stored measures are 15 to a pixel: 4680 / 15 = 312 and 3195 / 15 = 213. The control
    // positions below follow the same rule, such as Command1's left edge, 2640 / 15 = 176.
    QCOMPARE(form->size(), QSize(312, 213));
    QCOMPARE(ShownTexts(*window_), kStoredTexts);
    // The other controls are labels, so the focus starts on the button, and typed keys go there.
    QCOMPARE(QApplication::focusWidget(), WidgetOf(*window_, "Command1"));
    QCOMPARE(WidgetOf(*window_, "Command1")->geometry(), QRect(176, 144, 121, 49));
    QCOMPARE(WidgetOf(*window_, "Label3")->geometry(), QRect(16, 96, 129, 41));
    QCOMPARE(WidgetOf(*window_, "Label2")->geometry(), QRect(192, 96, 89, 25));
    QCOMPARE(WidgetOf(*window_, "Label1")->geometry(), QRect(192, 16, 105, 65));
  }

  void typedCharacterShowsItsBox_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("message");
    QTest::newRow("a") << int(Qt::Key_A) << "a" << int(Qt::NoModifier)
                       << QStringLiteral("Taste a Gedrückt");
    QTest::newRow("Shift+A") << int(Qt::Key_A) << "A" << int(Qt::ShiftModifier)
                             << QStringLiteral("Taste A Gedrückt");
    QTest::newRow("7") << int(Qt::Key_7) << "7" << int(Qt::NoModifier)
                       << QStringLiteral("Taste 7 Gedrückt");
    // Outside ASCII: the message is right only if the character reaches the handler as its
    // Windows-1252 code, 252.
    QTest::newRow("ü") << int(Qt::Key_Udiaeresis) << QStringLiteral("ü") << int(Qt::NoModifier)
                       << QStringLiteral("Taste ü Gedrückt");
    // Control characters count as typed characters too, and stand in the message as they are.
    QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << int(Qt::NoModifier)
                           << QStringLiteral("Taste \r Gedrückt");
    QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b" << int(Qt::NoModifier)
                            << QStringLiteral("Taste \x1b Gedrückt");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "\b" << int(Qt::NoModifier)
                               << QStringLiteral("Taste \b Gedrückt");
  }

  // Each character gives one box, then goes on unchanged to the button, which
  // leaves it to the window.
  void typedCharacterShowsItsBox() {
    QFETCH(int, key);
    QFETCH(QString, typed);
    QFETCH(int, modifiers);
    QFETCH(QString, message);
    KeyRecorder recorder(WindowOf(*window_));
    ScriptedBoxes boxes({forms::testing::Ok()});
    // The text is given apart from the key because the message follows the text: the rows for a
    // and Shift+A send the same key. The call returns once the box has been answered, so the
    // results can be checked straight away.
    QTest::sendKeyEvent(QTest::Click, Command1Of(*window_), Qt::Key(key), typed,
                        Qt::KeyboardModifiers(modifiers));

    QCOMPARE(boxes.Shown().size(), 1u);
    const ShownBox& box = boxes.Shown().front();
    QCOMPARE(box.kind, ShownBox::Kind::Message);
    QCOMPARE(ToQString(box.text), message);
    QCOMPARE(box.style, 0);
    // The handler passes no title; the box bears the program name given to FORMS_TEST_MAIN at the
    // end.
    QCOMPARE(ToQString(box.title), QStringLiteral("Vandrel"));
    QCOMPARE(boxes.Unanswered(), 0);
    // Shows that the preview did not swallow or change the character: it passed the button and
    // came to the window with the same text.
    QVERIFY(recorder.texts.contains(typed));
    QVERIFY(window_->IsLoaded());
    QCOMPARE(ShownTexts(*window_), kStoredTexts);
    QCOMPARE(QApplication::focusWidget(), WidgetOf(*window_, "Command1"));
  }

  void keysThatTypeNothingShowNoBox_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("F1") << int(Qt::Key_F1);
    QTest::newRow("Left") << int(Qt::Key_Left);
    QTest::newRow("Insert") << int(Qt::Key_Insert);
    QTest::newRow("Delete") << int(Qt::Key_Delete);
    QTest::newRow("Home") << int(Qt::Key_Home);
    QTest::newRow("End") << int(Qt::Key_End);
    QTest::newRow("Page Up") << int(Qt::Key_PageUp);
    QTest::newRow("Page Down") << int(Qt::Key_PageDown);
    QTest::newRow("Shift") << int(Qt::Key_Shift);
    QTest::newRow("Ctrl") << int(Qt::Key_Control);
    QTest::newRow("Alt") << int(Qt::Key_Alt);
    QTest::newRow("Caps Lock") << int(Qt::Key_CapsLock);
  }

  // The keys are sent with an empty text, so there is no character to report and the preview
  // handler must not run.
  void keysThatTypeNothingShowNoBox() {
    QFETCH(int, key);
    ScriptedBoxes boxes;
    QTest::sendKeyEvent(QTest::Click, Command1Of(*window_), Qt::Key(key), QString(),
                        Qt::NoModifier);
    QCOMPARE(boxes.Shown().size(), 0u);
    QVERIFY(window_->IsLoaded());
  }

  // Space shows its box on the press; the button it presses clicks, and
  // ends the program, on the key's release: at once after the box when the
  // key was let go while the box was up, whether or not it repeated first,
  // and only once it is let go when it was held, repeating, meanwhile.
  void spaceShowsItsBoxThenPressesTheButton_data() {
    QTest::addColumn<int>("repeats");
    QTest::addColumn<bool>("let_go_in_box");
    QTest::newRow("let go while the box is up") << 0 << true;
    QTest::newRow("held and repeating while the box is up") << 3 << false;
    QTest::newRow("repeating, then let go while the box is up") << 3 << true;
  }
  void spaceShowsItsBoxThenPressesTheButton() {
    QFETCH(int, repeats);
    QFETCH(bool, let_go_in_box);
    QPushButton* button = Command1Of(*window_);
    // Runs while the box is up, inside the press sent below. With 3 repeats the button gets six
    // more events, which must open no further box.
    ScriptedBoxes boxes({forms::testing::Ok([button, repeats, let_go_in_box] {
      // A repeating key comes as a release and a press, both marked as
      // repeats.
      for (int repeat = 0; repeat < repeats; ++repeat) {
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
          // The last argument marks the event as a repeat; without it the release would count as
          // the key being let go.
          QKeyEvent again(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
          QCoreApplication::sendEvent(button, &again);
        }
      }
      if (let_go_in_box) {
        QTest::sendKeyEvent(QTest::Release, button, Qt::Key_Space, QStringLiteral(" "),
                            Qt::NoModifier);
      }
    })});
    // A press alone, so that the moment of the release is left to the row being tested.
    QTest::sendKeyEvent(QTest::Press, button, Qt::Key_Space, QStringLiteral(" "), Qt::NoModifier);

    QCOMPARE(boxes.Shown().size(), 1u);
    // Three spaces: the typed one between the space that ends "Taste " and the one that begins "
    // Gedrückt".
    QCOMPARE(ToQString(boxes.Shown().front().text), QStringLiteral("Taste   Gedrückt"));
    QCOMPARE(ToQString(boxes.Shown().front().title), QStringLiteral("Vandrel"));
    QCOMPARE(boxes.Shown().front().style, 0);
    if (!let_go_in_box) {
      // With the key still held, the button stays pressed but has not clicked, so the window is
      // still loaded. The release that follows is what clicks it.
      QVERIFY(button->isDown());
      QVERIFY(window_->IsLoaded());
      QTest::sendKeyEvent(QTest::Release, button, Qt::Key_Space, QStringLiteral(" "),
                          Qt::NoModifier);
    }
    // However the key was let go, the button has clicked by now and its handler has unloaded the
    // form.
    QVERIFY(!button->isDown());
    QVERIFY(!window_->IsLoaded());
  }

  // Text committed by an input method, as with composed letters, comes without a key press and
  // must still reach the preview handler, once for the one character.
  void inputMethodCommitShowsOneBox() {
    ScriptedBoxes boxes({forms::testing::Ok()});
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("é"));
    QCoreApplication::sendEvent(Command1Of(*window_), &commit);

    QCOMPARE(boxes.Shown().size(), 1u);
    QCOMPARE(ToQString(boxes.Shown().front().text), QStringLiteral("Taste é Gedrückt"));
    QCOMPARE(ToQString(boxes.Shown().front().title), QStringLiteral("Vandrel"));
    QCOMPARE(boxes.Unanswered(), 0);
  }

  void inputWhileBoxIsOpenIsIgnored() {
    QPushButton* button = Command1Of(*window_);
    // No real count is -1, so the value shows if the callback did not run.
    int open_meanwhile = -1;
    // The callback needs the object that is being constructed with it. It goes through this
    // pointer, which is set before the key that opens the box.
    ScriptedBoxes* script = nullptr;
    ScriptedBoxes boxes({forms::testing::Ok([&] {
      open_meanwhile = script->OpenNow();
      QTest::keyClick(button, Qt::Key_B);
      // If this click got through, Command1's handler would unload the form, which the IsLoaded
      // check at the end would show. The B before it would show as a second box.
      QTest::mouseClick(button, Qt::LeftButton);
    })});
    script = &boxes;
    QTest::keyClick(button, Qt::Key_A);

    QCOMPARE(open_meanwhile, 1);
    QCOMPARE(boxes.Shown().size(), 1u);
    QCOMPARE(ToQString(boxes.Shown().front().text), QStringLiteral("Taste a Gedrückt"));
    QCOMPARE(boxes.Unanswered(), 0);
    QVERIFY(window_->IsLoaded());
  }

  void realBoxShowsTheMessage_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a") << int(Qt::Key_A) << QStringLiteral("Taste a Gedrückt");
    // The handler's message holds a carriage return, as the scripted test sees it; read back from
    // the real box it is a line feed.
    QTest::newRow("Enter") << int(Qt::Key_Return) << QStringLiteral("Taste \n Gedrückt");
  }

  // Qt's own box: its text, title, icon and button; a second character typed
  // at the window meanwhile opens no other box; Return closes it.
  void realBoxShowsTheMessage() {
    QFETCH(int, key);
    QFETCH(QString, shown);
    QPushButton* button = Command1Of(*window_);
    std::optional<forms::testing::RealBox> seen;
    int boxes_after_second_key = -1;
    // Registered before the key is sent, because the click on A does not return until this
    // callback has closed the box with Return.
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      seen = forms::testing::ReadBox(box);
      QTest::keyClick(button, Qt::Key_B);
      // Gives a box opened by way of the event queue the chance to appear before the boxes are
      // counted.
      QCoreApplication::processEvents();
      boxes_after_second_key = forms::testing::VisibleBoxes();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QTest::keyClick(button, Qt::Key(key));

    // Still empty if no box showed, and then the test stops here before the fields are read.
    QVERIFY(seen && !seen->input);
    QCOMPARE(seen->text, shown);
    QCOMPARE(seen->title, QStringLiteral("Vandrel"));
    QCOMPARE(seen->icon, QMessageBox::NoIcon);
    QCOMPARE(seen->buttons.size(), 1);
    QCOMPARE(boxes_after_second_key, 1);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The window system may hand activity back to the window only after the box has closed, and
    // the focus widget is known only for an active window.
    QVERIFY(QTest::qWaitForWindowActive(WindowOf(*window_)));
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(window_->IsLoaded());
    QCOMPARE(ShownTexts(*window_), kStoredTexts);
  }

  void endsTheRunningProgramWithoutBox_data() {
    QTest::addColumn<bool>("by_button");
    QTest::newRow("E n d e ") << true;
    QTest::newRow("title bar close") << false;
  }

  // The program's event loop returns when the window goes, with no box.
  void endsTheRunningProgramWithoutBox() {
    QFETCH(bool, by_button);
    ScriptedBoxes boxes;
    // Set up before the loop starts, so that the signal sent while it runs is counted.
    QSignalSpy last_window_closed(qApp, &QGuiApplication::lastWindowClosed);
    QCOMPARE(forms::testing::RunUntilTheProgramEnds([this, by_button] {
               if (by_button) {
                 QTest::mouseClick(Command1Of(*window_), Qt::LeftButton);
               } else {
                 WindowOf(*window_)->close();
               }
             }),
             0);
    QCOMPARE(last_window_closed.count(), 1);
    QVERIFY(!window_->IsLoaded());
    QVERIFY(!WindowOf(*window_)->isVisible());
    QCOMPARE(boxes.Shown().size(), 0u);
  }

 private:
  // Lets the test base class drop the form, which it does not hold itself. Afterwards window_ is
  // null until init makes the next one.
  void DiscardWindows() override { window_.reset(); }

  std::unique_ptr<Form1> window_;
};

FORMS_TEST_MAIN(Form1Test, U"Vandrel")
#include "form1_test.moc"
