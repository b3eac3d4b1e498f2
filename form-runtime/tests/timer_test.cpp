// Timers: precise, started with the window, changed at any time.

#include <QTimer>

#include "test_form.h"

using forms::Event;
using forms::FormTable;
using forms::testing::FocusTable;
using forms::testing::Row;
using forms::testing::WaitIntervals;

// Watches the form's timer from two sides. The toolkit's QTimer, found as a child of the window,
// tells whether it runs and how fast; a count kept by the bound handler tells what reaches the
// program. Where ticks are due, QTRY_VERIFY polls for them; where none may come, WaitIntervals
// lets a few intervals pass before the count is compared.
class TimerTest : public forms::testing::FormTest {
  Q_OBJECT

 private slots:
  void timerIsPreciseAndWaitsForTheWindow() {
    FormTable table = FocusTable();
    Row(table, "Timer1").enabled = true;
    Build(table);
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] { ++ticks; }}});
    // Direct children only, so that a timer belonging to a control inside the window is not
    // counted.
    const QList<QTimer*> timers =
        Window()->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QTimer* timer = timers.front();
    QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    QVERIFY(!timer->isActive());
    QVERIFY(WaitIntervals(20, 3));
    // Enabled in the table, but three intervals have passed without a tick, because the window is
    // not shown yet.
    QCOMPARE(ticks, 0);

    QVERIFY(ShowActive());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 20);
    QTRY_VERIFY(ticks >= 3);
  }

  void timerSettingsChangeAtAnyTime() {
    Build();
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] { ++ticks; }}});
    forms::Timer& timer1 = form_->TimerNamed("Timer1");
    QTimer* timer = Window()->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(timer != nullptr);
    QCOMPARE(timer1.Interval(), 20);
    QVERIFY(!timer1.Enabled());

    // Before the window shows.
    timer1.SetInterval(30);
    timer1.SetEnabled(true);
    QCOMPARE(timer1.Interval(), 30);
    QVERIFY(timer1.Enabled());
    // Enabled() tells the setting and isActive() whether it runs; until the window shows, the two
    // differ.
    QVERIFY(!timer->isActive());
    QVERIFY(ShowActive());
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 30);
    QTRY_VERIFY(ticks >= 2);

    // While it runs.
    timer1.SetInterval(10);
    QCOMPARE(timer1.Interval(), 10);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 10);
    timer1.SetEnabled(false);
    QVERIFY(!timer->isActive());
    // The number of ticks so far depends on timing, so later checks are relative to it.
    const int stopped_at = ticks;
    QVERIFY(WaitIntervals(10, 5));
    QCOMPARE(ticks, stopped_at);
    timer1.SetEnabled(true);
    QVERIFY(timer->isActive());
    QTRY_VERIFY(ticks >= stopped_at + 2);

    // An interval of 0 stops it.
    timer1.SetInterval(0);
    QVERIFY(!timer->isActive());
    timer1.SetInterval(10);
    // The interval of 0 left the timer enabled: a new interval starts it again without SetEnabled.
    QVERIFY(timer->isActive());

    // From its own handler.
    form_->Bind({{"Timer1", Event::Timer, [&] {
                    if (++ticks >= 100) timer1.SetEnabled(false);
                  }}});
    // The fifth tick from here reaches 100 and switches the timer off. If the handler bound
    // earlier still counted as well, a tick would add two and the count would end at 101.
    ticks = 95;
    QTRY_VERIFY(!timer->isActive());
    QCOMPARE(ticks, 100);
  }

  void disabledTimerStaysQuietOnShow() {
    Build();
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] { ++ticks; }}});
    QVERIFY(ShowActive());
    QVERIFY(!Window()->findChild<QTimer*>()->isActive());
    QVERIFY(WaitIntervals(20, 3));
    QCOMPARE(ticks, 0);
  }

  void noTicksAfterUnload() {
    FormTable table = FocusTable();
    Row(table, "Timer1").enabled = true;
    Build(table);
    int ticks = 0;
    form_->Bind({{"Timer1", Event::Timer, [&] {
                    if (++ticks == 3) form_->Unload();
                  }}});
    QVERIFY(ShowActive());
    QTRY_VERIFY(!form_->IsLoaded());
    QCOMPARE(ticks, 3);
    // The form object outlives its window's unloading, so its timer can still be set; neither
    // switching it off and on nor a new interval may start it again.
    form_->TimerNamed("Timer1").SetEnabled(false);
    form_->TimerNamed("Timer1").SetEnabled(true);
    form_->TimerNamed("Timer1").SetInterval(10);
    QVERIFY(!Window()->findChild<QTimer*>()->isActive());
    QVERIFY(WaitIntervals(20, 5));
    QCOMPARE(ticks, 3);
  }
};

FORMS_TEST_MAIN(TimerTest, U"Testprogramm")
#include "timer_test.moc"
