#include "text_boxes.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <limits>

#include "focus_tracker.h"
#include "forms/text.h"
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
  return ToRuntimePosition(RawText(), std::min(anchor, position));
}

int TextEditor::SelLength() const {
  if (!holds_focus_) return stored_length_;
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  const QString raw = RawText();
  return ToRuntimePosition(raw, std::max(anchor, position)) -
         ToRuntimePosition(raw, std::min(anchor, position));
}

void TextEditor::SetSelStart(int start) {
  // One walk finds the start in the toolkit's text and, where it fell inside
  // a CR LF pair or past the end, the runtime's start it moved to.
  const QString raw = RawText();
  const EditorPlace place =
      WalkEditorText(raw, std::numeric_limits<int>::max(), std::max(start, 0));
  stored_start_ = place.runtime;
  stored_length_ = 0;
  if (holds_focus_) SetRawSelection(place.index, place.index);
}

void TextEditor::SetSelLength(int length) {
  const QString raw = RawText();
  const int start = SelStart();
  const int no_limit = std::numeric_limits<int>::max();
  const EditorPlace from = WalkEditorText(raw, no_limit, start);
  // A length past the end, however large, ends the selection at the end.
  const int end = start + std::clamp(length, 0, no_limit - start);
  const EditorPlace to = WalkEditorText(raw, no_limit, end, from);
  stored_start_ = start;
  stored_length_ = to.runtime - start;
  if (holds_focus_) SetRawSelection(from.index, to.index);
}

BoxFill TextEditor::Fill() const {
  return {.length = RuntimeLength(RawText()),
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
  const int editor_start = ToEditorPosition(RawText(), stored_start_);
  SetRawSelection(editor_start, editor_start);
}

void TextEditor::ShowStoredSelection() {
  const QString raw = RawText();
  SetRawSelection(ToEditorPosition(raw, stored_start_),
                  ToEditorPosition(raw, stored_start_ + stored_length_));
}

namespace {

// Keeps the laid-out glyphs of each changed paragraph between edits. The
// toolkit would otherwise drop them after each layout and shape a long
// paragraph anew for every cursor move, cursor blink and repaint.
class GlyphKeepingLayout : public QPlainTextDocumentLayout {
 public:
  using QPlainTextDocumentLayout::QPlainTextDocumentLayout;

  void documentChanged(int from, int removed, int added) override {
    for (QTextBlock block = document()->findBlock(from);
         block.isValid() && block.position() <= from + added; block = block.next()) {
      block.layout()->setCacheEnabled(true);
    }
    QPlainTextDocumentLayout::documentChanged(from, removed, added);
  }
};

}  // namespace

LineBox::LineBox(QWidget* parent, int max_length, FocusTracker& focus)
    : QLineEdit(parent),
      TextEditor(false, max_length),
      focus_(focus),
      paste_(this, [this] { return Fill(); }) {
  // The toolkit's own limit would cut text set by code; the runtime checks
  // MaxLength on typing and pasting instead.
  setMaxLength(std::numeric_limits<int>::max());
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
  text->setDocumentLayout(new GlyphKeepingLayout(text));
  // Paragraphs run left to right, as the window does; the toolkit would
  // otherwise scan each paragraph for its direction on every edit.
  QTextOption option = text->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  text->setDefaultTextOption(option);
  setDocument(text);
  setTabChangesFocus(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Breaking only between words keeps the layout of a long word linear; the
  // toolkit's default also breaks inside words and takes quadratic time there.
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

void MemoBox::contextMenuEvent(QContextMenuEvent* event) {
  // The toolkit asks the clipboard whether it can paste before the menu
  // opens, which holds the window for as long as the clipboard's owner takes
  // to answer; Paste is offered without asking, and asks once chosen.
  building_menu_ = true;
  QPlainTextEdit::contextMenuEvent(event);
  building_menu_ = false;
}

bool MemoBox::canInsertFromMimeData(const QMimeData* source) const {
  if (building_menu_) return true;
  return TextOf(source).has_value();
}

void MemoBox::dropEvent(QDropEvent* event) {
  // The toolkit takes every drop with text and leaves the refusal to
  // insertFromMimeData, too late: the drag's source would then delete the
  // text it moved. A refused drop is ignored, so the source keeps it.
  const std::optional<std::u32string> text = TextOf(event->mimeData());
  if (text && !isReadOnly()) {
    const bool moved_within = event->dropAction() == Qt::MoveAction &&
                              (event->source() == this || event->source() == viewport());
    if (text->empty() || !AcceptsDrop(*text, moved_within)) {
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
  if (isReadOnly()) return;
  const std::optional<std::u32string> text = TextOf(source);
  if (!text || text->empty() || !MayInsert(Fill(), *text, Insertion::Pasted)) return;
  // Through the box's own cursor: a drop calls this inside an edit block,
  // where the new text is not laid out yet, and setting the cursor would ask
  // the layout for its place.
  insertPlainText(ToEditorText(*text));
}

void MemoBox::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  focus_.Arrived(this);
}

void MemoBox::focusOutEvent(QFocusEvent* event) {
  focus_.Leaving(this);
  QPlainTextEdit::focusOutEvent(event);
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
