// Vandrel, the key readout program: one window that names every character
// typed.

#include "form1.h"
#include "forms/forms.h"

// How the desktop knows the program, so that its window meets its launcher.
const forms::DesktopEntry kDesktopEntry = {
    .id = "de.formprograms.vandrel",
    .theme_icon = "de.formprograms.vandrel",
};

int main(int argc, char** argv) {
  forms::Application application(argc, argv, U"Vandrel", kDesktopEntry);
  Form1 window;
  return application.Run(window);
}
