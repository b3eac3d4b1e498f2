// The title ticker window, driven through its real widgets: the greeting, the
// ticker line running out of the title, and the buttons.

#include "werbung.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>
#include <vector>

#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"
#include "ticker_titles.h"

namespace {

using forms::testing::TimerOf;
using forms::testing::ToQString;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

// A short beat for Timer1, so that the whole line runs out in well under a
// second.
constexpr int kBeat = 2;
// Bound on waits for ticks at kBeat, generous for a loaded machine.
constexpr int kTickWait = 10000;

const QString kGreeting = QStringLiteral(" Hallo Leute");
const QString kLine = QStringLiteral("    Meine neue Werbung") + QString(50, u' ');

// The title after `ticks` ticks since the last click.
QString LineAfter(int ticks) { return kLine.mid(ticks); }

// Every title the window is given while it is visible, read back through
// the form and through its window at the moment it is written, and the title
// it was first shown with. The toolkit announces every write of a changed
// title and every write of the empty title, so from a click on each tick adds
// exactly one entry.
class TitleLog : public QObject {
 public:
  struct Entry {
    QString caption;
    QString shown;
    qint64 at_ms;
  };

  explicit TitleLog(Werbung& window) : window_(window) {
    clock_.start();
    WindowOf(window)->installEventFilter(this);
  }
  ~TitleLog() override { WindowOf(window_)->removeEventFilter(this); }

  const std::vector<Entry>& entries() const { return entries_; }
  int size() const { return static_cast<int>(entries_.size()); }
  const QString& shown_with() const { return shown_with_; }
  QByteArray Awaited(int count) const {
    return "awaited " + QByteArray::number(count) + " titles, " + QByteArray::number(size()) +
           " written";
  }

  /// Runs the event loop until the log holds `count` entries, at most
  /// `timeout_ms`; false if it does not get there. A running loop lets the
  /// ticks come at their beat.
  bool WaitForSize(int count, int timeout_ms = kTickWait) {
    if (size() >= count) return true;
    QEventLoop loop;
    awaited_ = count;
    loop_ = &loop;
    QTimer::singleShot(timeout_ms, &loop, &QEventLoop::quit);
    loop.exec();
    loop_ = nullptr;
    return size() >= count;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    QWidget* window = WindowOf(window_);
    if (watched != window) return false;
    if (event->type() == QEvent::Show && !shown_) {
      shown_ = true;
      shown_with_ = window->windowTitle();
    } else if (event->type() == QEvent::WindowTitleChange && window->isVisible()) {
      entries_.push_back({ToQString(window_.Caption()), window->windowTitle(), clock_.elapsed()});
      if (loop_ != nullptr && size() >= awaited_) loop_->quit();
    }
    return false;
  }

 private:
  Werbung& window_;
  QElapsedTimer clock_;
  bool shown_ = false;
  QString shown_with_;
  std::vector<Entry> entries_;
  QEventLoop* loop_ = nullptr;
  int awaited_ = 0;
};

QString Caption(Werbung& window) { return ToQString(window.Caption()); }
QString Shown(Werbung& window) { return WindowOf(window)->windowTitle(); }

bool TimerOn(Werbung& window) { return TimerOf(window, "Timer1").Enabled(); }

void Click(Werbung& window, const char* button) {
  QTest::mouseClick(WidgetOf(window, button), Qt::LeftButton);
}

// Shows the window with Timer1 beating every kBeat milliseconds; false when
// it does not become active.
bool Open(Werbung& window) {
  TimerOf(window, "Timer1").SetInterval(kBeat);
  return forms::testing::ShowActive(window);
}

}  // namespace

class WerbungTest : public forms::testing::WindowTest {
  Q_OBJECT

 private slots:
  void opensAsStoredWithTheGreeting() {
    Werbung window;
    TitleLog log(window);
    QCOMPARE(TimerOf(window, "Timer1").Interval(), 1000);
    QVERIFY(forms::testing::ShowActive(window));

    // First shown with the greeting, leading blank and all, and no other title
    // since: the stored "Form1" is never visible.
    QCOMPARE(log.shown_with(), kGreeting);
    QCOMPARE(log.size(), 0);
    QCOMPARE(Caption(window), kGreeting);
    QCOMPARE(Shown(window), kGreeting);
    QVERIFY(!TimerOn(window));

    QCOMPARE(WindowOf(window)->size(), QSize(312, 213));
    auto* command1 = qobject_cast<QPushButton*>(WidgetOf(window, "Command1"));
    auto* command2 = qobject_cast<QPushButton*>(WidgetOf(window, "Command2"));
    QVERIFY(command1 != nullptr && command2 != nullptr);
    QCOMPARE(command1->text(), QStringLiteral("Werbung"));
    QCOMPARE(command1->geometry(), QRect(88, 136, 121, 25));
    QCOMPARE(command2->text(), QStringLiteral("Command2"));
    QCOMPARE(command2->geometry(), QRect(232, 136, 49, 25));
    QCOMPARE(QApplication::focusWidget(), command1);
    QTest::keyClick(command1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), command2);
  }

  void greetingStaysWithoutAClick() {
    Werbung window;
    TitleLog log(window);
    QVERIFY(Open(window));
    // Nothing can be polled for a tick that must not come: wait as long as
    // fifty ticks would take.
    QVERIFY(forms::testing::WaitIntervals(kBeat, 50));
    QCOMPARE(log.size(), 0);
    QCOMPARE(Caption(window), kGreeting);
    QCOMPARE(Shown(window), kGreeting);
    QVERIFY(!TimerOn(window));
  }

  void titleAfterTicks_data() { AddTitlesAfterSteps("ticks"); }

  void titleAfterTicks() {
    QFETCH(int, ticks);
    QFETCH(QString, title);
    Werbung window;
    QVERIFY(Open(window));
    TitleLog log(window);
    Click(window, "Command1");
    // The click's own write is entry 0; tick n writes entry n.
    QVERIFY2(log.WaitForSize(ticks + 1), log.Awaited(ticks + 1));
    const TitleLog::Entry& entry = log.entries()[ticks];
    QCOMPARE(entry.caption, title);
    QCOMPARE(entry.shown, title);
    QVERIFY(TimerOn(window));
  }

  void everyClickPutsTheFullLineBack() {
    Werbung window;
    QVERIFY(Open(window));
    TitleLog log(window);
    for (int click = 0; click < 3; ++click) {
      Click(window, "Command1");
      QCOMPARE(Caption(window), kLine);
      QCOMPARE(Shown(window), kLine);
      QVERIFY(TimerOn(window));
    }

    // In the middle of the run.
    QVERIFY2(log.WaitForSize(11), log.Awaited(11));
    Click(window, "Command1");
    QCOMPARE(Caption(window), kLine);
    int from = log.size();
    QVERIFY2(log.WaitForSize(from + 1), log.Awaited(from + 1));
    QCOMPARE(log.entries()[from].caption, LineAfter(1));

    // After the title has run empty and stayed so for a few more ticks.
    QVERIFY2(log.WaitForSize(from + 76), log.Awaited(from + 76));
    QCOMPARE(Caption(window), QString());
    QVERIFY(TimerOn(window));
    Click(window, "Command1");
    QCOMPARE(Caption(window), kLine);
    QCOMPARE(Shown(window), kLine);
    from = log.size();
    QVERIFY2(log.WaitForSize(from + 1), log.Awaited(from + 1));
    QCOMPARE(log.entries()[from].caption, LineAfter(1));
    QCOMPARE(log.entries()[from].shown, LineAfter(1));
  }

  void command2ChangesNothing() {
    Werbung window;
    QVERIFY(Open(window));
    TitleLog log(window);
    Click(window, "Command2");
    // A tick it might have started cannot be polled for: wait as long as
    // fifty ticks would take.
    QVERIFY(forms::testing::WaitIntervals(kBeat, 50));
    QCOMPARE(log.size(), 0);
    QCOMPARE(Caption(window), kGreeting);
    QVERIFY(!TimerOn(window));

    // While the line runs, the ticks go on as if there had been no click.
    Click(window, "Command1");
    QVERIFY2(log.WaitForSize(6), log.Awaited(6));
    Click(window, "Command2");
    QVERIFY(TimerOn(window));
    QVERIFY2(log.WaitForSize(16), log.Awaited(16));
    for (int ticks = 0; ticks <= 15; ++ticks) {
      QCOMPARE(log.entries()[ticks].caption, LineAfter(ticks));
    }
  }

  void storedIntervalTicksOnceASecond() {
    Werbung window;
    QVERIFY(forms::testing::ShowActive(window));
    TitleLog log(window);
    Click(window, "Command1");
    QVERIFY2(log.WaitForSize(2, 2500), log.Awaited(2));
    QCOMPARE(log.size(), 2);
    QCOMPARE(log.entries()[1].caption, LineAfter(1));
    QCOMPARE(log.entries()[1].shown, LineAfter(1));
    const qint64 tick_after_ms = log.entries()[1].at_ms - log.entries()[0].at_ms;
    QVERIFY2(tick_after_ms >= 950, QByteArray::number(tick_after_ms));
  }
};

FORMS_TEST_MAIN(WerbungTest, U"Quobbin")
#include "werbung_test.moc"
