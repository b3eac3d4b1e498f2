#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextDocument>

#include <algorithm>
#include <limits>

#include "../text.h"
#include "memo_layout.h"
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

bool WithinUserLimit(int length, int selected, std::u32string_view inserted, bool multi_line) {
  const std::size_t limit = multi_line ? kPasteLimit : kSingleLinePasteLimit;
  if (forms::AcceptsInsertion(length, selected, InsertedLength(inserted, multi_line),
                              static_cast<int>(limit))) {
    return true;
  }
  Beep();
  return false;
}

bool TextEditor::AcceptsInsertion(std::u32string_view inserted) const {
  const int length = Length();
  const int selected = SelLength();
  return WithinUserLimit(length, selected, inserted, multi_line_) &&
         forms::AcceptsInsertion(length, selected, InsertedLength(inserted, multi_line_),
                                 max_length_);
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

}  // namespace

LinePasteGuard::LinePasteGuard(QLineEdit* box, std::function<bool(std::u32string_view)> accepts)
    : QObject(box), box_(box), accepts_(std::move(accepts)) {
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
  if (text.empty() || !accepts_(text)) {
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

LineTypingGuard::LineTypingGuard(QLineEdit* box) : QObject(box), box_(box) {
  box->installEventFilter(this);
}

bool LineTypingGuard::Accepts(std::u32string_view inserted) const {
  return WithinUserLimit(RuntimeLength(box_->text()), RuntimeLength(box_->selectedText()), inserted,
                         false);
}

bool LineTypingGuard::eventFilter(QObject*, QEvent* event) {
  if (resending_) return false;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    std::u32string typed;
    for (char32_t c : FromQString(key->text())) {
      if (c >= 0x20 && c != 0x7F) typed.push_back(c);
    }
    return !typed.empty() && !Accepts(typed);
  }
  if (event->type() == QEvent::InputMethod) {
    auto* commit = static_cast<QInputMethodEvent*>(event);
    if (commit->commitString().isEmpty() || Accepts(FromQString(commit->commitString()))) {
      return false;
    }
    // The commit is refused whole; what is being composed stays.
    QInputMethodEvent without_commit(commit->preeditString(), commit->attributes());
    resending_ = true;
    QCoreApplication::sendEvent(box_, &without_commit);
    resending_ = false;
    return true;
  }
  return false;
}

LineBox::LineBox(QWidget* parent, int max_length) : QLineEdit(parent), TextEditor(false, max_length) {
  // The toolkit's own limit would cut text set by code; the runtime checks
  // MaxLength on typing and pasting instead.
  setMaxLength(std::numeric_limits<int>::max());
  // The line runs left to right, as the window does; the toolkit would
  // otherwise look through the whole line for its direction on every
  // repaint, cursor blink and cursor move.
  QKeyEvent left_to_right(QEvent::KeyPress, Qt::Key_Direction_L, Qt::NoModifier);
  QLineEdit::keyPressEvent(&left_to_right);
  new LinePasteGuard(this, [this](std::u32string_view text) { return AcceptsInsertion(text); });
  connect(this, &QLineEdit::textChanged, this, &LineBox::CountChange);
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

MemoBox::MemoBox(QWidget* parent, int max_length)
    : QPlainTextEdit(parent), TextEditor(true, max_length) {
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

void MemoBox::insertFromMimeData(const QMimeData* source) {
  // Also guards the toolkit's paste, which fails on a clipboard without text.
  if (source == nullptr || !source->hasText() || isReadOnly()) return;
  const std::u32string text = FromQString(source->text());
  if (text.empty() || !AcceptsInsertion(text)) return;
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
