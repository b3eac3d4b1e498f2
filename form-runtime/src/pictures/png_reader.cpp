#include "pictures/png_reader.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // read, close

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QFile>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>  // std::swap
#include <vector>

#include "pictures/inflater.h"

namespace forms::internal {
namespace {

// Larger files and sides are refused, so that a damaged header cannot ask
// for a huge row or picture.
constexpr off_t kLargestFile = 64 << 20;
constexpr std::uint32_t kLargestSide = 16384;
// Sums of a square's premultiplied channels stay below 2^32 up to this.
constexpr int kLargestFactor = 256;

std::uint32_t BigEndian32(const unsigned char* bytes) {
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The CRC-32 of PNG chunks, a byte at a time from a table made when the
// program is compiled. zlib's would read its tables from pages of that
// library that nothing else at start reads: 24 KiB more memory.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t byte = 0; byte < 256; ++byte) {
    std::uint32_t crc = byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? 0xEDB88320 ^ (crc >> 1) : crc >> 1;
    table[byte] = crc;
  }
  return table;
}();

std::uint32_t Crc32(const unsigned char* bytes, std::size_t length) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (std::size_t i = 0; i < length; ++i) crc = kCrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFF;
}

// The whole file, which for a theme picture is a few tens of KiB; empty
// when it cannot be read.
std::vector<unsigned char> FileBytes(const QString& path) {
  std::vector<unsigned char> bytes;
  const int file = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return bytes;
  struct stat status;
  if (::fstat(file, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestFile) {
    bytes.resize(static_cast<std::size_t>(status.st_size));
    std::size_t got = 0;
    while (got < bytes.size()) {
      const ssize_t length = ::read(file, bytes.data() + got, bytes.size() - got);
      if (length <= 0) break;
      got += static_cast<std::size_t>(length);
    }
    bytes.resize(got);
  }
  ::close(file);
  return bytes;
}

// A file's chunks in turn, each checked against its CRC.
class Chunks {
 public:
  explicit Chunks(const std::vector<unsigned char>& file) : file_(file) {}

  bool StartsWithSignature() const {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return file_.size() >= sizeof kSignature &&
           std::memcmp(file_.data(), kSignature, sizeof kSignature) == 0;
  }

  // The next chunk's type and data; false at the end of the file and at a
  // chunk that is cut short or damaged.
  bool Next(char (&type)[5], const unsigned char*& data, std::uint32_t& length) {
    if (file_.size() - at_ < 12) return false;
    length = BigEndian32(file_.data() + at_);
    if (length > file_.size() - at_ - 12) return false;
    const unsigned char* typed = file_.data() + at_ + 4;
    const std::uint32_t crc = BigEndian32(typed + 4 + length);
    if (Crc32(typed, length + 4) != crc) return false;
    std::memcpy(type, typed, 4);
    type[4] = '\0';
    data = typed + 4;
    at_ += 12 + std::size_t{length};
    return true;
  }

 private:
  const std::vector<unsigned char>& file_;
  std::size_t at_ = 8;
};

using Bytes16 = unsigned char __attribute__((vector_size(16)));
using Bytes8 = unsigned char __attribute__((vector_size(8)));
using Bytes4 = unsigned char __attribute__((vector_size(4)));

// Whether all the bytes are zero, sixteen at a time, stopping at the first
// 64 bytes that are not.
bool IsZero(const unsigned char* bytes, std::size_t length) {
  std::size_t i = 0;
  for (; i + 64 <= length; i += 64) {
    Bytes16 parts[4];
    std::memcpy(parts, bytes + i, 64);
    const Bytes16 any = parts[0] | parts[1] | parts[2] | parts[3];
    std::uint64_t halves[2];
    std::memcpy(halves, &any, 16);
    if ((halves[0] | halves[1]) != 0) return false;
  }
  unsigned char rest = 0;
  for (; i < length; ++i) rest |= bytes[i];
  return rest == 0;
}

// Eight 16-bit lanes, of which a pixel's four channels take the first four.
using Lanes16 = std::int16_t __attribute__((vector_size(16)));

Lanes16 Widened(const unsigned char* bytes) {
  Bytes8 pixel = {};
  std::memcpy(&pixel, bytes, 4);
  return __builtin_convertvector(pixel, Lanes16);
}
void StoreNarrowed(unsigned char* bytes, Lanes16 pixel) {
  const Bytes8 narrowed = __builtin_convertvector(pixel, Bytes8);
  std::memcpy(bytes, &narrowed, 4);
}

// Of an RGBA row, the Average filter: plus the mean of the pixels to the
// left and above, rounded down, the four channels of a pixel at once in one
// 32-bit word, none carrying into the next: the mean as the bits the two
// share plus half the bits they do not, and the sum as the low seven bits'
// sum with the top bits added without carry.
void UnfilterRgbaAverage(const unsigned char* filtered, unsigned char* row,
                         const unsigned char* above, std::size_t length) {
  constexpr std::uint32_t kLow7 = 0x7F7F7F7F;
  std::uint32_t left = 0;
  for (std::size_t i = 0; i < length; i += 4) {
    std::uint32_t up;
    std::uint32_t difference;
    std::memcpy(&up, above + i, 4);
    std::memcpy(&difference, filtered + i, 4);
    const std::uint32_t mean = (left & up) + (((left ^ up) >> 1) & kLow7);
    left = ((difference & kLow7) + (mean & kLow7)) ^ ((difference ^ mean) & ~kLow7);
    std::memcpy(row + i, &left, 4);
  }
}

// Of an RGBA row, the Paeth filter: plus whichever of left, above and
// above-left is nearest to left + above - above-left, in that order on a
// tie, chosen without a branch, the four channels of a pixel at once.
void UnfilterRgbaPaeth(const unsigned char* filtered, unsigned char* row,
                       const unsigned char* above, std::size_t length) {
  const auto magnitude = [](Lanes16 value) {
    const Lanes16 negated = -value;
    return value > negated ? value : negated;
  };
  Lanes16 left = {};
  Lanes16 corner = {};
  for (std::size_t i = 0; i < length; i += 4) {
    const Lanes16 up = Widened(above + i);
    const Lanes16 from_left = magnitude(up - corner);
    const Lanes16 from_up = magnitude(left - corner);
    const Lanes16 from_corner = magnitude(left + up - corner - corner);
    const Lanes16 nearest = (from_left <= from_up) & (from_left <= from_corner) ? left
                            : from_up <= from_corner                            ? up
                                                                                : corner;
    left = (Widened(filtered + i) + nearest) & 0xFF;
    StoreNarrowed(row + i, left);
    corner = up;
  }
}

// Undoes the filter of one row, from the filtered bytes into `row`, given
// the row above it, already undone (zeros above the first); bpp is the
// bytes of a pixel. The filter is one of the five that exist.
void Unfilter(unsigned char filter, const unsigned char* filtered, unsigned char* row,
              const unsigned char* above, std::size_t length, std::size_t bpp) {
  switch (filter) {
    case 0:  // None
      std::memcpy(row, filtered, length);
      return;
    case 1:  // Sub: plus the pixel to the left, an RGBA pixel's four bytes at once.
      if (bpp == 4) {
        Bytes4 left = {};
        for (std::size_t i = 0; i < length; i += 4) {
          Bytes4 sum;
          std::memcpy(&sum, filtered + i, 4);
          left += sum;
          std::memcpy(row + i, &left, 4);
        }
        return;
      }
      std::memcpy(row, filtered, bpp);
      for (std::size_t i = bpp; i < length; ++i) row[i] = filtered[i] + row[i - bpp];
      return;
    case 2: {  // Up: plus the pixel above, sixteen bytes at a time.
      std::size_t i = 0;
      for (; i + 16 <= length; i += 16) {
        Bytes16 sum;
        Bytes16 up;
        std::memcpy(&sum, filtered + i, 16);
        std::memcpy(&up, above + i, 16);
        sum += up;
        std::memcpy(row + i, &sum, 16);
      }
      for (; i < length; ++i) row[i] = filtered[i] + above[i];
      return;
    }
    case 3:  // Average: plus the mean of the pixels to the left and above.
      if (bpp == 4) {
        UnfilterRgbaAverage(filtered, row, above, length);
        return;
      }
      for (std::size_t i = 0; i < length; ++i) {
        const unsigned left = i >= bpp ? row[i - bpp] : 0;
        row[i] = filtered[i] + static_cast<unsigned char>((left + above[i]) / 2);
      }
      return;
    case 4:  // Paeth: plus whichever of left, above and above-left is
             // nearest to left + above - above-left, in that order on a tie.
      if (bpp == 4) {
        UnfilterRgbaPaeth(filtered, row, above, length);
        return;
      }
      for (std::size_t i = 0; i < length; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0;
        const int up = above[i];
        const int corner = i >= bpp ? above[i - bpp] : 0;
        const int from_left = std::abs(up - corner);
        const int from_up = std::abs(left - corner);
        const int from_corner = std::abs(left + up - 2 * corner);
        int nearest = corner;
        if (from_left <= from_up && from_left <= from_corner) {
          nearest = left;
        } else if (from_up <= from_corner) {
          nearest = up;
        }
        row[i] = filtered[i] + static_cast<unsigned char>(nearest);
      }
      return;
  }
}

// Adds one row of pixels into the sums of the squares it crosses, four sums
// a square: red, green and blue each times its alpha, and the alpha times
// 255, so that one division makes each a mean. A square's part of the row
// that is wholly transparent, as much of an icon is, adds nothing and is
// passed over at once.
template <int kChannels>
void AddRow(const unsigned char* pixel, std::uint32_t* sums, int squares, int factor) {
  const std::size_t square_bytes = static_cast<std::size_t>(factor) * kChannels;
  for (int square = 0; square < squares; ++square, sums += 4, pixel += square_bytes) {
    if (kChannels == 4 && IsZero(pixel, square_bytes)) continue;
    for (const unsigned char* p = pixel; p != pixel + square_bytes; p += kChannels) {
      const std::uint32_t weight = kChannels == 4 ? p[3] : 255;
      sums[0] += p[0] * weight;
      sums[1] += p[1] * weight;
      sums[2] += p[2] * weight;
      sums[3] += weight * 255;
    }
  }
}

#if defined(__SSE2__)
// The same for RGBA squares of an even width, two pixels at a time and
// without a branch: their channels interleaved and widened to 16 bits (red,
// red, green, green, blue, blue, alpha, alpha), their weights beside them
// (the two alphas, and 255 for the alphas), and one multiply-add of pairs
// gives the two pixels' four sums in 32 bits.
void AddRgbaRowInPairs(const unsigned char* pixel, std::uint32_t* sums, int squares, int factor) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour_lanes = _mm_set_epi16(0, 0, -1, -1, -1, -1, -1, -1);
  const __m128i alpha_weights = _mm_set_epi16(255, 255, 0, 0, 0, 0, 0, 0);
  // Of two pixels interleaved in the low eight bytes, their sums.
  const auto pair_sums = [&](__m128i interleaved) {
    const __m128i channels = _mm_unpacklo_epi8(interleaved, zero);
    const __m128i alphas = _mm_shuffle_epi32(channels, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i weights = _mm_or_si128(_mm_and_si128(alphas, colour_lanes), alpha_weights);
    return _mm_madd_epi16(channels, weights);
  };
  const int pairs = factor / 2;
  for (int square = 0; square < squares; ++square, sums += 4) {
    __m128i sum = _mm_loadu_si128(reinterpret_cast<const __m128i*>(sums));
    int pair = 0;
    // Four pixels at a time where the square's width allows: the first
    // interleaved with the third, the second with the fourth.
    for (; pair + 2 <= pairs; pair += 2, pixel += 16) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
      const __m128i interleaved = _mm_unpacklo_epi8(four, _mm_srli_si128(four, 8));
      sum = _mm_add_epi32(
          sum, _mm_add_epi32(pair_sums(interleaved), pair_sums(_mm_srli_si128(interleaved, 8))));
    }
    for (; pair < pairs; ++pair, pixel += 8) {
      const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(pixel));
      sum = _mm_add_epi32(sum, pair_sums(_mm_unpacklo_epi8(two, _mm_srli_epi64(two, 32))));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sums), sum);
  }
}
#endif

// The squares' means as premultiplied pixels, rounded. A division is a
// multiplication by the divisor's reciprocal times 2^64, rounded up, which
// is exact for every 32-bit dividend and costs a fraction of a division;
// the divisor, factor squared times 255, is no power of two.
void WriteMeans(const std::uint32_t* sums, int squares, int factor, QRgb* out) {
  __extension__ using Wide = unsigned __int128;
  const std::uint32_t weight = static_cast<std::uint32_t>(factor * factor) * 255;
  const std::uint64_t reciprocal = ~std::uint64_t{0} / weight + 1;
  const auto mean = [weight, reciprocal](std::uint32_t sum) {
    return static_cast<std::uint32_t>(static_cast<Wide>(sum + weight / 2) * reciprocal >> 64);
  };
  for (int square = 0; square < squares; ++square, sums += 4) {
    // A wholly transparent square is zeros.
    out[square] = sums[3] == 0 ? 0
                               : mean(sums[3]) << 24 | mean(sums[0]) << 16 | mean(sums[1]) << 8 |
                                     mean(sums[2]);
  }
}

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int channels = 0;
};

// The header of an 8-bit RGB (2) or RGBA (6) picture that is not
// interlaced; channels 0 for any other.
Header ReadHeader(const unsigned char* data, std::uint32_t length) {
  Header header;
  if (length != 13) return header;
  const std::uint32_t width = BigEndian32(data);
  const std::uint32_t height = BigEndian32(data + 4);
  const unsigned char depth = data[8];
  const unsigned char colour = data[9];
  if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide || depth != 8 ||
      (colour != 2 && colour != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0) {
    return header;
  }
  return {.width = width, .height = height, .channels = colour == 6 ? 4 : 3};
}

// Undoes the rows' filters, as they are unpacked, and adds them into the
// sums, writing each row of means as its squares are complete.
class ReducingDecoder {
 public:
  ReducingDecoder(const Header& header, int factor, QImage& image)
      : header_(header),
        factor_(factor),
        image_(image),
        row_bytes_(std::size_t{header.width} * static_cast<std::size_t>(header.channels)),
        squares_(image.width()),
        row_(row_bytes_),
        above_(row_bytes_, 0),
        sums_(4 * static_cast<std::size_t>(squares_), 0) {}

  // The stride of the unpacked rows: a filter byte, then the pixels.
  std::size_t Stride() const { return row_bytes_ + 1; }

  // Takes the whole rows unpacked so far; false at a filter that does not
  // exist.
  bool TakeRows(Inflater& inflater) {
    const std::span<const unsigned char> unread = inflater.Unread();
    std::size_t at = 0;
    for (; unread.size() - at >= Stride() && rows_ < header_.height; at += Stride()) {
      if (!TakeRow(unread[at], unread.data() + at + 1)) return false;
    }
    inflater.Take(at);
    return true;
  }

  bool Complete() const { return rows_ == header_.height; }

 private:
  bool TakeRow(unsigned char filter, const unsigned char* filtered) {
    if (filter > 4) return false;
    // A row of zeros after a row of zeros, as an icon's transparent margins
    // are, is zeros again whatever its filter, and so is one filtered None
    // or Sub; one filtered Up without change is the row above.
    const bool no_change = (filter <= 2 || above_is_zero_) && IsZero(filtered, row_bytes_);
    if (no_change && (above_is_zero_ || filter <= 1)) {
      if (!above_is_zero_) std::fill(above_.begin(), above_.end(), 0);
      above_is_zero_ = true;
    } else if (!(no_change && filter == 2)) {
      Unfilter(filter, filtered, row_.data(), above_.data(), row_bytes_,
               static_cast<std::size_t>(header_.channels));
      std::swap(row_, above_);
      above_is_zero_ = false;
    }
    AddToSums();
    ++rows_;
    return true;
  }

  // Adds the row just undone, which is above_ now.
  void AddToSums() {
    const int out_row = static_cast<int>(rows_) / factor_;
    if (out_row >= image_.height()) return;
    if (factor_ == 1) {
      // A picture of its own size: each pixel premultiplied as it is.
      WritePremultiplied(reinterpret_cast<QRgb*>(image_.scanLine(out_row)));
      return;
    }
    if (above_is_zero_ && header_.channels == 4) {
      // Wholly transparent: adds nothing. (Zeros without alpha are black.)
#if defined(__SSE2__)
    } else if (header_.channels == 4 && factor_ % 2 == 0) {
      AddRgbaRowInPairs(above_.data(), sums_.data(), squares_, factor_);
#endif
    } else if (header_.channels == 4) {
      AddRow<4>(above_.data(), sums_.data(), squares_, factor_);
    } else {
      AddRow<3>(above_.data(), sums_.data(), squares_, factor_);
    }
    if (static_cast<int>(rows_) % factor_ == factor_ - 1) {
      WriteMeans(sums_.data(), squares_, factor_,
                 reinterpret_cast<QRgb*>(image_.scanLine(out_row)));
      std::fill(sums_.begin(), sums_.end(), 0);
    }
  }

  void WritePremultiplied(QRgb* out) const {
    const unsigned char* pixel = above_.data();
    if (header_.channels == 3) {
      for (int x = 0; x < squares_; ++x, pixel += 3) out[x] = qRgb(pixel[0], pixel[1], pixel[2]);
    } else if (above_is_zero_) {
      std::fill_n(out, squares_, 0);
    } else {
      WriteRgbaPremultiplied(pixel, out, squares_);
    }
  }

  // Most of an icon's pixels are wholly opaque or wholly transparent, which
  // premultiplying leaves as they are or makes zeros: four pixels at a time
  // where all four are. A pixel's bytes, red, green, blue and alpha, read
  // as one little-endian word are the toolkit's pixel with red and blue
  // swapped.
  static void WriteRgbaPremultiplied(const unsigned char* pixel, QRgb* out, int count) {
    const auto swapped = [](auto bytes) {
      return (bytes & 0xFF00FF00) | (bytes >> 16 & 0xFF) | (bytes & 0xFF) << 16;
    };
    const auto one = [&](int x) {
      std::uint32_t bytes;
      std::memcpy(&bytes, pixel + 4 * x, 4);
      if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap32(bytes);
      const QRgb straight = swapped(bytes);
      const std::uint32_t alpha = bytes >> 24;
      out[x] = alpha == 255 ? straight : alpha == 0 ? 0 : qPremultiply(straight);
    };
    int x = 0;
    if constexpr (std::endian::native == std::endian::little) {
      using Words4 = std::uint32_t __attribute__((vector_size(16)));
      for (; x + 4 <= count; x += 4) {
        Words4 bytes;
        std::memcpy(&bytes, pixel + 4 * x, 16);
        const Words4 alpha = bytes >> 24;
        const auto opaque = reinterpret_cast<Words4>(alpha == 255);
        const auto clear = reinterpret_cast<Words4>(alpha == 0);
        std::uint64_t plain[2];
        const Words4 either = opaque | clear;
        std::memcpy(plain, &either, 16);
        if ((plain[0] & plain[1]) == ~std::uint64_t{0}) {
          const Words4 premultiplied = swapped(bytes) & opaque;
          std::memcpy(out + x, &premultiplied, 16);
        } else {
          for (int i = x; i < x + 4; ++i) one(i);
        }
      }
    }
    for (; x < count; ++x) one(x);
  }

  const Header header_;
  const int factor_;
  QImage& image_;
  const std::size_t row_bytes_;
  const int squares_;
  std::vector<unsigned char> row_;
  std::vector<unsigned char> above_;
  bool above_is_zero_ = true;
  std::uint32_t rows_ = 0;
  std::vector<std::uint32_t> sums_;
};

}  // namespace

QImage ReadReducedPng(const QString& path, int least_side) {
  std::vector<unsigned char> file = FileBytes(path);
  Chunks chunks(file);
  if (!chunks.StartsWithSignature()) return {};
  char type[5];
  const unsigned char* data = nullptr;
  std::uint32_t length = 0;
  if (!chunks.Next(type, data, length) || std::strcmp(type, "IHDR") != 0) return {};
  const Header header = ReadHeader(data, length);
  if (header.channels == 0) return {};
  // The packed data of all the IDAT chunks, one stream, moved to the front
  // of the file's bytes, behind the chunks already read.
  std::size_t packed = 0;
  bool ended = false;
  while (!ended && chunks.Next(type, data, length)) {
    if (std::strcmp(type, "IDAT") == 0) {
      std::memmove(file.data() + packed, data, length);
      packed += length;
    }
    ended = std::strcmp(type, "IEND") == 0;
  }
  if (!ended) return {};
  file.resize(packed);

  const int shorter = static_cast<int>(std::min(header.width, header.height));
  const int factor = std::clamp(shorter / std::max(least_side, 1), 1, kLargestFactor);
  QImage image(static_cast<int>(header.width) / factor, static_cast<int>(header.height) / factor,
               QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  ReducingDecoder decoder(header, factor, image);
  Inflater inflater(std::move(file), decoder.Stride() * header.height, decoder.Stride());
  for (;;) {
    const Inflater::Status status = inflater.Unpack();
    if (status == Inflater::Status::kDamaged || !decoder.TakeRows(inflater)) return {};
    if (status == Inflater::Status::kEnd) break;
  }
  return decoder.Complete() ? image : QImage();
}

}  // namespace forms::internal
