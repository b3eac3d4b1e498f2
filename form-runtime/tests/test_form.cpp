/*
 * Builds the standard form table, records form events in lists and turns test input into Qt key
 * and input method events. The bound handlers append to the form's public lists, which a test
 * compares afterwards. The typing functions send to whichever widget has the focus at that moment,
 * so a control must hold it first.
 */
#include "test_form.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QTimer>
#include <stdexcept>

namespace forms::testing {

// Each handler holds its own copy of `then` and runs it after adding the name, so `then` already
// finds the new entry in `got_focus`.
void TestForm::RecordGotFocus(const std::vector<std::string>& names, std::function<void()> then) {
  for (const std::string& name : names) {
    Bind({{name, Event::GotFocus, [this, name, then] {
             got_focus << QString::fromStdString(name);
             if (then) then();
           }}});
  }
}

// The code is recorded before `change` runs, so `codes` holds what arrived; `codes` and
// `receivers` grow together and share their indexes.
void TestForm::RecordCharTyped(const std::string& name, std::function<void(std::int16_t&)> change) {
  Bind({{name, Event::CharTyped, [this, name, change](std::int16_t& code) {
           codes << code;
           receivers << QString::fromStdString(name);
           if (change) change(code);
         }}});
}

// By `tab_index` the order is Text1, Command1, Text2, Frame1, Command2. The timer starts disabled,
// so a test has to switch it on.
FormTable FocusTable() {
  // clang-format off
  return {
      .name = "Testfenster",
      .caption = U"Test",
      .left = 1500, .top = 1200, .width = 6000, .height = 4500,
      .controls = {
          {.kind = Kind::Label, .name = "Label1",
           .left = 120, .top = 3600, .width = 2000, .height = 300, .text = U"Etikett"},
          {.kind = Kind::TextBox, .name = "Text2",
           .left = 120, .top = 1200, .width = 3000, .height = 1500, .tab_index = 2,
           .multi_line = true},
          {.kind = Kind::CommandButton, .name = "Command1",
           .left = 3600, .top = 120, .width = 1200, .height = 500, .tab_index = 1,
           .text = U"Los"},
          {.kind = Kind::TextBox, .name = "Text1",
           .left = 120, .top = 120, .width = 3000, .height = 375, .tab_index = 0},
          {.kind = Kind::Frame, .name = "Frame1",
           .left = 3480, .top = 1200, .width = 2400, .height = 1500, .tab_index = 3,
           .text = U"Rahmen"},
          {.kind = Kind::CommandButton, .name = "Command2",
           .left = 3600, .top = 3600, .width = 1200, .height = 500, .tab_index = 4,
           .text = U"Ende"},
          {.kind = Kind::Timer, .name = "Timer1", .interval = 20, .enabled = false},
      },
  };
  // clang-format on
}

ControlRow& Row(FormTable& table, const std::string& name) {
  for (ControlRow& row : table.controls) {
    if (row.name == name) return row;
  }
  // A misspelt name fails here at once.
  throw std::logic_error("the test table has no " + name);
}

// Qt Test runs this before each test function, so no test pastes what an earlier one copied.
void FormTest::init() { QGuiApplication::clipboard()->clear(); }

QString FormTest::Shown(const char* name) {
  if (QLineEdit* line = Line(name)) return line->text();
  return Memo(name)->document()->toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

QString FormTest::Highlighted(const char* name) { return forms::testing::HighlightedText(W(name)); }

QString FormTest::Selected(const char* name) {
  if (QLineEdit* line = Line(name)) return line->selectedText();
  return Memo(name)->textCursor().selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

void FormTest::Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  QTest::keyClick(Focused(), key, modifiers);
}

void FormTest::Type(const QString& keys) {
  // Code points rather than UTF-16 units, so a surrogate pair arrives as one key press.
  for (char32_t c : keys.toUcs4()) {
    switch (c) {
      case U'\r':
        Press(Qt::Key_Return);
        break;
      case U'\b':
        Press(Qt::Key_Backspace);
        break;
      case 0x7F:
        Press(Qt::Key_Delete);
        break;
      default:
        // Focus is looked up anew for each character, so typing follows a handler that moves it.
        QTest::sendKeyEvent(QTest::Click, Focused(),
                            c < 0x80 ? QTest::asciiToKey(static_cast<char>(c)) : Qt::Key_unknown,
                            QString::fromUcs4(&c, 1), Qt::NoModifier);
    }
  }
}

void FormTest::PressEnd() {
  const bool multi_line = qobject_cast<QPlainTextEdit*>(Focused()) != nullptr;
  // In a multi-line box End alone stops at the end of the line.
  Press(Qt::Key_End, multi_line ? Qt::ControlModifier : Qt::NoModifier);
}

void FormTest::Commit(const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  QCoreApplication::sendEvent(Focused(), &event);
}

bool FormTest::FocusBox(const char* name) {
  Box(name).SetFocus();
  // Waits up to five seconds and then gives false.
  return QTest::qWaitFor([&] { return Focused() == W(name); }, 5000);
}

}  // namespace forms::testing
