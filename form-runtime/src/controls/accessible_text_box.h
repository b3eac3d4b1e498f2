#pragma once
// What a screen reader and any other client outside the program see of a
// text box, and what they may change in it: the text, the caret and the
// selection in the toolkit's units, and edits that go through the same
// check as a paste.

#include <QAccessibleWidget>

#include "controls/editable_text_answers.h"

namespace forms::internal {

class TextEditor;

/// Hands the toolkit this interface for the runtime's text boxes; once for
/// the program, before the first box is asked for its interface.
void UseAccessibleTextBoxes();

class AccessibleTextBox : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface,
                          public RefusableEdits {
 public:
  AccessibleTextBox(QWidget* widget, TextEditor& editor);

  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;
  void setText(QAccessible::Text kind, const QString& text) override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // The text, caret and selection.
  void selection(int index, int* start_offset, int* end_offset) const override;
  int selectionCount() const override;
  void addSelection(int start_offset, int end_offset) override;
  void removeSelection(int index) override;
  void setSelection(int index, int start_offset, int end_offset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int start_offset, int end_offset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int start_index, int end_index) override;
  QString attributes(int offset, int* start_offset, int* end_offset) const override;

  // Edits, each checked as a paste of its text over the range it replaces.
  void deleteText(int start_offset, int end_offset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int start_offset, int end_offset, const QString& text) override;
  bool EditFromOutside(int from, int to, const QString& text) override;

 private:
  TextEditor& editor_;
};

}  // namespace forms::internal
