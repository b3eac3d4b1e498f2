#include "text_boxes.h"

#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <limits>

#include "focus_tracker.h"
#include "forms/text.h"
#include "memo_layout.h"
#include "qt_text.h"

namespace forms::internal {

void TextEditor::SetText(std::u32string_view text) {
  // A single-line box holds a break set by code as one toolkit unit too, so
  // that it reads back as the CR LF it counts as.
  SetRawText(ToEditorText(text));
  stored_start_ = 0;
  stored_length_ = 0;
  if (holds_focus_) SetRawSelection(0, 0);
}

int TextEditor::SelStart() const {
  if (!holds_focus_) return stored_start_;
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  return RuntimePosition(std::min(anchor, position));
}

int TextEditor::SelLength() const {
  if (!holds_focus_) return stored_length_;
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  return counts_.Characters(std::min(anchor, position), std::max(anchor, position));
}

void TextEditor::SetSelStart(int start) {
  const int editor_start = EditorPosition(std::max(start, 0));
  stored_start_ = RuntimePosition(editor_start);
  stored_length_ = 0;
  if (holds_focus_) SetRawSelection(editor_start, editor_start);
}

void TextEditor::SetSelLength(int length) {
  const int start = SelStart();
  const int editor_start = EditorPosition(start);
  const int editor_end = EditorPosition(start + std::max(length, 0));
  stored_start_ = start;
  stored_length_ = RuntimePosition(editor_end) - start;
  if (holds_focus_) SetRawSelection(editor_start, editor_end);
}

BoxFill TextEditor::Fill() const {
  return {.length = Length(),
          .selected = SelLength(),
          .multi_line = multi_line_,
          .max_length = max_length_};
}

bool TextEditor::AcceptsDrop(std::u32string_view dropped, bool moved_within) const {
  // Text dropped from elsewhere lands at the drop point and replaces nothing;
  // text moved inside the box leaves its old place first.
  BoxFill fill = Fill();
  if (!moved_within) fill.selected = 0;
  return MayInsert(fill, dropped, Insertion::Dropped);
}

void TextEditor::Enter() {
  if (holds_focus_) return;
  holds_focus_ = true;
  ShowStoredSelection();
}

void TextEditor::Leave() {
  if (!holds_focus_) return;
  stored_start_ = SelStart();
  stored_length_ = SelLength();
  holds_focus_ = false;
  const int editor_start = EditorPosition(stored_start_);
  SetRawSelection(editor_start, editor_start);
}

void TextEditor::ShowStoredSelection() {
  SetRawSelection(EditorPosition(stored_start_), EditorPosition(stored_start_ + stored_length_));
}

LineBox::LineBox(QWidget* parent, int max_length, FocusTracker& focus)
    : QLineEdit(parent),
      TextEditor(false, max_length),
      focus_(focus),
      paste_(this, [this] { return Fill(); }) {
  // The toolkit's own limit would cut text set by code; the runtime checks
  // MaxLength on typing and pasting instead.
  setMaxLength(std::numeric_limits<int>::max());
  // The line runs left to right, as the window does; the toolkit would
  // otherwise look through the whole line for its direction on every
  // repaint, cursor blink and cursor move.
  QKeyEvent left_to_right(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
  QLineEdit::keyPressEvent(&left_to_right);
  connect(this, &QLineEdit::textChanged, this, &LineBox::CountChange);
}

bool LineBox::event(QEvent* event) {
  // Comes after every event filter, the key path's included, so a paste key
  // reaches CharTyped before it pastes.
  if (paste_.Take(event, [this](QDropEvent* drop) { QLineEdit::event(drop); })) return true;
  return QLineEdit::event(event);
}

void LineBox::focusInEvent(QFocusEvent* event) {
  // The toolkit selects the whole text on Tab; the stored selection, which
  // the tracker shows on entry, wins.
  QLineEdit::focusInEvent(event);
  focus_.Arrived(this);
}

void LineBox::focusOutEvent(QFocusEvent* event) {
  // Before the toolkit, which clears the selection when the focus moves.
  focus_.Leaving(this);
  QLineEdit::focusOutEvent(event);
}

void LineBox::CountChange(const QString& text) {
  const TextChange change = ChangeBetween(counted_, text);
  counts_.Replace(change.from, change.removed, change.added, text, 0);
  counted_ = text;
}

void LineBox::RawSelection(int& anchor, int& position) const {
  position = cursorPosition();
  anchor = position;
  if (hasSelectedText()) {
    anchor = selectionStart() == position ? selectionEnd() : selectionStart();
  }
}

void LineBox::SetRawSelection(int anchor, int position) {
  if (anchor == position) {
    deselect();
    setCursorPosition(position);
  } else {
    setSelection(anchor, position - anchor);
  }
}

MemoBox::MemoBox(QWidget* parent, int max_length, FocusTracker& focus)
    : QPlainTextEdit(parent), TextEditor(true, max_length), focus_(focus) {
  auto* text = new QTextDocument(this);
  text->setDocumentLayout(new MemoLayout(text, viewport()));
  // Paragraphs run left to right, as the window does; the toolkit would
  // otherwise scan each paragraph for its direction on every edit.
  QTextOption option = text->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  text->setDefaultTextOption(option);
  setDocument(text);
  connect(text, &QTextDocument::contentsChange, this, &MemoBox::CountChange);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // The box's own layout also breaks inside words too long for a line; the
  // toolkit's, which this is left to where it lays out a paragraph itself,
  // would take quadratic time there.
  setWordWrapMode(QTextOption::WordWrap);
}

void MemoBox::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter && (event->modifiers() & Qt::ShiftModifier)) {
    // Shift+Enter would type a line separator; it types a line break as
    // Enter does.
    QKeyEvent plain(event->type(), event->key(), event->modifiers() & ~Qt::ShiftModifier,
                    event->text(), event->isAutoRepeat(), event->count());
    QPlainTextEdit::keyPressEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

bool MemoBox::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText();
}

void MemoBox::dropEvent(QDropEvent* event) {
  // The toolkit takes every drop with text and leaves the refusal to
  // insertFromMimeData, too late: the drag's source would then delete the
  // text it moved. A refused drop is ignored, so the source keeps it.
  const QMimeData* data = event->mimeData();
  if (data != nullptr && data->hasText() && !isReadOnly()) {
    const bool moved_within = event->dropAction() == Qt::MoveAction &&
                              (event->source() == this || event->source() == viewport());
    const std::u32string text = FromQString(data->text());
    if (text.empty() || !AcceptsDrop(text, moved_within)) {
      QDragLeaveEvent leave;  // Takes away the drop point the drag showed.
      QPlainTextEdit::dragLeaveEvent(&leave);
      event->setDropAction(Qt::IgnoreAction);
      event->ignore();
      return;
    }
  }
  QPlainTextEdit::dropEvent(event);
}

void MemoBox::insertFromMimeData(const QMimeData* source) {
  // Also guards the toolkit's paste, which fails on a clipboard without text.
  if (source == nullptr || !source->hasText() || isReadOnly()) return;
  const std::u32string text = FromQString(source->text());
  if (text.empty() || !MayInsert(Fill(), text, Insertion::Pasted)) return;
  QTextCursor cursor = textCursor();
  cursor.insertText(ToEditorText(text));
  setTextCursor(cursor);
}

void MemoBox::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  focus_.Arrived(this);
}

void MemoBox::focusOutEvent(QFocusEvent* event) {
  focus_.Leaving(this);
  QPlainTextEdit::focusOutEvent(event);
}

void MemoBox::CountChange(int from, int removed, int added) {
  // The toolkit may report a change that reaches past the text, into the
  // end of its last paragraph.
  const int units = Units();
  const int start = std::clamp(from - 1, 0, units);
  QTextCursor around(document());
  around.setPosition(start);
  around.setPosition(std::clamp(from + added + 1, start, units), QTextCursor::KeepAnchor);
  counts_.Replace(from, removed, added, around.selectedText(), start);
}

void MemoBox::RawSelection(int& anchor, int& position) const {
  const QTextCursor cursor = textCursor();
  anchor = cursor.anchor();
  position = cursor.position();
}

void MemoBox::SetRawSelection(int anchor, int position) {
  QTextCursor cursor = textCursor();
  cursor.setPosition(anchor);
  cursor.setPosition(position, QTextCursor::KeepAnchor);
  setTextCursor(cursor);
}

}  // namespace forms::internal
