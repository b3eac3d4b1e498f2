#include "pictures/png_reader.h"

#include <fcntl.h>     // open
#include <sys/stat.h>  // fstat
#include <unistd.h>    // read, close
#include <zlib.h>

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>  // std::swap
#include <vector>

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
    if (::crc32(0, typed, length + 4) != crc) return false;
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

// Whether all the bytes are zero, eight at a time.
bool IsZero(const unsigned char* bytes, std::size_t length) {
  std::uint64_t any = 0;
  std::size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    any |= word;
  }
  for (; i < length; ++i) any |= bytes[i];
  return any == 0;
}

// Undoes the filter of one row in place, given the row above it, already
// undone (zeros above the first); bpp is the bytes of a pixel. False for a
// filter that does not exist.
bool Unfilter(unsigned char filter, unsigned char* row, const unsigned char* above,
              std::size_t length, std::size_t bpp) {
  switch (filter) {
    case 0:  // None
      return true;
    case 1:  // Sub: plus the pixel to the left, an RGBA pixel's four bytes at once.
      if (bpp == 4) {
        using Bytes4 = unsigned char __attribute__((vector_size(4)));
        for (std::size_t i = 4; i + 4 <= length; i += 4) {
          Bytes4 sum;
          Bytes4 left;
          std::memcpy(&sum, row + i, 4);
          std::memcpy(&left, row + i - 4, 4);
          sum += left;
          std::memcpy(row + i, &sum, 4);
        }
        return true;
      }
      for (std::size_t i = bpp; i < length; ++i) row[i] += row[i - bpp];
      return true;
    case 2: {  // Up: plus the pixel above, sixteen bytes at a time.
      using Bytes16 = unsigned char __attribute__((vector_size(16)));
      std::size_t i = 0;
      for (; i + 16 <= length; i += 16) {
        Bytes16 sum;
        Bytes16 up;
        std::memcpy(&sum, row + i, 16);
        std::memcpy(&up, above + i, 16);
        sum += up;
        std::memcpy(row + i, &sum, 16);
      }
      for (; i < length; ++i) row[i] += above[i];
      return true;
    }
    case 3:  // Average: plus the mean of the pixels to the left and above.
      for (std::size_t i = 0; i < length; ++i) {
        const unsigned left = i >= bpp ? row[i - bpp] : 0;
        row[i] += static_cast<unsigned char>((left + above[i]) / 2);
      }
      return true;
    case 4:  // Paeth: plus whichever of left, above and above-left is
             // nearest to left + above - above-left, in that order on a tie.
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
        row[i] += static_cast<unsigned char>(nearest);
      }
      return true;
    default:
      return false;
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

// The same for RGBA squares of an even width, two pixels at a time: their
// eight channels widened to 16 bits, each times its pixel's alpha (255 for
// the alpha itself), a product that fits, and added up in 32 bits. Two
// wholly transparent pixels add nothing and are passed over.
void AddRgbaRowInPairs(const unsigned char* pixel, std::uint32_t* sums, int squares, int factor) {
  using Bytes8 = unsigned char __attribute__((vector_size(8)));
  using Channels16 = std::uint16_t __attribute__((vector_size(16)));
  using Pixel16 = std::uint16_t __attribute__((vector_size(8)));
  using Pixel32 = std::uint32_t __attribute__((vector_size(16)));
  const Channels16 alpha_lanes = {0, 0, 0, 255, 0, 0, 0, 255};
  const Channels16 alphas_of_pixel = {3, 3, 3, 3, 7, 7, 7, 7};
  const int pairs = factor / 2;
  for (int square = 0; square < squares; ++square, sums += 4) {
    Pixel32 sum = {};
    for (int pair = 0; pair < pairs; ++pair, pixel += 8) {
      std::uint64_t word;
      std::memcpy(&word, pixel, 8);
      if (word == 0) continue;
      Bytes8 bytes;
      std::memcpy(&bytes, &word, 8);
      const Channels16 channels = __builtin_convertvector(bytes, Channels16);
      const Channels16 weights = __builtin_shuffle(channels, alphas_of_pixel) | alpha_lanes;
      const Channels16 products = channels * weights;
      const Pixel16 left = __builtin_shufflevector(products, products, 0, 1, 2, 3);
      const Pixel16 right = __builtin_shufflevector(products, products, 4, 5, 6, 7);
      sum += __builtin_convertvector(left, Pixel32) + __builtin_convertvector(right, Pixel32);
    }
    for (int channel = 0; channel < 4; ++channel) sums[channel] += sum[channel];
  }
}

// The squares' means as premultiplied pixels, rounded.
void WriteMeans(const std::uint32_t* sums, int squares, int factor, QRgb* out) {
  const std::uint32_t weight = static_cast<std::uint32_t>(factor * factor) * 255;
  const auto mean = [weight](std::uint32_t sum) { return (sum + weight / 2) / weight; };
  for (int square = 0; square < squares; ++square, sums += 4) {
    out[square] = mean(sums[3]) << 24 | mean(sums[0]) << 16 | mean(sums[1]) << 8 | mean(sums[2]);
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

// Room for at least two rows at a time and for up to 64 KiB of a larger
// picture, so that the inflater mostly runs in its fast loop, which needs
// room ahead.
std::size_t UnpackedBufferSize(const Header& header) {
  const std::size_t stride =
      std::size_t{header.width} * static_cast<std::size_t>(header.channels) + 1;
  return std::max(2 * stride, std::min<std::size_t>(64 << 10, stride * header.height));
}

// Unpacks the picture's rows from the data of its IDAT chunks, undoes their
// filters and adds them into the sums, writing each row of means as its
// squares are complete.
class ReducingDecoder {
 public:
  ReducingDecoder(const Header& header, int factor, QImage& image)
      : header_(header),
        factor_(factor),
        image_(image),
        row_bytes_(std::size_t{header.width} * static_cast<std::size_t>(header.channels)),
        squares_(image.width()),
        unpacked_(UnpackedBufferSize(header)),
        row_(row_bytes_),
        above_(row_bytes_, 0),
        sums_(4 * static_cast<std::size_t>(squares_), 0) {
    ready_ = ::inflateInit(&stream_) == Z_OK;
    // Each chunk's CRC has already guarded the packed bytes, so the stream's
    // own checksum over all the unpacked ones is not worked out again.
    if (ready_) ::inflateValidate(&stream_, 0);
  }
  ~ReducingDecoder() {
    if (ready_) ::inflateEnd(&stream_);
  }
  ReducingDecoder(const ReducingDecoder&) = delete;
  ReducingDecoder& operator=(const ReducingDecoder&) = delete;

  // Takes the data of one IDAT chunk; false once the data is found damaged.
  bool Add(const unsigned char* data, std::uint32_t length) {
    if (!ready_) return false;
    if (ended_) return true;
    stream_.next_in = const_cast<unsigned char*>(data);
    stream_.avail_in = length;
    bool output_full = false;
    do {
      stream_.next_out = unpacked_.data() + filled_;
      stream_.avail_out = static_cast<uInt>(unpacked_.size() - filled_);
      const int result = ::inflate(&stream_, Z_NO_FLUSH);
      if (result == Z_STREAM_END) {
        ended_ = true;
      } else if (result == Z_BUF_ERROR) {
        break;  // No progress without more data.
      } else if (result != Z_OK) {
        return false;
      }
      output_full = stream_.avail_out == 0;
      filled_ = unpacked_.size() - stream_.avail_out;
      if (!TakeRows()) return false;
    } while (!ended_ && (stream_.avail_in > 0 || output_full));
    return true;
  }

  // Whether the stream ended with every row there.
  bool Complete() const { return ended_ && rows_ == header_.height; }

 private:
  // Takes the whole rows unpacked so far, each a filter byte and its pixels.
  bool TakeRows() {
    const std::size_t stride = row_bytes_ + 1;
    std::size_t at = 0;
    for (; filled_ - at >= stride && rows_ < header_.height; at += stride) {
      std::memcpy(row_.data(), unpacked_.data() + at + 1, row_bytes_);
      if (!Unfilter(unpacked_[at], row_.data(), above_.data(), row_bytes_,
                    static_cast<std::size_t>(header_.channels))) {
        return false;
      }
      AddToSums();
      std::swap(row_, above_);
      ++rows_;
    }
    // Anything past the last row is left unread.
    if (rows_ == header_.height) at = filled_;
    std::memmove(unpacked_.data(), unpacked_.data() + at, filled_ - at);
    filled_ -= at;
    return true;
  }

  void AddToSums() {
    const int out_row = static_cast<int>(rows_) / factor_;
    if (out_row >= image_.height()) return;
    if (header_.channels == 4 && factor_ % 2 == 0) {
      AddRgbaRowInPairs(row_.data(), sums_.data(), squares_, factor_);
    } else if (header_.channels == 4) {
      AddRow<4>(row_.data(), sums_.data(), squares_, factor_);
    } else {
      AddRow<3>(row_.data(), sums_.data(), squares_, factor_);
    }
    if (static_cast<int>(rows_) % factor_ == factor_ - 1) {
      WriteMeans(sums_.data(), squares_, factor_,
                 reinterpret_cast<QRgb*>(image_.scanLine(out_row)));
      std::fill(sums_.begin(), sums_.end(), 0);
    }
  }

  const Header header_;
  const int factor_;
  QImage& image_;
  const std::size_t row_bytes_;
  const int squares_;
  z_stream stream_ = {};
  bool ready_ = false;
  bool ended_ = false;
  std::vector<unsigned char> unpacked_;
  std::size_t filled_ = 0;
  std::vector<unsigned char> row_;
  std::vector<unsigned char> above_;
  std::uint32_t rows_ = 0;
  std::vector<std::uint32_t> sums_;
};

}  // namespace

QImage ReadReducedPng(const QString& path, int least_side) {
  const std::vector<unsigned char> file = FileBytes(path);
  Chunks chunks(file);
  if (!chunks.StartsWithSignature()) return {};
  char type[5];
  const unsigned char* data = nullptr;
  std::uint32_t length = 0;
  if (!chunks.Next(type, data, length) || std::strcmp(type, "IHDR") != 0) return {};
  const Header header = ReadHeader(data, length);
  if (header.channels == 0) return {};
  const int shorter = static_cast<int>(std::min(header.width, header.height));
  const int factor = std::clamp(shorter / std::max(least_side, 1), 1, kLargestFactor);
  QImage image(static_cast<int>(header.width) / factor, static_cast<int>(header.height) / factor,
               QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) return {};
  ReducingDecoder decoder(header, factor, image);
  while (!decoder.Complete() && chunks.Next(type, data, length)) {
    if (std::strcmp(type, "IDAT") == 0 && !decoder.Add(data, length)) return {};
    if (std::strcmp(type, "IEND") == 0) break;
  }
  return decoder.Complete() ? image : QImage();
}

}  // namespace forms::internal
