// Processor time of a window icon made from the theme's own pictures, as a
// program makes it at start, for the theme icons the programs name:
// Vandrel's own files of each size, and the theme's keyboard that it was
// made from, one picture of 512 pixels, with the parts of that: reading it
// into the 128 pixel picture, and unpacking that PNG's data alone, without
// undoing a filter or making a pixel, by the runtime's inflater and, as the
// baseline, by zlib. The cases take turns round by round, and each figure
// is the median of its rounds.
// Usage: window_icon_benchmark [--rounds N]

#include <zlib.h>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pictures/inflater.h"
#include "pictures/png_reader.h"
#include "pictures/theme_icon.h"

namespace {

using forms::internal::IconThemes;

double ProcessorMs() {
  timespec now;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The data of the file's IDAT chunks, one after the other; empty if it is
// no PNG.
QByteArray PackedData(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.readAll();
  QByteArray packed;
  for (qsizetype at = 8; at + 12 <= bytes.size();) {
    const auto* length_bytes = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    const qsizetype length = qsizetype{length_bytes[0]} << 24 | qsizetype{length_bytes[1]} << 16 |
                             qsizetype{length_bytes[2]} << 8 | length_bytes[3];
    if (at + 12 + length > bytes.size()) break;
    if (std::memcmp(bytes.constData() + at + 4, "IDAT", 4) == 0) {
      packed.append(bytes.constData() + at + 8, length);
    }
    at += 12 + length;
  }
  return packed;
}

// Unpacks the data into a buffer of 64 KiB, over and over, as the icon's
// reader does; its checksum is left unchecked there too. The unpacked bytes.
std::size_t Unpack(const QByteArray& packed) {
  static std::vector<unsigned char> buffer(64 << 10);
  z_stream stream = {};
  if (inflateInit(&stream) != Z_OK) return 0;
  inflateValidate(&stream, 0);
  stream.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(packed.constData()));
  stream.avail_in = static_cast<uInt>(packed.size());
  std::size_t unpacked = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = buffer.data();
    stream.avail_out = static_cast<uInt>(buffer.size());
    result = inflate(&stream, Z_NO_FLUSH);
    unpacked += buffer.size() - stream.avail_out;
  }
  inflateEnd(&stream);
  return result == Z_STREAM_END ? unpacked : 0;
}

// The same by the runtime's inflater, which takes the whole stream.
std::size_t UnpackOwn(const QByteArray& packed) {
  forms::internal::Inflater inflater(std::vector<unsigned char>(packed.begin(), packed.end()),
                                     std::size_t{1} << 30, 64 << 10);
  std::size_t unpacked = 0;
  for (;;) {
    const auto status = inflater.Unpack();
    if (status == forms::internal::Inflater::Status::kDamaged) return 0;
    unpacked += inflater.Unread().size();
    inflater.Take(inflater.Unread().size());
    if (status == forms::internal::Inflater::Status::kEnd) return unpacked;
  }
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 200;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--rounds") == 0) rounds = std::atoi(argv[i + 1]);
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  // The offscreen platform names no icon directories: these are the ones a
  // desktop's names, and Adwaita the theme the programs fall back to. The
  // runtime's lookup puts the build's share/icons, beside bin/, first.
  QIcon::setThemeSearchPaths(QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                       QStringLiteral("icons"),
                                                       QStandardPaths::LocateDirectory));
  QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
  const IconThemes themes = forms::internal::ToolkitIconThemes();

  const std::map<int, QString> keyboard_files =
      forms::internal::ThemeIconFiles(QStringLiteral("input-keyboard"), themes);
  if (keyboard_files.empty()) {
    std::fprintf(stderr, "window_icon_benchmark: no theme has input-keyboard\n");
    return 1;
  }
  const QString largest = keyboard_files.rbegin()->second;
  const QByteArray packed = PackedData(largest);
  const std::size_t unpacked = Unpack(packed);

  struct Case {
    std::string name;
    std::function<bool()> run;
  };
  const auto icon = [&themes](const char* name) {
    return [&themes, name] {
      return !forms::internal::WindowIconImages(QString::fromLatin1(name), themes).empty();
    };
  };
  const std::vector<Case> cases = {
      {"vandrel, its own files", icon("de.formprograms.vandrel")},
      {"input-keyboard, 512 pixels, as before", icon("input-keyboard")},
      {"  reading its PNG into 128 pixels",
       [&largest] { return !forms::internal::ReadReducedPng(largest, 128).isNull(); }},
      {"  unpacking its PNG alone", [&packed] { return UnpackOwn(packed) != 0; }},
      {"  zlib unpacking its PNG alone", [&packed] { return Unpack(packed) != 0; }},
      {"quobbin, dialog-information", icon("dialog-information")},
  };
  std::vector<std::vector<double>> times(cases.size());
  for (int round = 0; round <= rounds; ++round) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      const double start = ProcessorMs();
      if (!cases[i].run()) {
        std::fprintf(stderr, "window_icon_benchmark: %s failed\n", cases[i].name.c_str());
        return 1;
      }
      // The first round is a warm-up.
      if (round > 0) times[i].push_back(ProcessorMs() - start);
    }
  }
  std::printf("Window icon from the theme's pictures, processor ms, median of %d rounds\n", rounds);
  std::printf("  (input-keyboard: %s, %zu bytes packed, %zu unpacked)\n", qPrintable(largest),
              static_cast<std::size_t>(packed.size()), unpacked);
  const double whole = Median(times[1]);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const double median = Median(times[i]);
    if (i >= 2 && i <= 4) {
      std::printf("  %-38s %8.3f ms   %3.0f %% of the 512 pixels'\n", cases[i].name.c_str(), median,
                  100 * median / whole);
    } else {
      std::printf("  %-38s %8.3f ms\n", cases[i].name.c_str(), median);
    }
  }
  std::printf("  the inflater / zlib, unpacking:        x%.2f\n",
              Median(times[3]) / Median(times[4]));
  return 0;
}
