#pragma once
// Scripted answers for the runtime's modal boxes, so that tests run without a
// person, and a record of what each box showed.

#include <functional>
#include <memory>  // std::unique_ptr
#include <string>
#include <vector>

#include "forms/testing/beep_record.h"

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
/// and recorded; the beep still sounds. A box that finds the queue empty is recorded as unanswered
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

  void Add(Answer answer);
  const std::vector<ShownBox>& Shown() const;
  int Unanswered() const;
  /// The boxes open at this moment: 0 or 1.
  int OpenNow() const;

 private:
  class Service;
  std::unique_ptr<Service> service_;
};

}  // namespace forms::testing
