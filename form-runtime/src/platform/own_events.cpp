#include "platform/own_events.h"

#include <QCoreApplication>

namespace forms::internal {
namespace {

int delivering = 0;
const QEvent* in_its_turn = nullptr;

}  // namespace

void SendOwnEvent(QObject* receiver, QEvent* event) {
  ++delivering;
  QCoreApplication::sendEvent(receiver, event);
  --delivering;
}

bool DeliveringOwnEvent() { return delivering > 0; }

void SendInItsTurn(QObject* receiver, QEvent* event) {
  const QEvent* outer = in_its_turn;
  in_its_turn = event;
  QCoreApplication::sendEvent(receiver, event);
  in_its_turn = outer;
}

bool InItsTurn(const QEvent* event) { return event == in_its_turn; }

}  // namespace forms::internal
