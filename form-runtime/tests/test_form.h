#pragma once
// What the runtime's window tests share: a window from a test's own table
// whose handlers record what they saw, the table, and a test class that
// builds the window and drives it as the user would, reading back what the
// user sees.

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>  // std::unique_ptr
#include <string>
#include <vector>

#include "forms/testing/testing.h"
#include "forms/testing/window_fixture.h"

namespace forms::testing {

// A window from a test's own table; its handlers record what they saw.
class TestForm : public forms::Form {
 public:
  explicit TestForm(const FormTable& table) : Form(table) {}

  using Form::Bind;
  using Form::CommandButtonNamed;
  using Form::FrameNamed;
  using Form::LabelNamed;
  using Form::TextBoxNamed;
  using Form::TimerNamed;

  /// Records each GotFocus of the named controls, then runs `then`.
  void RecordGotFocus(const std::vector<std::string>& names, std::function<void()> then = {});

  /// Records each code that the control's (or the window's) CharTyped
  /// receives; `change` may then change it.
  void RecordCharTyped(const std::string& name, std::function<void(std::int16_t&)> change = {});

  QStringList got_focus;
  QList<int> codes;
  QStringList receivers;
};

// Two text boxes with a button between them in the tab order, a label and a
// frame that never take the focus, and a second button. The table order
// differs from the tab order on purpose.
FormTable FocusTable();

// The row of the control `name` in `table`.
ControlRow& Row(FormTable& table, const std::string& name);

// Builds a TestForm for each test function and drives it with real keys.
class FormTest : public WindowTest {
  Q_OBJECT

 protected:
  std::unique_ptr<TestForm> form_;

  void DiscardWindows() override { form_.reset(); }

  void Build(const FormTable& table = FocusTable()) { form_ = std::make_unique<TestForm>(table); }
  [[nodiscard]] bool ShowActive() { return forms::testing::ShowActive(*form_); }
  QWidget* Window() { return WindowOf(*form_); }
  QWidget* W(const char* name) { return WidgetOf(*form_, name); }
  QLineEdit* Line(const char* name) { return qobject_cast<QLineEdit*>(W(name)); }
  QPlainTextEdit* Memo(const char* name) { return qobject_cast<QPlainTextEdit*>(W(name)); }
  forms::TextBox& Box(const char* name) { return form_->TextBoxNamed(name); }
  QString TextOf(const char* name) { return ToQString(Box(name).Text()); }
  static QWidget* Focused() { return QApplication::focusWidget(); }

  // The text the user sees in a box, each line break as LF.
  QString Shown(const char* name);
  // The part of a box the user sees highlighted, each line break as LF.
  QString Highlighted(const char* name);
  // The widget's own selection, as a screen reader reads it, whether drawn
  // or not.
  QString Selected(const char* name);

  static void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
  // Types each character into the focused control as its key would; CR is
  // Enter, BS Backspace and DEL Delete.
  static void Type(const QString& keys);
  // Moves the cursor of the focused box to the end of its text.
  static void PressEnd();
  // Sends an input method's commit string to the focused control.
  static void Commit(const QString& text);
  [[nodiscard]] bool FocusBox(const char* name);

 private slots:
  void init();
};

}  // namespace forms::testing
