/*
 * Downgrades an accepted drag to a copy, or refuses it, when the box would not take the drop.
 */
#include "controls/drag_answer.h"

#include <QDragMoveEvent>

namespace forms::internal {

void AnswerDragMove(QDragMoveEvent* event, bool would_accept) {
  if (would_accept || !event->isAccepted()) return;
  if (event->possibleActions() & Qt::CopyAction) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace forms::internal
