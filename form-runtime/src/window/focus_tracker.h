#pragma once
// Where focus entry is decided: the one owner of which control holds its
// window's focus. A control is entered when it takes the focus and is not
// the window's current control; the focus coming back after a box, another
// window or a menu is no entry. Entering a control leaves the one before,
// and only the tracker tells a text box it was entered or left.

#include <functional>
#include <map>
#include <string>

#include "controls/focus_watch.h"

class QWidget;

namespace forms::internal {

class TextEditor;

class FocusTracker : public FocusWatch {
 public:
  /// `on_entry` runs on every focus entry, with the control's name.
  explicit FocusTracker(std::function<void(const std::string& control)> on_entry);

  /// Tracks a control; `editor` is its text box, or null for a button.
  void Add(QWidget* control, const std::string& name, TextEditor* editor);

  // FocusWatch.
  void Leaving(QWidget* control) override;
  void Arrived(QWidget* control) override;

 private:
  struct Tracked {
    std::string name;
    TextEditor* editor;
  };

  std::function<void(const std::string&)> on_entry_;
  std::map<const QWidget*, Tracked> controls_;
  QWidget* current_ = nullptr;
};

}  // namespace forms::internal
