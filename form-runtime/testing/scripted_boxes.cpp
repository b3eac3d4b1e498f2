/*
 * Answers message and input boxes from a prepared queue, so code under test can open boxes that
 * nobody is there to close. A box is recorded, takes the answer at the front and returns at once;
 * beeps go on to the service that was in place before. ScriptedBoxes owns the service and hands
 * out its queue, records and counts.
 */
#include "forms/testing/scripted_boxes.h"

#include <deque>

#include "boxes/box_service.h"

namespace forms::testing {

Answer Ok(std::function<void()> while_open) {
  return {Answer::Kind::Ok, {}, std::move(while_open)};
}
Answer Cancel() { return {Answer::Kind::Cancel, {}, {}}; }
Answer Typed(std::u32string text) { return {Answer::Kind::Text, std::move(text), {}}; }

// Stands in for the toolkit's boxes while its ScriptedBoxes lives.
class ScriptedBoxes::Service : public internal::BoxService {
 public:
  // scope_ is declared last, so it is built after the queue and the records and destroyed before
  // them.
  explicit Service(std::vector<Answer> answers)
      : answers_(answers.begin(), answers.end()), scope_(*this) {}

  void ShowMessage(const internal::MessageRequest& request, QWidget*) override {
    Answered({ShownBox::Kind::Message, std::u32string(request.text), request.style,
              std::u32string(request.title)});
  }
  std::u32string AskInput(std::u32string_view prompt, std::u32string_view title,
                          QWidget*) override {
    const Answer answer =
        Answered({ShownBox::Kind::Input, std::u32string(prompt), 0, std::u32string(title)});
    // Ok and Cancel both come back as an empty string here; only a Typed answer carries text.
    return answer.kind == Answer::Kind::Text ? answer.text : std::u32string();
  }
  void Beep() override { scope_.Previous().Beep(); }

  std::deque<Answer> answers_;
  std::vector<ShownBox> shown_;
  int unanswered_ = 0;
  int open_ = 0;

 private:
  // Records the box, takes its answer (OK when none is left) and runs what
  // the answer does while the box is open.
  Answer Answered(ShownBox shown) {
    shown_.push_back(std::move(shown));
    Answer answer = Ok();
    if (answers_.empty()) {
      ++unanswered_;
    } else {
      // The answer leaves the queue before its while_open runs, so a box opened from there takes
      // the next one.
      answer = std::move(answers_.front());
      answers_.pop_front();
    }
    // Boxes can nest: one opened by while_open raises the count from 1 to 2 until it returns.
    ++open_;
    if (answer.while_open) answer.while_open();
    --open_;
    return answer;
  }

  internal::BoxServiceScope scope_;
};

ScriptedBoxes::ScriptedBoxes(std::vector<Answer> answers)
    : service_(std::make_unique<Service>(std::move(answers))) {}

ScriptedBoxes::~ScriptedBoxes() = default;

void ScriptedBoxes::Add(Answer answer) { service_->answers_.push_back(std::move(answer)); }
const std::vector<ShownBox>& ScriptedBoxes::Shown() const { return service_->shown_; }
int ScriptedBoxes::Unanswered() const { return service_->unanswered_; }
int ScriptedBoxes::OpenNow() const { return service_->open_; }

}  // namespace forms::testing
