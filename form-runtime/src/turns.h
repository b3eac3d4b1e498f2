#pragma once
// One handler at a time, program-wide. A handler runs to its end, through
// any modal box it opens, before the next one begins: an event that becomes
// due meanwhile waits its turn, and so does input that reached a window
// meanwhile, in the order it came. What a turn causes (the focus entry a
// typed-ahead Tab makes) comes before the turns that were already waiting.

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

  /// True while a handler runs or something waits for its turn: input that
  /// reaches a window now must wait too.
  bool Busy() const { return running_ > 0 || !waiting_.empty(); }
  /// True for the held input event that is being delivered now.
  bool Delivering(const QEvent* event) const { return event == delivering_; }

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

  int running_ = 0;
  bool scheduled_ = false;
  bool in_turn_ = false;       // A waiting task or input is being taken now.
  std::size_t insert_at_ = 0;  // Where what the current turn causes goes.
  std::deque<Waiting> waiting_;
  const QEvent* delivering_ = nullptr;
};

}  // namespace forms::internal
