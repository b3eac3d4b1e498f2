#pragma once
// The key path of a window: key presses and input-method commits at the
// window and its controls become typed characters, pass CharTyped and the
// insertion check, and go on to the control as what is left of them. While
// one of the window's boxes is open, the window takes no input at all.

#include <QObject>
#include <map>
#include <string>

class QInputMethodEvent;
class QKeyEvent;
class QWidget;

namespace forms::internal {

class KeyTarget;
class TextEditor;

class KeyInput : public QObject {
 public:
  /// Watches the window itself; `target` is the window as the key path sees it.
  KeyInput(QWidget& window, KeyTarget& target);

  /// Watches a control; `editor` is its text box, or null for a button.
  void Add(QWidget* control, const std::string& name, TextEditor* editor);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Watched {
    std::string name;
    TextEditor* editor;
  };

  bool FilterKey(QWidget* receiver, const Watched& watched, QKeyEvent* event);
  bool FilterInputMethod(QWidget* receiver, const Watched& watched, QInputMethodEvent* event);

  QWidget& window_;
  KeyTarget& target_;
  std::map<const QObject*, Watched> watched_;
};

}  // namespace forms::internal
