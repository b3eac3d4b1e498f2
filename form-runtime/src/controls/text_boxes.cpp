#include "controls/text_boxes.h"

#include <QAccessible>
#include <QApplication>
#include <QBackingStore>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleHints>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cmath>  // std::round
#include <limits>

#include "controls/drag_answer.h"
#include "controls/memo_layout.h"
#include "controls/offered_text.h"
#include "forms/text.h"
#include "text/qt_text.h"

namespace forms::internal {

TextEditor::TextEditor(bool multi_line, int max_length)
    : multi_line_(multi_line), max_length_(max_length) {}

TextEditor::~TextEditor() {
  // The toolkit would drop the interface only once the widget is gone, and
  // ask it meanwhile about a box that no longer is one.
  if (accessible_ != nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(accessible_));
}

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
  return RuntimePosition(std::min(anchor, position));
}

int TextEditor::SelLength() const {
  int anchor = 0;
  int position = 0;
  RawSelection(anchor, position);
  return text_.Characters(std::min(anchor, position), std::max(anchor, position));
}

void TextEditor::SetSelStart(int start) {
  const int editor_start = EditorPosition(std::max(start, 0));
  SetRawSelection(editor_start, editor_start);
}

void TextEditor::SetSelLength(int length) {
  const int start = SelStart();
  // A length past the end stops there.
  const int no_limit = std::numeric_limits<int>::max();
  const int end = length > no_limit - start ? no_limit : start + std::max(length, 0);
  SetRawSelection(EditorPosition(start), EditorPosition(end));
}

TextBoxFill TextEditor::Fill() const {
  return {.length = Length(),
          .selected = SelLength(),
          .multi_line = multi_line_,
          .max_length = max_length_};
}

TextBoxFill TextEditor::DropFill(bool moved_within) const {
  // Text dropped from elsewhere lands at the drop point and replaces nothing;
  // text moved inside the box leaves its old place first.
  TextBoxFill fill = Fill();
  if (!moved_within) fill.selected = 0;
  return fill;
}

bool TextEditor::AcceptsDrop(std::u32string_view dropped, bool moved_within) const {
  return MayInsert(DropFill(moved_within), dropped);
}

bool TextEditor::WouldAcceptDrop(std::u32string_view dropped, bool moved_within) const {
  return !dropped.empty() && Fits(DropFill(moved_within), dropped);
}

bool TextEditor::EditFromOutside(int from, int to, const QString& text) {
  if (ReadOnly()) return false;
  const int units = Units();
  from = std::clamp(from, 0, units);
  to = std::clamp(to, from, units);
  std::u32string inserted = FromQString(text);
  if (!multi_line_) inserted = JoinedLines(inserted);
  TextBoxFill fill = Fill();
  fill.selected = text_.Characters(from, to);
  if (!MayInsert(fill, inserted)) return false;
  if (from == to && inserted.empty()) return true;
  ReplaceRaw(from, to, ToEditorText(inserted));
  return true;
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

LineBox::LineBox(QWidget* parent, int max_length, FocusWatch& focus)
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
  setStyle(CaretWithFocusStyle::Shared());
  DrawSelection(false);

  // The toolkit's box blinks its caret by the timer of an object of its own,
  // which the box watches; without it, the toolkit draws every blink.
  for (QObject* child : children()) {
    if (child->inherits("QWidgetLineControl")) blink_clock_ = child;
  }
  if (blink_clock_ != nullptr) blink_clock_->installEventFilter(this);
  // Kept pixels hold while nothing changes: the toolkit changes what the box
  // shows, or starts its blink anew, only on an event to the box (see
  // event()), a change of text, caret or selection, or a new flash time.
  connect(QGuiApplication::styleHints(), &QStyleHints::cursorFlashTimeChanged, this,
          &LineBox::DropCaretPixels);
  connect(this, &QLineEdit::textChanged, this, &LineBox::DropCaretPixels);
  connect(this, &QLineEdit::cursorPositionChanged, this, &LineBox::DropCaretPixels);
  connect(this, &QLineEdit::selectionChanged, this, &LineBox::DropCaretPixels);
}

bool LineBox::event(QEvent* event) {
  // A paint shows the box and an input method's question reads it; any
  // other event may change it.
  if (event->type() != QEvent::Paint && event->type() != QEvent::InputMethodQuery) {
    DropCaretPixels();
  }
  // Comes after every event filter, the key path's included, so a paste key
  // reaches CharTyped before it pastes.
  if (paste_.Take(event, [this](QDropEvent* drop) { QLineEdit::event(drop); })) return true;
  return QLineEdit::event(event);
}

bool LineBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == blink_clock_ && event->type() == QEvent::Timer) blink_phase_ = 1 - blink_phase_;
  return QLineEdit::eventFilter(watched, event);
}

void LineBox::paintEvent(QPaintEvent* event) {
  // The toolkit repaints the caret's rectangle alone only for the blink and
  // for showing or hiding the caret, and the whole box on every change; so a
  // paint beyond the caret's rectangle drops the kept pixels, and one within
  // it copies them, where they are kept for the blink's phase.
  const QRect caret = cursorRect() & rect();
  const bool blink = caret.contains(event->rect());
  const QImage& kept = kept_pixels_[blink_phase_];
  QPoint offset;
  const QImage* screen = Screen(offset);
  if (blink && caret == kept_caret_ && !kept.isNull() && screen != nullptr &&
      kept.devicePixelRatio() == screen->devicePixelRatio()) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(caret.topLeft(), kept);
    return;
  }
  if (!blink && screen != nullptr) DropCaretPixels();
  QLineEdit::paintEvent(event);
  ++toolkit_paints_;
  // Drawn, the box may have scrolled under its caret.
  const QRect drawn_caret = cursorRect() & rect();
  if ((QRegion(drawn_caret) - event->region()).isEmpty()) KeepCaretPixels(drawn_caret);
}

const QImage* LineBox::Screen(QPoint& offset) const {
  // A paint on screen draws into the window's backing store; grab() and
  // render() draw the box into a picture of their own.
  QPaintDevice* device = redirected(&offset);
  QBackingStore* store = backingStore();
  if (device == nullptr || store == nullptr || device != store->paintDevice() ||
      device->devType() != QInternal::Image) {
    return nullptr;
  }
  const auto* screen = static_cast<const QImage*>(device);
  // Pixels copy exactly only where each of the box's pixels is whole device
  // pixels.
  const qreal ratio = screen->devicePixelRatio();
  return ratio == std::round(ratio) ? screen : nullptr;
}

void LineBox::KeepCaretPixels(const QRect& caret) {
  // The pixels are taken from the window as the paint left them, over
  // whatever lies below the box, so that they copy back exactly; the box is
  // drawn as it is, so a password or an input mask has no kept pixels.
  QPoint offset;
  const QImage* screen = Screen(offset);
  if (!keeps_caret_pixels_ || screen == nullptr || blink_clock_ == nullptr ||
      echoMode() != QLineEdit::Normal || !inputMask().isEmpty()) {
    return;
  }
  const qreal ratio = screen->devicePixelRatio();
  const QRect pixels((caret.topLeft() - offset) * ratio, caret.size() * ratio);
  if (!screen->rect().contains(pixels)) return;
  if (caret != kept_caret_) {
    DropCaretPixels();
    kept_caret_ = caret;
  }
  QImage& kept = kept_pixels_[blink_phase_];
  kept = screen->copy(pixels);
  kept.setDevicePixelRatio(ratio);
}

void LineBox::SetKeepsCaretPixels(bool keeps) {
  keeps_caret_pixels_ = keeps;
  DropCaretPixels();
}

void LineBox::DropCaretPixels() {
  for (QImage& kept : kept_pixels_) kept = QImage();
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

void LineBox::CountChange(const QString& text) {
  const TextChange change = ChangeBetween(counted_, text);
  text_.Replace(change.from, change.removed, change.added, text, 0);
  counted_ = text;
}

QRect LineBox::CharacterRect(int unit) const {
  // The toolkit tells only where its caret stands; a character's place
  // follows from the width of the text between the caret and it.
  const QFontMetrics metrics = fontMetrics();
  const QString all = text();
  const int caret = cursorPosition();
  const QRect caret_rect = cursorRect();
  const int x = caret_rect.center().x() + metrics.horizontalAdvance(all.left(unit)) -
                metrics.horizontalAdvance(all.left(caret));
  const QRect local(x, caret_rect.top(), metrics.horizontalAdvance(all.mid(unit, 1)),
                    caret_rect.height());
  return QRect(mapToGlobal(local.topLeft()), local.size());
}

int LineBox::OffsetAt(QPoint global) { return cursorPositionAt(mapFromGlobal(global)); }

void LineBox::ReplaceRaw(int from, int to, const QString& text) {
  SetRawSelection(from, to);
  insert(text);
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

MemoBox::MemoBox(QWidget* parent, int max_length, FocusWatch& focus)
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
  // The toolkit asks on every move of a drag: its text was read as it
  // entered, and a drop's as it came.
  if (dropping_) return dropped_text_.has_value();
  if (source != nullptr && source == dragged_data_) return dragged_.has_value();
  return TextOf(source).has_value();
}

bool MemoBox::MovedWithin(const QDropEvent& event) const {
  return event.dropAction() == Qt::MoveAction &&
         (event.source() == this || event.source() == viewport());
}

void MemoBox::dragEnterEvent(QDragEnterEvent* event) {
  // Read once for the whole drag, its drop included: from another program
  // each read asks it for the text again.
  dragged_data_ = event->mimeData();
  dragged_ = DroppedText(*event);
  QPlainTextEdit::dragEnterEvent(event);
  if (dragged_) AnswerDragMove(event, WouldAcceptDrop(*dragged_, MovedWithin(*event)));
}

void MemoBox::dragMoveEvent(QDragMoveEvent* event) {
  QPlainTextEdit::dragMoveEvent(event);
  if (dragged_) AnswerDragMove(event, WouldAcceptDrop(*dragged_, MovedWithin(*event)));
}

void MemoBox::dragLeaveEvent(QDragLeaveEvent* event) {
  dragged_data_ = nullptr;
  dragged_.reset();
  QPlainTextEdit::dragLeaveEvent(event);
}

void MemoBox::dropEvent(QDropEvent* event) {
  // The text the drag brought as it entered; a drop without one is read now.
  std::optional<std::u32string> text =
      event->mimeData() == dragged_data_ ? std::move(dragged_) : DroppedText(*event);
  dragged_data_ = nullptr;
  dragged_.reset();
  // The toolkit takes every drop with text and leaves the refusal to
  // insertFromMimeData, too late: the drag's source would then delete the
  // text it moved. A refused drop is ignored, so the source keeps it.
  if (text && !isReadOnly()) {
    if (text->empty() || !AcceptsDrop(*text, MovedWithin(*event))) {
      QDragLeaveEvent leave;  // Takes away the drop point the drag showed.
      QPlainTextEdit::dragLeaveEvent(&leave);
      event->setDropAction(Qt::IgnoreAction);
      event->ignore();
      return;
    }
  }
  // Checked here, with the box as it is before the toolkit takes away the
  // text that moves within it; insertFromMimeData then only inserts it.
  dropping_ = true;
  dropped_text_ = std::move(text);
  dropped_ = false;
  QPlainTextEdit::dropEvent(event);
  dropping_ = false;
  dropped_text_.reset();
  if (event->isAccepted() && !dropped_) {
    // Nothing went in, so the source must not take its text away.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
  }
}

std::optional<std::u32string> MemoBox::TextOfPasteOrDrop(const QMimeData* source) const {
  // A drop's text was read as it came; a paste hands over the clipboard's
  // data, or the selection's.
  if (dropping_) return dropped_text_;
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
    if (source == clipboard->mimeData(mode)) return PastedText(mode);
  }
  return TextOf(source);
}

void MemoBox::insertFromMimeData(const QMimeData* source) {
  // Also guards the toolkit's paste, which fails on a clipboard without text.
  if (isReadOnly()) return;
  const std::optional<std::u32string> text = TextOfPasteOrDrop(source);
  if (!text || text->empty() || (!dropping_ && !MayInsert(Fill(), *text))) return;
  // Through the box's own cursor: a drop calls this inside an edit block,
  // where the new text is not laid out yet, and setting the cursor would ask
  // the layout for its place.
  insertPlainText(ToEditorText(*text));
  dropped_ = true;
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
  text_.Replace(from, removed, added, around.selectedText(), start);
}

QString MemoBox::EditorRange(int from, int to) const {
  QTextCursor range(document());
  range.setPosition(from);
  range.setPosition(to, QTextCursor::KeepAnchor);
  return range.selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

QRect MemoBox::CharacterRect(int unit) const {
  QTextCursor place(document());
  place.setPosition(unit);
  const QRect left = cursorRect(place);
  place.setPosition(unit + 1);
  const QRect right = cursorRect(place);
  // The last character of a line ends where the line does.
  const int width = right.top() == left.top()
                        ? right.left() - left.left()
                        : fontMetrics().horizontalAdvance(EditorRange(unit, unit + 1));
  return QRect(viewport()->mapToGlobal(left.topLeft()), QSize(width, left.height()));
}

int MemoBox::OffsetAt(QPoint global) {
  return cursorForPosition(viewport()->mapFromGlobal(global)).position();
}

void MemoBox::ReplaceRaw(int from, int to, const QString& text) {
  QTextCursor range(document());
  range.setPosition(from);
  range.setPosition(to, QTextCursor::KeepAnchor);
  if (text.isEmpty()) {
    range.removeSelectedText();
  } else {
    range.insertText(text);
  }
  setTextCursor(range);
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
