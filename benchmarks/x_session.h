#pragma once
// What the desktop benchmarks share: a connection to the X server that sees
// every top-level window mapped, with or without a window manager, input
// sent through XTest, and a started program with the moment of its exec.

#include <X11/Xlib.h>
#include <sys/types.h>  // pid_t

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>  // std::pair
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double MillisecondsBetween(Clock::time_point from, Clock::time_point to);

/// Tells on standard error why a client's run failed, after its name;
/// returns the exit status for that.
int Failed(const char* client, const char* what);

/// A program started by fork and exec; the clock is read in the child just
/// before exec. The destructor kills and reaps it.
class Child {
 public:
  explicit Child(const std::vector<std::string>& argv);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point exec_time() const;
  /// The peak resident set so far, in KiB (VmHWM).
  long PeakResidentKib() const;
  /// Waits until the program has used no processor time for `quiet`, so that
  /// the work a map or a click sets off is done; false at the deadline.
  bool WaitUntilIdle(std::chrono::milliseconds quiet, Clock::time_point deadline) const;
  /// The processor time, user and system, it has taken so far, in clock
  /// ticks.
  long ProcessorTicks() const;
  /// The time its threads have run so far, in milliseconds, to the
  /// nanosecond (the scheduler's own count).
  double RunMilliseconds() const;
  /// Kills and reaps the program; returns the processor time, user and
  /// system, that it and all its threads took, in milliseconds.
  double EndAndTakeProcessorMilliseconds();

 private:
  pid_t pid_ = -1;
  Clock::time_point* exec_time_;  // Shared with the child.
};

/// A connection that watches the top-level windows of the display. Create it
/// before starting the program, so that no window it makes is missed.
class XSession {
 public:
  XSession();
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  /// Waits for a top-level window for which `wanted` holds to be mapped, and
  /// returns it with the moment its MapNotify arrived.
  std::optional<std::pair<Window, Clock::time_point>> WaitForMapped(
      const std::function<bool(Window)>& wanted, Clock::time_point deadline);
  /// Waits until the window is unmapped or destroyed.
  bool WaitForGone(Window window, Clock::time_point deadline);
  /// Waits until the window's title satisfies `wanted`; returns the moment
  /// the change arrived (now, if it already holds).
  std::optional<Clock::time_point> WaitForTitle(
      Window window, const std::function<bool(const std::string&)>& wanted,
      Clock::time_point deadline);
  /// Waits until the window holds the keyboard focus.
  bool WaitForFocus(Window window, Clock::time_point deadline);
  /// Watches what the window's owner draws into it (XDamage), from now on.
  void WatchDamage(Window window);
  /// Waits until the child has taken no processor time for `quiet` after the
  /// watched window was last drawn into; returns when the first and the last
  /// drawing arrived.
  std::optional<std::pair<Clock::time_point, Clock::time_point>> WaitForLastDamage(
      Window window, const Child& child, std::chrono::milliseconds quiet,
      Clock::time_point deadline);

  std::string Title(Window window);
  std::optional<pid_t> PidOf(Window window);

  /// Presses and releases a key given by its keysym name, "shift+" or
  /// "ctrl+" before it for a key with Shift or Control ("a", "Return",
  /// "shift+Tab", "ctrl+v"); returns the moment the key's press was sent.
  Clock::time_point Tap(const std::string& key);
  /// Clicks the left button at a point of the window's client area; returns
  /// the moment the release, which makes a button click, was sent.
  Clock::time_point Click(Window window, int x, int y);

 private:
  // Handles the next event, waiting for it a few milliseconds at most, so
  // that callers can also poll what sends no event; false at the deadline.
  bool Step(Clock::time_point deadline);
  void Watch(Window window);

  Display* display_;
  Window root_;
  Atom net_wm_name_;
  Atom net_wm_pid_;
  Atom utf8_string_;
  std::map<Window, Clock::time_point> mapped_;  // Mapped now, since when.
  // The window whose property changed in the last step, and when.
  std::optional<std::pair<Window, Clock::time_point>> property_changed_;
  int damage_event_base_ = -1;
  std::map<Window, unsigned long> damages_;  // The watched windows' Damage objects.
  // The window drawn into in the last step, and when.
  std::optional<std::pair<Window, Clock::time_point>> damaged_;
};

}  // namespace bench
