/*
 * Keeps one program-wide queue of tasks and held input, so that what falls due while a handler
 * runs waits for it to end. RunOrWait, Later and HoldsBack put entries in; Schedule posts a call
 * of Next to the event loop, and Next passes entries from the front to Take. running_ counts the
 * live Running objects and in_turn_ covers the entry being taken, so when a modal box's nested
 * loop reaches Next, nothing is taken. The end of the outermost handler, or of a turn, schedules
 * Next again.
 */
#include "window/turns.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include "platform/own_events.h"

namespace forms::internal {

Turns& Turns::Get() {
  static Turns turns;
  return turns;
}

// Handlers may nest: going from 2 to 1 resumes nothing, and going from 1 to 0 posts Next instead
// of calling it, so no waiting entry runs inside this destructor.
Turns::Running::~Running() {
  Turns& turns = Get();
  if (--turns.running_ == 0) turns.Schedule();
}

void Turns::RunOrWait(const void* key, std::function<void()> task) {
  // Input being delivered in its turn may click a button at once.
  if (running_ == 0 && (waiting_.empty() || in_turn_)) {
    task();
    return;
  }
  if (key != nullptr) {
    for (const Waiting& waiting : waiting_) {
      if (waiting.key == key) return;
    }
  }
  waiting_.push_back({.key = key, .task = std::move(task)});
  Schedule();
}

void Turns::Later(std::function<void()> task) { Add({.task = std::move(task)}); }

bool Turns::HoldsBack(QWidget* receiver, const QEvent& event) {
  // Input that is in its turn must pass although other entries wait, or it would be held again at
  // the back and never arrive.
  if (InItsTurn(&event) || (running_ == 0 && waiting_.empty())) return false;
  Hold(receiver, event);
  return true;
}

bool Turns::HoldsInput() const {
  for (const Waiting& waiting : waiting_) {
    if (waiting.input) return true;
  }
  return false;
}

bool Turns::HoldsKeyPress(quint32 scan_code) const {
  for (const Waiting& waiting : waiting_) {
    if (waiting.input && waiting.input->type() == QEvent::KeyPress &&
        static_cast<const QKeyEvent&>(*waiting.input).nativeScanCode() == scan_code) {
      return true;
    }
  }
  return false;
}

void Turns::Hold(QWidget* receiver, const QEvent& event) {
  // Input always goes to the back: it came after everything held before it.
  waiting_.push_back({.receiver = receiver, .input = std::unique_ptr<QEvent>(event.clone())});
  Schedule();
}

QWidget* Turns::TargetOf(QWidget* receiver, const QEvent& event) {
  const QEvent::Type type = event.type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::InputMethod) {
    return receiver;
  }
  QWidget* window = receiver->window();
  // Looked up at delivery, not when the key was held: once a held Tab has moved the focus, the
  // letter typed after it goes to the newly focused control.
  return window->focusWidget() != nullptr ? window->focusWidget() : window;
}

void Turns::Add(Waiting waiting) {
  if (in_turn_) {
    // With B and C waiting, a turn that calls Later for x and then y inserts at 0 and 1, which
    // gives x, y, B, C.
    insert_at_ = std::min(insert_at_, waiting_.size());
    waiting_.insert(waiting_.begin() + static_cast<std::ptrdiff_t>(insert_at_++),
                    std::move(waiting));
  } else {
    waiting_.push_back(std::move(waiting));
  }
  Schedule();
}

void Turns::Schedule() {
  if (scheduled_ || waiting_.empty() || QCoreApplication::instance() == nullptr) return;
  scheduled_ = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [this] { Next(); }, Qt::QueuedConnection);
}

void Turns::Next() {
  scheduled_ = false;
  // A running handler, a box's loop included, resumes the queue when it ends.
  while (running_ == 0 && !in_turn_ && !waiting_.empty()) {
    if (AwaitsActivation(waiting_.front())) {
      QTimer::singleShot(5, QCoreApplication::instance(), [this] { Next(); });
      return;
    }
    // The entry leaves the queue before it runs, because its turn may insert new entries at the
    // front.
    Waiting turn = std::move(waiting_.front());
    waiting_.pop_front();
    Take(std::move(turn));
  }
}

void Turns::WindowActivated(const QWidget* window) {
  if (!waiting_.empty() && waiting_.front().receiver != nullptr &&
      waiting_.front().receiver->window() == window) {
    Schedule();
  }
}

bool Turns::AwaitsActivation(const Waiting& turn) {
  // A key given to an inactive window moves no focus that anyone sees. The
  // window's activation resumes the queue; a window that is not given back
  // within a moment gets its input anyway.
  constexpr int kLongestWaitMs = 500;
  QWidget* window = turn.receiver != nullptr ? turn.receiver->window() : nullptr;
  if (window == nullptr || !window->isVisible() || window->isActiveWindow()) {
    awaiting_activation_.invalidate();
    return false;
  }
  // The clock starts at the first look, and Next looks again every 5 ms; invalidating it on each
  // way out gives later input its own full wait.
  if (!awaiting_activation_.isValid()) awaiting_activation_.start();
  if (awaiting_activation_.elapsed() < kLongestWaitMs) return true;
  awaiting_activation_.invalidate();
  return false;
}

void Turns::Take(Waiting turn) {
  in_turn_ = true;
  insert_at_ = 0;
  if (turn.task) {
    turn.task();
  } else if (turn.receiver != nullptr) {
    SendInItsTurn(TargetOf(turn.receiver, *turn.input), turn.input.get());
  }
  in_turn_ = false;
  Schedule();
}

}  // namespace forms::internal
