#pragma once
// Pictures written as PNG files, for build tools that make icon files.

#include <string>

#include "forms/picture.h"

namespace forms {

/// Writes the picture as a PNG file; false when the file cannot be written.
bool SavePng(const Picture& picture, const std::string& path);

}  // namespace forms
