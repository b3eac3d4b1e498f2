#pragma once
// The toolkit boxes behind the runtime's text boxes, single- and multi-line.
// They keep the text and the selection in the runtime's counts; which box
// holds the focus is the window's to decide, and what may go
// in is the insertion check's.

#include <QLineEdit>
#include <QPlainTextEdit>
#include <optional>
#include <string>
#include <string_view>

#include "controls/focus_watch.h"
#include "controls/line_paste.h"
#include "controls/refused_insertion.h"
#include "text/qt_text.h"
#include "text/runtime_text.h"

class QAccessibleInterface;

namespace forms::internal {

/// What both kinds of text box share: the text and the selection in the
/// runtime's terms. The widget holds the selection at all times, so that
/// anything asking the widget reads what the program set; while the box does
/// not hold its window's focus it draws the selection as plain text.
class TextEditor {
 public:
  TextEditor(bool multi_line, int max_length);
  virtual ~TextEditor();

  virtual QWidget* Widget() = 0;

  /// The text as the runtime keeps it, up to date with every edit.
  const std::u32string& Text() const { return text_.Text(); }
  void SetText(std::u32string_view text);
  int SelStart() const;
  int SelLength() const;
  void SetSelStart(int start);
  void SetSelLength(int length);

  /// The box's length in the runtime's counts.
  int Length() const { return text_.Length(Units()); }
  /// The box's counts for the insertion check.
  TextBoxFill Fill() const;
  /// Whether a drop of `dropped` may go in; a drop replaces no selection
  /// unless it moves text inside the box. Beeps when it is refused.
  bool AcceptsDrop(std::u32string_view dropped, bool moved_within) const;

  /// Whether a drop of `dropped` would go in, and insert something, asked
  /// while a drag moves over the box; no beep.
  bool WouldAcceptDrop(std::u32string_view dropped, bool moved_within) const;

  /// The box becomes, or stops being, its window's focused control; called
  /// by the focus tracker alone.
  void Enter();
  void Leave();

  // What the box's accessible interface reads and changes, in toolkit units.
  bool MultiLine() const { return multi_line_; }
  virtual bool ReadOnly() const = 0;
  virtual int Units() const = 0;
  /// The toolkit text's units [from, to), each line break as one LF.
  virtual QString EditorRange(int from, int to) const = 0;
  virtual void RawSelection(int& anchor, int& position) const = 0;
  virtual void SetRawSelection(int anchor, int position) = 0;
  /// The box of the character at `unit` on the screen, and the unit nearest
  /// a point on the screen.
  virtual QRect CharacterRect(int unit) const = 0;
  virtual int OffsetAt(QPoint global) = 0;
  /// An edit by a client outside the program, such as a screen reader: the
  /// units [from, to) replaced by `text`, taken as a paste of `text` over
  /// them. It goes in whole, its lines joined in a single-line box, or not
  /// at all, with a beep; false then.
  bool EditFromOutside(int from, int to, const QString& text);
  /// The interface that serves the box, so that it goes with the box.
  void SetAccessible(QAccessibleInterface* accessible) { accessible_ = accessible; }

 protected:
  /// Draws the selection highlighted, or as plain text; the selection itself
  /// stays as it is.
  void DrawSelection(bool highlighted);

  // The toolkit's text, in toolkit units.
  virtual void SetRawText(const QString& text) = 0;
  /// Replaces the units [from, to) and leaves the caret after `text`.
  virtual void ReplaceRaw(int from, int to, const QString& text) = 0;

  RuntimeText text_;  // Kept up to date by the box on every change.

 private:
  TextBoxFill DropFill(bool moved_within) const;
  int EditorPosition(int position) const { return text_.Unit(position, Units()); }
  int RuntimePosition(int editor_position) const { return text_.Characters(0, editor_position); }

  bool multi_line_;
  int max_length_;
  bool holds_focus_ = false;
  QAccessibleInterface* accessible_ = nullptr;
};

/// A single-line text box.
///
/// The toolkit's single-line box lays out and draws every glyph of its line
/// on every repaint, the caret's blink included: 32,767 glyphs for a few
/// pixels in a full box. So the box keeps the pixels of its caret's rectangle
/// as the toolkit last drew them in each phase of the blink, the caret shown
/// and hidden, and a blink copies them back. Everything else, and whatever
/// may have changed, the toolkit draws as ever.
class LineBox : public QLineEdit, public TextEditor {
 public:
  LineBox(QWidget* parent, int max_length, FocusWatch& focus);
  QWidget* Widget() override { return this; }
  bool ReadOnly() const override { return isReadOnly(); }
  int Units() const override { return static_cast<int>(text().size()); }
  QString EditorRange(int from, int to) const override { return text().mid(from, to - from); }
  void RawSelection(int& anchor, int& position) const override;
  void SetRawSelection(int anchor, int position) override;
  QRect CharacterRect(int unit) const override;
  int OffsetAt(QPoint global) override;

  /// Whether a blink copies the caret's kept pixels, as it does unless told
  /// otherwise, or has the toolkit draw the box, as a plain QLineEdit does.
  void SetKeepsCaretPixels(bool keeps);
  /// How many of the box's paints the toolkit drew, the rest having been
  /// copied from the caret's kept pixels.
  int ToolkitPaints() const { return toolkit_paints_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  void SetRawText(const QString& text) override { setText(text); }
  void ReplaceRaw(int from, int to, const QString& text) override;

 private:
  void CountChange(const QString& text);

  // The caret's pixels as the toolkit drew them.
  const QImage* Screen(QPoint& offset) const;
  void KeepCaretPixels(const QRect& caret);
  void DropCaretPixels();

  FocusWatch& focus_;
  LinePaste paste_;
  QString counted_;  // The toolkit text as last taken into the runtime's.

  bool keeps_caret_pixels_ = true;
  QObject* blink_clock_ = nullptr;  // The toolkit's object whose timer blinks the caret.
  int blink_phase_ = 0;             // 0 or 1, turned by every tick of the blink.
  QRect kept_caret_;                // The caret's rectangle, in the box, that the pixels show.
  QImage kept_pixels_[2];           // By the blink's phase; null until drawn.
  int toolkit_paints_ = 0;
};

/// A multi-line text box: word wrap, no scroll bars, Enter types a line
/// break, Tab moves the focus.
class MemoBox : public QPlainTextEdit, public TextEditor {
 public:
  MemoBox(QWidget* parent, int max_length, FocusWatch& focus);
  QWidget* Widget() override { return this; }
  bool ReadOnly() const override { return isReadOnly(); }
  int Units() const override { return document()->characterCount() - 1; }
  QString EditorRange(int from, int to) const override;
  void RawSelection(int& anchor, int& position) const override;
  void SetRawSelection(int anchor, int position) override;
  QRect CharacterRect(int unit) const override;
  int OffsetAt(QPoint global) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

  void SetRawText(const QString& text) override { setPlainText(text); }
  void ReplaceRaw(int from, int to, const QString& text) override;

 private:
  void CountChange(int from, int removed, int added);
  bool MovedWithin(const QDropEvent& event) const;
  std::optional<std::u32string> TextOfPasteOrDrop(const QMimeData* source) const;

  FocusWatch& focus_;
  bool building_menu_ = false;                  // While the toolkit builds the context menu.
  const QMimeData* dragged_data_ = nullptr;     // The data of a drag over the box,
  std::optional<std::u32string> dragged_;       // and its text.
  bool dropping_ = false;                       // While the toolkit takes a drop that was checked.
  std::optional<std::u32string> dropped_text_;  // That drop's text.
  bool dropped_ = false;                        // Whether that drop inserted its text.
};

}  // namespace forms::internal
