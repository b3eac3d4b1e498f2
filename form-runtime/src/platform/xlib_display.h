#pragma once
// The one thing the runtime reads from Xlib, in a file of its own: Xlib's
// header defines macros (KeyPress, None, Bool and more) that would take the
// place of the toolkit's names in any file that also uses those.

struct _XDisplay;

namespace forms::internal {

/// The name of the X display that `display` was opened with, such as ":1".
const char* NameOfXlibDisplay(_XDisplay* display);

}  // namespace forms::internal
