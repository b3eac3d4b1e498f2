/*
 * Builds the window from a fixed table of controls and ties its behaviour to their events. Loading
 * fills Text1, which Command1 then searches, showing a hit as a selection and reporting a miss in
 * a box. Text3 selects its whole text on focus, and TXTDM turns away typed characters that are not
 * amount digits. Entering TXTDM also copies its text to Label1, reports the length and shortens
 * the caption, with LabelLength carrying the measured length between those steps.
 */
#include "textformate.h"

#include "amount_field.h"
#include "letter_f_icon.h"
#include "text_search.h"

namespace {

using forms::Event;
using forms::Kind;

// One row per control, in stored order.
// clang-format off
const forms::FormTable kTable = {
    .name = "Textformate", .caption = U"Text formatieren",
    .left = 8175, .top = 6915, .width = 4680, .height = 3195,
    .icon = &kLetterFIcon,
    .controls = {
        {.kind = Kind::TextBox, .name = "TXTDM",
         .left = 3240, .top = 480, .width = 975, .height = 375, .tab_index = 6,
         .text = U"12345 DM"},
        {.kind = Kind::CommandButton, .name = "Command2",
         .left = 1440, .top = 2400, .width = 975, .height = 495, .tab_index = 5,
         .text = U"Ende"},
        {.kind = Kind::TextBox, .name = "Text3",
         .left = 3360, .top = 1800, .width = 735, .height = 1215, .tab_index = 1,
         .text = U"  Text \r\nFenster\r\n  zum \r\nTexten\r\n",
         .multi_line = true, .max_length = 12},
        {.kind = Kind::TextBox, .name = "Text2",
         .left = 360, .top = 1560, .width = 2055, .height = 615, .tab_index = 2,
         .text = U" Dies ist eine Textsuchmaschine", .multi_line = true,
         .font = forms::FontSetting{.name = "MS Sans Serif", .points = 9.75, .bold = true}},
        {.kind = Kind::CommandButton, .name = "Command1",
         .left = 360, .top = 2400, .width = 975, .height = 495, .tab_index = 3,
         .text = U"Suchen"},
        {.kind = Kind::TextBox, .name = "Text1",
         .left = 360, .top = 240, .width = 2055, .height = 1095, .tab_index = 0,
         .multi_line = true},
        {.kind = Kind::Frame, .name = "Frame1",
         .left = 3120, .top = 1440, .width = 1215, .height = 1815, .tab_index = 4,
         .text = U" Test mit Tab"},
        {.kind = Kind::Frame, .name = "Frame2",
         .left = 3000, .top = 240, .width = 1455, .height = 735, .tab_index = 7,
         .text = U"Liest nur Zahlen"},
        {.kind = Kind::Label, .name = "Label1",
         .left = 3240, .top = 1080, .width = 975, .height = 375, .tab_index = 8,
         .text = U" "},
    },
    // Not in the stored table: what screen readers call the two boxes that
    // no frame names.
    .accessible_names = {
        {.control = "Text1", .name = U"Text zum Durchsuchen"},
        {.control = "Text2", .name = U"Hinweistext"},
    },
};
// clang-format on

}  // namespace

// The base takes kTable first, because the control references in the header look up their names as
// members are initialised, before this body runs.
Textformate::Textformate() : Form(kTable) {
  Bind({
      {"Textformate", Event::Load, &Textformate::FormLoad},
      {"Text3", Event::GotFocus, &Textformate::Text3GotFocus},
      {"Command2", Event::Click, &Textformate::Command2Click},
      {"Command1", Event::Click, &Textformate::Command1Click},
      {"TXTDM", Event::CharTyped, &Textformate::TXTDMCharTyped},
      {"TXTDM", Event::GotFocus, &Textformate::TXTDMGotFocus},
  });
}

void Textformate::FormLoad() {
  Text1.SetText(U"Was gibt es schon Besseres als gutes Essen");
  Text1.SetText(Text1.Text() + U" und ein wohlschmeckendes Bier.");
}

void Textformate::Text3GotFocus() {
  Text3.SetSelStart(0);
  Text3.SetSelLength(forms::Len(Text3.Text()));
}

void Textformate::Command2Click() { Unload(); }

void Textformate::Command1Click() {
  const std::u32string search_text = forms::InputBox(U"Geben Sie den Suchtext ein:");
  const std::u32string& text = Text1.Text();
  const std::int32_t position = SearchPosition(text, search_text);
  // An empty search text gives position 1 in a filled Text1, so it ends as an empty selection at
  // the start, without the message.
  if (position != 0) {
    // Positions count from 1 and selection starts from 0: "gibt" in the loaded text is at position
    // 5, so the selection starts at 4 with length 4.
    Text1.SetSelStart(position - 1);
    Text1.SetSelLength(forms::Len(search_text));
  } else {
    forms::MsgBox(U"Text wurde nicht gefunden.", 0);
  }
}

void Textformate::TXTDMCharTyped(std::int16_t& code) {
  if (!IsAmountDigit(code)) {
    // The code is passed by reference, so zeroing it hands the refusal back to the caller.
    code = 0;
    forms::Beep();
  }
}

void Textformate::TXTDMGotFocus() {
  // Label1 takes the full text before the box opens and is shortened only after it closes, so
  // "12345 DM" stands there during the readout of 8 and "12345 " afterwards.
  Label1.SetCaption(TXTDM.Text());
  LabelLength = forms::Len(Label1.Caption());
  forms::MsgBox(LengthReadoutText(LabelLength), 16, U"Länge auslesen");
  Label1.SetCaption(ShortenedCaption(Label1.Caption(), LabelLength));
}
