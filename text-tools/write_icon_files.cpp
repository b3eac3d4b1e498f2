// Build tool: writes the program's icon as an .ico and a PNG file, both from
// the one picture the window shows.

#include <fstream>
#include <iostream>

#include "form-runtime/forms.h"
#include "letter_f_icon.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: write_icon_files ICO_PATH PNG_PATH\n";
    return 2;
  }
  const std::vector<std::uint8_t> ico = forms::IcoFile(kLetterFIcon);
  std::ofstream file(argv[1], std::ios::binary);
  file.write(reinterpret_cast<const char*>(ico.data()), static_cast<std::streamsize>(ico.size()));
  if (!file.good()) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  if (!forms::SavePng(kLetterFIcon, argv[2])) {
    std::cerr << "cannot write " << argv[2] << "\n";
    return 1;
  }
  return 0;
}
