/*
 * Lets assistive technology read and edit a QLineEdit through the toolkit's text interfaces. The
 * factory at the end wraps a line edit in an adapter that keeps nothing but a pointer to it, so
 * each answer is taken from the widget at the time of the call. Offsets are QString units, and
 * ranges exclude their end. Insertions and deletions are both replacements of a range, which set
 * the whole text anew.
 */
#include "controls/accessible_line_box.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

namespace forms::internal {
namespace {

// The toolkit's own interface for a line edit, with one difference: the
// text's attributes come as one run over the whole text. The toolkit answers
// every offset with an empty run there, and a screen reader that builds the
// line from the runs then loses the line's last character.
class AccessibleLineBox : public QAccessibleWidget,
                          public QAccessibleTextInterface,
                          public QAccessibleEditableTextInterface {
 public:
  explicit AccessibleLineBox(QLineEdit* box)
      : QAccessibleWidget(box, QAccessible::EditableText), box_(box) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  // Each base of this class lies at its own address, so the pointer is cast to the exact base
  // asked for before it turns into void*; returning plain this would give callers the wrong table
  // of functions.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    // An empty box falls through to the widget's general answer.
    if (kind == QAccessible::Value && !box_->text().isEmpty()) return box_->text();
    return QAccessibleWidget::text(kind);
  }

  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value) {
      box_->setText(text);
    } else {
      QAccessibleWidget::setText(kind, text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (box_->isReadOnly()) {
      state.readOnly = true;
    } else {
      state.editable = true;
    }
    state.selectableText = true;
    return state;
  }

  // QAccessibleTextInterface.
  QString attributes(int offset, int* start_offset, int* end_offset) const override {
    const int length = characterCount();
    // The offset just past the last character, where the caret stands at the end of the line,
    // still gets the whole run; only offsets outside the text get an empty one.
    if (offset < 0 || offset > length) {
      *start_offset = *end_offset = offset;
    } else {
      *start_offset = 0;
      *end_offset = length;
    }
    return QString();
  }

  int selectionCount() const override { return box_->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* start_offset, int* end_offset) const override {
    *start_offset = *end_offset = 0;
    if (index != 0 || !box_->hasSelectedText()) return;
    *start_offset = box_->selectionStart();
    *end_offset = box_->selectionEnd();
  }
  void addSelection(int start_offset, int end_offset) override {
    setSelection(0, start_offset, end_offset);
  }
  void removeSelection(int index) override {
    if (index == 0) box_->deselect();
  }
  void setSelection(int index, int start_offset, int end_offset) override {
    // The line edit wants a length, not an end: offsets 3 to 7 become start 3, length 4.
    if (index == 0) box_->setSelection(start_offset, end_offset - start_offset);
  }

  int cursorPosition() const override { return box_->cursorPosition(); }
  void setCursorPosition(int position) override { box_->setCursorPosition(position); }

  QString text(int start_offset, int end_offset) const override {
    if (start_offset > end_offset) return QString();
    return box_->text().mid(start_offset, end_offset - start_offset);
  }
  int characterCount() const override { return static_cast<int>(box_->text().size()); }

  // From where the box draws its cursor and how far the text before each
  // offset reaches.
  QRect characterRect(int offset) const override {
    // Empty at the end of the text, where there is no character to measure.
    const QString character = text(offset, offset + 1);
    if (character.isEmpty()) return QRect();
    const QFontMetrics metrics(box_->font());
    const QRect cursor = box_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QString& all = box_->text();
    // The cursor rectangle already reflects any sideways scrolling, so measuring relative to it
    // needs no scroll offset. With the cursor at x 50 before offset 5 and characters 8 wide,
    // offset 2 lies at 50 + 16 - 40 = 26.
    const int x = cursor.x() + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(box_->cursorPosition()));
    const QRect rect(x, cursor.y(), metrics.horizontalAdvance(character), cursor.height());
    return QRect(box_->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return box_->cursorPositionAt(box_->mapFromGlobal(point));
  }
  void scrollToSubstring(int start_index, int end_index) override {
    // The line edit scrolls to keep its cursor in view. Visiting the end first and the start last
    // leaves the start visible even when the range is wider than the box; the cursor stays at the
    // start.
    box_->setCursorPosition(end_index);
    box_->setCursorPosition(start_index);
  }

  // QAccessibleEditableTextInterface.
  void deleteText(int start_offset, int end_offset) override {
    replaceText(start_offset, end_offset, QString());
  }
  void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
  void replaceText(int start_offset, int end_offset, const QString& text) override {
    QString all = box_->text();
    const int start = std::clamp(start_offset, 0, static_cast<int>(all.size()));
    // Clamping from start upwards turns a reversed range into an empty one, so the text is then
    // inserted at start and nothing is removed.
    const int end = std::clamp(end_offset, start, static_cast<int>(all.size()));
    all.replace(start, end - start, text);
    box_->setText(all);
    // setText leaves the cursor at the end of the line, so it is put back behind the new text:
    // replacing 1 to 3 of "hello" by "XY" gives "hXYlo" with the cursor at 3.
    box_->setCursorPosition(start + static_cast<int>(text.size()));
  }

 private:
  QLineEdit* box_;
};

}  // namespace

// Null tells the toolkit that this factory does not serve the object, so it goes on looking
// elsewhere. A returned interface belongs to the toolkit.
QAccessibleInterface* AccessibleLineBoxOf(const QString&, QObject* object) {
  auto* box = qobject_cast<QLineEdit*>(object);
  if (box == nullptr) return nullptr;
  return new AccessibleLineBox(box);
}

}  // namespace forms::internal
