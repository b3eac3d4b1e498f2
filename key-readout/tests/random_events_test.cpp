// A long seeded run of random user input against the key readout window:
// characters of every kind, some by AltGr, keys with Alt or Super, control
// keys, input-method commits, Tab and the cursor keys, and clicks, with every
// box closed by Enter, Escape or its close button, some of them Qt's real
// dialogs and some answered by script. After every step it checks that each
// character that reached the window gave exactly one box naming it, never two
// at once, that no caption changed and that nothing beeped. FORMS_SEED replays
// a run and FORMS_STEPS sets its length; a failure names both.

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <deque>
#include <functional>
#include <memory>  // std::unique_ptr
#include <vector>

#include "form1.h"
#include "forms/testing/random_events_harness.h"
#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"
#include "shown_texts.h"

using forms::testing::BoxClose;
using forms::testing::Dice;
using forms::testing::KeyOf;
using forms::testing::Shown;
using forms::testing::ShownBox;
using forms::testing::ToQString;
using forms::testing::WidgetOf;
using forms::testing::WindowOf;

namespace {

constexpr unsigned kDefaultSeed = 20240611;
constexpr int kDefaultSteps = 3000;

// Characters beyond ASCII that a keyboard or an input method types, each with
// whether Windows-1252 has it; the box names any other as "?".
struct BeyondAscii {
  const char* utf8;
  bool in_windows_1252;
};
const BeyondAscii kBeyondAscii[] = {
    {"ü", true}, {"ß", true}, {"é", true},  {"€", true},  {"„", true},   {"™", true},
    {"Ÿ", true}, {"Š", true}, {"ł", false}, {"Ω", false}, {"中", false}, {"😀", false},
};

// One typed character, and the character its box names.
struct Typed {
  QString text;
  QString named;
};

// One printable character: mostly ASCII, sometimes beyond.
Typed Character(Dice& dice) {
  if (dice.Between(0, 9) < 7) {
    const QString character(QChar(static_cast<char16_t>(dice.Between(0x20, 0x7E))));
    return {character, character};
  }
  const BeyondAscii& beyond = dice.Pick(kBeyondAscii);
  const QString character = QString::fromUtf8(beyond.utf8);
  return {character, beyond.in_windows_1252 ? character : QStringLiteral("?")};
}

}  // namespace

class RandomEventsTest : public forms::testing::RandomEvents {
  Q_OBJECT

 public:
  RandomEventsTest() : RandomEvents(kDefaultSeed, kDefaultSteps, /*boxes=*/true) {}

  // A box as it showed, and what the window showed meanwhile.
  struct SeenBox {
    QString text;
    QString title;
    int style = 0;
    int open_at_once = 0;
    bool loaded = false;
  };

 private slots:
  void everyCharacterGivesOneBox() { Run(); }

 private:
  QPushButton* Command1() { return qobject_cast<QPushButton*>(WidgetOf(*window_, "Command1")); }

  void OpenWindow() override {
    window_ = std::make_unique<Form1>();
    QVERIFY2(forms::testing::ShowActive(*window_), Where("window active").constData());
    ++windows_;
  }
  void DiscardWindow() override { window_.reset(); }
  QString Summary() const override {
    return QStringLiteral("%1 boxes, %2 windows").arg(boxes_seen_).arg(windows_);
  }

  static QString BoxText(const QString& named) {
    return QStringLiteral("Taste ") + named + QStringLiteral(" Gedrückt");
  }

  // What a step is to do: its action, the characters that reach the
  // window, each to be named by one box, and whether it ends the program.
  struct Planned {
    std::function<void()> act;
    QStringList named;
    bool ends = false;
  };
  struct StepKind {
    int weight;
    Planned (RandomEventsTest::*plan)();
  };

  // Chooses the next step and does it.
  void Step() override {
    // clang-format off
    static const StepKind kSteps[] = {
        {40, &RandomEventsTest::TypeCharacter},
        {15, &RandomEventsTest::PressControlKey},
        {10, &RandomEventsTest::CommitByInputMethod},
        {20, &RandomEventsTest::PressKeyThatTypesNothing},
        {6,  &RandomEventsTest::PressModifiedKey},
        {11, &RandomEventsTest::Click},
        {2,  &RandomEventsTest::TypeBurst},
        {1,  &RandomEventsTest::Wait},
        {1,  &RandomEventsTest::CloseTheWindow},
    };
    // clang-format on
    const Planned planned = (this->*forms::testing::PickWeighted(dice(), kSteps).plan)();
    Announce();
    const int beeps = forms::testing::BeepCount();
    Perform(planned.named, planned.act);
    if (QTest::currentTestFailed()) return;
    FORMS_CHECK_EQUAL(forms::testing::BeepCount() - beeps, 0, "beeps");
    Check(planned.named, planned.ends);
  }

  Planned TypeCharacter() {
    const Typed typed = Character(dice());
    action_ = QStringLiteral("types %1").arg(Shown(typed.text));
    // Space presses the focused button too, which ends the program.
    return {[typed] {
              const Qt::KeyboardModifiers modifiers =
                  typed.text != typed.text.toLower() ? Qt::ShiftModifier : Qt::NoModifier;
              QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), KeyOf(typed.text),
                                  typed.text, modifiers);
            },
            {typed.named},
            typed.text == " "};
  }

  // Keys that type a control character.
  Planned PressControlKey() {
    const int which = dice().Between(0, 29);
    Qt::Key key = Qt::Key(Qt::Key_A + which);
    QString text(QChar(static_cast<char16_t>(which + 1)));
    Qt::KeyboardModifiers modifiers = Qt::ControlModifier;
    if (which >= 26) {
      const Qt::Key keys[] = {Qt::Key_Backspace, Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter};
      const char* texts[] = {"\b", "\r", "\x1b", "\r"};
      key = keys[which - 26];
      text = QString::fromLatin1(texts[which - 26]);
      modifiers = Qt::NoModifier;
    }
    action_ = QStringLiteral("presses %1").arg(QKeySequence(key | modifiers).toString());
    return {[key, text, modifiers] {
              QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, modifiers);
            },
            {text}};
  }

  Planned CommitByInputMethod() {
    QString commit;
    QStringList named;
    for (int i = dice().Between(1, 3); i > 0; --i) {
      const Typed typed = Character(dice());
      commit += typed.text;
      named << typed.named;
    }
    action_ = QStringLiteral("commits %1 by input method").arg(Shown(commit));
    return {[commit] {
              QInputMethodEvent event;
              event.setCommitString(commit);
              QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
            },
            named};
  }

  Planned PressKeyThatTypesNothing() {
    const Qt::Key keys[] = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Delete,   Qt::Key_Left,
                            Qt::Key_Right, Qt::Key_Up,      Qt::Key_Down,     Qt::Key_Home,
                            Qt::Key_End,   Qt::Key_PageUp,  Qt::Key_PageDown, Qt::Key_Insert,
                            Qt::Key_F1,    Qt::Key_Shift,   Qt::Key_Control,  Qt::Key_CapsLock};
    const Qt::Key key = dice().Pick(keys);
    const Qt::KeyboardModifiers modifiers =
        key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    action_ = QStringLiteral("presses %1").arg(QKeySequence(key | modifiers).toString());
    return {[key, modifiers] {
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(), modifiers);
    }};
  }

  // Alt, Super or Alt+Shift with a letter or a digit types nothing, so no box
  // shows; AltGr types its character as plain text, which the box names.
  Planned PressModifiedKey() {
    if (dice().Chance(0.25)) {
      const Typed altgr[] = {{QStringLiteral("@"), QStringLiteral("@")},
                             {QStringLiteral("€"), QStringLiteral("€")},
                             {QStringLiteral("{"), QStringLiteral("{")},
                             {QStringLiteral("µ"), QStringLiteral("µ")},
                             {QStringLiteral("ł"), QStringLiteral("?")}};
      const Typed typed = dice().Pick(altgr);
      action_ = QStringLiteral("types %1 with AltGr").arg(Shown(typed.text));
      return {[typed] {
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown,
                                    typed.text, Qt::GroupSwitchModifier);
              },
              {typed.named}};
    }
    const Qt::KeyboardModifiers ways[] = {Qt::AltModifier, Qt::MetaModifier,
                                          Qt::AltModifier | Qt::ShiftModifier};
    const Qt::KeyboardModifiers modifiers = dice().Pick(ways);
    const bool digit = dice().Chance(0.3);
    const int which = digit ? dice().Between(0, 9) : dice().Between(0, 25);
    const Qt::Key key = Qt::Key((digit ? Qt::Key_0 : Qt::Key_A) + which);
    QString text(QChar(static_cast<char16_t>((digit ? u'0' : u'a') + which)));
    if (!digit && (modifiers & Qt::ShiftModifier)) text = text.toUpper();
    action_ = QStringLiteral("presses %1").arg(QKeySequence(key | modifiers).toString());
    return {[key, text, modifiers] {
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, modifiers);
    }};
  }

  Planned Click() {
    const char* const targets[] = {"Label1", "Label2", "Label3", "Form1", "Command1"};
    const char* target = dice().Pick(targets);
    if (QString(target) == "Command1" && !dice().Chance(0.2)) target = "Form1";
    QWidget* widget = WidgetOf(*window_, target);
    const QPoint at(dice().Between(1, widget->width() - 2),
                    dice().Between(1, widget->height() - 2));
    action_ = QStringLiteral("clicks %1 at %2,%3").arg(target).arg(at.x()).arg(at.y());
    return {[widget, at] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); },
            {},
            QString(target) == "Command1"};
  }

  // Characters typed ahead in one burst, all of them posted before the
  // window handles any; Space, which would end the program midway, is left
  // out.
  Planned TypeBurst() {
    QList<Typed> burst;
    QStringList named;
    QString all;
    for (int i = dice().Between(2, 4); i > 0; --i) {
      Typed typed = Character(dice());
      if (typed.text == " ") typed = {QStringLiteral("x"), QStringLiteral("x")};
      burst << typed;
      named << typed.named;
      all += typed.text;
    }
    action_ = QStringLiteral("types %1 in one burst").arg(Shown(all));
    return {[this, burst] {
              const std::size_t shown = scripted() ? scripted()->Shown().size() : 0;
              QWidget* target = QApplication::focusWidget();
              for (const Typed& typed : burst) {
                const Qt::KeyboardModifiers modifiers =
                    typed.text != typed.text.toLower() ? Qt::ShiftModifier : Qt::NoModifier;
                for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                  QCoreApplication::postEvent(
                      target, new QKeyEvent(type, KeyOf(typed.text), modifiers, typed.text));
                }
              }
              // The characters take their turns one after another; the check
              // after the step names any box that did not come. Real boxes
              // are waited for by the plan.
              if (scripted()) {
                [[maybe_unused]] const bool all_came = QTest::qWaitFor(
                    [&] { return scripted()->Shown().size() >= shown + burst.size(); }, 3000);
              }
            },
            named};
  }

  Planned Wait() {
    action_ = QStringLiteral("waits");
    return {[] { QTest::qWait(1); }};
  }

  Planned CloseTheWindow() {
    action_ = QStringLiteral("closes the window");
    return {[this] { WindowOf(*window_)->close(); }, {}, true};
  }

  void Perform(const QStringList& named, const std::function<void()>& act) {
    seen_.clear();
    plan_.clear();
    for (int i = 0; i < named.size(); ++i) {
      plan_.push_back(static_cast<BoxClose>(dice().Between(0, 2)));
      if (scripted()) {
        scripted()->Add(forms::testing::Ok([this] { WhileOpen(nullptr); }));
      }
    }
    if (Real() && !plan_.empty()) ArmRealBox();
    const std::size_t shown_before = scripted() ? scripted()->Shown().size() : 0;
    const int unanswered_before = scripted() ? scripted()->Unanswered() : 0;
    act();
    QCoreApplication::processEvents();
    if (Real()) WaitUntil([this] { return plan_.empty(); });
    FORMS_CHECK(trouble_.isEmpty(), trouble_);
    if (scripted()) {
      FORMS_CHECK_EQUAL(scripted()->Unanswered(), unanswered_before, "boxes without an answer");
      const std::vector<ShownBox>& shown = scripted()->Shown();
      FORMS_CHECK_EQUAL(static_cast<int>(shown.size() - shown_before),
                        static_cast<int>(seen_.size()), "boxes recorded");
      for (std::size_t i = shown_before; i < shown.size(); ++i) {
        SeenBox& seen = seen_[i - shown_before];
        FORMS_CHECK(shown[i].kind == ShownBox::Kind::Message, "a message box");
        seen.text = ToQString(shown[i].text);
        seen.title = ToQString(shown[i].title);
        seen.style = shown[i].style;
      }
    }
    if (window_->IsLoaded()) {
      QTRY_VERIFY2_WITH_TIMEOUT(QApplication::activeWindow() == WindowOf(*window_),
                                Where("the window is active again").constData(), 3000);
    }
    QCoreApplication::processEvents();
  }

  // Answers the next real box; the box counts as planned until it is closed.
  void ArmRealBox() {
    RandomEvents::ArmRealBox([this](QWidget* box) { AnswerRealBox(box); });
  }

  // Notes what a box and the window show while the box is open, and now and
  // then sends the window input that it must ignore.
  void WhileOpen(QMessageBox* real_box) {
    SeenBox seen;
    if (real_box != nullptr) {
      seen.text = real_box->text();
      seen.title = real_box->windowTitle();
      seen.style = real_box->icon() == QMessageBox::NoIcon ? 0 : -1;
      seen.open_at_once = forms::testing::VisibleBoxes();
    } else {
      seen.open_at_once = scripted()->OpenNow();
    }
    if (dice().Chance(0.3)) {
      if (dice().Chance(0.5)) {
        const Typed typed = Character(dice());
        QTest::sendKeyEvent(QTest::Click, Command1(), KeyOf(typed.text), typed.text,
                            Qt::NoModifier);
      } else {
        QTest::mouseClick(Command1(), Qt::LeftButton);
      }
      QCoreApplication::processEvents();
      if (real_box != nullptr) {
        seen.open_at_once = std::max(seen.open_at_once, forms::testing::VisibleBoxes());
      }
    }
    seen.loaded = window_->IsLoaded();
    seen_.push_back(seen);
  }

  void AnswerRealBox(QWidget* box) {
    auto* message = qobject_cast<QMessageBox*>(box);
    if (message == nullptr || plan_.empty()) {
      trouble_ = "an unexpected box: " + Shown(box->windowTitle());
      box->close();
      return;
    }
    WhileOpen(message);
    const BoxClose close = plan_.front();
    plan_.pop_front();
    if (!plan_.empty()) ArmRealBox();  // The next box opens once this one closes.
    forms::testing::CloseBox(box, close);
  }

  void Check(const QStringList& named, bool ends) {
    FORMS_CHECK_EQUAL(static_cast<int>(seen_.size()), static_cast<int>(named.size()),
                      "boxes shown");
    for (int i = 0; i < named.size(); ++i) {
      const SeenBox& seen = seen_[i];
      ++boxes_seen_;
      QString text = BoxText(named[i]);
      if (Real()) text.replace(u'\r', u'\n');
      FORMS_CHECK_EQUAL(seen.text, text, "a box's text");
      FORMS_CHECK_EQUAL(seen.title, QStringLiteral("Vandrel"), "a box's title");
      FORMS_CHECK_EQUAL(seen.style, 0, "a box's style");
      FORMS_CHECK_EQUAL(seen.open_at_once, 1, "boxes open at once");
      FORMS_CHECK(seen.loaded, "the window is still there while its box is open");
    }
    FORMS_CHECK_EQUAL(ShownTexts(*window_).join(u'|'), kStoredTexts.join(u'|'), "the captions");
    if (ends) {
      // The button clicks in the turn of the key's release, which may wait
      // for the window to be active again after the box.
      WaitUntil([this] { return !window_->IsLoaded(); });
      FORMS_CHECK(!window_->IsLoaded(), "the window is unloaded");
      FORMS_CHECK(!WindowOf(*window_)->isVisible(), "the window is gone");
      window_.reset();
      OpenWindow();
      return;
    }
    FORMS_CHECK(window_->IsLoaded(), "the window is still loaded");
    FORMS_CHECK(QApplication::focusWidget() == Command1(), "the focus stays on Command1");
  }

  std::unique_ptr<Form1> window_;

  std::deque<BoxClose> plan_;  // How the test closes each box still to come.
  std::vector<SeenBox> seen_;

  int boxes_seen_ = 0;
  int windows_ = 0;
};

FORMS_TEST_MAIN(RandomEventsTest, U"Vandrel")
#include "random_events_test.moc"
