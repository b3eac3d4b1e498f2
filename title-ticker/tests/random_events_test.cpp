// A long seeded run of random user input and timer ticks against the title
// ticker window: clicks on every control, Tab and the cursor keys, Space on
// the focused button, typed characters of every kind and input-method
// commits, with Timer1 beating every few milliseconds. Every title the window
// is given is checked as it is written: always a suffix of the ticker line or
// the greeting, and after n ticks since the last click the line from its
// character n + 1. FORMS_SEED replays a run and FORMS_STEPS sets its length; a
// failure names both.

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QPushButton>

#include <cstdio>
#include <functional>
#include <memory>  // std::unique_ptr
#include <optional>

#include "forms/testing/random_run.h"
#include "forms/testing/testing.h"
#include "werbung.h"

using forms::testing::Dice;
using forms::testing::KeyOf;
using forms::testing::TimerOf;
using forms::testing::ToQString;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

constexpr unsigned kDefaultSeed = 20240611;
constexpr int kDefaultSteps = 3000;
// Bound on a wait for ticks, generous for a loaded machine.
constexpr int kTickWait = 5000;

const QString kGreeting = QStringLiteral(" Hallo Leute");
const QString kLine = QStringLiteral("    Meine neue Werbung") + QString(50, u' ');

const char* const kBeyondAscii[] = {"ü", "ß", "€", "„", "ł", "Ω", "中", "😀"};

QString Shown(const QString& text) { return u'"' + text + u'"'; }
QString Shown(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// One printable character other than the blank, which presses a button.
QString Character(Dice& dice) {
  if (dice.Between(0, 9) < 7) {
    return QString(QChar(static_cast<char16_t>(dice.Between(0x21, 0x7E))));
  }
  return QString::fromUtf8(dice.Pick(kBeyondAscii));
}

}  // namespace

class RandomEventsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    const forms::testing::RandomRun run =
        forms::testing::ReadRandomRun(kDefaultSeed, kDefaultSteps);
    seed_ = run.seed;
    steps_ = run.steps;
    trace_ = run.trace;
  }

  void cleanup() {
    window_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void EveryTitleFollowsTheTicker() {
    dice_.emplace(seed_);
    OpenWindow();
    if (QTest::currentTestFailed()) return;
    for (step_ = 1; step_ <= steps_; ++step_) {
      Step();
      if (QTest::currentTestFailed()) return;
    }
    std::printf("random events: %d steps, %d ticks, %d clicks, %d windows\n", steps_, all_ticks_,
                clicks_, windows_);
  }

 protected:
  // Checks every title as the window is given it. A title written while the
  // test acts comes from a click; any other from a tick. Every tick writes a
  // changed title or the empty one, and the toolkit announces both.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (window_ == nullptr || watched != WindowOf(*window_) ||
        event->type() != QEvent::WindowTitleChange || !WindowOf(*window_)->isVisible()) {
      return false;
    }
    const QString caption = ToQString(window_->Caption());
    const QString shown = WindowOf(*window_)->windowTitle();
    QString expected;
    if (acting_) {
      if (!pressing_) trouble_ = "a title written by no click: " + Shown(caption);
      ticks_ = 0;
      expected = kLine;
    } else {
      if (!clicked_) trouble_ = "a tick before the first click: " + Shown(caption);
      ++ticks_;
      ++all_ticks_;
      expected = kLine.mid(ticks_);
    }
    if (trouble_.isEmpty() && (caption != expected || shown != expected)) {
      trouble_ = QStringLiteral("after %1 ticks the title is %2 (shown %3), should be %4")
                     .arg(ticks_)
                     .arg(Shown(caption), Shown(shown), Shown(expected));
    }
    return false;
  }

 private:
  QByteArray Where(const QString& what) const {
    return forms::testing::RunPlace(seed_, step_, action_, what);
  }

  QString Focused() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == WidgetOf(*window_, "Command1")) return QStringLiteral("Command1");
    if (focus == WidgetOf(*window_, "Command2")) return QStringLiteral("Command2");
    return QStringLiteral("nothing");
  }

  void OpenWindow() {
    window_ = std::make_unique<Werbung>();
    beat_ = dice_->Between(1, 2);
    TimerOf(*window_, "Timer1").SetInterval(beat_);
    WindowOf(*window_)->installEventFilter(this);
    window_->Show();
    QVERIFY2(QTest::qWaitForWindowActive(WindowOf(*window_)), Where("window active").constData());
    clicked_ = false;
    ticks_ = 0;
    ++windows_;
  }

  // Runs the event loop until `count` more ticks have come.
  void WaitForTicks(int count) {
    const int target = ticks_ + count;
    QElapsedTimer clock;
    clock.start();
    while (ticks_ < target && trouble_.isEmpty() && clock.elapsed() < kTickWait) {
      QTest::qWait(1);
    }
    FORMS_CHECK(ticks_ >= target || !trouble_.isEmpty(),
          QStringLiteral("%1 ticks came of %2 awaited").arg(count - (target - ticks_)).arg(count));
  }

  static void Key(Qt::Key key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, modifiers);
  }

  // Chooses the next step and does it, knowing which button holds the focus
  // afterwards and whether Command1 is pressed.
  void Step() {
    const QString focus = Focused();
    const QString other =
        focus == "Command1" ? QStringLiteral("Command2") : QStringLiteral("Command1");
    QString focus_after = focus;
    bool press = false;
    bool ends = false;
    std::function<void()> act;
    const int kind = dice_->Between(0, 99);
    if (kind < 18) {
      const char* const targets[] = {"Command1", "Command1", "Command2", "Werbung"};
      const QString target = dice_->Pick(targets);
      QWidget* widget = WidgetOf(*window_, target.toStdString());
      const QPoint at(dice_->Between(1, widget->width() - 2),
                      dice_->Between(1, widget->height() - 2));
      action_ = QStringLiteral("clicks %1 at %2,%3").arg(target).arg(at.x()).arg(at.y());
      if (target != "Werbung") focus_after = target;
      press = target == "Command1";
      act = [widget, at] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); };
    } else if (kind < 28) {
      const bool forward = kind < 23;
      action_ = forward ? QStringLiteral("Tab") : QStringLiteral("Shift+Tab");
      focus_after = other;
      act = [forward] {
        Key(forward ? Qt::Key_Tab : Qt::Key_Backtab, QString(),
            forward ? Qt::NoModifier : Qt::ShiftModifier);
      };
    } else if (kind < 32) {
      action_ = QStringLiteral("Space on %1").arg(focus);
      press = focus == "Command1";
      act = [] { Key(Qt::Key_Space, QStringLiteral(" ")); };
    } else if (kind < 48) {
      const QString character = Character(*dice_);
      action_ = QStringLiteral("types %1").arg(Shown(character));
      act = [character] {
        Key(KeyOf(character), character,
            character != character.toLower() ? Qt::ShiftModifier : Qt::NoModifier);
      };
    } else if (kind < 56) {
      const int which = dice_->Between(0, 28);
      if (which < 26) {
        action_ = QStringLiteral("Ctrl+%1").arg(QChar(u'A' + which));
        act = [which] {
          Key(Qt::Key(Qt::Key_A + which), QString(QChar(static_cast<char16_t>(which + 1))),
              Qt::ControlModifier);
        };
      } else {
        const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backspace};
        const char* texts[] = {"\r", "\x1b", "\b"};
        action_ = QKeySequence(keys[which - 26]).toString();
        act = [key = keys[which - 26], text = QString::fromLatin1(texts[which - 26])] {
          Key(key, text);
        };
      }
    } else if (kind < 62) {
      QString commit;
      for (int i = dice_->Between(1, 3); i > 0; --i) commit += Character(*dice_);
      action_ = QStringLiteral("commits %1 by input method").arg(Shown(commit));
      act = [commit] {
        QInputMethodEvent event;
        event.setCommitString(commit);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
      };
    } else if (kind < 72) {
      const Qt::Key keys[] = {Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                              Qt::Key_Down,   Qt::Key_Home, Qt::Key_End,   Qt::Key_F5};
      const Qt::Key key = dice_->Pick(keys);
      action_ = QKeySequence(key).toString();
      // A push button moves the focus with the arrow keys as with Tab.
      if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        focus_after = other;
      }
      act = [key] { Key(key); };
    } else if (kind < 95) {
      if (clicked_) {
        // Now and then long enough for the title to run empty.
        const int ticks = dice_->Chance(0.05) ? dice_->Between(20, 90) : dice_->Between(1, 5);
        action_ = QStringLiteral("waits for %1 ticks").arg(ticks);
        act = [this, ticks] { WaitForTicks(ticks); };
      } else {
        // Nothing can be polled for a tick that must not come: wait five beats.
        action_ = QStringLiteral("waits without a click");
        act = [this] { QTest::qWait(5 * beat_); };
      }
    } else if (kind < 98) {
      const int beat = dice_->Between(1, 2);
      action_ = QStringLiteral("sets Timer1's interval to %1 ms").arg(beat);
      act = [this, beat] {
        beat_ = beat;
        TimerOf(*window_, "Timer1").SetInterval(beat);
      };
    } else {
      action_ = QStringLiteral("closes the window");
      ends = true;
      act = [this] { WindowOf(*window_)->close(); };
    }
    if (trace_) std::printf("seed %u, step %d (%s)\n", seed_, step_, qPrintable(action_));

    const bool waits = action_.startsWith("waits");
    acting_ = !waits;
    pressing_ = press;
    act();
    acting_ = false;
    pressing_ = false;
    if (QTest::currentTestFailed()) return;
    if (press) {
      clicked_ = true;
      ticks_ = 0;
      ++clicks_;
    }
    FORMS_CHECK(trouble_.isEmpty(), trouble_);
    Check(focus_after, ends);
  }

  void Check(const QString& focus_after, bool ends) {
    if (ends) {
      FORMS_CHECK(!window_->IsLoaded(), "the window is unloaded");
      FORMS_CHECK(!WindowOf(*window_)->isVisible(), "the window is gone");
      // Nothing can be polled for a tick that must not come: wait ten beats.
      const std::u32string caption = window_->Caption();
      QTest::qWait(10 * beat_);
      FORMS_CHECK(window_->Caption() == caption, "the title stays once the window is gone");
      window_.reset();
      OpenWindow();
      return;
    }
    FORMS_CHECK(window_->IsLoaded(), "the window is still loaded");
    const QString caption = ToQString(window_->Caption());
    const QString shown = WindowOf(*window_)->windowTitle();
    FORMS_CHECK_EQUAL(shown, caption, "the title shown");
    FORMS_CHECK(caption == kGreeting || kLine.endsWith(caption),
          "the title is neither the greeting nor a suffix of the line: " + Shown(caption));
    FORMS_CHECK_EQUAL(caption, clicked_ ? kLine.mid(ticks_) : kGreeting, "the title");
    FORMS_CHECK_EQUAL(TimerOf(*window_, "Timer1").Enabled(), clicked_, "Timer1 on");
    FORMS_CHECK_EQUAL(Focused(), focus_after, "the focus");
  }

  unsigned seed_ = kDefaultSeed;
  int steps_ = kDefaultSteps;
  bool trace_ = false;  // FORMS_TRACE prints every step.
  int step_ = 0;
  QString action_;
  std::optional<Dice> dice_;
  std::unique_ptr<Werbung> window_;
  int beat_ = 1;

  // What the window is to show: the greeting until the first click, then
  // the line less one character for each tick since the last click.
  bool clicked_ = false;
  int ticks_ = 0;

  bool acting_ = false;    // The test is sending input.
  bool pressing_ = false;  // That input presses Command1.
  QString trouble_;        // What a title written meanwhile got wrong.

  int all_ticks_ = 0;
  int clicks_ = 0;
  int windows_ = 0;
};

FORMS_TEST_MAIN(RandomEventsTest, U"Quobbin")
#include "random_events_test.moc"
