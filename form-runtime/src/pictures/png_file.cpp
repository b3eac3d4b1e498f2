/*
 * Saves a picture at its own size as PNG; false on failure.
 */
#include "forms/png_file.h"

#include <QString>

#include "pictures/picture_image.h"

namespace forms {

bool SavePng(const Picture& picture, const std::string& path) {
  return internal::ImageOf(picture).save(QString::fromStdString(path), "PNG");
}

}  // namespace forms
