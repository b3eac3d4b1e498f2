#pragma once
// One handler at a time, program-wide. A handler runs to its end, through
// any modal box it opens, before the next one begins: an event that becomes
// due meanwhile waits its turn, and so does input that reached a window
// meanwhile, in the order it came. What a turn causes (the GotFocus of the
// entry a typed-ahead Tab makes) comes before the turns that were already
// waiting, and before the next input.

#include <QElapsedTimer>
#include <QPointer>
#include <QtGlobal>  // quint32
#include <deque>
#include <functional>
#include <memory>  // std::unique_ptr

class QEvent;
class QWidget;

namespace forms::internal {

class Turns {
 public:
  static Turns& Get();

  /// True while a handler runs, a box it opened included.
  bool HandlerRuns() const { return running_ > 0; }
  /// True while input waits for its turn.
  bool HoldsInput() const;
  /// True while a key press with this scan code waits for its turn.
  bool HoldsKeyPress(quint32 scan_code) const;
  /// Holds `event` for `receiver` until its turn when it may not go on now:
  /// while a handler runs (input typed before its box opened) or while
  /// anything waits, what earlier input caused or input held before it. True
  /// when it was held. Keys and commits go, in their turn, to whatever
  /// control then holds the focus of `receiver`'s window, as they would have
  /// had they come then; a mouse button goes where it was pressed.
  bool HoldsBack(QWidget* receiver, const QEvent& event);

  /// Runs `task` at once if it may, else queues it. A task with a `key` that
  /// already waits is not queued again: a timer that ticks twice while it
  /// waits ticks once.
  void RunOrWait(const void* key, std::function<void()> task);
  /// Runs `task` from the event loop, in its turn.
  void Later(std::function<void()> task);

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

  void Hold(QWidget* receiver, const QEvent& event);
  void Add(Waiting waiting);
  void Schedule();
  void Next();
  void Take(Waiting turn);
  /// Whether held input must wait for its window to be active again, as it
  /// is after a box closes once the window system has given the window back.
  bool AwaitsActivation(const Waiting& turn);

  /// Where input for `receiver` goes in its turn.
  static QWidget* TargetOf(QWidget* receiver, const QEvent& event);

  int running_ = 0;
  bool scheduled_ = false;
  bool in_turn_ = false;       // A waiting task or input is being taken now.
  std::size_t insert_at_ = 0;  // Where what the current turn causes goes.
  std::deque<Waiting> waiting_;
  QElapsedTimer awaiting_activation_;
};

}  // namespace forms::internal
