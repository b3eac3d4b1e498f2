#pragma once
// What a screen reader reads of the input box's field.

namespace forms::internal {

/// Hands the toolkit this interface for the input box's field; once for the
/// program, before the first input box opens.
void UseAccessibleInputFields();

}  // namespace forms::internal
