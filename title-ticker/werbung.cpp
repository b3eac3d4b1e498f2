#include "werbung.h"

#include "ticker.h"

namespace {

using forms::Event;
using forms::Kind;

// One row per control, in stored order.
// clang-format off
const forms::FormTable kTable = {
    .name = "Werbung", .caption = U"Form1",
    .left = 60, .top = 345, .width = 4680, .height = 3195,
    .start_up_position = forms::StartUpPosition::WindowsDefault,
    .controls = {
        {.kind = Kind::CommandButton, .name = "Command2",
         .left = 3480, .top = 2040, .width = 735, .height = 375, .tab_index = 1,
         .text = U"Command2"},
        {.kind = Kind::Timer, .name = "Timer1",
         .left = 720, .top = 720,
         .interval = 1000},
        {.kind = Kind::CommandButton, .name = "Command1",
         .left = 1320, .top = 2040, .width = 1815, .height = 375, .tab_index = 0,
         .text = U"Werbung"},
    },
};
// clang-format on

}  // namespace

Werbung::Werbung() : Form(kTable) {
  Bind({
      {"Werbung", Event::Load, &Werbung::FormLoad},
      {"Command1", Event::Click, &Werbung::Command1Click},
      {"Timer1", Event::Timer, &Werbung::Timer1Timer},
  });
}

// The timer is stored switched on; Load switches it off before the window is
// shown, so nothing ticks before the first click.
void Werbung::FormLoad() {
  TickerText = U" Hallo Leute";
  SetCaption(TickerText);
  TickerText = TickerLine();
  Timer1.SetEnabled(false);
}

// Switching on the running timer leaves its count alone: a click during the
// ticker puts the full line back, and the next tick comes on the old beat.
void Werbung::Command1Click() {
  SetCaption(TickerText);
  Timer1.SetEnabled(true);
}

void Werbung::Timer1Timer() { SetCaption(TickerStep(Caption())); }
