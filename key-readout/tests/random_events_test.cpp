// A long seeded run of random user input against the key readout window:
// characters of every kind, control keys, input-method commits, Tab and the
// cursor keys, and clicks, with every box closed by Enter, Escape or its close
// button, some of them Qt's real dialogs and some answered by script. After
// every step it checks that each character that reached the window gave
// exactly one box naming it, never two at once, and that no caption changed.
// FORMS_SEED replays a run and FORMS_STEPS sets its length; a failure names
// both.

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>
#include <deque>
#include <functional>
#include <memory>  // std::unique_ptr
#include <optional>
#include <vector>

#include "forms/testing/random_run.h"
#include "forms/testing/testing.h"
#include "form1.h"
#include "shown_texts.h"

using forms::testing::BoxClose;
using forms::testing::Dice;
using forms::testing::KeyOf;
using forms::testing::ScriptedBoxes;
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

// A text for a failure message: short, with control characters visible.
QString Shown(const QString& text) {
  QString shown;
  for (QChar unit : text.left(60)) {
    if (unit.unicode() < 0x20) {
      shown += QStringLiteral("\\x%1").arg(unit.unicode(), 2, 16, QChar(u'0'));
    } else {
      shown += unit;
    }
  }
  return u'"' + shown + u'"';
}
QString Shown(int value) { return QString::number(value); }

int VisibleBoxes() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (qobject_cast<QMessageBox*>(widget) != nullptr && widget->isVisible()) ++count;
  }
  return count;
}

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

class RandomEventsTest : public QObject {
  Q_OBJECT

  // A box as it showed, and what the window showed meanwhile.
  struct SeenBox {
    QString text;
    QString title;
    int style = 0;
    int open_at_once = 0;
    bool loaded = false;
  };

 private slots:
  void initTestCase() {
    const forms::testing::RandomRun run =
        forms::testing::ReadRandomRun(kDefaultSeed, kDefaultSteps);
    seed_ = run.seed;
    steps_ = run.steps;
    trace_ = run.trace;
    forms::testing::NameThePlaceOfFatalFailures();
    connect(&guard_, &QTimer::timeout, this, &RandomEventsTest::CloseUnexpectedBox);
  }

  void cleanup() {
    scripted_.reset();
    window_.reset();
    QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty());
  }

  void EveryCharacterGivesOneBox() {
    dice_.emplace(seed_);
    OpenWindow();
    if (QTest::currentTestFailed()) return;
    guard_.start(100);
    int segment_end = 0;
    for (step_ = 1; step_ <= steps_; ++step_) {
      forms::testing::NextStretch(*dice_, step_, segment_end, scripted_);
      Step();
      if (QTest::currentTestFailed()) return;
    }
    guard_.stop();
    std::printf("random events: %d steps, %d boxes, %d windows\n", steps_, boxes_seen_, windows_);
  }

 private:
  QPushButton* Command1() { return qobject_cast<QPushButton*>(WidgetOf(*window_, "Command1")); }
  bool Real() const { return !scripted_; }

  QByteArray Where(const QString& what) const {
    return forms::testing::RunPlace(seed_, step_, action_, what);
  }

  void OpenWindow() {
    window_ = std::make_unique<Form1>();
    window_->Show();
    QVERIFY2(QTest::qWaitForWindowActive(WindowOf(*window_)), Where("window active").constData());
    ++windows_;
  }

  static QString BoxText(const QString& named) {
    return QStringLiteral("Taste ") + named + QStringLiteral(" Gedrückt");
  }

  // Chooses the next step and does it; `named` collects the characters that
  // reach the window, each to be named by one box.
  void Step() {
    QStringList named;
    bool ends = false;
    std::function<void()> act;
    const int kind = dice_->Between(0, 99);
    if (kind < 40) {
      const Typed typed = Character(*dice_);
      action_ = QStringLiteral("types %1").arg(Shown(typed.text));
      named << typed.named;
      // Space presses the focused button too, which ends the program.
      ends = typed.text == " ";
      act = [typed] {
        const Qt::KeyboardModifiers modifiers =
            typed.text != typed.text.toLower() ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), KeyOf(typed.text),
                            typed.text, modifiers);
      };
    } else if (kind < 55) {
      // Keys that type a control character.
      const int which = dice_->Between(0, 29);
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
      named << text;
      act = [key, text, modifiers] {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, modifiers);
      };
    } else if (kind < 65) {
      QString commit;
      for (int i = dice_->Between(1, 3); i > 0; --i) {
        const Typed typed = Character(*dice_);
        commit += typed.text;
        named << typed.named;
      }
      action_ = QStringLiteral("commits %1 by input method").arg(Shown(commit));
      act = [commit] {
        QInputMethodEvent event;
        event.setCommitString(commit);
        QCoreApplication::sendEvent(QApplication::focusWidget(), &event);
      };
    } else if (kind < 70) {
      ChooseModifiedKey(named, act);
    } else if (kind < 85) {
      // Keys that type nothing.
      const Qt::Key keys[] = {Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Delete,   Qt::Key_Left,
                              Qt::Key_Right, Qt::Key_Up,      Qt::Key_Down,     Qt::Key_Home,
                              Qt::Key_End,   Qt::Key_PageUp,  Qt::Key_PageDown, Qt::Key_Insert,
                              Qt::Key_F1,    Qt::Key_Shift,   Qt::Key_Control,  Qt::Key_CapsLock};
      const Qt::Key key = dice_->Pick(keys);
      const Qt::KeyboardModifiers modifiers =
          key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
      action_ = QStringLiteral("presses %1").arg(QKeySequence(key | modifiers).toString());
      act = [key, modifiers] {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, QString(), modifiers);
      };
    } else if (kind < 96) {
      const char* const targets[] = {"Label1", "Label2", "Label3", "Form1", "Command1"};
      const char* target = dice_->Pick(targets);
      if (QString(target) == "Command1" && !dice_->Chance(0.2)) target = "Form1";
      QWidget* widget = WidgetOf(*window_, target);
      const QPoint at(dice_->Between(1, widget->width() - 2),
                      dice_->Between(1, widget->height() - 2));
      action_ = QStringLiteral("clicks %1 at %2,%3").arg(target).arg(at.x()).arg(at.y());
      ends = QString(target) == "Command1";
      act = [widget, at] { QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at); };
    } else if (kind < 99) {
      action_ = QStringLiteral("waits");
      act = [] { QTest::qWait(1); };
    } else {
      action_ = QStringLiteral("closes the window");
      ends = true;
      act = [this] { WindowOf(*window_)->close(); };
    }
    forms::testing::FatalFailurePlace() = Where("the step").left(200);
    if (trace_) std::printf("%s\n", forms::testing::FatalFailurePlace().constData());
    const int beeps = forms::testing::BeepCount();
    Perform(named, act);
    if (QTest::currentTestFailed()) return;
    FORMS_CHECK_EQUAL(forms::testing::BeepCount() - beeps, 0, "beeps");
    Check(named, ends);
  }

  // Alt, Super or Alt+Shift with a letter or a digit types nothing, so no box
  // shows; AltGr types its character as plain text, which the box names.
  void ChooseModifiedKey(QStringList& named, std::function<void()>& act) {
    if (dice_->Chance(0.25)) {
      const Typed altgr[] = {{"@", "@"}, {"€", "€"}, {"{", "{"}, {"µ", "µ"}, {"ł", "?"}};
      const Typed& typed = dice_->Pick(altgr);
      action_ = QStringLiteral("types %1 with AltGr").arg(Shown(typed.text));
      named << typed.named;
      act = [typed] {
        QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, typed.text,
                            Qt::GroupSwitchModifier);
      };
      return;
    }
    const Qt::KeyboardModifiers ways[] = {Qt::AltModifier, Qt::MetaModifier,
                                          Qt::AltModifier | Qt::ShiftModifier};
    const Qt::KeyboardModifiers modifiers = dice_->Pick(ways);
    const bool digit = dice_->Chance(0.3);
    const int which = digit ? dice_->Between(0, 9) : dice_->Between(0, 25);
    const Qt::Key key = Qt::Key((digit ? Qt::Key_0 : Qt::Key_A) + which);
    QString text(QChar(static_cast<char16_t>((digit ? u'0' : u'a') + which)));
    if (!digit && (modifiers & Qt::ShiftModifier)) text = text.toUpper();
    action_ = QStringLiteral("presses %1").arg(QKeySequence(key | modifiers).toString());
    act = [key, text, modifiers] {
      QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), key, text, modifiers);
    };
  }

  void Perform(const QStringList& named, const std::function<void()>& act) {
    seen_.clear();
    plan_.clear();
    for (int i = 0; i < named.size(); ++i) {
      plan_.push_back(static_cast<BoxClose>(dice_->Between(0, 2)));
      if (scripted_) {
        scripted_->Add(forms::testing::Ok([this] { WhileOpen(nullptr); }));
      }
    }
    if (Real() && !plan_.empty()) ArmRealBox();
    const std::size_t shown_before = scripted_ ? scripted_->Shown().size() : 0;
    const int unanswered_before = scripted_ ? scripted_->Unanswered() : 0;
    act();
    QCoreApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    while (Real() && !plan_.empty() && clock.elapsed() < 3000) QTest::qWait(1);
    FORMS_CHECK(trouble_.isEmpty(), trouble_);
    if (scripted_) {
      FORMS_CHECK_EQUAL(scripted_->Unanswered(), unanswered_before, "boxes without an answer");
      const std::vector<ShownBox>& shown = scripted_->Shown();
      FORMS_CHECK_EQUAL(static_cast<int>(shown.size() - shown_before), static_cast<int>(seen_.size()),
                  "boxes recorded");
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
    armed_ = true;
    forms::testing::WhenModalBoxShows([this](QWidget* box) { AnswerRealBox(box); }, 10000);
  }

  // Notes what a box and the window show while the box is open, and now and
  // then sends the window input that it must ignore.
  void WhileOpen(QMessageBox* real_box) {
    SeenBox seen;
    if (real_box != nullptr) {
      seen.text = real_box->text();
      seen.title = real_box->windowTitle();
      seen.style = real_box->icon() == QMessageBox::NoIcon ? 0 : -1;
      seen.open_at_once = VisibleBoxes();
    } else {
      seen.open_at_once = scripted_->OpenNow();
    }
    if (dice_->Chance(0.3)) {
      if (dice_->Chance(0.5)) {
        const Typed typed = Character(*dice_);
        QTest::sendKeyEvent(QTest::Click, Command1(), KeyOf(typed.text), typed.text,
                            Qt::NoModifier);
      } else {
        QTest::mouseClick(Command1(), Qt::LeftButton);
      }
      QCoreApplication::processEvents();
      if (real_box != nullptr) seen.open_at_once = std::max(seen.open_at_once, VisibleBoxes());
    }
    seen.loaded = window_->IsLoaded();
    seen_.push_back(seen);
  }

  void AnswerRealBox(QWidget* box) {
    auto* message = qobject_cast<QMessageBox*>(box);
    if (message == nullptr || plan_.empty()) {
      trouble_ = "an unexpected box: " + Shown(box->windowTitle());
      armed_ = false;
      box->close();
      return;
    }
    WhileOpen(message);
    const BoxClose close = plan_.front();
    plan_.pop_front();
    armed_ = false;
    if (!plan_.empty()) ArmRealBox();  // The next box opens once this one closes.
    forms::testing::CloseBox(box, close);
  }

  // Closes a real box that no step planned for, so that the run goes on to
  // report it rather than waiting for ever.
  void CloseUnexpectedBox() {
    if (armed_) return;
    const QString text = forms::testing::CloseModalBox();
    if (!text.isNull()) trouble_ = "a box opened that no step opens: " + Shown(text);
  }

  void Check(const QStringList& named, bool ends) {
    FORMS_CHECK_EQUAL(static_cast<int>(seen_.size()), static_cast<int>(named.size()), "boxes shown");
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
      FORMS_CHECK(!window_->IsLoaded(), "the window is unloaded");
      FORMS_CHECK(!WindowOf(*window_)->isVisible(), "the window is gone");
      window_.reset();
      OpenWindow();
      return;
    }
    FORMS_CHECK(window_->IsLoaded(), "the window is still loaded");
    FORMS_CHECK(QApplication::focusWidget() == Command1(), "the focus stays on Command1");
  }

  unsigned seed_ = kDefaultSeed;
  int steps_ = kDefaultSteps;
  bool trace_ = false;  // FORMS_TRACE prints every step.
  int step_ = 0;
  QString action_;
  std::optional<Dice> dice_;
  std::unique_ptr<Form1> window_;
  std::optional<ScriptedBoxes> scripted_;

  std::deque<BoxClose> plan_;  // How the test closes each box still to come.
  std::vector<SeenBox> seen_;
  bool armed_ = false;
  QString trouble_;  // What went wrong inside a box's event loop.
  QTimer guard_;

  int boxes_seen_ = 0;
  int windows_ = 0;
};

FORMS_TEST_MAIN(RandomEventsTest, U"Vandrel")
#include "random_events_test.moc"
