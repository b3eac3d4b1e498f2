/*
 * Gives assistive technology its view of the line edit inside a QInputDialog. A factory registered
 * with QAccessible builds the interface for such a field. Reads go straight to the QLineEdit and
 * use its offsets, which count UTF-16 units. Changes to the text all end in EditFromOutside, which
 * clamps the range, joins lines and asks MayInsert, with the counts from InputFieldFill, before it
 * touches the field.
 */
#include "accessible_input_field.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QVariant>
#include <algorithm>

#include "controls/editable_text_answers.h"
#include "controls/refused_insertion.h"
#include "forms/text.h"
#include "text/qt_text.h"

namespace forms::internal {

// Needs `from` <= `to`: a negative length would make mid() run to the end of the text.
// EditFromOutside clamps its range before calling.
TextBoxFill InputFieldFill(const QLineEdit& field, int from, int to) {
  const QString text = field.text();
  return {.length = RuntimeLength(text),
          .selected = RuntimeLength(QStringView(text).mid(from, to - from))};
}

namespace {

// The toolkit's own interface for a line edit, with two differences: the
// text's attributes come as one run over the whole text, and edits are held
// to the field's rules. The toolkit answers every offset with an empty run
// there, and a screen reader that builds the line from the runs then loses
// the line's last character; its edits go past every check.
class AccessibleInputField : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface,
                             public RefusableEdits {
 public:
  explicit AccessibleInputField(QLineEdit* field)
      : QAccessibleWidget(field, QAccessible::EditableText), field_(field) {
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  // Each base lies at its own address within the object, and the caller casts the void pointer
  // back to the type it asked for, so the static_cast must come before the conversion to void*.
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface) {
      return static_cast<QAccessibleEditableTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
  }

  QString text(QAccessible::Text kind) const override {
    if (kind == QAccessible::Value && !field_->text().isEmpty()) return field_->text();
    return QAccessibleWidget::text(kind);
  }

  void setText(QAccessible::Text kind, const QString& text) override {
    if (kind == QAccessible::Value) {
      // The result is dropped here: after a refusal the field simply keeps its old text.
      EditFromOutside(0, characterCount(), text);
    } else {
      QAccessibleWidget::setText(kind, text);
    }
  }

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    if (field_->isReadOnly()) {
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
    // An offset equal to the length still counts as inside: in "abc", 0 to 3 answer the run 0 to
    // 3, while 4 answers the empty run 4 to 4.
    if (offset < 0 || offset > length) {
      *start_offset = *end_offset = offset;
    } else {
      *start_offset = 0;
      *end_offset = length;
    }
    return QString();
  }

  int selectionCount() const override { return field_->hasSelectedText() ? 1 : 0; }
  void selection(int index, int* start_offset, int* end_offset) const override {
    *start_offset = *end_offset = 0;
    if (index != 0 || !field_->hasSelectedText()) return;
    *start_offset = field_->selectionStart();
    *end_offset = field_->selectionEnd();
  }
  void addSelection(int start_offset, int end_offset) override {
    setSelection(0, start_offset, end_offset);
  }
  void removeSelection(int index) override {
    if (index == 0) field_->deselect();
  }
  void setSelection(int index, int start_offset, int end_offset) override {
    // The toolkit wants a start and a length. A reversed range gives a negative length and selects
    // backwards: 5 to 2 becomes length -3, with the cursor at 2.
    if (index == 0) field_->setSelection(start_offset, end_offset - start_offset);
  }

  int cursorPosition() const override { return field_->cursorPosition(); }
  void setCursorPosition(int position) override { field_->setCursorPosition(position); }

  QString text(int start_offset, int end_offset) const override {
    // A negative length would make mid() return everything from the start offset on.
    if (start_offset > end_offset) return QString();
    return field_->text().mid(start_offset, end_offset - start_offset);
  }
  int characterCount() const override { return static_cast<int>(field_->text().size()); }

  // From where the box draws its cursor and how far the text before each
  // offset reaches.
  QRect characterRect(int offset) const override {
    const QString character = text(offset, offset + 1);
    if (character.isEmpty()) return QRect();
    const QFontMetrics metrics(field_->font());
    const QRect cursor = field_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const QString& all = field_->text();
    // The cursor rectangle already includes any scrolling, so only the difference in advance is
    // added. With the cursor at offset 3 drawn at x 30 and characters 8 wide, offset 1 lies at 30
    // + 8 - 24 = 14.
    const int x = cursor.x() + metrics.horizontalAdvance(all.left(offset)) -
                  metrics.horizontalAdvance(all.left(field_->cursorPosition()));
    const QRect rect(x, cursor.y(), metrics.horizontalAdvance(character), cursor.height());
    return QRect(field_->mapToGlobal(rect.topLeft()), rect.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return field_->cursorPositionAt(field_->mapFromGlobal(point));
  }
  void scrollToSubstring(int start_index, int end_index) override {
    // The end comes first, so that the start is what stays in view when the range is wider than
    // the field.
    field_->setCursorPosition(end_index);
    field_->setCursorPosition(start_index);
  }

  // QAccessibleEditableTextInterface.
  void deleteText(int start_offset, int end_offset) override {
    EditFromOutside(start_offset, end_offset, QString());
  }
  void insertText(int offset, const QString& text) override {
    EditFromOutside(offset, offset, text);
  }
  void replaceText(int start_offset, int end_offset, const QString& text) override {
    EditFromOutside(start_offset, end_offset, text);
  }

  // Taken as a paste of `text` over the units it replaces: its lines joined,
  // and refused whole with a beep when the field would hold too much.
  bool EditFromOutside(int from, int to, const QString& text) override {
    if (field_->isReadOnly()) return false;
    QString all = field_->text();
    const int start = std::clamp(from, 0, static_cast<int>(all.size()));
    // With `start` as the lower bound, a reversed range becomes an insertion: from 4 to 2 in five
    // units gives 4 and 4.
    const int end = std::clamp(to, start, static_cast<int>(all.size()));
    const std::u32string inserted = JoinedLines(FromQString(text));
    if (!MayInsert(InputFieldFill(*field_, start, end), inserted)) return false;
    const QString joined = ToQString(inserted);
    all.replace(start, end - start, joined);
    field_->setText(all);
    // setText leaves the cursor at the end. The step is measured on the QString, since a character
    // beyond U+FFFF is one element of `inserted` but two units in the field.
    field_->setCursorPosition(start + static_cast<int>(joined.size()));
    return true;
  }

 private:
  QLineEdit* field_;
};

QAccessibleInterface* AccessibleInputFieldOf(const QString&, QObject* object) {
  auto* field = qobject_cast<QLineEdit*>(object);
  // Null lets QAccessible go on to its other factories, so line edits in other windows are not
  // affected.
  if (field == nullptr || qobject_cast<QInputDialog*>(field->window()) == nullptr) return nullptr;
  return new AccessibleInputField(field);
}

}  // namespace

void UseAccessibleInputFields() {
  // The static's initializer runs once, however often this is called, so the factory is not
  // registered twice.
  [[maybe_unused]] static const bool installed =
      (QAccessible::installFactory(AccessibleInputFieldOf), true);
  AnswerEditableTextCalls();
}

}  // namespace forms::internal
