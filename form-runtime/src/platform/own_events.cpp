/*
 * Marks synchronous sends with a counter that event filters can query.
 */
#include "platform/own_events.h"

#include <QCoreApplication>

namespace forms::internal {
namespace {

// A count, since sends can nest.
int delivering = 0;

}  // namespace

void SendOwnEvent(QObject* receiver, QEvent* event) {
  ++delivering;
  QCoreApplication::sendEvent(receiver, event);
  --delivering;
}

bool DeliveringOwnEvent() { return delivering > 0; }

}  // namespace forms::internal
