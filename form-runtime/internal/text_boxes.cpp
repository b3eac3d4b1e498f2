#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <limits>

#include "../text.h"
#include "qt_text.h"
#include "widgets.h"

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
  const EditorPlace to = WalkEditorText(raw, no_limit, start + std::max(length, 0), from);
  stored_start_ = start;
  stored_length_ = to.runtime - start;
  if (holds_focus_) SetRawSelection(from.index, to.index);
}

bool WithinPasteLimit(int length, int selected, std::u32string_view inserted, bool multi_line) {
  if (forms::AcceptsInsertion(length, selected, InsertedLength(inserted, multi_line),
                              static_cast<int>(kPasteLimit))) {
    return true;
  }
  Beep();
  return false;
}

bool TextEditor::AcceptsPaste(std::u32string_view inserted) const {
  return WithinPasteLimit(RuntimeLength(RawText()), SelLength(), inserted, multi_line_) &&
         AcceptsInsertion(inserted);
}

bool TextEditor::AcceptsInsertion(std::u32string_view inserted) const {
  return forms::AcceptsInsertion(RuntimeLength(RawText()), SelLength(),
                                 InsertedLength(inserted, multi_line_), max_length_);
}

bool TextEditor::AcceptsDrop(std::u32string_view dropped, bool moved_within) const {
  const int length = RuntimeLength(RawText());
  const int selected = moved_within ? SelLength() : 0;
  if (!WithinPasteLimit(length, selected, dropped, multi_line_)) return false;
  if (forms::AcceptsInsertion(length, selected, InsertedLength(dropped, multi_line_),
                              max_length_)) {
    return true;
  }
  Beep();
  return false;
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

// Focus that leaves for a box, another window or a context menu comes back
// to the same control; only other reasons move the window's focus.
bool MovesWindowFocus(Qt::FocusReason reason) {
  return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// A single-line box takes no line break: pasted or dropped lines are joined.
std::u32string WithoutLineBreaks(std::u32string text) {
  std::erase_if(text, [](char32_t c) { return c == kCr || c == kLf; });
  return text;
}

std::u32string ClipboardText(QClipboard::Mode mode) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
  if (data == nullptr || !data->hasText()) return {};
  return FromQString(data->text());
}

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

LinePasteGuard::LinePasteGuard(
    QLineEdit* box, std::function<bool(std::u32string_view)> accepts,
    std::function<bool(std::u32string_view, bool moved_within)> accepts_drop)
    : QObject(box),
      box_(box),
      accepts_(std::move(accepts)),
      accepts_drop_(std::move(accepts_drop)) {
  box->installEventFilter(this);
}

bool LinePasteGuard::eventFilter(QObject*, QEvent* event) {
  if (resending_) return false;
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) return false;
      Paste(QClipboard::Clipboard);
      return true;
    case QEvent::MouseButtonRelease:
      if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton ||
          !QGuiApplication::clipboard()->supportsSelection()) {
        return false;
      }
      Paste(QClipboard::Selection);
      return true;
    case QEvent::ContextMenu:
      ShowContextMenu(*static_cast<QContextMenuEvent*>(event));
      return true;
    case QEvent::Drop:
      Drop(static_cast<QDropEvent*>(event));
      return true;
    default:
      return false;
  }
}

void LinePasteGuard::Paste(QClipboard::Mode mode) {
  if (box_->isReadOnly()) return;
  const std::u32string text = WithoutLineBreaks(ClipboardText(mode));
  if (text.empty() || !accepts_(text)) return;
  box_->insert(ToQString(text));
}

void LinePasteGuard::ShowContextMenu(const QContextMenuEvent& event) {
  QMenu* menu = box_->createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The toolkit's paste action goes past the check; it is found by its
  // text, as the menu names none of its actions.
  for (QAction* action : menu->actions()) {
    if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, [this] { Paste(QClipboard::Clipboard); });
    }
  }
  menu->popup(event.globalPos());
}

void LinePasteGuard::Drop(QDropEvent* event) {
  if (event->mimeData() == nullptr || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  const std::u32string dropped = FromQString(event->mimeData()->text());
  const std::u32string text = WithoutLineBreaks(dropped);
  const bool moved_within = event->source() == box_ && event->dropAction() == Qt::MoveAction;
  if (text.empty() || !(accepts_drop_ ? accepts_drop_(text, moved_within) : accepts_(text))) {
    event->ignore();
    return;
  }
  QMimeData joined;
  joined.setText(ToQString(text));
  QDropEvent drop(event->position(), event->possibleActions(),
                  text == dropped ? event->mimeData() : &joined, event->buttons(),
                  event->modifiers());
  drop.setDropAction(event->dropAction());
  resending_ = true;
  QCoreApplication::sendEvent(box_, &drop);
  resending_ = false;
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
}

LineBox::LineBox(QWidget* parent, int max_length) : QLineEdit(parent), TextEditor(false, max_length) {
  // The toolkit's own limit would cut text set by code; the runtime checks
  // MaxLength on typing and pasting instead.
  setMaxLength(std::numeric_limits<int>::max());
  new LinePasteGuard(
      this, [this](std::u32string_view text) { return AcceptsPaste(text); },
      [this](std::u32string_view text, bool moved_within) {
        return AcceptsDrop(text, moved_within);
      });
}

void LineBox::focusInEvent(QFocusEvent* event) {
  // The toolkit selects the whole text on Tab; the stored selection wins.
  QLineEdit::focusInEvent(event);
  Enter();
}

void LineBox::focusOutEvent(QFocusEvent* event) {
  if (MovesWindowFocus(event->reason())) Leave();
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

MemoBox::MemoBox(QWidget* parent, int max_length)
    : QPlainTextEdit(parent), TextEditor(true, max_length) {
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
  if (text.empty() || !AcceptsPaste(text)) return;
  QTextCursor cursor = textCursor();
  cursor.insertText(ToEditorText(text));
  setTextCursor(cursor);
}

void MemoBox::focusInEvent(QFocusEvent* event) {
  QPlainTextEdit::focusInEvent(event);
  Enter();
}

void MemoBox::focusOutEvent(QFocusEvent* event) {
  if (MovesWindowFocus(event->reason())) Leave();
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
