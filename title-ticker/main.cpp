// Quobbin, the title ticker program: one window whose title runs out to the
// left.

#include "forms/forms.h"
#include "werbung.h"

// How the desktop knows the program, so that its window meets its launcher.
const forms::DesktopEntry kDesktopEntry = {
    .id = "de.formprograms.quobbin",
    .theme_icon = "dialog-information",
};

int main(int argc, char** argv) {
  forms::Application application(argc, argv, U"Quobbin", kDesktopEntry);
  Werbung window;
  return application.Run(window);
}
