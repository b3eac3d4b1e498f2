#pragma once
// How a text box answers a drag that moves over it.

class QDragMoveEvent;

namespace forms::internal {

/// When the box would refuse the drop, the drag is told it may only copy
/// there, or, if it cannot copy, that it may not drop at all. The drag's
/// source decides by this answer whether it moves its text: a source in
/// another program never learns that the drop itself was refused, so it
/// keeps its text only if it was told to copy. The refused drop then beeps
/// when it comes. Does nothing to a drag the box has not taken.
void AnswerDragMove(QDragMoveEvent* event, bool would_accept);

}  // namespace forms::internal
