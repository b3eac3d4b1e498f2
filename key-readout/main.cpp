// The key readout program: one window that names every character typed.

#include "form1.h"
#include "forms/forms.h"

int main(int argc, char** argv) {
  forms::Application app(argc, argv, U"Vandrel",
                         {.id = "de.formprograms.vandrel", .theme_icon = "input-keyboard"});
  Form1 window;
  return app.Run(window);
}
