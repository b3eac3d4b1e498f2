/*
 * Runs a callback from a Qt timer that is active only while it is enabled, its window is live and
 * the interval is positive.
 */
#include "controls/tick_timer.h"

#include <QTimer>

namespace forms::internal {

TickTimer::TickTimer(QObject* parent, int interval, bool enabled, std::function<void()> on_tick)
    : timer_(new QTimer(parent)), interval_(interval), enabled_(enabled) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_, &QTimer::timeout, timer_, std::move(on_tick));
}

void TickTimer::SetInterval(int milliseconds) {
  interval_ = milliseconds;
  // A new interval counts from now; the other setters leave a running count alone.
  Update(true);
}

void TickTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Update(false);
}

void TickTimer::SetWindowLive(bool live) {
  window_live_ = live;
  Update(false);
}

void TickTimer::Update(bool restart) {
  if (!enabled_ || !window_live_ || interval_ <= 0) {
    timer_->stop();
  } else if (restart || !timer_->isActive()) {
    timer_->start(interval_);
  }
}

}  // namespace forms::internal
