// The title ticker program: one window whose title runs out to the left.

#include "forms/forms.h"
#include "werbung.h"

int main(int argc, char** argv) {
  forms::Application app(argc, argv, U"Quobbin",
                         {.id = "de.formprograms.quobbin", .theme_icon = "dialog-information"});
  Werbung window;
  return app.Run(window);
}
