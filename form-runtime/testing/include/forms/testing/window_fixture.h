#pragma once
// What window tests share: a test class that fails on a box nobody expected
// and on windows left behind, showing a form until it is active, running the
// program until it ends, reading Qt's real boxes back, and reading numbers
// out of binary files.

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "forms/forms.h"

namespace forms::testing {

/// A Qt Test class for tests that open windows. While a test function runs,
/// a real modal box that the test did not arrange an answer for (with
/// WhenModalBoxShows) is closed at once and fails the test, so that a fault
/// that opens a box makes the test fail rather than wait in the box's event
/// loop. After each test function it discards the test's windows
/// (DiscardWindows) and checks that no top-level widget is left.
///
/// A derived class does not declare cleanup(); it overrides DiscardWindows
/// to drop what it built.
class WindowTest : public QObject {
  Q_OBJECT

 public:
  WindowTest();

 protected:
  /// Drops the windows the test built; runs after every test function.
  virtual void DiscardWindows() {}
  /// For a test that answers real boxes itself without WhenModalBoxShows:
  /// while false, open boxes are the test's own business.
  void GuardAgainstBoxes(bool on) { guarding_ = on; }

 private slots:
  void cleanup();

 private:
  void CloseUnexpectedBox();

  QTimer guard_;
  bool guarding_ = true;
  QStringList unexpected_;
};

/// Closes every real message box with Return as soon as it shows, after
/// `on_box` has looked at it, noting each box's text (line breaks as CR) and
/// the most boxes that stood at once: for keys typed ahead, whose boxes must
/// open one after the other. A test using it stops WindowTest's guard.
class MessageBoxCloser {
 public:
  explicit MessageBoxCloser(std::function<void(QMessageBox*)> on_box = {});

  int most_at_once = 0;
  QStringList texts;

 private:
  void Poll();

  QTimer poll_;
  std::function<void(QMessageBox*)> on_box_;
};

/// Waits until no handler runs and no input waits for its turn: once true,
/// input typed before has been handled whole. False after five seconds.
[[nodiscard]] bool WaitForInputHandled();

/// Waits for `count` ticks of a timer of `interval` milliseconds started
/// now: as long as a form's timer would take to tick if it were running.
[[nodiscard]] bool WaitIntervals(int interval, int count);

/// Shows `form` and waits until its window is active; false if it does not
/// become active within five seconds.
[[nodiscard]] bool ShowActive(Form& form);

/// Runs the program's event loop until the program ends, as main() does,
/// after `act` has run in it. Gives the loop's exit code, or 99 when the
/// program has not ended within `milliseconds`.
int RunUntilTheProgramEnds(std::function<void()> act, int milliseconds = 5000);

/// Whether `widget` is one of the two kinds of box the runtime opens: Qt's
/// message box or its input box.
bool IsBox(const QWidget* widget);
/// The boxes of either kind visible at this moment.
int VisibleBoxes();

/// What a real box shows, read while it is open.
struct RealBox {
  QString title;  // As the title bar shows it.
  QString text;   // The message, or the input box's prompt.
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  Qt::TextFormat format = Qt::AutoText;
  QStringList buttons;  // The buttons' texts.
  QString field;        // The input box's field.
  bool input = false;
};
RealBox ReadBox(QWidget* box);

/// The unsigned number of `size` bytes stored least significant first at
/// `at` in `bytes` (a QByteArray or a vector of bytes).
template <typename Bytes>
std::uint32_t LittleEndian(const Bytes& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) {
    value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
  }
  return value;
}

}  // namespace forms::testing
