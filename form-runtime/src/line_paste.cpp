/*
 * Puts text on its way into a QLineEdit through MayInsert before the box gets it. LinePasteFilter
 * checks typed keys and input method commits itself, then hands what it has not refused to
 * LinePaste::Take, which pastes, shows the menu or handles a drop. True from either means the
 * event is dealt with and must not reach the box again.
 */
#include "line_paste.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>

#include "forms/text.h"
#include "key_mapping.h"
#include "own_events.h"
#include "qt_text.h"

namespace forms::internal {
namespace {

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

LinePaste::LinePaste(QLineEdit* box, std::function<BoxFill()> fill)
    : box_(box), fill_(std::move(fill)) {}

bool LinePaste::Take(QEvent* event, const std::function<void(QDropEvent*)>& deliver) {
  switch (event->type()) {
    case QEvent::KeyPress:
      if (!static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste)) return false;
      Paste(QClipboard::Clipboard);
      return true;
    case QEvent::MouseButtonRelease:
      // Without a selection clipboard a middle click pastes nothing here and is left to the box.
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
      Drop(static_cast<QDropEvent*>(event), deliver);
      return true;
    default:
      return false;
  }
}

void LinePaste::Paste(QClipboard::Mode mode) {
  if (box_->isReadOnly()) return;
  const std::u32string text = WithoutLineBreaks(ClipboardText(mode));
  // The joined text is what gets checked, as it is what goes in: "ab", CR, LF, "cd" is checked as
  // the four characters "abcd".
  if (text.empty() || !MayInsert(fill_(), text, Insertion::Pasted)) return;
  box_->insert(ToQString(text));
}

void LinePaste::ShowContextMenu(const QContextMenuEvent& event) {
  QMenu* menu = box_->createStandardContextMenu();
  // popup() returns while the menu is still open, so the menu has to delete itself.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The toolkit's paste action goes past the check; it is found by its
  // text, as the menu names none of its actions.
  for (QAction* action : menu->actions()) {
    // The action's text may carry its shortcut after a tab, which is cut off before comparing.
    if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste")) {
      // Left connected, the toolkit's own paste would run beside the checked one.
      QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
      QObject::connect(action, &QAction::triggered, box_, [this] { Paste(QClipboard::Clipboard); });
    }
  }
  menu->popup(event.globalPos());
}

void LinePaste::Drop(QDropEvent* event, const std::function<void(QDropEvent*)>& deliver) {
  if (event->mimeData() == nullptr || !event->mimeData()->hasText()) {
    event->ignore();
    return;
  }
  const std::u32string dropped = FromQString(event->mimeData()->text());
  const std::u32string text = WithoutLineBreaks(dropped);
  // Text dropped from elsewhere replaces nothing; text moved inside the box
  // leaves its old place first.
  BoxFill fill = fill_();
  if (event->source() != box_ || event->dropAction() != Qt::MoveAction) fill.selected = 0;
  if (text.empty() || !MayInsert(fill, text, Insertion::Dropped)) {
    event->ignore();
    return;
  }
  // Text without line breaks goes on in the original event; otherwise a second event has to carry
  // the joined text.
  if (text == dropped) {
    deliver(event);
    return;
  }
  QMimeData joined;
  joined.setText(ToQString(text));
  QDropEvent drop(event->position(), event->possibleActions(), &joined, event->buttons(),
                  event->modifiers());
  // A new event starts with an action of its own, so the one already chosen is carried over.
  drop.setDropAction(event->dropAction());
  deliver(&drop);
  // The drag's source learns the outcome from the original event, so the box's answer is copied
  // back.
  event->setDropAction(drop.dropAction());
  event->setAccepted(drop.isAccepted());
}

// The box owns the filter. fill_ has to be initialised before paste_, which moves from the same
// argument.
LinePasteFilter::LinePasteFilter(QLineEdit* box, std::function<BoxFill()> fill)
    : QObject(box), fill_(fill), paste_(box, std::move(fill)) {
  box->installEventFilter(this);
}

bool LinePasteFilter::eventFilter(QObject* watched, QEvent* event) {
  if (DeliveringOwnEvent()) return false;
  if (event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<QKeyEvent*>(event);
    const std::optional<std::u32string> typed =
        TypedText(key->key(), key->modifiers(), FromQString(key->text()));
    // Only a refusal ends here; an accepted key still goes to Take, which may find it to be the
    // paste shortcut.
    if (typed && !MayInsert(fill_(), InsertedByKeys(*typed), Insertion::Typed)) return true;
  } else if (event->type() == QEvent::InputMethod) {
    const auto* commit = static_cast<QInputMethodEvent*>(event);
    if (!commit->commitString().isEmpty() &&
        !MayInsert(fill_(), FromQString(commit->commitString()), Insertion::Typed)) {
      // The commit is refused whole; what is being composed stays.
      QInputMethodEvent without_commit(commit->preeditString(), commit->attributes());
      SendOwnEvent(watched, &without_commit);
      return true;
    }
  }
  // A drop is sent back through this same filter, so it goes as an own event, or it would be
  // checked again without end.
  return paste_.Take(event, [watched](QDropEvent* drop) { SendOwnEvent(watched, drop); });
}

}  // namespace forms::internal
