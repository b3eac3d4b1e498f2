#pragma once
// The form runtime: windows built from a control table, events bound to
// handlers, message and input boxes, beep and unload. Program code talks to
// this header alone; no toolkit type appears in it or in what it includes.
//
// Every text is a std::u32string, one element a character. Inside a text box
// a line break is CR LF and counts as two characters; in a message box text a
// line break is a single CR.

#include "forms/application.h"  // Application
#include "forms/boxes.h"        // MsgBox, InputBox, Beep
#include "forms/controls.h"     // TextBox, Label, CommandButton, Frame, Timer
#include "forms/form.h"         // Form, FormTable, ControlRow, Binding
#include "forms/kinds.h"        // Kind, Event
#include "forms/text.h"         // character codes, line breaks, twips, limits
