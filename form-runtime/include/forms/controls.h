#pragma once
// What a program reaches of the controls of its window: text boxes, controls
// with a caption, and timers. Each is a thin handle on the runtime's side of
// the control, which the form owns.

#include <string>
#include <string_view>

namespace forms {

namespace internal {
class CaptionedWidget;
class FormBuilder;
class TextEditor;
class TickTimer;
}  // namespace internal

/// A text box, single- or multi-line. Positions and lengths count characters,
/// a line break as two.
class TextBox {
 public:
  /// The box's text, which the runtime keeps up to date as the box changes;
  /// a copy taken of it stays as it was.
  const std::u32string& Text() const;
  void SetText(std::u32string_view text);
  int SelStart() const;
  /// Leaves an empty selection at `start`.
  void SetSelStart(int start);
  int SelLength() const;
  /// Extends the selection from its start over `length` characters.
  void SetSelLength(int length);
  void SetFocus();

 private:
  friend class internal::FormBuilder;
  explicit TextBox(internal::TextEditor* editor) : editor_(editor) {}
  internal::TextEditor* editor_;
};

/// A label, a push button or a frame: a control with a caption.
class CaptionedControl {
 public:
  std::u32string Caption() const;
  void SetCaption(std::u32string_view caption);

 private:
  friend class internal::FormBuilder;
  explicit CaptionedControl(internal::CaptionedWidget* widget) : widget_(widget) {}
  internal::CaptionedWidget* widget_;
};

using Label = CaptionedControl;
using CommandButton = CaptionedControl;
using Frame = CaptionedControl;

/// A timer that raises its Timer event every Interval milliseconds while
/// Enabled. It starts when its window is first shown.
class Timer {
 public:
  int Interval() const;
  /// Restarts the count when the timer runs.
  void SetInterval(int milliseconds);
  bool Enabled() const;
  /// Switching on a running timer leaves its count alone.
  void SetEnabled(bool enabled);

 private:
  friend class internal::FormBuilder;
  explicit Timer(internal::TickTimer* timer) : timer_(timer) {}
  internal::TickTimer* timer_;
};

}  // namespace forms
