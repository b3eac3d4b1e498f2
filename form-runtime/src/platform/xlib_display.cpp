/*
 * Wraps Xlib's DisplayString macro; the returned string still belongs to the display.
 */
#include "platform/xlib_display.h"

#include <X11/Xlib.h>

namespace forms::internal {

const char* NameOfXlibDisplay(Display* display) { return DisplayString(display); }

}  // namespace forms::internal
