#pragma once
// A theme icon as a window icon: the theme's own pictures at the sizes that
// title bars, task lists and docks show, read from the theme's PNG files of
// those sizes, without the toolkit's icon loader, which reads every theme's
// index and scales a large picture with a pool of threads.

#include <QImage>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace forms::internal {

/// Where icon themes are looked for, and which.
struct IconThemes {
  /// Directories that hold themes, such as /usr/share/icons, in order.
  QStringList search_paths;
  /// The themes in the order they are searched.
  QStringList names;
};

/// The sizes, in pixels a side, at which a window icon is wanted.
inline constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64, 128};

/// The PNG files of the icon in the first theme that has it, by their size
/// in pixels a side; empty when no theme has it as a PNG of a fixed size.
std::map<int, QString> ThemeIconFiles(const QString& name, const IconThemes& themes);

/// The icon's pictures for a window: for each wanted size the theme's
/// picture nearest to it, made smaller where it is larger, each size once;
/// a picture at least twice the largest size is made smaller by a whole
/// factor while it is read, on this thread, before the sizes are made from
/// it. Empty when no theme has the icon as a PNG.
std::vector<QImage> WindowIconImages(const QString& name, const IconThemes& themes);

/// The toolkit's search paths, after the icon directory beside the program
/// where there is one (IconDirectoryBeside), and its themes: its theme and
/// the themes that inherits, then its fallback theme and those, then hicolor.
IconThemes ToolkitIconThemes();

/// The icon directory beside a program in `program_directory`, its
/// "../share/icons" made canonical, where that exists and is not among
/// `search_paths` already; empty otherwise. There a program finds the icon
/// files it brings itself: in the build tree, or installed under a prefix
/// that the desktop does not search. Installed in /usr/bin it is
/// /usr/share/icons, which is searched already.
QString IconDirectoryBeside(const QString& program_directory, const QStringList& search_paths);

}  // namespace forms::internal
