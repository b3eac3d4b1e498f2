#include "text_boxes.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QProxyStyle>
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
  SetRawSelection(0, 0);
}

int TextEditor::SelStart() const {
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  return ToRuntimePosition(RawText(), std::min(anchor, position));
}

int TextEditor::SelLength() const {
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  const QString raw = RawText();
  return ToRuntimePosition(raw, std::max(anchor, position)) -
         ToRuntimePosition(raw, std::min(anchor, position));
}

void TextEditor::SetSelStart(int start) {
  // A start inside a CR LF pair moves to the pair's start, one past the end
  // to the end.
  const EditorPlace place =
      WalkEditorText(RawText(), std::numeric_limits<int>::max(), std::max(start, 0));
  SetRawSelection(place.index, place.index);
}

void TextEditor::SetSelLength(int length) {
  const QString raw = RawText();
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  const int no_limit = std::numeric_limits<int>::max();
  const EditorPlace from = WalkEditorText(raw, std::min(anchor, position), no_limit);
  // A length past the end stops there.
  const int end = length > no_limit - from.runtime ? no_limit : from.runtime + std::max(length, 0);
  const EditorPlace to = WalkEditorText(raw, no_limit, end, from);
  SetRawSelection(from.index, to.index);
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
  DrawSelection(true);
}

void TextEditor::Leave() {
  if (!holds_focus_) return;
  holds_focus_ = false;
  DrawSelection(false);
}

void TextEditor::DrawSelection(bool highlighted) {
  QWidget* widget = Widget();
  if (highlighted) {
    widget->setPalette(QPalette());  // Back to the inherited colours.
    return;
  }
  // Only the two highlight colours are set; every other colour is still
  // inherited.
  const QPalette inherited = widget->palette();
  QPalette plain;
  for (const QPalette::ColorGroup group :
       {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    plain.setBrush(group, QPalette::Highlight, inherited.brush(group, QPalette::Base));
    plain.setBrush(group, QPalette::HighlightedText, inherited.brush(group, QPalette::Text));
  }
  widget->setPalette(plain);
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

// The toolkit's single-line box shows its caret beside a selection set by
// code even when it does not have the focus; under this style it does so
// only with the focus, as it always does without a selection.
class CaretWithFocusStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* data) const override {
    if (hint == SH_BlinkCursorWhenTextSelected && widget != nullptr && !widget->hasFocus()) {
      return 0;
    }
    return QProxyStyle::styleHint(hint, option, widget, data);
  }

  /// One for every single-line box, on the program's style; it lives as long
  /// as the application.
  static QStyle* Shared() {
    static QStyle* const style = [] {
      auto* shared = new CaretWithFocusStyle(QApplication::style()->name());
      shared->setParent(qApp);
      return shared;
    }();
    return style;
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
  setStyle(CaretWithFocusStyle::Shared());
  DrawSelection(false);
}

bool LineBox::event(QEvent* event) {
  // Comes after every event filter, the key path's included, so a paste key
  // reaches CharTyped before it pastes.
  if (paste_.Take(event, [this](QDropEvent* drop) { QLineEdit::event(drop); })) return true;
  return QLineEdit::event(event);
}

void LineBox::focusInEvent(QFocusEvent* event) {
  // The toolkit selects the whole text on Tab into a box that has nothing
  // selected; the selection the box holds stays as it is.
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  QLineEdit::focusInEvent(event);
  SetRawSelection(anchor, position);
  focus_.Arrived(this);
}

void LineBox::focusOutEvent(QFocusEvent* event) {
  // The toolkit drops the selection when the focus moves on; the box keeps
  // it, and the tracker has it drawn as plain text.
  focus_.Leaving(this);
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  QLineEdit::focusOutEvent(event);
  SetRawSelection(anchor, position);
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
  DrawSelection(false);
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
