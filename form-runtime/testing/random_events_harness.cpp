/*
 * Drives a seeded run of random steps against a window and names the place of a failure.
 * initTestCase reads the settings; Run then seeds the dice, opens the window and takes steps until
 * the run's length or a failed check. Meanwhile guard_ ticks in whatever event loop is running,
 * and CloseUnexpectedBox leaves what it found in trouble_.
 */
#include "forms/testing/random_events_harness.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <cstdio>

#include "forms/testing/testing.h"

namespace forms::testing {

QString Shown(const QString& text) {
  QString shown;
  // The cut comes before the escaping: a text of 70 units shows its first 60, with a line feed as
  // \x0a, then "... (70 units)".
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
QString Shown(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

RandomEvents::RandomEvents(unsigned default_seed, int default_steps, bool boxes)
    : default_seed_(default_seed), default_steps_(default_steps), boxes_(boxes) {}

void RandomEvents::initTestCase() {
  run_ = ReadRandomRun(default_seed_, default_steps_);
  NameThePlaceOfFatalFailures();
  connect(&guard_, &QTimer::timeout, this, &RandomEvents::CloseUnexpectedBox);
}

void RandomEvents::cleanup() {
  guard_.stop();
  scripted_.reset();
  DiscardWindow();
  QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
}

void RandomEvents::Run() {
  dice_.emplace(run_.seed);
  OpenWindow();
  // A failed QVERIFY only returns from the function it stands in, so the failure has to be asked
  // for here and after each step.
  if (QTest::currentTestFailed()) return;
  guard_.start(100);
  int stretch_end = 0;
  for (step_ = 1; step_ <= run_.steps; ++step_) {
    if (boxes_) NextStretch(*dice_, step_, stretch_end, scripted_);
    Step();
    if (QTest::currentTestFailed()) return;
  }
  guard_.stop();
  std::printf("random events: %d steps, %s\n", run_.steps, qPrintable(Summary()));
}

QByteArray RandomEvents::Where(const QString& what) const {
  return RunPlace(run_.seed, step_, action_, what);
}

void RandomEvents::Announce() {
  // Stored outside the object, where the message handler can reach it. A step that acts before
  // announcing itself would have a fatal failure name the step before.
  FatalFailurePlace() = Where(QStringLiteral("the step")).left(200);
  if (run_.trace) std::printf("%s\n", FatalFailurePlace().constData());
}

void RandomEvents::ArmRealBox(std::function<void(QWidget* box)> answer) {
  WhenModalBoxShows(std::move(answer), 10000);
}

bool RandomEvents::WaitUntil(const std::function<bool()>& done, int milliseconds) {
  // Polls every millisecond rather than as QTest::qWaitFor does, every ten:
  // a run waits like this thousands of times, and a timer of one or two
  // milliseconds must be able to tick at its beat meanwhile.
  const QDeadlineTimer deadline(milliseconds);
  // The condition is asked before the deadline, so one that became true during the last wait still
  // counts.
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(1);
  }
  return true;
}

void RandomEvents::CloseUnexpectedBox() {
  if (ModalBoxAnswerPending()) return;
  const QString text = CloseModalBox();
  // Null means that no box was open; a box without a title gives an empty string and is still
  // reported.
  if (!text.isNull()) trouble_ = "a box opened that no step opens: " + Shown(text);
}

}  // namespace forms::testing
