#pragma once
// A control's timer: Qt's precise timer, running only while Enabled and
// once its window has been shown.

#include <functional>

class QObject;
class QTimer;

namespace forms::internal {

class TickTimer {
 public:
  TickTimer(QObject* parent, int interval, bool enabled, std::function<void()> on_tick);
  int Interval() const { return interval_; }
  void SetInterval(int milliseconds);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Called when the window is first shown, and with false when it goes.
  void SetWindowLive(bool live);

 private:
  void Update(bool restart);

  QTimer* timer_;
  int interval_;
  bool enabled_;
  bool window_live_ = false;
};

}  // namespace forms::internal
