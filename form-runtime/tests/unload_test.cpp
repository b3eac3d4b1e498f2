// Unload and the end of the program.

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>

#include "test_form.h"

using forms::Event;
using forms::FormTable;
using forms::testing::FocusTable;
using forms::testing::Row;
using forms::testing::WaitIntervals;

// Ends the window by two routes, picked by the by_user column: a click on Command2, whose handler
// calls Unload, or a close of the window itself. Both must leave the same state. The first test
// looks at the form and its timer, the second at the event loop's return.
class UnloadTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  // Unloaded by a handler or closed by the user: the window goes, its timer
  // stops, and a discarded window stays closed.
  void closingTheWindowUnloadsIt_data() {
    QTest::addColumn<bool>("by_user");
    QTest::newRow("unloaded") << false;
    QTest::newRow("closed by the user") << true;
  }
  void closingTheWindowUnloadsIt() {
    QFETCH(bool, by_user);
    FormTable table = FocusTable();
    Row(table, "Timer1").enabled = true;
    Build(table);
    int ticks = 0;
    form_->Bind({{"Command2", Event::Click, [&] { form_->Unload(); }},
                 {"Timer1", Event::Timer, [&] { ++ticks; }}});
    QVERIFY(ShowActive());
    if (by_user) {
      QVERIFY(Window()->close());
    } else {
      QTest::mouseClick(W("Command2"), Qt::LeftButton);
    }
    // Checked without waiting: the unloading is complete when the click or the close returns, even
    // though the handler unloads the form in the middle of its own click.
    QVERIFY(!form_->IsLoaded());
    QVERIFY(!Window()->isVisible());
    QVERIFY(!Window()->findChild<QTimer*>()->isActive());
    // Ticks may have come between showing and closing, so the count is compared with this value
    // and not with 0.
    const int ticks_at_close = ticks;
    QVERIFY(WaitIntervals(20, 3));
    QCOMPARE(ticks, ticks_at_close);
    form_->Show();
    QVERIFY(!Window()->isVisible());
  }

  void programEndsWithItsLastWindow_data() {
    QTest::addColumn<bool>("by_user");
    QTest::newRow("unloaded") << false;
    QTest::newRow("closed by the user") << true;
  }
  void programEndsWithItsLastWindow() {
    QFETCH(bool, by_user);
    Build();
    form_->Bind({{"Command2", Event::Click, [&] { form_->Unload(); }}});
    QVERIFY(ShowActive());
    // The toolkit tells of the last window only while its event loop runs.
    QSignalSpy last_window_closed(qApp, &QGuiApplication::lastWindowClosed);
    // The window is closed from inside the running loop; the 0 is what the run must return.
    QCOMPARE(forms::testing::RunUntilTheProgramEnds([&] {
               if (by_user) {
                 Window()->close();
               } else {
                 QTest::mouseClick(W("Command2"), Qt::LeftButton);
               }
             }),
             0);
    // Exactly one signal: unloading and closing must not both report the last window.
    QCOMPARE(last_window_closed.count(), 1);
    QVERIFY(!form_->IsLoaded());
    QVERIFY(!Window()->isVisible());
  }
};

FORMS_TEST_MAIN(UnloadTest, U"Testprogramm")
#include "unload_test.moc"
