/*
 * Presents a TextEditor to assistive technology and other outside clients. Once the factory is
 * installed, the toolkit calls it for an object's interface, and the adapter it builds forwards to
 * the editor, which holds the text, caret and selection. Offsets from clients are mostly clamped
 * here before they reach the editor. Changes to the text all pass through EditFromOutside, so the
 * editor can refuse any of them.
 */
#include "controls/accessible_text_box.h"

#include <QAccessible>
#include <algorithm>

#include "controls/text_boxes.h"

namespace forms::internal {
namespace {

QAccessibleInterface* AccessibleTextBoxOf(const QString&, QObject* object) {
  // A box still being built or already being taken down is no TextEditor;
  // the toolkit's own interface serves it meanwhile.
  auto* editor = dynamic_cast<TextEditor*>(object);
  if (editor == nullptr) return nullptr;
  auto* box = new AccessibleTextBox(editor->Widget(), *editor);
  // The editor gets to know its interface here, while ownership goes to the toolkit with the
  // returned pointer.
  editor->SetAccessible(box);
  return box;
}

}  // namespace

void UseAccessibleTextBoxes() {
  // A static local is initialised once, so repeated calls install the factory a single time. The
  // comma expression supplies the value, as installFactory returns none.
  [[maybe_unused]] static const bool installed =
      (QAccessible::installFactory(AccessibleTextBoxOf), true);
  AnswerEditableTextCalls();
}

// The editor is held by reference and must still exist whenever a call is forwarded to it.
AccessibleTextBox::AccessibleTextBox(QWidget* widget, TextEditor& editor)
    : QAccessibleWidget(widget, QAccessible::EditableText), editor_(editor) {}

QAccessible::State AccessibleTextBox::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  state.selectableText = true;
  state.multiLine = editor_.MultiLine();
  if (editor_.ReadOnly()) {
    state.readOnly = true;
  } else {
    state.editable = true;
  }
  return state;
}

QString AccessibleTextBox::text(QAccessible::Text kind) const {
  if (kind == QAccessible::Value) return text(0, characterCount());
  return QAccessibleWidget::text(kind);
}

void AccessibleTextBox::setText(QAccessible::Text kind, const QString& text) {
  if (kind != QAccessible::Value) {
    QAccessibleWidget::setText(kind, text);
    return;
  }
  // The whole text is replaced as one edit. Whether it was refused is lost here, since the
  // toolkit's signature returns nothing.
  EditFromOutside(0, characterCount(), text);
}

void* AccessibleTextBox::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  if (type == QAccessible::EditableTextInterface) {
    return static_cast<QAccessibleEditableTextInterface*>(this);
  }
  return QAccessibleWidget::interface_cast(type);
}

void AccessibleTextBox::selection(int index, int* start_offset, int* end_offset) const {
  int anchor = 0;
  int position = 0;
  editor_.RawSelection(anchor, position);
  // An index other than 0 and a bare caret both report 0 to 0. Otherwise the ends are sorted,
  // because the caret may stand before the anchor: anchor 7 and caret 3 give 3 to 7.
  if (index != 0 || anchor == position) anchor = position = 0;
  *start_offset = std::min(anchor, position);
  *end_offset = std::max(anchor, position);
}

int AccessibleTextBox::selectionCount() const {
  int anchor = 0;
  int position = 0;
  editor_.RawSelection(anchor, position);
  return anchor == position ? 0 : 1;
}

void AccessibleTextBox::addSelection(int start_offset, int end_offset) {
  setSelection(0, start_offset, end_offset);
}

void AccessibleTextBox::removeSelection(int index) {
  if (index != 0) return;
  // Setting the caret where it already stands puts the anchor there too, which drops the selection
  // without moving the caret.
  setCursorPosition(cursorPosition());
}

void AccessibleTextBox::setSelection(int index, int start_offset, int end_offset) {
  if (index != 0) return;
  const int count = characterCount();
  // The ends are clamped separately and not sorted, so a backward selection keeps its direction:
  // in a text of 10 units, 8 to 20 becomes 8 to 10, and 8 to 3 stays as it is.
  editor_.SetRawSelection(std::clamp(start_offset, 0, count), std::clamp(end_offset, 0, count));
}

int AccessibleTextBox::cursorPosition() const {
  int anchor = 0;
  int position = 0;
  editor_.RawSelection(anchor, position);
  return position;
}

void AccessibleTextBox::setCursorPosition(int position) {
  const int place = std::clamp(position, 0, characterCount());
  editor_.SetRawSelection(place, place);
}

QString AccessibleTextBox::text(int start_offset, int end_offset) const {
  // An end of -1 stands for the end of the text.
  const int count = characterCount();
  const int start = std::clamp(start_offset, 0, count);
  // In a text of 10 units, 4 to -1 reads 4 to 10, while 8 to 3 reads nothing because the end is
  // raised to 8.
  const int end = end_offset < 0 ? count : std::clamp(end_offset, start, count);
  return editor_.EditorRange(start, end);
}

int AccessibleTextBox::characterCount() const { return editor_.Units(); }

QRect AccessibleTextBox::characterRect(int offset) const {
  // The count itself is a valid caret place but has no character, hence no rectangle.
  if (offset < 0 || offset >= characterCount()) return QRect();
  return editor_.CharacterRect(offset);
}

int AccessibleTextBox::offsetAtPoint(const QPoint& point) const { return editor_.OffsetAt(point); }

void AccessibleTextBox::scrollToSubstring(int, int) {
  // The boxes have no scroll bars: a multi-line box shows the lines that fit.
}

QString AccessibleTextBox::attributes(int, int* start_offset, int* end_offset) const {
  // One run without attributes of its own covers the whole text.
  *start_offset = 0;
  *end_offset = characterCount();
  return QString();
}

void AccessibleTextBox::deleteText(int start_offset, int end_offset) {
  EditFromOutside(start_offset, end_offset, QString());
}

void AccessibleTextBox::insertText(int offset, const QString& text) {
  // An empty range at offset, so nothing is removed.
  EditFromOutside(offset, offset, text);
}

void AccessibleTextBox::replaceText(int start_offset, int end_offset, const QString& text) {
  EditFromOutside(start_offset, end_offset, text);
}

// The answers to AT-SPI calls use this directly for its result, which the void edit methods above
// drop.
bool AccessibleTextBox::EditFromOutside(int from, int to, const QString& text) {
  return editor_.EditFromOutside(from, to, text);
}

}  // namespace forms::internal
