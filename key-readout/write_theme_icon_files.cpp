// Build tool: writes a theme icon as PNG files of the program's own, one for
// each size that the window and the launchers show, into NxN/apps below a
// theme directory. The window's sizes are made from the theme's pictures by
// the runtime's own code, as a start made them from the theme, so the window
// shows the same pixels and a start reads small files of their own sizes;
// the 256 pixels, for launchers, are the theme's largest picture made
// smaller by a whole factor as it is read.
// Usage: write_theme_icon_files SEARCH_PATH THEME ICON OUTPUT_THEME_DIRECTORY FILE_NAME

#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <QString>
#include <cstdio>
#include <map>
#include <vector>

#include "pictures/png_reader.h"
#include "pictures/theme_icon.h"

namespace {

constexpr int kLauncherSize = 256;

// Written by the toolkit's PNG writer with no text and no time, so that two
// builds give the same bytes.
bool Write(const QImage& image, const QString& path) {
  if (!QDir().mkpath(QFileInfo(path).path())) return false;
  QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
  for (const QString& key : pixels.textKeys()) pixels.setText(key, QString());
  QImageWriter writer(path, "png");
  return writer.write(pixels);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr,
                 "usage: write_theme_icon_files SEARCH_PATH THEME ICON OUTPUT_THEME_DIRECTORY "
                 "FILE_NAME\n");
    return 2;
  }
  const forms::internal::IconThemes themes = {.search_paths = {QString::fromLocal8Bit(argv[1])},
                                              .names = {QString::fromLocal8Bit(argv[2])}};
  const QString icon = QString::fromLocal8Bit(argv[3]);
  const QString output = QString::fromLocal8Bit(argv[4]);
  const QString file_name = QString::fromLocal8Bit(argv[5]) + QStringLiteral(".png");

  const std::map<int, QString> files = forms::internal::ThemeIconFiles(icon, themes);
  if (files.empty()) {
    std::fprintf(stderr, "write_theme_icon_files: the theme %s in %s has no PNG of %s\n", argv[2],
                 argv[1], argv[3]);
    return 1;
  }
  std::vector<QImage> images = forms::internal::WindowIconImages(icon, themes);
  images.push_back(forms::internal::ReadReducedPng(files.rbegin()->second, kLauncherSize));
  // Each size is taken only as made, never scaled up.
  std::vector<int> sides;
  for (const QImage& image : images) sides.push_back(image.isNull() ? 0 : image.width());
  std::vector<int> wanted(std::begin(forms::internal::kWindowIconSizes),
                          std::end(forms::internal::kWindowIconSizes));
  wanted.push_back(kLauncherSize);
  if (sides != wanted || images.back().height() != kLauncherSize) {
    std::fprintf(stderr,
                 "write_theme_icon_files: %s gives no picture of each size from 16 to %d pixels; "
                 "its largest is %s\n",
                 argv[3], kLauncherSize, qPrintable(files.rbegin()->second));
    return 1;
  }
  for (const QImage& image : images) {
    const QString path =
        QStringLiteral("%1/%2x%2/apps/%3").arg(output).arg(image.width()).arg(file_name);
    if (!Write(image, path)) {
      std::fprintf(stderr, "write_theme_icon_files: cannot write %s\n", qPrintable(path));
      return 1;
    }
  }
  return 0;
}
