#include "controls/line_paste.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStyleHints>
#include <algorithm>  // std::any_of
#include <memory>     // std::unique_ptr

#include "controls/drag_answer.h"
#include "controls/offered_text.h"
#include "forms/text.h"
#include "platform/own_events.h"
#include "text/key_mapping.h"
#include "text/qt_text.h"

namespace forms::internal {
namespace {

bool HasLineBreak(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar unit) { return IsLineBreak(unit.unicode()); });
}

QString Shortcut(QKeySequence::StandardKey key) {
  if (key == QKeySequence::UnknownKey ||
      !QGuiApplication::styleHints()->showShortcutsInContextMenus()) {
    return QString();
  }
  return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

// Hands the toolkit's box a drag or a drop carrying `text` as plain text in
// place of the data it brought: the box takes only data that it can read as
// plain text, and reads it through its own decoding, which drops a leading
// U+FEFF. The box's answer goes back to `event`.
void DeliverCarrying(QDropEvent* event, const std::u32string& text,
                     const std::function<void(QDropEvent*)>& deliver) {
  QMimeData carried;
  carried.setText(ToQString(text));
  const QPoint point = event->position().toPoint();
  const Qt::DropActions actions = event->possibleActions();
  std::unique_ptr<QDropEvent> copy;
  if (event->type() == QEvent::DragEnter) {
    copy = std::make_unique<QDragEnterEvent>(point, actions, &carried, event->buttons(),
                                             event->modifiers());
  } else if (event->type() == QEvent::DragMove) {
    copy = std::make_unique<QDragMoveEvent>(point, actions, &carried, event->buttons(),
                                            event->modifiers());
  } else {
    copy = std::make_unique<QDropEvent>(event->position(), actions, &carried, event->buttons(),
                                        event->modifiers());
  }
  copy->setDropAction(event->dropAction());
  deliver(copy.get());
  event->setDropAction(copy->dropAction());
  event->setAccepted(copy->isAccepted());
}

}  // namespace

LinePaste::LinePaste(QLineEdit* box, std::function<TextBoxFill()> fill)
    : box_(box), fill_(std::move(fill)) {}

bool LinePaste::Take(QEvent* event, const std::function<void(QDropEvent*)>& deliver) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->matches(QKeySequence::Paste)) {
        Paste(QClipboard::Clipboard);
        return true;
      }
      return TakeTypedBreak(key);
    }
    case QEvent::InputMethod:
      return TakeCommittedBreaks(static_cast<QInputMethodEvent*>(event));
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
    case QEvent::DragEnter:
      // Read once for the whole drag, its drop included: from another
      // program each read asks it for the text again.
      dragged_data_ = static_cast<QDropEvent*>(event)->mimeData();
      dragged_ = DroppedText(*static_cast<QDropEvent*>(event));
      if (dragged_) *dragged_ = JoinedLines(*dragged_);
      [[fallthrough]];
    case QEvent::DragMove: {
      auto* move = static_cast<QDragMoveEvent*>(event);
      if (!dragged_) {
        deliver(move);
        return true;
      }
      DeliverCarrying(move, *dragged_, deliver);
      AnswerDragMove(move, !dragged_->empty() && Fits(DropFill(*move), *dragged_));
      return true;
    }
    case QEvent::DragLeave:
      dragged_data_ = nullptr;
      dragged_.reset();
      return false;
    case QEvent::Drop:
      Drop(static_cast<QDropEvent*>(event), deliver);
      dragged_data_ = nullptr;
      dragged_.reset();
      return true;
    default:
      return false;
  }
}

bool LinePaste::TakeTypedBreak(QKeyEvent* event) {
  // The toolkit's box would take a typed line or paragraph separator as it
  // is; like Enter, it types nothing here.
  if (!HasLineBreak(event->text())) return false;
  QKeyEvent bare(event->type(), event->key(), event->modifiers(), QString(), event->isAutoRepeat(),
                 event->count());
  SendOwnEvent(box_, &bare);
  event->setAccepted(bare.isAccepted());
  return true;
}

bool LinePaste::TakeCommittedBreaks(QInputMethodEvent* event) {
  if (!HasLineBreak(event->commitString())) return false;
  QInputMethodEvent joined(event->preeditString(), event->attributes());
  joined.setCommitString(ToQString(JoinedLines(FromQString(event->commitString()))),
                         event->replacementStart(), event->replacementLength());
  SendOwnEvent(box_, &joined);
  return true;
}

void LinePaste::Paste(QClipboard::Mode mode) {
  if (box_->isReadOnly()) return;
  const std::u32string text = JoinedLines(PastedText(mode).value_or(std::u32string()));
  if (text.empty() || !MayInsert(fill_(), text)) return;
  box_->insert(ToQString(text));
}

void LinePaste::ShowContextMenu(const QContextMenuEvent& event) {
  // The toolkit's own menu asks the clipboard for its text before it opens,
  // which holds the window for as long as the clipboard's owner takes to
  // answer, and its paste goes past the check. This menu has the same
  // actions and asks nothing until Paste is chosen.
  auto* menu = new QMenu(box_);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  const bool editable = !box_->isReadOnly();
  const bool selected = box_->hasSelectedText();
  const bool shown_as_typed = box_->echoMode() == QLineEdit::Normal;
  const auto add = [&](const QString& text, QKeySequence::StandardKey key, const char* icon,
                       bool enabled, auto slot) {
    QAction* action = menu->addAction(text + Shortcut(key));
    action->setIcon(QIcon::fromTheme(QLatin1String(icon)));
    action->setEnabled(enabled);
    QObject::connect(action, &QAction::triggered, box_, slot);
  };
  if (editable) {
    add(QLineEdit::tr("&Undo"), QKeySequence::Undo, "edit-undo", box_->isUndoAvailable(),
        [this] { box_->undo(); });
    add(QLineEdit::tr("&Redo"), QKeySequence::Redo, "edit-redo", box_->isRedoAvailable(),
        [this] { box_->redo(); });
    menu->addSeparator();
    add(QLineEdit::tr("Cu&t"), QKeySequence::Cut, "edit-cut", selected && shown_as_typed,
        [this] { box_->cut(); });
  }
  add(QLineEdit::tr("&Copy"), QKeySequence::Copy, "edit-copy", selected && shown_as_typed,
      [this] { box_->copy(); });
  if (editable) {
    add(QLineEdit::tr("&Paste"), QKeySequence::Paste, "edit-paste", true,
        [this] { Paste(QClipboard::Clipboard); });
    add(QLineEdit::tr("Delete"), QKeySequence::UnknownKey, "edit-delete", selected,
        [this] { box_->del(); });
  }
  menu->addSeparator();
  const bool all_selected = box_->selectedText().size() == box_->text().size();
  add(QLineEdit::tr("Select All"), QKeySequence::SelectAll, "edit-select-all",
      !box_->text().isEmpty() && !all_selected, [this] { box_->selectAll(); });
  menu->popup(event.globalPos());
}

void LinePaste::Drop(QDropEvent* event, const std::function<void(QDropEvent*)>& deliver) {
  // The text the drag brought as it entered; a drop without one is read now.
  std::optional<std::u32string> dropped =
      event->mimeData() == dragged_data_ ? dragged_ : DroppedText(*event);
  if (!dropped) {
    event->ignore();
    return;
  }
  const std::u32string text = JoinedLines(*dropped);
  if (text.empty() || !MayInsert(DropFill(*event), text)) {
    event->ignore();
    return;
  }
  const QString before = box_->text();
  DeliverCarrying(event, text, deliver);
  if (event->isAccepted() && box_->text() == before) {
    // Nothing went in, so the source must not take its text away.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
  }
}

TextBoxFill LinePaste::DropFill(const QDropEvent& event) const {
  // Text dropped from elsewhere replaces nothing; text moved inside the box
  // leaves its old place first.
  TextBoxFill fill = fill_();
  if (event.source() != box_ || event.dropAction() != Qt::MoveAction) fill.selected = 0;
  return fill;
}

LinePasteFilter::LinePasteFilter(QLineEdit* box, std::function<TextBoxFill()> fill)
    : QObject(box), fill_(fill), paste_(box, std::move(fill)) {
  box->installEventFilter(this);
}

bool LinePasteFilter::eventFilter(QObject* watched, QEvent* event) {
  if (DeliveringOwnEvent()) return false;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<std::u32string> typed =
        TypedText(key->key(), key->modifiers(), FromQString(key->text()));
    if (typed && !MayInsert(fill_(), InsertedByKeys(*typed))) return true;
  } else if (event->type() == QEvent::InputMethod) {
    const auto* commit = static_cast<QInputMethodEvent*>(event);
    if (!commit->commitString().isEmpty() &&
        !MayInsert(fill_(), FromQString(commit->commitString()))) {
      // The commit is refused whole; what is being composed stays.
      QInputMethodEvent without_commit(commit->preeditString(), commit->attributes());
      SendOwnEvent(watched, &without_commit);
      return true;
    }
  }
  return paste_.Take(event, [watched](QDropEvent* drop) { SendOwnEvent(watched, drop); });
}

}  // namespace forms::internal
