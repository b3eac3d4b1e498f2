#pragma once
// The window icon of the plain Qt baselines, at the sizes a program's own
// icon holds. By default one filled square a size, as cheap as an icon of
// those sizes can be made. Started with `--theme-icon NAME`, a baseline
// makes each size from the theme's icon of that name as plain Qt does: the
// same picture as the program's own, made the toolkit's way. Started with
// `--icon-files FILE,FILE...`, it reads the same PNG files the program
// reads, with the toolkit's PNG reader, and makes a size no file has from
// the nearest, as the toolkit's icon does: the same picture, read as
// cheaply as plain Qt can.

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QStringList>
#include <initializer_list>

namespace bench {

inline QIcon PlainIcon(std::initializer_list<int> sizes) {
  const QStringList arguments = QApplication::arguments();
  const qsizetype named = arguments.indexOf(QStringLiteral("--theme-icon"));
  QIcon source_icon;
  if (named >= 0 && named + 1 < arguments.size()) {
    // Without a desktop's icon theme the stock icons come from Adwaita, as
    // the programs take them.
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    // A program's own icon files lie beside it, in ../share/icons, where the
    // program looks first; so does its twin.
    const QString beside =
        QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/icons"))
            .canonicalPath();
    if (!beside.isEmpty() && !QIcon::themeSearchPaths().contains(beside)) {
      QIcon::setThemeSearchPaths(QStringList{beside} + QIcon::themeSearchPaths());
    }
    source_icon = QIcon::fromTheme(arguments[named + 1]);
  }
  const qsizetype listed = arguments.indexOf(QStringLiteral("--icon-files"));
  if (listed >= 0 && listed + 1 < arguments.size()) {
    for (const QString& path : arguments[listed + 1].split(u',')) {
      // Named as PNG, so that no image plugin is asked about the format.
      QImageReader reader(path, "png");
      reader.setAutoDetectImageFormat(false);
      source_icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
  }
  QIcon icon;
  for (int size : sizes) {
    if (!source_icon.isNull()) {
      // A theme icon that comes only at a larger size is set as that size
      // alone, which the window system may refuse; each size is made here.
      icon.addPixmap(source_icon.pixmap(size));
      continue;
    }
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(QColor(0x3c, 0x6e, 0xb4));
    icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

}  // namespace bench
