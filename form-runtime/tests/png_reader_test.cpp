// PNG files read row by row and made smaller as they are read: every row
// filter undone, squares averaged with their alpha, and damaged files and
// other kinds of PNG refused.

#include "pictures/png_reader.h"

#include <zlib.h>

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdint>
#include <cstdlib>
#include <vector>

using forms::internal::ReadReducedPng;

namespace {

using Bytes = std::vector<unsigned char>;

// A picture's rows as they stand in a file before filtering: RGB or RGBA,
// eight bits a channel.
struct RawPicture {
  int width = 0;
  int height = 0;
  int channels = 4;
  std::vector<Bytes> rows;
};

RawPicture RandomPicture(int width, int height, int channels, quint32 seed) {
  QRandomGenerator random(seed);
  RawPicture picture{.width = width, .height = height, .channels = channels};
  for (int y = 0; y < height; ++y) {
    Bytes row(static_cast<std::size_t>(width * channels));
    for (unsigned char& byte : row) byte = static_cast<unsigned char>(random.bounded(256));
    // Wholly transparent pixels, alone and in runs, zeros or with colours
    // of their own, and opaque ones, alone and in runs, as icons have.
    if (channels == 4) {
      for (int x = 0; x < width; ++x) {
        if ((x + y) % 5 == 0 || (y % 4 == 1 && x < width / 2 - 1))
          std::fill_n(row.begin() + 4 * x, 4, 0);
        if ((x + 2 * y) % 7 == 0 || (y % 4 == 3 && x < width / 2)) row[4 * x + 3] = 255;
        if (y % 4 == 2 && x >= width / 3) row[4 * x + 3] = 0;
      }
    }
    picture.rows.push_back(row);
  }
  return picture;
}

// The predictor of PNG filter `filter` for byte i, from the unfiltered
// bytes: a the byte one pixel to the left, b the one above, c above-left.
int Predictor(int filter, int a, int b, int c) {
  switch (filter) {
    case 1:
      return a;
    case 2:
      return b;
    case 3:
      return (a + b) / 2;
    case 4: {
      const int p = a + b - c;
      const int pa = std::abs(p - a);
      const int pb = std::abs(p - b);
      const int pc = std::abs(p - c);
      if (pa <= pb && pa <= pc) return a;
      return pb <= pc ? b : c;
    }
    default:
      return 0;
  }
}

void AppendBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<unsigned char>(value >> shift));
}

void AppendChunk(Bytes& out, const char* type, const Bytes& data) {
  AppendBigEndian(out, static_cast<std::uint32_t>(data.size()));
  Bytes typed(type, type + 4);
  typed.insert(typed.end(), data.begin(), data.end());
  out.insert(out.end(), typed.begin(), typed.end());
  AppendBigEndian(out, static_cast<std::uint32_t>(::crc32(0, typed.data(), typed.size())));
}

// What a PNG file is written with, where a test changes it.
struct Encoding {
  // The filter of each row; row y takes filters[y % size].
  std::vector<int> filters = {0, 1, 2, 3, 4};
  // The packed data is split into IDAT chunks of at most this many bytes.
  std::size_t idat_bytes = 1 << 20;
  int depth = 8;
  int interlace = 0;
  // Rows left out at the end of the packed data.
  int rows_missing = 0;
};

// The picture as a PNG file, filtered and packed by the fixture itself, so
// that every filter occurs where the test puts it.
Bytes EncodePng(const RawPicture& picture, const Encoding& encoding = {}) {
  const int bpp = picture.channels;
  Bytes filtered;
  const Bytes zeros(picture.rows.empty() ? 0 : picture.rows[0].size(), 0);
  for (int y = 0; y < picture.height - encoding.rows_missing; ++y) {
    const Bytes& row = picture.rows[y];
    const Bytes& above = y == 0 ? zeros : picture.rows[y - 1];
    const int filter = encoding.filters[y % encoding.filters.size()];
    filtered.push_back(static_cast<unsigned char>(filter));
    for (std::size_t i = 0; i < row.size(); ++i) {
      const int a = i >= static_cast<std::size_t>(bpp) ? row[i - bpp] : 0;
      const int c = i >= static_cast<std::size_t>(bpp) ? above[i - bpp] : 0;
      filtered.push_back(static_cast<unsigned char>(row[i] - Predictor(filter, a, above[i], c)));
    }
  }
  uLongf packed_size = ::compressBound(filtered.size());
  Bytes packed(packed_size);
  ::compress2(packed.data(), &packed_size, filtered.data(), filtered.size(), 6);
  packed.resize(packed_size);

  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.width));
  AppendBigEndian(header, static_cast<std::uint32_t>(picture.height));
  header.push_back(static_cast<unsigned char>(encoding.depth));
  header.push_back(picture.channels == 4 ? 6 : 2);
  header.insert(header.end(), {0, 0, static_cast<unsigned char>(encoding.interlace)});
  AppendChunk(file, "IHDR", header);
  AppendChunk(file, "tEXt", Bytes{'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'x'});
  for (std::size_t at = 0; at < packed.size(); at += encoding.idat_bytes) {
    const std::size_t end = std::min(packed.size(), at + encoding.idat_bytes);
    AppendChunk(file, "IDAT", Bytes(packed.begin() + at, packed.begin() + end));
  }
  AppendChunk(file, "IEND", {});
  return file;
}

// The exact mean of a square of factor by factor pixels, premultiplied,
// rounded to the nearest.
QRgb ExpectedMean(const RawPicture& picture, int column, int row, int factor) {
  double sums[4] = {};
  for (int y = row * factor; y < (row + 1) * factor; ++y) {
    for (int x = column * factor; x < (column + 1) * factor; ++x) {
      const unsigned char* pixel = picture.rows[y].data() + x * picture.channels;
      const int alpha = picture.channels == 4 ? pixel[3] : 255;
      for (int channel = 0; channel < 3; ++channel) sums[channel] += pixel[channel] * alpha / 255.0;
      sums[3] += alpha;
    }
  }
  const auto mean = [factor](double sum) { return qRound(sum / (factor * factor)); };
  return qRgba(mean(sums[0]), mean(sums[1]), mean(sums[2]), mean(sums[3]));
}

}  // namespace

class PngReaderTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { QVERIFY(directory_.isValid()); }

  void everyRowFilterIsUndone_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<std::size_t>("idat_bytes");
    QTest::newRow("RGBA, one IDAT") << 4 << std::size_t{1 << 20};
    QTest::newRow("RGB, one IDAT") << 3 << std::size_t{1 << 20};
    QTest::newRow("RGBA, IDATs of 7 bytes") << 4 << std::size_t{7};
  }
  void everyRowFilterIsUndone() {
    QFETCH(int, channels);
    QFETCH(std::size_t, idat_bytes);
    // 61 pixels a row: a row's bytes are no multiple of sixteen. Enough
    // rows of each filter that the Paeth filter's ties occur.
    const RawPicture picture = RandomPicture(61, 45, channels, 21);
    const QString path = Write(EncodePng(picture, {.idat_bytes = idat_bytes}));
    const QImage read = ReadReducedPng(path, 61);
    QCOMPARE(read.format(), QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(read.size(), QSize(61, 45));
    // The toolkit's reader of the same file, which rounds its premultiplied
    // channels down where this reader rounds to the nearest, shows that the
    // fixture's file is a sound PNG.
    const QImage toolkits = QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QCOMPARE(toolkits.size(), read.size());
    for (int y = 0; y < read.height(); ++y) {
      for (int x = 0; x < read.width(); ++x) {
        QCOMPARE(read.pixel(x, y), ExpectedMean(picture, x, y, 1));
        for (int shift = 0; shift < 32; shift += 8) {
          QVERIFY(std::abs(int((read.pixel(x, y) >> shift) & 0xFF) -
                           int((toolkits.pixel(x, y) >> shift) & 0xFF)) <= 1);
        }
      }
    }
  }

  void largePicturesAreMeansOfSquares_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("least_side");
    QTest::addColumn<int>("factor");
    // The square's width even, RGBA, is added two pixels at a time.
    QTest::newRow("RGBA by 4") << 4 << 16 << 16 << 4 << 4;
    QTest::newRow("RGBA by 2, rows and columns left over") << 4 << 13 << 11 << 5 << 2;
    QTest::newRow("RGBA by 3") << 4 << 12 << 9 << 3 << 3;
    QTest::newRow("RGB by 2") << 3 << 10 << 8 << 4 << 2;
    QTest::newRow("smaller than the least side") << 4 << 6 << 6 << 8 << 1;
  }
  void largePicturesAreMeansOfSquares() {
    QFETCH(int, channels);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, least_side);
    QFETCH(int, factor);
    const RawPicture picture = RandomPicture(width, height, channels, 7);
    const QImage read = ReadReducedPng(Write(EncodePng(picture)), least_side);
    QCOMPARE(read.size(), QSize(width / factor, height / factor));
    for (int row = 0; row < read.height(); ++row) {
      for (int column = 0; column < read.width(); ++column) {
        QCOMPARE(read.pixel(column, row), ExpectedMean(picture, column, row, factor));
      }
    }
  }

  void rowsOfZerosAndUnchangedRowsAreUndone_data() {
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("least_side");
    QTest::newRow("RGBA") << 4 << 16;
    QTest::newRow("RGBA by 2") << 4 << 8;
    QTest::newRow("RGB by 2") << 3 << 8;
  }
  void rowsOfZerosAndUnchangedRowsAreUndone() {
    QFETCH(int, channels);
    QFETCH(int, least_side);
    // Rows whose filtered bytes are all zero, with each filter, after rows
    // of zeros and after other rows: zeros again after zeros, the row above
    // again for Up, and a row of its own for Average and Paeth.
    struct Row {
      int filter;
      bool random;
    };
    const Row rows[] = {{0, false}, {1, false}, {2, false}, {3, false}, {4, false}, {4, true},
                        {2, false}, {3, false}, {4, true},  {4, false}, {1, true},  {1, false},
                        {2, false}, {3, true},  {0, false}, {2, true}};
    QRandomGenerator random(11);
    RawPicture picture{.width = 16, .height = 16, .channels = channels};
    Encoding encoding{.filters = {}};
    const std::size_t row_bytes = static_cast<std::size_t>(16 * channels);
    for (const Row& row : rows) {
      Bytes raw(row_bytes, 0);
      if (row.random) {
        for (unsigned char& byte : raw) byte = static_cast<unsigned char>(random.bounded(256));
      } else {
        // The row whose filtered bytes are zeros: each byte its predictor.
        const Bytes above = picture.rows.empty() ? Bytes(row_bytes, 0) : picture.rows.back();
        for (std::size_t i = 0; i < row_bytes; ++i) {
          const std::size_t left = i - static_cast<std::size_t>(channels);
          const bool first = i < static_cast<std::size_t>(channels);
          raw[i] = static_cast<unsigned char>(
              Predictor(row.filter, first ? 0 : raw[left], above[i], first ? 0 : above[left]));
        }
      }
      picture.rows.push_back(raw);
      encoding.filters.push_back(row.filter);
    }
    const QImage read = ReadReducedPng(Write(EncodePng(picture, encoding)), least_side);
    const int factor = 16 / least_side;
    QCOMPARE(read.size(), QSize(least_side, least_side));
    for (int y = 0; y < read.height(); ++y) {
      for (int x = 0; x < read.width(); ++x) {
        QCOMPARE(read.pixel(x, y), ExpectedMean(picture, x, y, factor));
      }
    }
  }

  void aSquareOfOneColourKeepsIt() {
    // Half transparent red: the mean of equal premultiplied pixels is that
    // pixel, nothing lost to rounding.
    RawPicture picture{.width = 512, .height = 512, .channels = 4};
    picture.rows.assign(512, Bytes());
    for (Bytes& row : picture.rows) {
      for (int x = 0; x < 512; ++x) row.insert(row.end(), {255, 0, 0, 128});
    }
    const QImage read = ReadReducedPng(Write(EncodePng(picture)), 128);
    QCOMPARE(read.size(), QSize(128, 128));
    QCOMPARE(read.pixel(0, 0), qPremultiply(qRgba(255, 0, 0, 128)));
    QCOMPARE(read.pixel(127, 127), read.pixel(0, 0));
  }

  void damagedFilesAndOtherKindsGiveNoPicture_data() {
    QTest::addColumn<QByteArray>("file");
    const RawPicture picture = RandomPicture(8, 8, 4, 3);
    const auto bytes = [](const Bytes& file) {
      return QByteArray(reinterpret_cast<const char*>(file.data()),
                        static_cast<qsizetype>(file.size()));
    };
    const Bytes good = EncodePng(picture);
    Bytes flipped = good;
    flipped[flipped.size() - 20] ^= 0x01;  // Inside the IDAT: its CRC no longer holds.
    QTest::newRow("a damaged chunk") << bytes(flipped);
    QTest::newRow("cut short") << bytes(Bytes(good.begin(), good.end() - 30));
    QTest::newRow("rows missing") << bytes(EncodePng(picture, {.rows_missing = 1}));
    QTest::newRow("a filter that does not exist") << bytes(EncodePng(picture, {.filters = {0, 5}}));
    QTest::newRow("16 bits a channel") << bytes(EncodePng(picture, {.depth = 16}));
    QTest::newRow("interlaced") << bytes(EncodePng(picture, {.interlace = 1}));
    QTest::newRow("not a PNG") << QByteArray("GIF89a and more");
    QTest::newRow("empty") << QByteArray();
  }
  void damagedFilesAndOtherKindsGiveNoPicture() {
    QFETCH(QByteArray, file);
    QVERIFY(ReadReducedPng(Write(Bytes(file.begin(), file.end())), 8).isNull());
  }

  void aPaletteOrAMissingFileGivesNoPicture() {
    QImage palette(8, 8, QImage::Format_Indexed8);
    palette.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255)});
    palette.fill(1);
    const QString path = directory_.filePath(QStringLiteral("palette.png"));
    QVERIFY(palette.save(path, "png"));
    QVERIFY(ReadReducedPng(path, 8).isNull());
    QVERIFY(ReadReducedPng(directory_.filePath(QStringLiteral("missing.png")), 8).isNull());
  }

 private:
  QString Write(const Bytes& file) {
    const QString path = directory_.filePath(QStringLiteral("%1.png").arg(++files_));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return {};
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size()));
    return path;
  }

  QTemporaryDir directory_;
  int files_ = 0;
};

QTEST_APPLESS_MAIN(PngReaderTest)
#include "png_reader_test.moc"
