#pragma once
// What a screen reader reads of the input box's field, and what it may
// change in it: edits that go through the same check as a paste into it.

#include "text/insertion_check.h"

class QLineEdit;

namespace forms::internal {

/// The field's counts for the insertion check when the units [from, to) are
/// replaced.
TextBoxFill InputFieldFill(const QLineEdit& field, int from, int to);

/// Hands the toolkit this interface for the input box's field; once for the
/// program, before the first input box opens.
void UseAccessibleInputFields();

}  // namespace forms::internal
