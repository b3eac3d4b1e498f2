#pragma once
// One handler at a time, program-wide. A handler runs to its end, through
// any modal box it opens, before the next one begins: an event that becomes
// due meanwhile waits its turn, and so does input that reached a window
// meanwhile, in the order it came. What a turn causes (the GotFocus of the
// entry a typed-ahead Tab makes) comes before the turns that were already
// waiting, and before the next input.

#include <QElapsedTimer>
#include <QPointer>
#include <deque>
#include <functional>
#include <memory>  // std::unique_ptr

class QEvent;
class QWidget;

namespace forms::internal {

class Turns {
 public:
  static Turns& Get();

  /// True while a handler runs, a box it opened included: input that comes
  /// now waits for its turn.
  bool HandlerRuns() const { return running_ > 0; }
  /// True while input waits for its turn: input that comes now waits behind.
  bool HoldsInput() const;
  /// True for the held input event that is being delivered now.
  bool Delivering(const QEvent* event) const { return event == delivering_; }
  /// Runs now the events that wait before any held input, as input that
  /// comes must not overtake what the input before it caused; true when any
  /// ran.
  bool RunDue();

  /// Runs `task` at once if it may, else queues it. A task with a `key` that
  /// already waits is not queued again: a timer that ticks twice while it
  /// waits ticks once.
  void RunOrWait(const void* key, std::function<void()> task);
  /// Runs `task` from the event loop, in its turn.
  void Later(std::function<void()> task);
  /// Keeps a copy of an input event for `receiver` until its turn. Keys and
  /// commits go, in their turn, to whatever control then holds the focus of
  /// `receiver`'s window, as they would have had they come then.
  void Hold(QWidget* receiver, const QEvent& event);
  /// Holds input that was already under way, ahead of all held input.
  void HoldFirst(QWidget* receiver, const QEvent& event);
  /// Delivers input at once, past the holding, to the control that holds
  /// the focus of `receiver`'s window for keys and commits, else to
  /// `receiver`.
  void DeliverNow(QWidget* receiver, QEvent* event);
  /// Where input for `receiver` goes now: for keys and commits the control
  /// that holds the focus of its window.
  static QWidget* TargetOf(QWidget* receiver, const QEvent& event);

  /// Resumes held input that waits for `window` to be active again, now
  /// that it is: the input goes on in this pass of the event loop.
  void WindowActivated(const QWidget* window);

  /// Marks a handler as running for its lifetime.
  class Running {
   public:
    Running() { ++Get().running_; }
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
  };

 private:
  struct Waiting {
    const void* key = nullptr;
    std::function<void()> task;
    QPointer<QWidget> receiver;  // Of held input; null once it is gone.
    std::unique_ptr<QEvent> input;
  };

  void Add(Waiting waiting);
  void Schedule();
  void Next();
  void Take(Waiting turn);
  /// Whether held input must wait for its window to be active again, as it
  /// is after a box closes once the window system has given the window back.
  bool AwaitsActivation(const Waiting& turn);

  int running_ = 0;
  bool scheduled_ = false;
  bool in_turn_ = false;       // A waiting task or input is being taken now.
  std::size_t insert_at_ = 0;  // Where what the current turn causes goes.
  std::deque<Waiting> waiting_;
  const QEvent* delivering_ = nullptr;
  QElapsedTimer awaiting_activation_;
};

}  // namespace forms::internal
