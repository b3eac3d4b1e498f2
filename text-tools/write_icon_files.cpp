// Build tool: writes the program's icon as an .ico and a PNG file, both from
// the one picture the window shows, and optionally larger PNG files in which
// every pixel of that picture becomes a square block of pixels.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "forms/png_file.h"
#include "letter_f_icon.h"

namespace {

// Scales by repeating each pixel, so the larger icons keep the picture's hard
// edges and its palette colours; smoothing would blend red into transparency.
std::vector<std::string> ScaledRows(const forms::Picture& picture, int factor) {
  std::vector<std::string> rows;
  for (std::string_view row : picture.rows) {
    std::string scaled;
    for (char pixel : row) scaled.append(factor, pixel);
    for (int i = 0; i < factor; ++i) rows.push_back(scaled);
  }
  return rows;
}

bool WriteScaledPng(const forms::Picture& picture, int factor, const std::string& path) {
  const std::vector<std::string> rows = ScaledRows(picture, factor);
  const forms::Picture scaled = {{rows.begin(), rows.end()}};
  return forms::SavePng(scaled, path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 == 0) {
    std::cerr << "usage: write_icon_files ICO_PATH PNG_PATH [FACTOR SCALED_PNG_PATH]...\n";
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
  for (int i = 3; i < argc; i += 2) {
    const std::string factor_text = argv[i];
    if (factor_text.empty() || factor_text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(factor_text) < 1) {
      std::cerr << "factor must be a whole number from 1: " << factor_text << "\n";
      return 2;
    }
    if (!WriteScaledPng(kLetterFIcon, std::stoi(factor_text), argv[i + 1])) {
      std::cerr << "cannot write " << argv[i + 1] << "\n";
      return 1;
    }
  }
  return 0;
}
