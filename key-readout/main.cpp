// The key readout program: one window that names every character typed.

#include "forms/forms.h"
#include "form1.h"

int main(int argc, char** argv) {
  forms::Application app(argc, argv, U"Vandrel");
  Form1 window;
  return app.Run(window);
}
