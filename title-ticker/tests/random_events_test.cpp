// A long seeded run of random user input and timer ticks against the title
// ticker window: clicks on every control, Tab and the cursor keys, Space on
// the focused button, typed characters of every kind and input-method
// commits, with Timer1 beating every few milliseconds. Every title the window
// is given is checked as it is written: always a suffix of the ticker line or
// the greeting, and after n ticks since the last click the line from its
// character n + 1. FORMS_SEED replays a run and FORMS_STEPS sets its length; a
// failure names both.

#include <QApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <functional>
#include <memory>  // std::unique_ptr

#include "forms/testing/random_events_harness.h"
#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"
#include "werbung.h"

using forms::testing::Dice;
using forms::testing::KeyOf;
using forms::testing::Shown;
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

// One printable character other than the blank, which presses a button.
QString Character(Dice& dice) {
  if (dice.Between(0, 9) < 7) {
    return QString(QChar(static_cast<char16_t>(dice.Between(0x21, 0x7E))));
  }
  return QString::fromUtf8(dice.Pick(kBeyondAscii));
}

}  // namespace

class RandomEventsTest : public forms::testing::RandomEvents {
  Q_OBJECT

 public:
  RandomEventsTest() : RandomEvents(kDefaultSeed, kDefaultSteps, /*boxes=*/false) {}

 private slots:
  void everyTitleFollowsTheTicker() { Run(); }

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
  QString Focused() {
    QWidget* focus = QApplication::focusWidget();
    if (focus == WidgetOf(*window_, "Command1")) return QStringLiteral("Command1");
    if (focus == WidgetOf(*window_, "Command2")) return QStringLiteral("Command2");
    return QStringLiteral("nothing");
  }

  void OpenWindow() override {
    window_ = std::make_unique<Werbung>();
    beat_ = dice().Between(1, 2);
    TimerOf(*window_, "Timer1").SetInterval(beat_);
    WindowOf(*window_)->installEventFilter(this);
    QVERIFY2(forms::testing::ShowActive(*window_), Where("window active").constData());
    clicked_ = false;
    ticks_ = 0;
    ++windows_;
  }
  void DiscardWindow() override { window_.reset(); }
  QString Summary() const override {
    return QStringLiteral("%1 ticks, %2 clicks, %3 windows")
        .arg(all_ticks_)
        .arg(clicks_)
        .arg(windows_);
  }

  // Runs the event loop until `count` more ticks have come.
  void WaitForTicks(int count) {
    const int target = ticks_ + count;
    WaitUntil([&] { return ticks_ >= target || !trouble_.isEmpty(); }, kTickWait);
    FORMS_CHECK(
        ticks_ >= target || !trouble_.isEmpty(),
        QStringLiteral("%1 ticks came of %2 awaited").arg(count - (target - ticks_)).arg(count));
  }

  static void Key(Qt::Key key, const QString& text = QString(),
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, modifiers);
  }

  // What a step is to do: its action, which button holds the focus
  // afterwards, and whether it presses Command1 or ends the program.
  struct Planned {
    std::function<void()> act;
    QString focus_after;
    bool press = false;
    bool ends = false;
  };
  // A kind of step: chooses what to do with the focus on `focus`, `other`
  // being the other button.
  struct StepKind {
    int weight;
    void (RandomEventsTest::*plan)(const QString& focus, const QString& other, Planned& planned);
  };

  // Chooses the next step and does it.
  void Step() override {
    // clang-format off
    static const StepKind kSteps[] = {
        {18, &RandomEventsTest::Click},
        {5,  &RandomEventsTest::PressTab},
        {5,  &RandomEventsTest::PressShiftTab},
        {4,  &RandomEventsTest::PressSpace},
        {16, &RandomEventsTest::TypeCharacter},
        {8,  &RandomEventsTest::PressControlKey},
        {6,  &RandomEventsTest::CommitByInputMethod},
        {10, &RandomEventsTest::PressCursorKey},
        {23, &RandomEventsTest::Wait},
        {3,  &RandomEventsTest::ChangeTheInterval},
        {2,  &RandomEventsTest::CloseTheWindow},
    };
    // clang-format on
    const QString focus = Focused();
    const QString other =
        focus == "Command1" ? QStringLiteral("Command2") : QStringLiteral("Command1");
    Planned planned;
    planned.focus_after = focus;
    (this->*forms::testing::PickWeighted(dice(), kSteps).plan)(focus, other, planned);
    Announce();

    const bool waits = action_.startsWith("waits");
    acting_ = !waits;
    pressing_ = planned.press;
    planned.act();
    acting_ = false;
    pressing_ = false;
    if (QTest::currentTestFailed()) return;
    if (planned.press) {
      clicked_ = true;
      ticks_ = 0;
      ++clicks_;
    }
    FORMS_CHECK(trouble_.isEmpty(), trouble_);
    Check(planned.focus_after, planned.ends);
  }

  void Click(const QString&, const QString&, Planned& planned) {
    const char* const targets[] = {"Command1", "Command1", "Command2", "Werbung"};
    const QString target = dice().Pick(targets);
    QWidget* widget = WidgetOf(*window_, target.toStdString());
    const QPoint at(dice().Between(1, widget->width() - 2),
                    dice().Between(1, widget->height() - 2));
    action_ = QStringLiteral("clicks %1 at %2,%3").arg(target).arg(at.x()).arg(at.y());
    if (target != "Werbung") planned.focus_after = target;
    planned.press = target == "Command1";
    planned.act = [widget, at] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); };
  }

  void PressTab(const QString&, const QString& other, Planned& planned) {
    action_ = QStringLiteral("Tab");
    planned.focus_after = other;
    planned.act = [] { Key(Qt::Key_Tab); };
  }

  void PressShiftTab(const QString&, const QString& other, Planned& planned) {
    action_ = QStringLiteral("Shift+Tab");
    planned.focus_after = other;
    planned.act = [] { Key(Qt::Key_Backtab, QString(), Qt::ShiftModifier); };
  }

  void PressSpace(const QString& focus, const QString&, Planned& planned) {
    action_ = QStringLiteral("Space on %1").arg(focus);
    planned.press = focus == "Command1";
    planned.act = [] { Key(Qt::Key_Space, QStringLiteral(" ")); };
  }

  void TypeCharacter(const QString&, const QString&, Planned& planned) {
    const QString character = Character(dice());
    action_ = QStringLiteral("types %1").arg(Shown(character));
    planned.act = [character] {
      Key(KeyOf(character), character,
          character != character.toLower() ? Qt::ShiftModifier : Qt::NoModifier);
    };
  }

  void PressControlKey(const QString&, const QString&, Planned& planned) {
    const int which = dice().Between(0, 28);
    if (which < 26) {
      action_ = QStringLiteral("Ctrl+%1").arg(QChar(u'A' + which));
      planned.act = [which] {
        Key(Qt::Key(Qt::Key_A + which), QString(QChar(static_cast<char16_t>(which + 1))),
            Qt::ControlModifier);
      };
    } else {
      const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Backspace};
      const char* texts[] = {"\r", "\x1b", "\b"};
      action_ = QKeySequence(keys[which - 26]).toString();
      planned.act = [key = keys[which - 26], text = QString::fromLatin1(texts[which - 26])] {
        Key(key, text);
      };
    }
  }

  void CommitByInputMethod(const QString&, const QString&, Planned& planned) {
    QString commit;
    for (int i = dice().Between(1, 3); i > 0; --i) commit += Character(dice());
    action_ = QStringLiteral("commits %1 by input method").arg(Shown(commit));
    planned.act = [commit] {
      QInputMethodEvent event;
      event.setCommitString(commit);
      QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
    };
  }

  void PressCursorKey(const QString&, const QString& other, Planned& planned) {
    const Qt::Key keys[] = {Qt::Key_Delete, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up,
                            Qt::Key_Down,   Qt::Key_Home, Qt::Key_End,   Qt::Key_F5};
    const Qt::Key key = dice().Pick(keys);
    action_ = QKeySequence(key).toString();
    // A push button moves the focus with the arrow keys as with Tab.
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
      planned.focus_after = other;
    }
    planned.act = [key] { Key(key); };
  }

  void Wait(const QString&, const QString&, Planned& planned) {
    if (clicked_) {
      // Now and then long enough for the title to run empty.
      const int ticks = dice().Chance(0.05) ? dice().Between(20, 90) : dice().Between(1, 5);
      action_ = QStringLiteral("waits for %1 ticks").arg(ticks);
      planned.act = [this, ticks] { WaitForTicks(ticks); };
    } else {
      // Nothing can be polled for a tick that must not come: wait five beats.
      action_ = QStringLiteral("waits without a click");
      planned.act = [this] { QTest::qWait(5 * beat_); };
    }
  }

  void ChangeTheInterval(const QString&, const QString&, Planned& planned) {
    const int beat = dice().Between(1, 2);
    action_ = QStringLiteral("sets Timer1's interval to %1 ms").arg(beat);
    planned.act = [this, beat] {
      beat_ = beat;
      TimerOf(*window_, "Timer1").SetInterval(beat);
    };
  }

  void CloseTheWindow(const QString&, const QString&, Planned& planned) {
    action_ = QStringLiteral("closes the window");
    planned.ends = true;
    planned.act = [this] { WindowOf(*window_)->close(); };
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

  std::unique_ptr<Werbung> window_;
  int beat_ = 1;

  // What the window is to show: the greeting until the first click, then
  // the line less one character for each tick since the last click.
  bool clicked_ = false;
  int ticks_ = 0;

  bool acting_ = false;    // The test is sending input.
  bool pressing_ = false;  // That input presses Command1.

  int all_ticks_ = 0;
  int clicks_ = 0;
  int windows_ = 0;
};

FORMS_TEST_MAIN(RandomEventsTest, U"Quobbin")
#include "random_events_test.moc"
