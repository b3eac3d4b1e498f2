// A zlib stream unpacked a part at a time: every kind of block, repeats
// from one byte to 32 KiB back and overlapping themselves, every fault a
// damaged stream can have, and streams of every kind zlib writes, sound and
// damaged, against zlib's own unpacking of them.

#include "pictures/inflater.h"

#include <zlib.h>

#include <QRandomGenerator>
#include <QtTest>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

using forms::internal::Inflater;

namespace {

using Bytes = std::vector<unsigned char>;

struct Unpacked {
  Inflater::Status status = Inflater::Status::kDamaged;
  Bytes bytes;
  // Whether Unpack once asked for more with nothing to take, which would
  // never end.
  bool stalled = false;
};

// Unpacks the whole stream. With a seed, each time only some of the bytes
// are taken, at random, so that bytes not yet taken are kept as the buffer
// makes room.
Unpacked UnpackAll(const Bytes& stream, std::size_t limit, std::size_t least_part = 1,
                   std::optional<quint32> seed = std::nullopt) {
  QRandomGenerator random(seed.value_or(0));
  Inflater inflater(stream, limit, least_part);
  Unpacked result;
  for (;;) {
    result.status = inflater.Unpack();
    const std::span<const unsigned char> unread = inflater.Unread();
    if (result.status == Inflater::Status::kMore && unread.empty()) {
      result.stalled = true;
      return result;
    }
    std::size_t count = unread.size();
    if (seed && result.status == Inflater::Status::kMore) {
      count = 1 + random.bounded(static_cast<quint32>(unread.size()));
    }
    result.bytes.insert(result.bytes.end(), unread.begin(), unread.begin() + count);
    inflater.Take(count);
    if (result.status != Inflater::Status::kMore) return result;
  }
}

// Bits as a deflate stream holds them: numbers from their lowest bit up,
// Huffman codes from their highest.
class BitWriter {
 public:
  void Bits(std::uint32_t value, int count) {
    for (int i = 0; i < count; ++i) Bit((value >> i) & 1);
  }
  void Code(std::uint32_t code, int length) {
    for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1);
  }
  void AlignToByte() {
    while (used_ != 0) Bit(0);
  }
  void Byte(unsigned char byte) { Bits(byte, 8); }
  Bytes Finish() {
    AlignToByte();
    return bytes_;
  }

 private:
  void Bit(std::uint32_t bit) {
    if (used_ == 0) bytes_.push_back(0);
    bytes_.back() |= static_cast<unsigned char>(bit << used_);
    used_ = (used_ + 1) % 8;
  }

  Bytes bytes_;
  int used_ = 0;
};

// The canonical Huffman code of these code lengths.
struct HuffmanCode {
  std::vector<int> lengths;
  std::vector<std::uint32_t> codes;

  explicit HuffmanCode(std::vector<int> code_lengths) : lengths(std::move(code_lengths)) {
    std::vector<std::uint32_t> next(17, 0);
    std::vector<int> counts(17, 0);
    for (const int length : lengths) ++counts[length];
    counts[0] = 0;
    for (int length = 1; length <= 16; ++length) {
      next[length] = (next[length - 1] + counts[length - 1]) << 1;
    }
    for (const int length : lengths) codes.push_back(length == 0 ? 0 : next[length]++);
  }
  void Write(BitWriter& out, int symbol) const { out.Code(codes[symbol], lengths[symbol]); }
};

HuffmanCode FixedLiterals() {
  std::vector<int> lengths(288, 8);
  std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
  std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
  return HuffmanCode(lengths);
}
HuffmanCode FixedDistances() { return HuffmanCode(std::vector<int>(32, 5)); }

constexpr int kLengthBases[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr int kLengthExtras[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr int kDistanceBases[] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                  33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                  1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr int kDistanceExtras[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// The symbol of a length or distance: the last whose base is not above it.
template <std::size_t kCount>
int SymbolOf(const int (&bases)[kCount], int value) {
  int symbol = 0;
  while (symbol + 1 < static_cast<int>(kCount) && bases[symbol + 1] <= value) ++symbol;
  return symbol;
}

// What a block holds: literals and repeats, and the bytes they stand for.
class Tokens {
 public:
  Tokens& Literals(const Bytes& bytes) {
    for (const unsigned char byte : bytes) {
      items_.push_back({.literal = byte});
      bytes_.push_back(byte);
    }
    return *this;
  }
  // A repeat as it is written, even one that reaches before the start.
  Tokens& Repeat(int length, int distance) {
    items_.push_back({.length = length, .distance = distance});
    for (int i = 0; i < length; ++i) {
      const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(bytes_.size()) - distance;
      bytes_.push_back(from >= 0 ? bytes_[from] : 0);
    }
    return *this;
  }
  const Bytes& bytes() const { return bytes_; }

  // The tokens in these codes, and the end of the block.
  void Write(BitWriter& out, const HuffmanCode& literals, const HuffmanCode& distances) const {
    for (const Item& item : items_) {
      if (item.length == 0) {
        literals.Write(out, item.literal);
        continue;
      }
      const int length = SymbolOf(kLengthBases, item.length);
      literals.Write(out, 257 + length);
      out.Bits(item.length - kLengthBases[length], kLengthExtras[length]);
      const int distance = SymbolOf(kDistanceBases, item.distance);
      distances.Write(out, distance);
      out.Bits(item.distance - kDistanceBases[distance], kDistanceExtras[distance]);
    }
    literals.Write(out, 256);
  }

 private:
  struct Item {
    int literal = 0;
    int length = 0;
    int distance = 0;
  };
  std::vector<Item> items_;
  Bytes bytes_;
};

void BlockHeader(BitWriter& out, bool last, int type) {
  out.Bits(last ? 1 : 0, 1);
  out.Bits(type, 2);
}

void StoredBlock(BitWriter& out, const Bytes& bytes, bool last) {
  BlockHeader(out, last, 0);
  out.AlignToByte();
  out.Bits(static_cast<std::uint32_t>(bytes.size()), 16);
  out.Bits(static_cast<std::uint32_t>(~bytes.size()) & 0xFFFF, 16);
  for (const unsigned char byte : bytes) out.Byte(byte);
}

void FixedBlock(BitWriter& out, const Tokens& tokens, bool last) {
  BlockHeader(out, last, 1);
  tokens.Write(out, FixedLiterals(), FixedDistances());
}

// The order in which the code lengths of the code lengths are written.
constexpr int kLengthCodeOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                      11, 4,  12, 3, 13, 2, 14, 1, 15};

// A block's own code as written: its numbers of codes, the lengths of the
// code of the code lengths, and then the code lengths as symbols of that
// code, each with its extra bits.
struct CodeLengthsWritten {
  int literal_count = 257;
  int distance_count = 1;
  std::vector<int> length_code_lengths;
  std::vector<std::pair<int, int>> symbols;
};

// A complete code for all 19 code length symbols: 13 of four bits, 6 of five.
std::vector<int> AllLengthSymbols() {
  std::vector<int> lengths(19, 4);
  for (int symbol : {13, 14, 15, 16, 17, 18}) lengths[symbol] = 5;
  return lengths;
}

void DynamicHeader(BitWriter& out, bool last, const CodeLengthsWritten& header) {
  BlockHeader(out, last, 2);
  out.Bits(header.literal_count - 257, 5);
  out.Bits(header.distance_count - 1, 5);
  out.Bits(19 - 4, 4);
  for (const int symbol : kLengthCodeOrder) out.Bits(header.length_code_lengths[symbol], 3);
  const HuffmanCode length_code(header.length_code_lengths);
  for (const auto& [symbol, extra] : header.symbols) {
    length_code.Write(out, symbol);
    if (symbol == 16) out.Bits(extra, 2);
    if (symbol == 17) out.Bits(extra, 3);
    if (symbol == 18) out.Bits(extra, 7);
  }
}

// These code lengths, each written as it is.
CodeLengthsWritten PlainCodeLengths(const std::vector<int>& literal_lengths,
                                    const std::vector<int>& distance_lengths) {
  CodeLengthsWritten written{.literal_count = static_cast<int>(literal_lengths.size()),
                             .distance_count = static_cast<int>(distance_lengths.size()),
                             .length_code_lengths = AllLengthSymbols()};
  for (const int length : literal_lengths) written.symbols.emplace_back(length, 0);
  for (const int length : distance_lengths) written.symbols.emplace_back(length, 0);
  return written;
}

// A block in its own code with these code lengths.
void DynamicBlock(BitWriter& out, const Tokens& tokens, const std::vector<int>& literal_lengths,
                  const std::vector<int>& distance_lengths, bool last) {
  DynamicHeader(out, last, PlainCodeLengths(literal_lengths, distance_lengths));
  tokens.Write(out, HuffmanCode(literal_lengths), HuffmanCode(distance_lengths));
}

// The blocks in a zlib stream: its two bytes ahead, the checksum of the
// bytes behind.
Bytes ZlibStream(const std::function<void(BitWriter&)>& blocks, const Bytes& unpacked) {
  BitWriter out;
  out.Bits(0x78, 8);
  out.Bits(0x01, 8);
  blocks(out);
  out.AlignToByte();
  const std::uint32_t check =
      static_cast<std::uint32_t>(::adler32(1, unpacked.data(), static_cast<uInt>(unpacked.size())));
  for (int shift = 24; shift >= 0; shift -= 8) out.Byte(static_cast<unsigned char>(check >> shift));
  return out.Finish();
}

Bytes RandomBytes(QRandomGenerator& random, std::size_t count, quint32 alphabet = 256) {
  Bytes bytes(count);
  for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(random.bounded(alphabet));
  return bytes;
}

// A code of lengths 1, 2, ..., 14, 15 and 15 for these sixteen of `count`
// symbols, so that the longest codes are read through a second table.
std::vector<int> DeepCode(const std::vector<int>& symbols, int count) {
  std::vector<int> lengths(count, 0);
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    lengths[symbols[i]] = std::min(static_cast<int>(i) + 1, 15);
  }
  return lengths;
}

// Complete codes: every byte and the end, 254 bytes of 8 bits, the other
// two and the end of 9; and one with the shortest repeat, 3 bytes, too.
std::vector<int> LiteralsOnly() {
  std::vector<int> lengths(257, 8);
  lengths[255] = 9;
  lengths[256] = 9;
  return lengths;
}
std::vector<int> LiteralsAndShortestRepeat() {
  std::vector<int> lengths(258, 8);
  for (int symbol : {254, 255, 256, 257}) lengths[symbol] = 9;
  return lengths;
}

Bytes Joined(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

Bytes WithoutLast(Bytes bytes, std::size_t count) {
  bytes.resize(bytes.size() - std::min(count, bytes.size()));
  return bytes;
}

// zlib's own unpacking, its checksum left unchecked as the inflater leaves
// it; nothing if the stream is damaged or unpacks to more than the limit.
std::optional<Bytes> ZlibUnpacked(const Bytes& stream, std::size_t limit) {
  z_stream zlib = {};
  if (::inflateInit(&zlib) != Z_OK) return std::nullopt;
  ::inflateValidate(&zlib, 0);
  Bytes out(limit + 1);
  zlib.next_in = const_cast<unsigned char*>(stream.data());
  zlib.avail_in = static_cast<uInt>(stream.size());
  zlib.next_out = out.data();
  zlib.avail_out = static_cast<uInt>(out.size());
  const int result = ::inflate(&zlib, Z_FINISH);
  out.resize(out.size() - zlib.avail_out);
  ::inflateEnd(&zlib);
  if (result != Z_STREAM_END || out.size() > limit) return std::nullopt;
  return out;
}

// Bytes of the kinds pictures and other data have: noise, runs, short
// periods, a few letters, and copies of earlier parts up to 32 KiB back.
Bytes RandomData(QRandomGenerator& random) {
  Bytes data;
  const std::size_t size = random.bounded(48u << 10);
  while (data.size() < size) {
    const std::size_t part = 1 + random.bounded(3000u);
    switch (random.bounded(5)) {
      case 0:
        data = Joined(data, RandomBytes(random, part));
        break;
      case 1:
        data.insert(data.end(), part, static_cast<unsigned char>(random.bounded(256)));
        break;
      case 2: {
        const Bytes period = RandomBytes(random, 1 + random.bounded(40u));
        for (std::size_t i = 0; i < part; ++i) data.push_back(period[i % period.size()]);
        break;
      }
      case 3:
        data = Joined(data, RandomBytes(random, part, 4));
        break;
      default:
        if (data.empty()) break;
        const std::size_t back =
            1 + random.bounded(static_cast<quint32>(std::min<std::size_t>(data.size(), 32768)));
        for (std::size_t i = 0; i < part; ++i) data.push_back(data[data.size() - back]);
    }
  }
  data.resize(size);
  return data;
}

Bytes ZlibPacked(const Bytes& data, int level, int memory_level, int strategy) {
  z_stream zlib = {};
  ::deflateInit2(&zlib, level, Z_DEFLATED, 15, memory_level, strategy);
  Bytes out(::deflateBound(&zlib, static_cast<uLong>(data.size())));
  zlib.next_in = const_cast<unsigned char*>(data.data());
  zlib.avail_in = static_cast<uInt>(data.size());
  zlib.next_out = out.data();
  zlib.avail_out = static_cast<uInt>(out.size());
  ::deflate(&zlib, Z_FINISH);
  out.resize(out.size() - zlib.avail_out);
  ::deflateEnd(&zlib);
  return out;
}

}  // namespace

Q_DECLARE_METATYPE(Bytes)

class InflaterTest : public QObject {
  Q_OBJECT

 private slots:
  void soundStreamsUnpackToTheirBytes_data() {
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<Bytes>("expected");
    QRandomGenerator random(5);

    const Bytes first = {'a', 'b'};
    const Bytes large = RandomBytes(random, 65535);
    QTest::newRow("stored blocks, one empty, one larger than a part")
        << ZlibStream(
               [&](BitWriter& out) {
                 StoredBlock(out, first, false);
                 StoredBlock(out, {}, false);
                 StoredBlock(out, large, true);
               },
               Joined(first, large))
        << Joined(first, large);

    // After 32 KiB of bytes, repeats of every distance class, from one byte
    // back to the farthest, 32768, of the shortest and longest lengths and
    // those around the copy's steps of eight and sixteen; shorter distances
    // than lengths overlap themselves.
    Tokens distances;
    distances.Literals(RandomBytes(random, 32768));
    for (const int distance :
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 31, 100, 2049, 24577, 32767, 32768}) {
      for (const int length : {3, 7, 8, 9, 15, 16, 17, 100, 257, 258}) {
        distances.Repeat(length, distance).Literals({static_cast<unsigned char>(length)});
      }
    }
    // Repeats of the farthest distance while the buffer is refilled.
    Tokens farthest;
    farthest.Literals(RandomBytes(random, 32768));
    for (int i = 0; i < 400; ++i) farthest.Repeat(258, 32768);
    QTest::newRow("repeats 32 KiB back across refills")
        << ZlibStream([&](BitWriter& out) { FixedBlock(out, farthest, true); }, farthest.bytes())
        << farthest.bytes();
    QTest::newRow("the fixed code, repeats at every distance")
        << ZlibStream([&](BitWriter& out) { FixedBlock(out, distances, true); }, distances.bytes())
        << distances.bytes();

    // Codes of up to 15 bits for literals, lengths and distances.
    Tokens deep;
    deep.Literals({'q', 'a', 'z', 'b', 'c'}).Literals(RandomBytes(random, 300, 7));
    deep.Repeat(3, 1).Repeat(258, 200).Repeat(10, 129).Literals({'z', 'q'}).Repeat(3, 2);
    deep.Repeat(10, 4);
    const std::vector<int> deep_literals =
        DeepCode({'a', 257, 'b', 'c', 264, 0, 1, 2, 3, 4, 5, 6, 'z', 285, 256, 'q'}, 286);
    const std::vector<int> deep_distances =
        DeepCode({15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, 30);
    QTest::newRow("its own codes of up to 15 bits")
        << ZlibStream(
               [&](BitWriter& out) {
                 DynamicBlock(out, deep, deep_literals, deep_distances, true);
               },
               deep.bytes())
        << deep.bytes();

    Tokens literals;
    literals.Literals(RandomBytes(random, 300));
    QTest::newRow("literals only, no distance code, after a stored block")
        << ZlibStream(
               [&](BitWriter& out) {
                 StoredBlock(out, {'x'}, false);
                 DynamicBlock(out, literals, LiteralsOnly(), {0}, true);
               },
               Joined({'x'}, literals.bytes()))
        << Joined({'x'}, literals.bytes());

    // A distance code of a single one-bit code may leave the other bit
    // meaning nothing.
    Tokens single;
    single.Literals({'a', 'b', 'c'}).Repeat(3, 3).Repeat(3, 3);
    QTest::newRow("a single distance code of one bit")
        << ZlibStream(
               [&](BitWriter& out) {
                 DynamicBlock(out, single, LiteralsAndShortestRepeat(), {0, 0, 1}, true);
               },
               single.bytes())
        << single.bytes();

    const Bytes ok = {'o', 'k'};
    QTest::newRow("other bytes after the stream")
        << Joined(ZlibStream([&](BitWriter& out) { StoredBlock(out, ok, true); }, ok),
                  {'m', 'o', 'r', 'e'})
        << ok;
  }
  void soundStreamsUnpackToTheirBytes() {
    QFETCH(Bytes, stream);
    QFETCH(Bytes, expected);
    // The limit exactly the bytes there are; the bytes taken all at once,
    // and a few at a time.
    for (const std::optional<quint32> seed :
         {std::optional<quint32>(), std::optional<quint32>(9)}) {
      const Unpacked unpacked = UnpackAll(stream, expected.size(), 1, seed);
      QVERIFY(!unpacked.stalled);
      QCOMPARE(unpacked.status, Inflater::Status::kEnd);
      QCOMPARE(unpacked.bytes.size(), expected.size());
      QVERIFY(unpacked.bytes == expected);
    }
  }

  void damagedStreamsAreRefused_data() {
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<qsizetype>("limit");
    const qsizetype enough = 1 << 20;
    const auto stream = [](const std::function<void(BitWriter&)>& blocks) {
      return ZlibStream(blocks, {});
    };
    const auto header = [](std::vector<int> lengths, std::vector<std::pair<int, int>> symbols,
                           int literal_count = 257, int distance_count = 1) {
      return ZlibStream(
          [&](BitWriter& out) {
            DynamicHeader(out, true,
                          {.literal_count = literal_count,
                           .distance_count = distance_count,
                           .length_code_lengths = std::move(lengths),
                           .symbols = std::move(symbols)});
          },
          {});
    };
    // A block's own code with these code lengths, the literals' made up
    // to 257 with zeros, written plainly, and its end if it has one.
    const auto code = [](std::vector<int> literal_lengths,
                         const std::vector<int>& distance_lengths) {
      literal_lengths.resize(std::max<std::size_t>(literal_lengths.size(), 257), 0);
      return ZlibStream(
          [&](BitWriter& out) {
            DynamicHeader(out, true, PlainCodeLengths(literal_lengths, distance_lengths));
            if (literal_lengths[256] != 0) HuffmanCode(literal_lengths).Write(out, 256);
          },
          {});
    };
    Tokens some;
    some.Literals({'a', 'b', 'c', 'd'}).Repeat(20, 4);
    const Bytes sound =
        ZlibStream([&](BitWriter& out) { FixedBlock(out, some, true); }, some.bytes());

    // Each an empty block and the checksum of nothing after two bytes that
    // are no zlib stream's.
    QTest::newRow("not deflate") << Bytes{0x77, 0x09, 0x03, 0x00, 0, 0, 0, 1} << enough;
    QTest::newRow("its header's check fails")
        << Bytes{0x78, 0x02, 0x03, 0x00, 0, 0, 0, 1} << enough;
    QTest::newRow("a preset dictionary")
        << Bytes{0x78, 0x3F, 0, 0, 0, 1, 0x03, 0x00, 0, 0, 0, 1} << enough;
    QTest::newRow("a block of the reserved type")
        << stream([](BitWriter& out) { BlockHeader(out, true, 3); }) << enough;
    QTest::newRow("a stored length without its complement") << stream([](BitWriter& out) {
      BlockHeader(out, true, 0);
      out.AlignToByte();
      out.Bits(2, 16);
      out.Bits(0xFFFC, 16);
      out.Bits('o', 8);
      out.Bits('k', 8);
    }) << enough;
    // Sound but for their counts, which are one more than there are codes.
    QTest::newRow("more literal codes than there are") << [&] {
      std::vector<int> lengths = LiteralsOnly();
      lengths.resize(287, 0);
      return code(lengths, {1});
    }() << enough;
    QTest::newRow("more distance codes than there are") << code(LiteralsOnly(), [] {
      std::vector<int> lengths(31, 5);
      lengths[0] = 4;
      return lengths;
    }()) << enough;
    QTest::newRow("the code of the code lengths oversubscribed")
        << header(std::vector<int>(19, 1), {}) << enough;
    QTest::newRow("the code of the code lengths incomplete")
        << header(
               [] {
                 std::vector<int> lengths(19, 0);
                 lengths[8] = 1;
                 return lengths;
               }(),
               {{8, 0}, {8, 0}})
        << enough;
    QTest::newRow("the previous length repeated first")
        << header(AllLengthSymbols(), {{16, 0}}) << enough;
    QTest::newRow("a run of zeros past the last length") << [] {
      CodeLengthsWritten written{.length_code_lengths = AllLengthSymbols()};
      for (const int length : LiteralsOnly()) written.symbols.emplace_back(length, 0);
      written.symbols.emplace_back(17, 7);  // Ten zeros for the one distance code.
      return ZlibStream(
          [&](BitWriter& out) {
            DynamicHeader(out, true, written);
            HuffmanCode(LiteralsOnly()).Write(out, 256);
          },
          {});
    }() << enough;
    QTest::newRow("the literal code oversubscribed")
        << code(
               [] {
                 std::vector<int> lengths(257, 0);
                 for (int symbol : {int{'a'}, int{'b'}, int{'c'}, 256}) lengths[symbol] = 1;
                 return lengths;
               }(),
               {1})
        << enough;
    QTest::newRow("the literal code incomplete") << code(
                                                        [] {
                                                          std::vector<int> lengths(257, 0);
                                                          lengths['a'] = 2;
                                                          lengths['b'] = 2;
                                                          lengths[256] = 2;
                                                          return lengths;
                                                        }(),
                                                        {1})
                                                 << enough;
    QTest::newRow("no end of block") << code(std::vector<int>(256, 8), {1}) << enough;
    QTest::newRow("a distance code incomplete beyond one code")
        << code(LiteralsOnly(), {1, 2}) << enough;
    QTest::newRow("the fixed code's literal 286") << stream([](BitWriter& out) {
      BlockHeader(out, true, 1);
      FixedLiterals().Write(out, 286);
    }) << enough;
    QTest::newRow("the fixed code's distance 30") << stream([](BitWriter& out) {
      BlockHeader(out, true, 1);
      FixedLiterals().Write(out, 257);
      FixedDistances().Write(out, 30);
    }) << enough;
    QTest::newRow("a repeat before the first byte")
        << stream([](BitWriter& out) { FixedBlock(out, Tokens().Repeat(3, 1), true); }) << enough;
    QTest::newRow("a repeat farther back than the bytes so far") << stream([](BitWriter& out) {
      FixedBlock(out, Tokens().Literals({1, 2, 3, 4}).Repeat(3, 5), true);
    }) << enough;
    QTest::newRow("a repeat past the limit") << sound << qsizetype(some.bytes().size() - 1);
    QTest::newRow("a literal past the limit") << sound << qsizetype(3);
    QTest::newRow("a stored block past the limit") << ZlibStream(
                                                          [](BitWriter& out) {
                                                            StoredBlock(out, {'o', 'k'}, true);
                                                          },
                                                          {'o', 'k'})
                                                   << qsizetype(1);
    QTest::newRow("no last block")
        << ZlibStream([&](BitWriter& out) { FixedBlock(out, some, false); }, some.bytes())
        << enough;
    QTest::newRow("its checksum cut short") << WithoutLast(sound, 1) << enough;
    QTest::newRow("empty") << Bytes{} << enough;
  }
  void damagedStreamsAreRefused() {
    QFETCH(Bytes, stream);
    QFETCH(qsizetype, limit);
    const Unpacked unpacked = UnpackAll(stream, static_cast<std::size_t>(limit));
    QVERIFY(!unpacked.stalled);
    QCOMPARE(unpacked.status, Inflater::Status::kDamaged);
    // A damaged stream stays damaged.
    Inflater inflater(stream, static_cast<std::size_t>(limit), 1);
    Inflater::Status status = Inflater::Status::kMore;
    for (int i = 0; i < 100 && status == Inflater::Status::kMore; ++i) {
      status = inflater.Unpack();
      inflater.Take(inflater.Unread().size());
    }
    QCOMPARE(status, Inflater::Status::kDamaged);
    QCOMPARE(inflater.Unpack(), Inflater::Status::kDamaged);
  }

  void cutShortStreamsGiveOnlyTheirOwnBytes_data() {
    QTest::addColumn<Bytes>("stream");
    QTest::addColumn<Bytes>("unpacked");
    QRandomGenerator random(17);
    Tokens some;
    some.Literals({'a', 'b', 'c', 'd'}).Repeat(20, 4).Literals(RandomBytes(random, 100));
    QTest::newRow("in a block of the fixed code")
        << WithoutLast(ZlibStream([&](BitWriter& out) { FixedBlock(out, some, true); }, {}), 60)
        << some.bytes();
    // Where the stream is cut short, the zeros that follow it in memory
    // would read as literals of this code.
    Tokens many;
    many.Literals(RandomBytes(random, 2000));
    QTest::newRow("in a block of its own code")
        << WithoutLast(
               ZlibStream(
                   [&](BitWriter& out) { DynamicBlock(out, many, LiteralsOnly(), {0}, true); }, {}),
               1000)
        << many.bytes();
    // Cut anywhere in its last repeat, its end or its checksum.
    Tokens repeated;
    repeated.Literals({'x', 'y'}).Literals(RandomBytes(random, 40)).Repeat(258, 2);
    const Bytes whole =
        ZlibStream([&](BitWriter& out) { FixedBlock(out, repeated, true); }, repeated.bytes());
    for (std::size_t cut = 1; cut <= 8; ++cut) {
      QTest::addRow("a repeat cut by %zu bytes", cut)
          << WithoutLast(whole, cut) << repeated.bytes();
    }
    const Bytes stored(1000, 0x55);
    QTest::newRow("in a stored block")
        << WithoutLast(ZlibStream([&](BitWriter& out) { StoredBlock(out, stored, true); }, {}), 500)
        << stored;
  }
  void cutShortStreamsGiveOnlyTheirOwnBytes() {
    QFETCH(Bytes, stream);
    QFETCH(Bytes, unpacked);
    const Unpacked cut = UnpackAll(stream, unpacked.size());
    QCOMPARE(cut.status, Inflater::Status::kDamaged);
    QVERIFY(cut.bytes.size() <= unpacked.size());
    QVERIFY(std::equal(cut.bytes.begin(), cut.bytes.end(), unpacked.begin()));
  }

  // Streams of every kind zlib writes, of data of every kind, unpacked as
  // zlib unpacks them; then each with a few bits flipped, which both refuse
  // or both unpack to the same bytes.
  void streamsAgreeWithZlib() {
    const quint32 seed = qEnvironmentVariableIsSet("FORMS_SEED")
                             ? static_cast<quint32>(qEnvironmentVariableIntValue("FORMS_SEED"))
                             : 20261219u;
    QRandomGenerator random(seed);
    constexpr int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
    for (int round = 0; round < 150; ++round) {
      const Bytes data = RandomData(random);
      const Bytes stream =
          ZlibPacked(data, static_cast<int>(random.bounded(10)),
                     1 + static_cast<int>(random.bounded(9)), kStrategies[random.bounded(5)]);
      const std::size_t least_part = 1 + random.bounded(70000u);
      const Unpacked unpacked = UnpackAll(stream, data.size(), least_part, random.generate());
      const QByteArray where = QByteArray::number(seed) + " round " + QByteArray::number(round);
      QVERIFY2(unpacked.status == Inflater::Status::kEnd && unpacked.bytes == data, where);

      Bytes damaged = stream;
      for (quint32 flips = 1 + random.bounded(3u); flips > 0; --flips) {
        damaged[random.bounded(static_cast<quint32>(damaged.size()))] ^= 1 << random.bounded(8);
      }
      const std::size_t limit = 2 * data.size() + 1000;
      const std::optional<Bytes> zlibs = ZlibUnpacked(damaged, limit);
      const Unpacked own = UnpackAll(damaged, limit, least_part);
      QVERIFY2(!own.stalled, where);
      QVERIFY2((own.status == Inflater::Status::kEnd) == zlibs.has_value(), where);
      if (zlibs) QVERIFY2(own.bytes == *zlibs, where);
    }
  }
};

QTEST_APPLESS_MAIN(InflaterTest)
#include "inflater_test.moc"
