#pragma once
// The toolkit side of a Form: its window, which owns the controls built from
// the table, the focus tracker and the key path, and passes their events on
// to the form. Boxes opened by the form's handlers belong to it.

#include <QWidget>
#include <cstdint>  // std::int16_t
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "boxes/box_service.h"
#include "window/focus_tracker.h"
#include "window/form_builder.h"
#include "window/key_input.h"
#include "window/key_target.h"

namespace forms::internal {

/// Where a window of `window`'s place and size goes to lie inside
/// `available`: moved by the least distance until it fits, and to the
/// area's start on an axis along which it is larger than the area.
QPoint FittedPlace(const QRect& window, const QRect& available);

class FormWindow : public QWidget, public BoxOwner, public KeyTarget {
 public:
  FormWindow(Form& form, const FormTable& table);
  ~FormWindow() override;

  /// Fails loudly on a name the table lacks or a control of another kind.
  BuiltControl& Find(std::string_view name, Kind kind);
  std::optional<Kind> KindOf(std::string_view name) const;
  /// The widget of a control, or the window for the form's name; null for a
  /// name the table lacks and for a timer.
  QWidget* WidgetNamed(std::string_view name);
  /// A control's timer, or null.
  Timer* TimerNamed(std::string_view name);
  /// Every control as built from the table, by name.
  const BuiltControls& Controls() const { return controls_; }
  /// The controls' widgets in the order a screen reader goes through them.
  const std::vector<QWidget*>& ReadingOrder() const { return controls_.reading_order; }

  void ApplyTitle(std::u32string_view caption);
  /// Gives the focus to the first control, shows the window and starts its
  /// timers.
  void Open();
  void StopTimers();

  /// Whether the form binds a handler to the event of the control (or of the
  /// window, by the form's name).
  bool HasHandler(const std::string& control, Event event) const;
  /// The one way every event reaches the form, each in the turn its kind
  /// takes; a CharTyped handler gets and may change `code`.
  void Raise(const std::string& control, Event event, std::int16_t* code = nullptr);

  // KeyTarget.
  const std::string& FormName() const override;
  void RaiseCharTyped(const std::string& control, std::int16_t& code) override {
    Raise(control, Event::CharTyped, &code);
  }
  bool BoxIsOpen() const override { return open_boxes_ > 0; }

  // BoxOwner.
  QWidget* BoxParent() override { return this; }
  void BoxOpened() override { ++open_boxes_; }
  /// Gives the window back its activation: a toolkit without a window
  /// manager leaves no window active after a box.
  void BoxClosed() override;
  bool KeyPressWaits(quint32 scan_code) override;

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void SetTimersLive(bool live);
  /// Moves the window onto its screen's available area, as far as it is
  /// off it; its frame counts as far as the toolkit knows it.
  void FitOnScreen();

  Form& form_;
  FocusTracker focus_;
  KeyInput keys_;
  BuiltControls controls_;
  int open_boxes_ = 0;
  // A stored place is checked again once the window manager has framed the
  // window, which it has by the window's first paint.
  bool stored_place_ = false;  // Whether the window opens at a place of its own.
  bool fit_with_frame_ = false;
};

}  // namespace forms::internal
