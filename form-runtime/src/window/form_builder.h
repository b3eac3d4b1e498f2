#pragma once
// Builds a window's controls from its control table: each control's widget
// or timer with its settings, accessible names, the stacking (the first row
// on top) and the tab order. Holds no program logic.

#include <functional>
#include <map>
#include <memory>  // std::unique_ptr
#include <optional>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"

class QWidget;

namespace forms::internal {

class CaptionedWidget;
class FocusTracker;
class KeyInput;
class TickTimer;

/// One built control: the toolkit side and the handle a program reaches.
struct BuiltControl {
  BuiltControl();
  ~BuiltControl();
  BuiltControl(BuiltControl&&) noexcept;

  Kind kind = Kind::Label;
  QWidget* widget = nullptr;  // Owned by the window; none for a timer.
  std::optional<int> tab_index;
  std::unique_ptr<TextBox> text_box;
  std::unique_ptr<CaptionedWidget> captioned_widget;
  std::unique_ptr<CaptionedControl> captioned;
  std::unique_ptr<TickTimer> tick_timer;
  std::unique_ptr<Timer> timer;
};

struct BuiltControls {
  std::map<std::string, BuiltControl, std::less<>> by_name;
  QWidget* first_focus = nullptr;  // The focusable control with the lowest TabIndex.
  /// The order a screen reader goes through the controls: those that take
  /// the focus in tab order, then the others by their stored TabIndex.
  std::vector<QWidget*> reading_order;
};

class FormBuilder {
 public:
  using Raise = std::function<void(const std::string& control, Event event)>;

  /// Controls go into `window`; their focus and keys are watched by `focus`
  /// and `keys`; buttons and timers raise their events through `raise`.
  FormBuilder(QWidget* window, FocusTracker& focus, KeyInput& keys, Raise raise);

  /// Fails loudly on a name the table holds twice or the window's own name.
  BuiltControls Build(const FormTable& table);

 private:
  BuiltControl BuildControl(const ControlRow& row);
  void NameForScreenReaders(const FormTable& table, BuiltControls& built);
  static void SetTabAndReadingOrder(const FormTable& table, BuiltControls& built);

  QWidget* window_;
  FocusTracker& focus_;
  KeyInput& keys_;
  Raise raise_;
};

}  // namespace forms::internal
