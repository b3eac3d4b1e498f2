#pragma once
// What a screen reader reads of a single-line box, the text boxes' and the
// input box's field alike.

class QAccessibleInterface;
class QObject;
class QString;

namespace forms::internal {

/// An accessibility factory: the interface of a single-line box, or null for
/// any other object.
QAccessibleInterface* AccessibleLineBoxOf(const QString& class_name, QObject* object);

}  // namespace forms::internal
