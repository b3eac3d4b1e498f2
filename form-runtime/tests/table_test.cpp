// Windows built from test tables: geometry in twips, the font and icon,
// stacking in table order, the Load event and binding handlers by name.

#include <QImage>
#include <QMessageBox>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "test_form.h"

using forms::ControlRow;
using forms::Event;
using forms::FormTable;
using forms::Kind;
using forms::testing::FocusTable;
using forms::testing::Row;
using forms::testing::TestForm;

// Checks what a form makes of its table and of the handlers bound to it. Most tests start from
// FocusTable or a changed copy, build the form, show it and compare the real widgets with the
// rows: place, size, font, icon and stacking. The Load tests bind their handlers between Build and
// ShowActive, because showing the form is what runs Load. The remaining tests need no window on
// the screen: they expect std::logic_error for unsuitable bindings, failed lookups and names used
// twice.
class TableTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  // A pixel is 15 twips here. The window's rectangle is in screen coordinates, those of the
  // controls are relative to the window.
  void twipsBecomePixels() {
    Build();
    QVERIFY(ShowActive());
    QCOMPARE(Window()->geometry(), QRect(100, 80, 400, 300));
    QCOMPARE(W("Text1")->geometry(), QRect(8, 8, 200, 25));
    QCOMPARE(W("Text2")->geometry(), QRect(8, 80, 200, 100));
    QCOMPARE(W("Command1")->geometry(), QRect(240, 8, 80, 33));
    QCOMPARE(W("Label1")->geometry(), QRect(8, 240, 133, 20));
    QCOMPARE(W("Frame1")->geometry(), QRect(232, 80, 160, 100));
    // Nothing moves when the window is resized.
    Window()->resize(600, 500);
    // Command2 stands nearest the lower right corner of the controls checked here, so a layout
    // that followed the new size would show on it.
    QTRY_COMPARE(Window()->size(), QSize(600, 500));
    QCOMPARE(W("Command2")->geometry(), QRect(240, 240, 80, 33));
  }

  // The offscreen screen is 800 x 800 pixels, and it puts a frame of 2
  // pixels around each window: the frame comes onto the screen.
  void storedPlaceOffTheScreenMovesOntoIt_data() {
    // With 15 twips to the pixel, 6000 by 4500 is a window of 400 by 300. The furthest place that
    // leaves room for the frame is 800 - 400 - 2 = 398 across and 800 - 300 - 2 = 498 down. "Fits
    // exactly" stores just that (5970 / 15 and 7470 / 15) and must not be moved.
    QTest::addColumn<QRect>("stored");  // In twips.
    QTest::addColumn<QPoint>("expected");
    QTest::newRow("fits") << QRect(1500, 1200, 6000, 4500) << QPoint(100, 80);
    QTest::newRow("fits exactly") << QRect(5970, 7470, 6000, 4500) << QPoint(398, 498);
    QTest::newRow("past the right") << QRect(7500, 1200, 6000, 4500) << QPoint(398, 80);
    QTest::newRow("past both ends") << QRect(60000, 60000, 6000, 4500) << QPoint(398, 498);
    QTest::newRow("before the start") << QRect(-3000, -1500, 6000, 4500) << QPoint(2, 2);
    // 15000 twips are 1000 pixels, more than the screen has. The left edge then wins: the window
    // starts at 2 and runs out on the right.
    QTest::newRow("wider than the screen") << QRect(3000, 1200, 15000, 4500) << QPoint(2, 80);
    QTest::newRow("larger than the screen") << QRect(3000, 3000, 15000, 15000) << QPoint(2, 2);
  }
  void storedPlaceOffTheScreenMovesOntoIt() {
    QFETCH(QRect, stored);
    QFETCH(QPoint, expected);
    FormTable table = FocusTable();
    // The QRect only carries the four numbers of the table row; they remain twips until the form
    // is built.
    table.left = stored.left();
    table.top = stored.top();
    table.width = stored.width();
    table.height = stored.height();
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(Window()->geometry().topLeft(), expected);
    // The size is never reduced to fit, not even for a window larger than the screen; only the
    // place changes.
    QCOMPARE(Window()->size(), QSize(stored.width() / 15, stored.height() / 15));
  }

  // With WindowsDefault the stored left and top are ignored while the stored size still counts.
  // 60000 twips would be pixel 4000, so any left edge below that shows that the stored one was not
  // used.
  void systemPlacesAWindowWithoutStoredPlace() {
    FormTable table = FocusTable();
    table.start_up_position = forms::StartUpPosition::WindowsDefault;
    table.left = 60000;
    table.top = 60000;
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(Window()->size(), QSize(400, 300));
    QVERIFY(Window()->geometry().left() < 4000);
  }

  void fontAndIconFromTheTable() {
    // Static because the table keeps only a pointer to the picture. Each character is one pixel:
    // as checked below, 9 is opaque red, C opaque blue and a dot transparent.
    static const forms::Picture kIcon{{"9999", "9..9", "9..9", "CCCC"}};
    FormTable table = FocusTable();
    table.icon = &kIcon;
    Row(table, "Text2").font = forms::FontSetting{"MS Sans Serif", 9.75, true};
    Build(table);
    QVERIFY(ShowActive());
    QCOMPARE(W("Text2")->font().pointSizeF(), 9.75);
    QVERIFY(W("Text2")->font().bold());
    // A font set in one row must not spread to the other controls.
    QVERIFY(!W("Text1")->font().bold());
    const QImage icon = Window()->windowIcon().pixmap(4, 4).toImage();
    QCOMPARE(icon.size(), QSize(4, 4));
    QCOMPARE(icon.pixel(0, 0), 0xFFFF0000u);
    QCOMPARE(qAlpha(icon.pixel(1, 1)), 0);
    QCOMPARE(icon.pixel(2, 3), 0xFF0000FFu);
  }

  void controlsStackInTableOrder_data() {
    QTest::addColumn<bool>("label_first");
    QTest::newRow("label first") << true;
    QTest::newRow("button first") << false;
  }
  // In pixels the label covers 10 to 110 across and 10 to 60 down, the button 50 to 150 and 30 to
  // 80. They overlap around (75, 45), where childAt returns the upper one: the control whose row
  // comes first in the table. That is the reverse of Qt's own order, in which the child created
  // last lies on top.
  void controlsStackInTableOrder() {
    QFETCH(bool, label_first);
    // clang-format off
    const ControlRow label{.kind = Kind::Label, .name = "Label1",
                           .left = 150, .top = 150, .width = 1500, .height = 750, .text = U"Oben?"};
    const ControlRow button{.kind = Kind::CommandButton, .name = "Command1",
                            .left = 750, .top = 450, .width = 1500, .height = 750, .tab_index = 0,
                            .text = U"Unten?"};
    Build({.name = "Testfenster", .width = 4500, .height = 3000,
           .controls = label_first ? std::vector{label, button} : std::vector{button, label}});
    // clang-format on
    QVERIFY(ShowActive());
    QWidget* on_top = Window()->childAt(QPoint(75, 45));  // Inside both.
    QCOMPARE(on_top, label_first ? W("Label1") : W("Command1"));
    // These two points lie in one control each, which proves that both are there and in place
    // whichever is on top.
    QCOMPARE(Window()->childAt(QPoint(20, 20)), W("Label1"));
    QCOMPARE(Window()->childAt(QPoint(140, 70)), W("Command1"));
  }

  void loadRunsOnceBeforeTheWindowShows() {
    Build();
    QList<bool> visible_at_load;
    // Records the window's visibility at each run of Load. The single false expected below stands
    // for both claims: it ran once, and before the window was visible.
    form_->Bind({{"Testfenster", Event::Load, [&] { visible_at_load << Window()->isVisible(); }}});
    QVERIFY(ShowActive());
    // Showing a form that is already shown must not run Load again.
    form_->Show();
    QCOMPARE(visible_at_load, QList<bool>{false});
    // The lowest TabIndex gets the focus, not the first row.
    QCOMPARE(Focused(), W("Text1"));
  }

  // A message box opened in Load must block the handler until it is closed, and the form must
  // still come up afterwards with the focus in Text1 and one GotFocus for it.
  void loadHandlerOpensRealBox() {
    Build();
    int returned = 0;
    form_->Bind({{"Testfenster", Event::Load, [&] {
                    forms::MsgBox(U"Willkommen");
                    // Reached only once MsgBox has returned, so a count of 1 shows that the
                    // handler ran to its end.
                    ++returned;
                  }}});
    form_->RecordGotFocus({"Text1"});
    QString shown;
    // Has to be set up before ShowActive. That call runs Load, which waits inside MsgBox until
    // this callback presses Return.
    forms::testing::WhenModalBoxShows([&](QWidget* box) {
      shown = qobject_cast<QMessageBox*>(box)->text();
      QTest::keyClick(box, Qt::Key_Return);
    });
    QVERIFY(ShowActive());
    QCOMPARE(returned, 1);
    QCOMPARE(shown, QStringLiteral("Willkommen"));
    QTRY_COMPARE(Focused(), W("Text1"));
    QTRY_COMPARE(form_->got_focus, QStringList{"Text1"});
  }

  void bindFailsLoudly_data() {
    QTest::addColumn<QString>("control");
    // The event travels as an int and is cast back in the test.
    QTest::addColumn<int>("event");
    QTest::newRow("unknown control") << "Text9" << int(Event::Click);
    QTest::newRow("label takes no focus") << "Label1" << int(Event::GotFocus);
    QTest::newRow("label takes no keys") << "Label1" << int(Event::CharTyped);
    QTest::newRow("frame takes no focus") << "Frame1" << int(Event::GotFocus);
    QTest::newRow("timer has no click") << "Timer1" << int(Event::Click);
    QTest::newRow("timer takes no focus") << "Timer1" << int(Event::GotFocus);
    QTest::newRow("text box has no tick") << "Text1" << int(Event::Timer);
    QTest::newRow("button has no tick") << "Command1" << int(Event::Timer);
    QTest::newRow("text box has no load") << "Text1" << int(Event::Load);
    QTest::newRow("window has no tick") << "Testfenster" << int(Event::Timer);
    QTest::newRow("window takes no focus") << "Testfenster" << int(Event::GotFocus);
  }
  void bindFailsLoudly() {
    QFETCH(QString, control);
    QFETCH(int, event);
    Build();
    const auto kind = static_cast<Event>(event);
    forms::Binding binding{control.toStdString(), kind, forms::Handler([] {})};
    // CharTyped needs a handler that takes the code. With the plain one the binding would fail for
    // its shape, and the row would not show that the control lacks the event.
    if (kind == Event::CharTyped) binding.handler = forms::CharHandler([](std::int16_t&) {});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->Bind({binding}));
  }

  // The counterpart of bindFailsLoudly: these pairs must be accepted in one call. The window
  // itself is bound by its table name and takes CharTyped as well as Load.
  void bindTakesEveryEventItsControlHas() {
    Build();
    const auto handler = [] {};
    const auto char_handler = [](std::int16_t&) {};
    QVERIFY_THROWS_NO_EXCEPTION(form_->Bind({
        {"Testfenster", Event::Load, handler},
        {"Testfenster", Event::CharTyped, char_handler},
        {"Text1", Event::GotFocus, handler},
        {"Text1", Event::CharTyped, char_handler},
        {"Text2", Event::GotFocus, handler},
        {"Command1", Event::Click, handler},
        {"Command1", Event::GotFocus, handler},
        {"Command1", Event::CharTyped, char_handler},
        {"Timer1", Event::Timer, handler},
    }));
    // A handler of the wrong shape for its event.
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             form_->Bind({{"Text1", Event::CharTyped, forms::Handler(handler)}}));
    // The same mismatch the other way round: Click gets a handler that expects a character code.
    QVERIFY_THROWS_EXCEPTION(
        std::logic_error,
        form_->Bind({{"Command1", Event::Click, forms::CharHandler(char_handler)}}));
  }

  // A lookup fails both for a name that is not in the table and for one that belongs to another
  // kind of control, so a caller never gets a control of the wrong type.
  void lookupOfAMissingControlThrows() {
    Build();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->TextBoxNamed("Text9"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->TextBoxNamed("Label1"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->LabelNamed("Text1"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->CommandButtonNamed("Frame1"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->FrameNamed("Command1"));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, form_->TimerNamed("Text1"));
    QVERIFY_THROWS_NO_EXCEPTION(form_->TextBoxNamed("Text2"));

    FormTable twice = FocusTable();
    // Names must be unique across kinds: a label may not share the name of a text box. The form's
    // constructor already throws, before anything can be looked up.
    twice.controls.push_back({.kind = Kind::Label, .name = "Text1"});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TestForm{twice});
    FormTable windows_name = FocusTable();
    // The window's own name counts too, since Bind finds the window by name just as it finds a
    // control.
    windows_name.controls.push_back({.kind = Kind::Label, .name = "Testfenster"});
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TestForm{windows_name});
  }
};

FORMS_TEST_MAIN(TableTest, U"Testprogramm")
#include "table_test.moc"
