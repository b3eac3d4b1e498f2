// Morlingo, the text tools program.

#include "forms/forms.h"
#include "textformate.h"

int main(int argc, char** argv) {
  forms::Application application(argc, argv, U"Morlingo", {.id = "de.formprograms.morlingo"});
  Textformate window;
  return application.Run(window);
}
