#include "window/form_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QDialog>
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "controls/tick_timer.h"
#include "forms/text.h"
#include "pictures/picture_image.h"
#include "platform/x11.h"
#include "text/qt_text.h"
#include "window/turns.h"

namespace forms::internal {
namespace {

// A form's window is announced as a window; the toolkit would announce a
// plain top-level widget as a filler, a mere part of some window. Its
// controls come in their reading order; the toolkit would give them in their
// stacking order, which puts the table's last control first.
class AccessibleFormWindow : public QAccessibleWidget {
 public:
  explicit AccessibleFormWindow(FormWindow* window)
      : QAccessibleWidget(window, QAccessible::Window), window_(window) {}

  // The toolkit tells a screen reader of a window's activation as the
  // window's keyboard focus moves, before it moves the activation itself:
  // read from the activation, a window losing the focus to its box would be
  // told activated, and one getting it back deactivated, so that the screen
  // reader would stop following the focus in it.
  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    const QWindow* handle = window_->windowHandle();
    state.active = handle != nullptr && handle == QGuiApplication::focusWindow();
    return state;
  }

  int childCount() const override { return static_cast<int>(Children().size()); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> children = Children();
    if (index < 0 || index >= static_cast<int>(children.size())) return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr) return -1;
    const std::vector<QWidget*> children = Children();
    const auto it = std::find(children.begin(), children.end(), child->object());
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
  }

 private:
  // The controls in reading order, then any other part the toolkit names.
  std::vector<QWidget*> Children() const {
    std::vector<QWidget*> children = window_->ReadingOrder();
    for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
      QAccessibleInterface* part = QAccessibleWidget::child(i);
      auto* widget = part != nullptr ? qobject_cast<QWidget*>(part->object()) : nullptr;
      if (widget != nullptr &&
          std::find(children.begin(), children.end(), widget) == children.end()) {
        children.push_back(widget);
      }
    }
    return children;
  }

  FormWindow* window_;
};

QAccessibleInterface* AccessibleFormWindowOf(const QString&, QObject* object) {
  auto* window = dynamic_cast<FormWindow*>(object);
  if (window == nullptr) return nullptr;
  return new AccessibleFormWindow(window);
}

}  // namespace

FormWindow& WindowOf(Form& form) { return *form.window_; }

FormWindow::FormWindow(Form& form, const FormTable& table)
    : form_(form),
      focus_([this](const std::string& control) { Raise(control, Event::GotFocus); }),
      keys_(*this, *this) {
  ComposeForTheFocusedControlOnX11();
  const QRect client(TwipsToPixels(table.left), TwipsToPixels(table.top),
                     TwipsToPixels(table.width), TwipsToPixels(table.height));
  if (table.start_up_position == StartUpPosition::Manual) {
    setGeometry(client);
    stored_place_ = true;
  } else {
    resize(client.size());
  }
  if (table.icon != nullptr) setWindowIcon(IconOf(*table.icon));

  // Once for the program, before the toolkit first asks for a window's interface.
  [[maybe_unused]] static const bool accessible_windows =
      (QAccessible::installFactory(AccessibleFormWindowOf), true);

  FormBuilder builder(this, focus_, keys_,
                      [this](const std::string& control, Event event) { Raise(control, event); });
  controls_ = builder.Build(table);
}

FormWindow::~FormWindow() {
  // Hidden while the focus tracker still lives: hiding takes the focus from
  // the controls, which tell the tracker.
  hide();
}

BuiltControl& FormWindow::Find(std::string_view name, Kind kind) {
  const auto it = controls_.by_name.find(name);
  if (it == controls_.by_name.end() || it->second.kind != kind) {
    throw std::logic_error("no control " + std::string(name) + " of that kind in window " +
                           form_.Name());
  }
  return it->second;
}

std::optional<Kind> FormWindow::KindOf(std::string_view name) const {
  const auto it = controls_.by_name.find(name);
  if (it == controls_.by_name.end()) return std::nullopt;
  return it->second.kind;
}

QWidget* FormWindow::WidgetNamed(std::string_view name) {
  if (name == form_.Name()) return this;
  const auto it = controls_.by_name.find(name);
  return it == controls_.by_name.end() ? nullptr : it->second.widget;
}

Timer* FormWindow::TimerNamed(std::string_view name) {
  const auto it = controls_.by_name.find(name);
  return it == controls_.by_name.end() ? nullptr : it->second.timer.get();
}

void FormWindow::ApplyTitle(std::u32string_view caption) {
  if (caption.empty() && SetEmptyTitleOnX11(this)) return;
  setWindowTitle(TitleForToolkit(caption));
}

QPoint FittedPlace(const QRect& window, const QRect& available) {
  const auto fitted = [](int start, int size, int area_start, int area_size) {
    if (size > area_size) return area_start;
    return std::clamp(start, area_start, area_start + area_size - size);
  };
  return {fitted(window.left(), window.width(), available.left(), available.width()),
          fitted(window.top(), window.height(), available.top(), available.height())};
}

void FormWindow::FitOnScreen() {
  const QRect available = screen()->availableGeometry();
  const QRect frame = frameGeometry();
  const QPoint shift = FittedPlace(frame, available) - frame.topLeft();
  // The client area moves, and the frame with it.
  if (!shift.isNull()) setGeometry(geometry().translated(shift));
}

void FormWindow::Open() {
  if (controls_.first_focus != nullptr) controls_.first_focus->setFocus(Qt::OtherFocusReason);
  if (stored_place_) {
    // Before the window is shown its frame is not known yet: the client
    // area is fitted first, so that the window opens on the screen.
    FitOnScreen();
    fit_with_frame_ = true;
  }
  show();
  TakeFocusWithoutWindowManager(this);
  SetTimersLive(true);
}

void FormWindow::StopTimers() { SetTimersLive(false); }

void FormWindow::SetTimersLive(bool live) {
  for (auto& [name, control] : controls_.by_name) {
    if (control.tick_timer) control.tick_timer->SetWindowLive(live);
  }
}

const std::string& FormWindow::FormName() const { return form_.Name(); }
bool FormWindow::HasHandler(const std::string& control, Event event) const {
  return form_.HasHandler(control, event);
}

void FormWindow::Raise(const std::string& control, Event event, std::int16_t* code) {
  const auto raise = [window = QPointer<FormWindow>(this), control, event] {
    if (window != nullptr) window->form_.Raise(control, event);
  };
  switch (event) {
    // Raised by the program's own Show, or by a key that waits for its
    // code: at once, in the turn of what raised it.
    case Event::Load:
    case Event::CharTyped:
      form_.Raise(control, event, code);
      return;
    // Once the toolkit has finished moving the focus, so that the handler may
    // open a modal box; every entry raises its GotFocus, in its turn.
    case Event::GotFocus:
      if (form_.HasHandler(control, event)) Turns::Get().Later(raise);
      return;
    // The others at once if nothing else runs or waits, else in their turn.
    // A timer that ticks again while its tick waits ticks once.
    default:
      Turns::Get().RunOrWait(event == Event::Timer ? TimerNamed(control) : nullptr, raise);
      return;
  }
}

bool FormWindow::KeyPressWaits(quint32 scan_code) { return Turns::Get().HoldsKeyPress(scan_code); }

void FormWindow::BoxClosed() {
  --open_boxes_;
  if (isVisible()) activateWindow();
}

bool FormWindow::event(QEvent* event) {
  if (event->type() == QEvent::Paint && fit_with_frame_) {
    fit_with_frame_ = false;
    FitOnScreen();
  }
  return QWidget::event(event);
}

void FormWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (form_.Caption().empty()) ClearTitleOnX11(this);
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    Turns::Get().WindowActivated(this);
  }
}

void FormWindow::closeEvent(QCloseEvent* event) {
  form_.Discard();
  event->accept();
  // A box of this window closes with it, so that the handler waiting for it
  // returns and the program can end.
  for (QDialog* box : findChildren<QDialog*>(Qt::FindDirectChildrenOnly)) {
    if (box->isVisible()) box->reject();
  }
}

}  // namespace forms::internal
