// Morlingo, the text tools program: one window that searches a text, selects
// a box's text on focus and reads an amount.

#include "forms/forms.h"
#include "textformate.h"

// How the desktop knows the program, so that its window meets its launcher.
const forms::DesktopEntry kDesktopEntry = {
    .id = "de.formprograms.morlingo",
};

int main(int argc, char** argv) {
  forms::Application application(argc, argv, U"Morlingo", kDesktopEntry);
  Textformate window;
  return application.Run(window);
}
