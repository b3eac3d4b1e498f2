#pragma once
// The runtime's one re-entry guard: an event that the runtime makes itself
// and sends on (a keystroke replayed after a box, the characters a handler
// changed, a joined drop) passes the runtime's own event filters untouched,
// so that it is not taken for the user's input a second time.

class QEvent;
class QObject;

namespace forms::internal {

/// Sends `event` to `receiver` past the runtime's event filters.
void SendOwnEvent(QObject* receiver, QEvent* event);

/// True while SendOwnEvent delivers an event; the runtime's filters then let
/// every event through.
bool DeliveringOwnEvent();

}  // namespace forms::internal
