#pragma once
// The title ticker window: its title greets the user until the "Werbung"
// button puts the advertising line there; a timer then drops the title's first
// character on every tick. The title and the timer are the ticker's whole
// state.

#include <string>

#include "forms/forms.h"

class Werbung : public forms::Form {
 public:
  Werbung();

 private:
  void FormLoad();
  void Command1Click();
  void Timer1Timer();

  forms::Timer& Timer1 = TimerNamed("Timer1");

  // The text the next click puts into the title.
  std::u32string TickerText;
};
