#pragma once
// The key readout window: for every character typed it shows a message box
// naming the character; its one button ends the program.

#include <cstdint>  // std::int16_t

#include "forms/forms.h"

class Form1 : public forms::Form {
 public:
  Form1();

 private:
  void FormCharTyped(std::int16_t& code);
  void Command1Click();
};
