#include "pictures/theme_icon.h"

#include <dirent.h>    // opendir, readdir
#include <fcntl.h>     // open
#include <sys/mman.h>  // mmap
#include <sys/stat.h>  // stat
#include <unistd.h>    // read, close

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <charconv>  // std::from_chars
#include <climits>   // PATH_MAX
#include <cstdint>
#include <cstdlib>  // std::abs, realpath
#include <cstring>
#include <string>
#include <string_view>
#include <utility>  // std::move

#include "pictures/png_reader.h"

namespace forms::internal {
namespace {

// The file system is read with the system's calls: the toolkit's directory
// listing sorts and stats every entry, which costs more than the icon.

// Names are read and made here rather than with sscanf or the toolkit's
// toStdString: their code lies on pages of the C and C++ libraries that
// nothing else at start runs, and the system maps each such page with its
// neighbours, 64 KiB more memory for each library.

// A text's UTF-8 bytes, the file names' encoding.
std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The names in a directory, less "." and "..".
std::vector<std::string> Entries(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
      names.emplace_back(entry->d_name);
    }
  }
  ::closedir(listing);
  return names;
}

bool IsFile(const std::string& path) {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// The size of a theme directory named "48x48", or 0 for any other name.
int SizeOfDirectory(std::string_view directory) {
  const char* const end = directory.data() + directory.size();
  int width = 0;
  const auto [times, width_error] = std::from_chars(directory.data(), end, width);
  if (width_error != std::errc() || times == end || *times != 'x') return 0;
  int height = 0;
  const auto [rest, height_error] = std::from_chars(times + 1, end, height);
  if (height_error != std::errc() || rest != end) return 0;
  return width == height && width > 0 ? width : 0;
}

// The themes a theme's index names after "Inherits=", which stands in its
// first lines, in the section [Icon Theme].
QStringList InheritedThemes(const QString& theme, const QStringList& search_paths) {
  for (const QString& path : search_paths) {
    const std::string index = Utf8(path + u'/' + theme) + "/index.theme";
    const int file = ::open(index.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) continue;
    std::string head(4096, '\0');
    const ssize_t length = ::read(file, head.data(), head.size());
    ::close(file);
    head.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    const std::string key = "\nInherits=";
    const std::size_t at = head.find(key);
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    const std::size_t end = head.find_first_of("\r\n", from);
    return QString::fromStdString(head.substr(from, end == std::string::npos ? end : end - from))
        .split(u',', Qt::SkipEmptyParts);
  }
  return {};
}

// The theme's own index of its icons, icon-theme.cache, which the system
// keeps up to date: big-endian offsets into the file, a hash table of icon
// names, and for each icon the directories that hold it. It counts only
// while it is no older than the theme's directory.
class IconCache {
 public:
  explicit IconCache(const std::string& theme_directory) {
    const int file = ::open((theme_directory + "icon-theme.cache").c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return;
    struct stat cache_status;
    struct stat directory_status;
    if (::fstat(file, &cache_status) == 0 &&
        ::stat(theme_directory.c_str(), &directory_status) == 0 &&
        cache_status.st_mtime >= directory_status.st_mtime && cache_status.st_size >= 12) {
      size_ = static_cast<std::size_t>(cache_status.st_size);
      void* data = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, file, 0);
      data_ = data == MAP_FAILED ? nullptr : static_cast<const unsigned char*>(data);
    }
    ::close(file);
  }
  ~IconCache() {
    if (data_ != nullptr) ::munmap(const_cast<unsigned char*>(data_), size_);
  }
  IconCache(const IconCache&) = delete;
  IconCache& operator=(const IconCache&) = delete;

  bool Usable() const { return data_ != nullptr && Read16(0) == 1; }

  // The directories, relative to the theme's, that hold the icon as a PNG.
  std::vector<std::string> PngDirectories(const std::string& name) const {
    constexpr std::uint32_t kHasPng = 1 << 2;
    std::vector<std::string> directories;
    const std::uint32_t hash = Read32(4);
    const std::uint32_t buckets = Read32(hash);
    if (buckets == 0) return directories;
    const std::uint32_t listing = Read32(8);
    for (std::uint32_t icon = Read32(hash + 4 + 4 * (Hash(name) % buckets)); icon != 0xFFFFFFFF;
         icon = Read32(icon)) {
      if (String(Read32(icon + 4)) != name) continue;
      const std::uint32_t images = Read32(icon + 8);
      for (std::uint32_t i = 0; i < Read32(images); ++i) {
        const std::uint32_t image = images + 4 + 8 * i;
        if ((Read16(image + 2) & kHasPng) == 0) continue;
        const std::uint32_t directory = Read16(image);
        if (directory < Read32(listing)) {
          directories.push_back(String(Read32(listing + 4 + 4 * directory)));
        }
      }
      break;
    }
    return directories;
  }

 private:
  // The cache's hash of a name, on signed characters.
  static std::uint32_t Hash(const std::string& name) {
    if (name.empty()) return 0;
    std::uint32_t hash = static_cast<std::uint32_t>(static_cast<signed char>(name[0]));
    for (std::size_t i = 1; i < name.size(); ++i) {
      hash = (hash << 5) - hash + static_cast<std::uint32_t>(static_cast<signed char>(name[i]));
    }
    return hash;
  }
  // Reads past the end give an offset that ends every walk.
  std::uint32_t Read16(std::uint32_t at) const {
    if (at > size_ - 2) return 0xFFFF;
    return std::uint32_t{data_[at]} << 8 | data_[at + 1];
  }
  std::uint32_t Read32(std::uint32_t at) const {
    if (at > size_ - 4) return 0xFFFFFFFF;
    return std::uint32_t{data_[at]} << 24 | std::uint32_t{data_[at + 1]} << 16 |
           std::uint32_t{data_[at + 2]} << 8 | data_[at + 3];
  }
  std::string String(std::uint32_t at) const {
    if (at >= size_) return {};
    const void* end = std::memchr(data_ + at, '\0', size_ - at);
    if (end == nullptr) return {};
    return std::string(reinterpret_cast<const char*>(data_ + at),
                       static_cast<const unsigned char*>(end) - (data_ + at));
  }

  const unsigned char* data_ = nullptr;
  std::size_t size_ = 0;
};

void AddWithInherited(const QString& theme, const QStringList& search_paths, QStringList& names) {
  if (theme.isEmpty() || names.contains(theme)) return;
  names.append(theme);
  for (const QString& inherited : InheritedThemes(theme, search_paths)) {
    AddWithInherited(inherited.trimmed(), search_paths, names);
  }
}

QImage ReadPng(const QString& path) {
  QImageReader reader(path, "png");
  // Only the toolkit's own PNG reader: guessing the format would load every
  // image format plugin first.
  reader.setAutoDetectImageFormat(false);
  return reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Half the width and height, each pixel the mean of four, rounded: cheap,
// and on one thread, where the toolkit's smooth scaling of a large picture
// starts a pool of threads. Two of a pixel's channels at a time, each in 16
// bits of a 32-bit word, where the sum of four fits.
QImage Halved(const QImage& image) {
  QImage half(image.width() / 2, image.height() / 2, QImage::Format_ARGB32_Premultiplied);
  constexpr quint32 kAlternate = 0x00FF00FF;
  constexpr quint32 kHalves = 0x00020002;
  for (int row = 0; row < half.height(); ++row) {
    const auto* upper = reinterpret_cast<const quint32*>(image.constScanLine(2 * row));
    const auto* lower = reinterpret_cast<const quint32*>(image.constScanLine(2 * row + 1));
    auto* out = reinterpret_cast<quint32*>(half.scanLine(row));
    for (int column = 0; column < half.width(); ++column) {
      const quint32 pixels[] = {upper[2 * column], upper[2 * column + 1], lower[2 * column],
                                lower[2 * column + 1]};
      quint32 red_blue = kHalves;
      quint32 alpha_green = kHalves;
      for (const quint32 pixel : pixels) {
        red_blue += pixel & kAlternate;
        alpha_green += (pixel >> 8) & kAlternate;
      }
      out[column] = (red_blue >> 2 & kAlternate) | (alpha_green >> 2 & kAlternate) << 8;
    }
  }
  return half;
}

// The toolkit's smooth scaling stays on one thread up to 256 by 256, so a
// larger picture is halved first, as far as the side allows.
constexpr int kLargestWanted = kWindowIconSizes[std::size(kWindowIconSizes) - 1];

QImage HalvedFor(QImage image, int side) {
  while (image.width() > 256 && image.width() >= 2 * side) image = Halved(image);
  return image;
}

// A theme picture as the window icon takes it: one at least twice the
// largest wanted size made smaller by a whole factor while it is read, with
// no copy of the whole picture; kinds of PNG that reader does not take go
// through the toolkit's.
QImage ReadPicture(const QString& path) {
  QImage picture = ReadReducedPng(path, kLargestWanted);
  if (!picture.isNull()) return picture;
  return HalvedFor(ReadPng(path), kLargestWanted);
}

QImage Reduced(QImage image, int side) {
  image = HalvedFor(std::move(image), side);
  if (image.width() == side && image.height() == side) return image;
  return image.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The theme's picture nearest to each wanted size, by wanted size; of two
// as near, the larger, which is made smaller rather than shown too small.
std::map<int, int> NearestSizes(const std::map<int, QString>& files) {
  std::map<int, int> nearest;
  for (int wanted : kWindowIconSizes) {
    int best = 0;
    for (const auto& [size, path] : files) {
      if (best == 0 || std::abs(size - wanted) <= std::abs(best - wanted)) best = size;
    }
    nearest[wanted] = best;
  }
  return nearest;
}

}  // namespace

std::map<int, QString> ThemeIconFiles(const QString& name, const IconThemes& themes) {
  const std::string icon = Utf8(name);
  const std::string file_name = '/' + icon + ".png";
  for (const QString& theme : themes.names) {
    std::map<int, QString> files;
    const auto add = [&](int size, const std::string& file) {
      if (size != 0 && files.count(size) == 0 && IsFile(file)) {
        files.emplace(size, QString::fromStdString(file));
      }
    };
    for (const QString& path : themes.search_paths) {
      const std::string theme_directory = Utf8(path + u'/' + theme) + '/';
      if (const IconCache cache(theme_directory); cache.Usable()) {
        for (const std::string& directory : cache.PngDirectories(icon)) {
          add(SizeOfDirectory(std::string_view(directory).substr(0, directory.find('/'))),
              theme_directory + directory + file_name);
        }
        continue;
      }
      // Without a current index, every directory of a fixed size is looked in.
      for (const std::string& directory : Entries(theme_directory)) {
        const int size = SizeOfDirectory(directory);
        if (size == 0 || files.count(size) != 0) continue;
        for (const std::string& context : Entries(theme_directory + directory)) {
          add(size, theme_directory + directory + '/' + context + file_name);
        }
      }
    }
    if (!files.empty()) return files;
  }
  return {};
}

std::vector<QImage> WindowIconImages(const QString& name, const IconThemes& themes) {
  const std::map<int, QString> files = ThemeIconFiles(name, themes);
  if (files.empty()) return {};
  std::map<int, QImage> read;
  std::map<int, QImage> made;
  const std::map<int, int> nearest = NearestSizes(files);
  // The largest sizes first, so that a size half of one already made is
  // that one halved, the mean of each four pixels, as the toolkit's smooth
  // scaling by one half gives it, for a fraction of the cost.
  for (auto wanted = nearest.rbegin(); wanted != nearest.rend(); ++wanted) {
    const auto [side, size] = *wanted;
    // A large picture is made smaller once, as it is read, and every wanted
    // size made from that; nothing is kept between starts.
    if (read.count(size) == 0) read.emplace(size, ReadPicture(files.at(size)));
    const QImage& picture = read.at(size);
    if (picture.isNull()) continue;
    if (size <= side) {
      made.emplace(picture.width(), picture);
      continue;
    }
    const auto twice = made.find(2 * side);
    made.emplace(side, twice != made.end() && twice->second.height() == 2 * side
                           ? Halved(twice->second)
                           : Reduced(picture, side));
  }
  // Each image is kept under its width, and a made one is square, so no
  // two have the same size.
  std::vector<QImage> images;
  for (const auto& [side, image] : made) images.push_back(image);
  return images;
}

IconThemes ToolkitIconThemes() {
  IconThemes themes;
  for (const QString& path : QIcon::themeSearchPaths()) {
    // Resource paths hold no installed theme.
    if (!path.startsWith(u':')) themes.search_paths.append(path);
  }
  // The icon directory beside the program comes first, for this lookup
  // alone: the toolkit's own, for every icon of a box or a style, would
  // look there through each directory that hicolor's index names wherever
  // that directory holds no index of its own.
  const QString beside =
      IconDirectoryBeside(QCoreApplication::applicationDirPath(), themes.search_paths);
  if (!beside.isEmpty()) themes.search_paths.prepend(beside);
  AddWithInherited(QIcon::themeName(), themes.search_paths, themes.names);
  AddWithInherited(QIcon::fallbackThemeName(), themes.search_paths, themes.names);
  AddWithInherited(QStringLiteral("hicolor"), themes.search_paths, themes.names);
  return themes;
}

QString IconDirectoryBeside(const QString& program_directory, const QStringList& search_paths) {
  // One stat where there is no such directory, as for most installed
  // programs; only one that exists is made canonical.
  const QByteArray beside = QFile::encodeName(program_directory) + "/../share/icons";
  struct stat status;
  if (::stat(beside.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) return {};
  char canonical[PATH_MAX];
  if (::realpath(beside.constData(), canonical) == nullptr) return {};
  const QString directory = QFile::decodeName(canonical);
  for (const QString& path : search_paths) {
    if (QDir::cleanPath(path) == directory) return {};
  }
  return directory;
}

}  // namespace forms::internal
