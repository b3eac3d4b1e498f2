/*
 * Keeps window tests from hanging and lets them deal with real boxes. A guard timer in the test
 * fixture closes modal boxes nobody announced and fails the test, while MessageBoxCloser answers
 * message boxes by key press. The rest waits for handlers, timers or activation with a time limit,
 * or reads what a box shows. All of it depends on a running event loop, which a modal box supplies
 * itself.
 */
#include "forms/testing/window_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>

#include "forms/testing/testing.h"
#include "window/turns.h"

namespace forms::testing {

WindowTest::WindowTest() {
  // Often enough that a box closes long before any test's own timeout.
  guard_.setInterval(50);
  connect(&guard_, &QTimer::timeout, this, &WindowTest::CloseUnexpectedBox);
  guard_.start();
}

void WindowTest::CloseUnexpectedBox() {
  // A box announced through WhenModalBoxShows belongs to its act; the guard must not close it
  // first.
  if (!guarding_ || ModalBoxAnswerPending()) return;
  QWidget* box = QApplication::activeModalWidget();
  if (box == nullptr || !box->isVisible()) return;
  QString what =
      QStringLiteral("a box that the test did not expect opened: \"%1\"").arg(box->windowTitle());
  if (auto* message = qobject_cast<QMessageBox*>(box)) what += ", \"" + message->text() + '"';
  unexpected_ << what;
  box->close();
  // Fails the test function now; it goes on, but no longer waits in the box.
  QTest::qFail(qPrintable(what), __FILE__, __LINE__);
}

void WindowTest::cleanup() {
  // Windows go first, since the check below waits until no top-level widget is left. Guarding is
  // switched on again for the next test function in case this one switched it off.
  DiscardWindows();
  guarding_ = true;
  unexpected_.clear();
  QTRY_VERIFY2(QApplication::topLevelWidgets().isEmpty(), "the test left a window behind");
}

MessageBoxCloser::MessageBoxCloser(std::function<void(QMessageBox*)> on_box)
    : on_box_(std::move(on_box)) {
  QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
  poll_.start(2);
}

void MessageBoxCloser::Poll() {
  QList<QMessageBox*> open;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(widget); box != nullptr && box->isVisible()) {
      open << box;
    }
  }
  most_at_once = std::max(most_at_once, static_cast<int>(open.size()));
  if (open.isEmpty()) return;
  // One box is answered per tick; others still open wait for the next tick, after being counted in
  // most_at_once.
  QMessageBox* box = open.front();
  // Newlines are recorded as carriage returns, so expected texts must use those.
  texts << box->text().replace(u'\n', u'\r');
  if (on_box_) on_box_(box);
  // The key goes to the focused button, if any, as a user's would; on_box_ has seen the box before
  // it closes.
  QTest::keyClick(box->focusWidget() != nullptr ? box->focusWidget() : box, Qt::Key_Return);
}

// False means that after 5 seconds a handler still ran, input was still held or a box was still
// visible.
bool WaitForInputHandled() {
  const internal::Turns& turns = internal::Turns::Get();
  return QTest::qWaitFor(
      [&turns] { return !turns.HandlerRuns() && !turns.HoldsInput() && VisibleBoxes() == 0; },
      5000);
}

bool WaitIntervals(int interval, int count) {
  QTimer witness;
  // A coarse timer may be off by about 5 percent, too much for counting intervals.
  witness.setTimerType(Qt::PreciseTimer);
  int ticks = 0;
  QObject::connect(&witness, &QTimer::timeout, [&ticks] { ++ticks; });
  witness.start(interval);
  return QTest::qWaitFor([&ticks, count] { return ticks >= count; }, 5000);
}

bool ShowActive(Form& form) {
  form.Show();
  return QTest::qWaitForWindowActive(WindowOf(form));
}

int RunUntilTheProgramEnds(std::function<void()> act, int milliseconds) {
  // Queued with no delay, so the act runs once exec() has started and can end the program from
  // inside the loop.
  QTimer::singleShot(0, qApp, std::move(act));
  QTimer give_up;
  give_up.setSingleShot(true);
  // An exit code of 99 tells the caller that the time ran out.
  QObject::connect(&give_up, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  give_up.start(milliseconds);
  return QApplication::exec();
}

bool IsBox(const QWidget* widget) {
  return qobject_cast<const QMessageBox*>(widget) != nullptr ||
         qobject_cast<const QInputDialog*>(widget) != nullptr;
}

int VisibleBoxes() {
  int count = 0;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (IsBox(widget) && widget->isVisible()) ++count;
  }
  return count;
}

RealBox ReadBox(QWidget* box) {
  RealBox seen;
  // The native window's title is preferred, as the one handed to the desktop; without a native
  // window the widget's own title serves.
  seen.title = box->windowHandle() != nullptr ? box->windowHandle()->title() : box->windowTitle();
  if (auto* message = qobject_cast<QMessageBox*>(box)) {
    seen.text = message->text();
    seen.icon = message->icon();
    seen.format = message->textFormat();
    for (QAbstractButton* button : message->buttons()) seen.buttons << button->text();
  } else if (auto* input = qobject_cast<QInputDialog*>(box)) {
    seen.input = true;
    seen.text = input->labelText();
    if (auto* field = input->findChild<QLineEdit*>()) seen.field = field->text();
    if (auto* buttons = input->findChild<QDialogButtonBox*>()) {
      // Asked for in a fixed order, so the texts come as OK, then Cancel, wherever the platform's
      // style places the buttons.
      for (auto which : {QDialogButtonBox::Ok, QDialogButtonBox::Cancel}) {
        if (QAbstractButton* button = buttons->button(which)) seen.buttons << button->text();
      }
    }
  }
  return seen;
}

}  // namespace forms::testing
