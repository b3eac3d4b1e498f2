#pragma once
// The kinds of control a control table holds and the events a binding names.

namespace forms {

enum class Kind { TextBox, Label, CommandButton, Frame, Timer };

enum class Event { Load, Click, GotFocus, CharTyped, Timer };

}  // namespace forms
