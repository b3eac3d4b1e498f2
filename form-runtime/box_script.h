#pragma once
// Scripted answers for the runtime's modal boxes, so that tests run without a
// person, and a record of what each box showed.

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace forms::testing {

/// How a scripted box is closed. `while_open` runs while the box counts as
/// open, before it closes, for reading what the window shows meanwhile.
struct Answer {
  enum class Kind { Ok, Cancel, Text } kind = Kind::Ok;
  std::u32string text;
  std::function<void()> while_open;
};
Answer Ok(std::function<void()> while_open = {});
Answer Cancel();
Answer Typed(std::u32string text);

/// What one box showed.
struct ShownBox {
  enum class Kind { Message, Input } kind;
  std::u32string text;  // The message, or the input box's prompt.
  int style = 0;
  std::u32string title;
};

/// While alive, every box is answered from the queue instead of being shown,
/// and recorded. A box that finds the queue empty is recorded as unanswered
/// and closed with OK, so a test never hangs on it.
///
/// **Example**:
///   forms::testing::ScriptedBoxes boxes({forms::testing::Typed(U"Was")});
///   QTest::mouseClick(WidgetOf(window, "Command1"), Qt::LeftButton);
///   QCOMPARE(boxes.Shown().size(), 1u);
class ScriptedBoxes {
 public:
  explicit ScriptedBoxes(std::vector<Answer> answers = {});
  ~ScriptedBoxes();
  ScriptedBoxes(const ScriptedBoxes&) = delete;
  ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

  void Add(Answer answer) { answers_.push_back(std::move(answer)); }
  const std::vector<ShownBox>& Shown() const { return shown_; }
  int Unanswered() const { return unanswered_; }
  /// The boxes open at this moment: 0 or 1.
  int OpenNow() const { return open_; }

  // Called by the runtime.
  static ScriptedBoxes* Active();
  Answer Take(ShownBox shown);
  void Opened() { ++open_; }
  void Closed() { --open_; }

 private:
  std::deque<Answer> answers_;
  std::vector<ShownBox> shown_;
  int unanswered_ = 0;
  int open_ = 0;
};

/// How many times the beep has sounded since the program started.
int BeepCount();

}  // namespace forms::testing
