#pragma once
// The program's toolkit, its German texts, its application title and its
// desktop entry.

#include <memory>  // std::unique_ptr
#include <string>
#include <string_view>

namespace forms {

class Form;

/// How the desktop knows a program, so that its windows meet its launcher.
struct DesktopEntry {
  /// The id of its desktop entry, the file name less ".desktop".
  std::string id;
  /// The theme icon its launcher shows, for windows that store no icon of
  /// their own. Empty: such windows show the window manager's default.
  std::string theme_icon;
};

class Application {
 public:
  Application(int& argc, char** argv, std::u32string_view title, const DesktopEntry& entry = {});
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
