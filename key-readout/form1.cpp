#include "form1.h"

#include "key_readout_text.h"

namespace {

using forms::Event;
using forms::Kind;

// One row per control, in stored order.
// clang-format off
const forms::FormTable kTable = {
    .name = "Form1", .caption = U"Form1",
    .left = 60, .top = 345, .width = 4680, .height = 3195,
    .start_up_position = forms::StartUpPosition::WindowsDefault,
    .key_preview = true,
    .controls = {
        {.kind = Kind::CommandButton, .name = "Command1",
         .left = 2640, .top = 2160, .width = 1815, .height = 735, .tab_index = 0,
         .text = U"E n d e "},
        {.kind = Kind::Label, .name = "Label3",
         .left = 240, .top = 1440, .width = 1935, .height = 615, .tab_index = 3,
         .text = U"Taste drücken !!"},
        {.kind = Kind::Label, .name = "Label2",
         .left = 2880, .top = 1440, .width = 1335, .height = 375, .tab_index = 2,
         .text = U"2. Prüfen  mit Haltepunkt."},
        {.kind = Kind::Label, .name = "Label1",
         .left = 2880, .top = 240, .width = 1575, .height = 975, .tab_index = 1,
         .text = U"1. Auslesen von Tastatureingaben. Mit einem  Steuerelement muss "
                 U"KeyPreview auf True stehen."},
    },
    // Not in the stored table: the button's name for screen readers, which
    // would spell out its spaced caption letter by letter.
    .accessible_names = {
        {.control = "Command1", .name = U"Ende"},
    },
};
// clang-format on

}  // namespace

Form1::Form1() : Form(kTable) {
  Bind({
      {"Form1", Event::CharTyped, &Form1::FormCharTyped},
      {"Command1", Event::Click, &Form1::Command1Click},
  });
}

// Key preview brings every typed character here first; the code goes on
// unchanged to the focused button.
void Form1::FormCharTyped(std::int16_t& code) { forms::MsgBox(KeyReadoutText(code), 0); }

void Form1::Command1Click() { Unload(); }
