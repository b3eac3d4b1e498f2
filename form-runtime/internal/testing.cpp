/*
 * Looks up a Form's window, widgets and timers by name for callers outside it, and acts on modal
 * boxes while they are open. The free functions go through Access, which reads the form's members
 * and reports a missing name as null; WidgetOf and TimerOf turn that null into a fatal stop.
 */
#include "../testing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include "qt_text.h"
#include "widgets.h"

namespace forms {
namespace internal {

struct Access {
  static QWidget* Window(Form& form) { return form.window_; }
  static QWidget* Widget(Form& form, std::string_view name) {
    // The form's own name is tested first, so it yields the window even if a control shares it.
    if (name == form.name_) return form.window_;
    const auto it = form.controls_.find(name);
    if (it == form.controls_.end() || it->second->widget == nullptr) return nullptr;
    return it->second->widget;
  }
  static std::vector<testing::BuiltControl> Controls(Form& form) {
    std::vector<testing::BuiltControl> controls;
    for (const auto& [name, control] : form.controls_) {
      controls.push_back({name, control->kind, control->tab_index, control->widget});
    }
    return controls;
  }
  static Timer* TimerNamed(Form& form, std::string_view name) {
    const auto it = form.controls_.find(name);
    if (it == form.controls_.end()) return nullptr;
    // Null too when the control exists but holds no timer; the control keeps ownership.
    return it->second->timer.get();
  }
};

}  // namespace internal

namespace testing {

QWidget* WidgetOf(Form& form, std::string_view name) {
  QWidget* widget = internal::Access::Widget(form, name);
  if (widget == nullptr) qFatal("no widget named %s", std::string(name).c_str());
  return widget;
}

QWidget* WindowOf(Form& form) { return internal::Access::Window(form); }

Timer& TimerOf(Form& form, std::string_view name) {
  Timer* timer = internal::Access::TimerNamed(form, name);
  if (timer == nullptr) qFatal("no timer named %s", std::string(name).c_str());
  return *timer;
}

std::vector<BuiltControl> ControlsOf(Form& form) { return internal::Access::Controls(form); }

// Returns at once, so call it before opening the box: the polling then runs inside the box's own
// event loop.
void WhenModalBoxShows(std::function<void(QWidget* box)> act, int milliseconds) {
  auto* poll = new QTimer(qApp);
  auto* clock = new QElapsedTimer;
  clock->start();
  QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, act = std::move(act), milliseconds] {
    QWidget* box = QApplication::activeModalWidget();
    if (box != nullptr && box->isVisible()) {
      // Stopped before act, which may spin an event loop where another tick would call act again.
      poll->stop();
      // Visibility is tested before the time, so with a limit of 1000 a box first seen at 1003 ms
      // still counts.
      act(box);
    } else if (clock->elapsed() > milliseconds) {
      poll->stop();
      qFatal("no modal box showed within %d ms", milliseconds);
    } else {
      return;
    }
    delete clock;
    // The timer is still emitting timeout here, so its deletion waits for the event loop.
    poll->deleteLater();
  });
  poll->start(5);
}

QString ToQString(std::u32string_view text) { return internal::ToQString(text); }
std::u32string FromQString(const QString& text) { return internal::FromQString(text); }

}  // namespace testing
}  // namespace forms
