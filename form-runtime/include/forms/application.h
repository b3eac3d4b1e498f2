#pragma once
// The program's toolkit, its German texts and its application title.

#include <memory>  // std::unique_ptr
#include <string>
#include <string_view>

namespace forms {

class Form;

class Application {
 public:
  Application(int& argc, char** argv, std::u32string_view title);
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  /// Shows the form and runs until the program's last window is gone; gives
  /// 128 plus the signal's number when SIGTERM or SIGINT ended it.
  int Run(Form& form);

  static std::u32string Title();

 private:
  /// SIGTERM and SIGINT close the windows and end the program.
  void EndOnSignals();

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace forms
