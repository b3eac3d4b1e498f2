#pragma once
// The text tools window: a text to search, a box that selects its whole text
// on every focus entry, and an amount field that takes digits alone and
// reports its length.

#include <cstdint>

#include "forms/forms.h"

class Textformate : public forms::Form {
 public:
  Textformate();

 private:
  void FormLoad();
  void Text3GotFocus();
  void Command2Click();
  void Command1Click();
  void TXTDMCharTyped(std::int16_t& code);
  void TXTDMGotFocus();

  forms::TextBox& TXTDM = TextBoxNamed("TXTDM");
  forms::TextBox& Text1 = TextBoxNamed("Text1");
  forms::TextBox& Text3 = TextBoxNamed("Text3");
  forms::Label& Label1 = LabelNamed("Label1");

  // The length of Label1's caption as the latest readout measured it.
  std::int32_t LabelLength = 0;
};
