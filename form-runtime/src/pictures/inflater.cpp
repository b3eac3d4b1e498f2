#include "pictures/inflater.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <utility>

namespace forms::internal {
namespace {

using Code = Inflater::Code;

// What a table entry stands for. An entry left kInvalid is a code that the
// stream's code does not have.
enum Kind : std::uint8_t { kInvalid, kLiteral, kRepeat, kEndOfBlock, kSubtable };

// A repeat refers to at most this many bytes back, and is at most 258 long.
constexpr std::size_t kWindow = 32768;
constexpr std::size_t kLongestRepeat = 258;
// A repeat is copied up to sixteen bytes at a time and may write up to
// fifteen bytes past its end, so that much room is kept free behind the
// last byte.
constexpr std::size_t kRoom = kLongestRepeat + 16;
// Zeros after the stream: a load of eight bytes never reaches past them.
constexpr std::size_t kPadding = 16;

// The first table of the literals and lengths takes this many bits, that of
// the distances this many; longer codes go on in subtables.
constexpr int kLiteralBits = 10;
constexpr int kDistanceBits = 8;
constexpr int kLongestCode = 15;

constexpr std::uint16_t kLengthBases[] = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                          15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                          67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::uint8_t kLengthExtras[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                          2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::uint16_t kDistanceBases[] = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::uint8_t kDistanceExtras[] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                            6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// What each of the 288 literal and length symbols stands for, and each of
// the 32 distance symbols; the last two of each occur only in the fixed
// code, and are invalid.
constexpr std::array<Code, 288> kLiteralMeanings = [] {
  std::array<Code, 288> meanings{};
  for (int symbol = 0; symbol < 256; ++symbol) {
    meanings[symbol] = {.value = static_cast<std::uint16_t>(symbol), .kind = kLiteral};
  }
  meanings[256] = {.kind = kEndOfBlock};
  for (int i = 0; i < 29; ++i) {
    meanings[257 + i] = {.value = kLengthBases[i], .extra = kLengthExtras[i], .kind = kRepeat};
  }
  return meanings;
}();
constexpr std::array<Code, 32> kDistanceMeanings = [] {
  std::array<Code, 32> meanings{};
  for (int i = 0; i < 30; ++i) {
    meanings[i] = {.value = kDistanceBases[i], .extra = kDistanceExtras[i], .kind = kRepeat};
  }
  return meanings;
}();

// The lowest `length` bits of a code in the opposite order, a byte at a
// time.
std::uint32_t Reversed(std::uint32_t code, int length) {
  static constexpr auto kReversedBytes = [] {
    std::array<std::uint8_t, 256> reversed{};
    for (int byte = 0; byte < 256; ++byte) {
      for (int bit = 0; bit < 8; ++bit) {
        if (byte & (1 << bit)) reversed[byte] |= static_cast<std::uint8_t>(0x80 >> bit);
      }
    }
    return reversed;
  }();
  const std::uint32_t sixteen =
      std::uint32_t{kReversedBytes[code & 0xFF]} << 8 | kReversedBytes[(code >> 8) & 0xFF];
  return sixteen >> (16 - length);
}

// The decoding table of the canonical Huffman code with these code lengths
// (0 for a symbol that has no code), whose first table is indexed by the
// next `root_bits` bits; codes longer than that continue in a subtable that
// the first table's entry points to. False for lengths that make no code:
// more codes of a length than fit, or codes that leave some bit sequences
// meaning nothing, which unless `complete` only a code of a single one-bit
// code may do. No codes at all make a table of invalid entries.
bool BuildTable(std::span<const std::uint8_t> lengths, std::span<const Code> meanings,
                int root_bits, bool complete, std::vector<Code>& table) {
  std::array<int, kLongestCode + 1> counts{};
  for (const std::uint8_t length : lengths) ++counts[length];
  counts[0] = 0;
  int unused = 1;
  int longest = 0;
  for (int length = 1; length <= kLongestCode; ++length) {
    unused = 2 * unused - counts[length];
    if (unused < 0) return false;
    if (counts[length] != 0) longest = length;
  }
  if (unused > 0 && (complete || (longest > 1 || counts[1] > 1))) return false;

  // The symbols in the order of their codes, by length and then by symbol,
  // and each one's code, its first bit the highest.
  std::array<int, kLongestCode + 2> first{};
  for (int length = 1; length <= kLongestCode; ++length) {
    first[length + 1] = first[length] + counts[length];
  }
  std::array<std::uint16_t, 288> sorted{};
  std::array<std::uint32_t, kLongestCode + 1> next_code{};
  for (int length = 1; length <= kLongestCode; ++length) {
    next_code[length] = (next_code[length - 1] + counts[length - 1]) << 1;
  }
  std::array<int, kLongestCode + 2> at = first;
  for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
    if (lengths[symbol] != 0) sorted[at[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol);
  }
  const int coded = first[kLongestCode + 1];
  std::array<std::uint32_t, 288> codes{};
  for (int i = 0; i < coded; ++i) codes[i] = next_code[lengths[sorted[i]]]++;

  // The stream holds a code's first bit lowest, so a table is indexed by
  // the code's bits reversed. The first table grows from two entries a
  // length at a time: doubled, each entry of a shorter code stands for every
  // index whose low bits it is, and each code of the length takes its one
  // entry. An entry that no code takes means no code.
  table.assign(std::size_t{1} << root_bits, Code{});
  Code* const root = table.data();
  int i = 0;
  for (int length = 1; length <= root_bits; ++length) {
    const std::size_t half = std::size_t{1} << (length - 1);
    if (length > 1) std::memcpy(root + half, root, half * sizeof(Code));
    for (; i < coded && lengths[sorted[i]] == length; ++i) {
      Code entry = meanings[sorted[i]];
      entry.length = static_cast<std::uint8_t>(length);
      root[Reversed(codes[i], length)] = entry;
    }
  }
  // A code longer than the first table's index goes on in a subtable, and
  // a code shorter than a subtable's index fills every entry whose low
  // bits it is.
  const auto fill = [&table](std::size_t start, int index_bits, std::uint32_t reversed, int length,
                             const Code& meaning) {
    Code entry = meaning;
    entry.length = static_cast<std::uint8_t>(length);
    Code* const entries = table.data() + start;
    for (std::uint32_t index = reversed; index < (1u << index_bits); index += 1u << length) {
      entries[index] = entry;
    }
  };
  while (i < coded) {
    const int length = lengths[sorted[i]];
    // The codes that share these first bits are next to each other in this
    // order, the longest last: one subtable holds them all.
    const std::uint32_t prefix = codes[i] >> (length - root_bits);
    int group_end = i;
    while (group_end < coded && lengths[sorted[group_end]] > root_bits &&
           codes[group_end] >> (lengths[sorted[group_end]] - root_bits) == prefix) {
      ++group_end;
    }
    const int subtable_bits = lengths[sorted[group_end - 1]] - root_bits;
    const std::size_t start = table.size();
    table.resize(start + (std::size_t{1} << subtable_bits), Code{});
    table[Reversed(prefix, root_bits)] = {.value = static_cast<std::uint16_t>(start),
                                          .length = static_cast<std::uint8_t>(root_bits),
                                          .extra = static_cast<std::uint8_t>(subtable_bits),
                                          .kind = kSubtable};
    for (; i < group_end; ++i) {
      const int rest = lengths[sorted[i]] - root_bits;
      fill(start, subtable_bits, Reversed(codes[i] & ((1u << rest) - 1), rest), rest,
           meanings[sorted[i]]);
    }
  }
  return true;
}

// Copies the bytes from `from` on to `out` on, up to `end`, `kStep` bytes
// at a time, each step from bytes already there: `from` lies at least
// `kStep` bytes before `out`. It may write up to kStep - 1 bytes past `end`.
template <std::size_t kStep>
inline void CopyInSteps(unsigned char* out, const unsigned char* from, unsigned char* end) {
  do {
    std::memcpy(out, from, kStep);
    out += kStep;
    from += kStep;
  } while (out < end);
}

// Copies a repeat of `length` bytes from `distance` bytes back, where the
// two may overlap, sixteen or eight bytes at a time; it may write up to
// fifteen bytes past its end, which the buffer has room for and which
// later bytes overwrite.
inline void CopyRepeat(unsigned char* out, std::size_t distance, std::size_t length) {
  unsigned char* const end = out + length;
  if (distance >= 16) {
    CopyInSteps<16>(out, out - distance, end);
  } else if (distance == 1) {
    // A run of one byte, as a picture's transparent rows mostly are.
    std::memset(out, out[-1], length);
  } else if (distance >= 8) {
    CopyInSteps<8>(out, out - distance, end);
  } else {
    // The repeat's first eight bytes one at a time; from then on the bytes
    // repeat with the period `distance`, and so with its least multiple
    // that is at least eight, from which eight bytes at once can be copied.
    static constexpr std::size_t kPeriods[8] = {0, 0, 8, 9, 8, 10, 12, 14};
    for (std::size_t i = 0; i < 8; ++i) out[i] = out[i - distance];
    const std::size_t period = kPeriods[distance];
    for (out += 8; out < end; out += 8) std::memcpy(out, out - period, 8);
  }
}

}  // namespace

inline void Inflater::BitReader::Refill() {
  std::uint64_t word;
  std::memcpy(&word, next, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  bits |= word << count;
  next += (63 - count) >> 3;
  count |= 56;
}

inline std::uint32_t Inflater::BitReader::Peek(int bit_count) const {
  return static_cast<std::uint32_t>(bits & ((std::uint64_t{1} << bit_count) - 1));
}

inline void Inflater::BitReader::Drop(int bit_count) {
  bits >>= bit_count;
  count -= bit_count;
}

inline std::uint32_t Inflater::BitReader::Take(int bit_count) {
  const std::uint32_t taken = Peek(bit_count);
  Drop(bit_count);
  return taken;
}

inline bool Inflater::BitReader::PastEnd() const { return next > end && (next - end) * 8 > count; }

Inflater::Inflater(std::vector<unsigned char> packed, std::size_t limit, std::size_t least_part)
    : padded_(std::move(packed)),
      // One byte more than the limit lets the end of the last block be read
      // once the buffer holds all the bytes there may be.
      buffer_size_(std::min(kWindow + std::max(least_part, kWindow), limit) + 1 + kRoom),
      left_to_limit_(limit) {
  buffer_ = std::make_unique_for_overwrite<unsigned char[]>(buffer_size_);
  const std::size_t length = padded_.size();
  padded_.resize(length + kPadding, 0);
  in_.next = padded_.data();
  in_.end = padded_.data() + length;
  literals_.reserve(2048);
  distances_.reserve(1024);
}

Inflater::Status Inflater::Unpack() {
  if (status_ != Status::kMore) return status_;
  MakeRoom();
  status_ = UnpackBlocks();
  return status_;
}

// Moves the bytes that are still to be taken, or that a repeat may refer
// to, to the front of the buffer.
void Inflater::MakeRoom() {
  const std::size_t from = std::min(taken_, written_ > kWindow ? written_ - kWindow : 0);
  if (from == 0) return;
  std::memmove(buffer_.get(), buffer_.get() + from, written_ - from);
  taken_ -= from;
  written_ -= from;
}

Inflater::Status Inflater::UnpackBlocks() {
  if (!started_) {
    if (!ReadZlibHeader()) return Status::kDamaged;
    started_ = true;
  }
  for (;;) {
    if (written_ >= buffer_size_ - kRoom) return Status::kMore;
    if (!in_block_) {
      if (last_block_) return ReadTrailer() ? Status::kEnd : Status::kDamaged;
      if (StartBlock() == Status::kDamaged) return Status::kDamaged;
    }
    const Status status = stored_ ? UnpackStored() : UnpackHuffman();
    if (status == Status::kDamaged) return status;
    // Still in the block: the buffer is full.
    if (in_block_) return Status::kMore;
  }
}

// Two bytes: the method, deflate with a window of at most 32 KiB, and
// flags whose check makes the pair a multiple of 31; no preset dictionary.
bool Inflater::ReadZlibHeader() {
  in_.Refill();
  const std::uint32_t method = in_.Take(8);
  const std::uint32_t flags = in_.Take(8);
  return !in_.PastEnd() && (method & 0x0F) == 8 && (method >> 4) <= 7 &&
         (method << 8 | flags) % 31 == 0 && (flags & 0x20) == 0;
}

Inflater::Status Inflater::StartBlock() {
  in_.Refill();
  last_block_ = in_.Take(1) == 1;
  const std::uint32_t type = in_.Take(2);
  in_block_ = true;
  stored_ = type == 0;
  if (type == 0) {
    // Stored: from the next whole byte, its length, the length's
    // complement, and the bytes as they are.
    in_.Drop(in_.count & 7);
    const std::uint32_t length = in_.Take(16);
    const std::uint32_t complement = in_.Take(16);
    if (in_.PastEnd() || (length ^ 0xFFFF) != complement) return Status::kDamaged;
    // The whole bytes loaded ahead are read again as they are.
    in_.next -= in_.count >> 3;
    in_.bits = 0;
    in_.count = 0;
    stored_left_ = length;
    return Status::kMore;
  }
  if (type == 1) {
    // The fixed code.
    std::array<std::uint8_t, 288 + 32> lengths{};
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.begin() + 288, 8);
    std::fill(lengths.begin() + 288, lengths.end(), 5);
    const std::span<const std::uint8_t> all(lengths);
    BuildTable(all.first(288), kLiteralMeanings, kLiteralBits, true, literals_);
    BuildTable(all.subspan(288), kDistanceMeanings, kDistanceBits, true, distances_);
    return in_.PastEnd() ? Status::kDamaged : Status::kMore;
  }
  if (type == 2 && ReadCodeLengths()) return Status::kMore;
  return Status::kDamaged;
}

// A block's own code: the numbers of its codes, the code lengths of the
// code in which the code lengths are written, and then those, where 16
// repeats the last length and 17 and 18 stand for runs of zeros.
bool Inflater::ReadCodeLengths() {
  const int literal_count = static_cast<int>(in_.Take(5)) + 257;
  const int distance_count = static_cast<int>(in_.Take(5)) + 1;
  const int length_code_count = static_cast<int>(in_.Take(4)) + 4;
  if (literal_count > 286 || distance_count > 30) return false;
  static constexpr int kLengthCodeOrder[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
  std::array<std::uint8_t, 19> length_code_lengths{};
  for (int i = 0; i < length_code_count; ++i) {
    in_.Refill();
    length_code_lengths[kLengthCodeOrder[i]] = static_cast<std::uint8_t>(in_.Take(3));
  }
  static constexpr auto kLengthSymbols = [] {
    std::array<Code, 19> meanings{};
    for (int symbol = 0; symbol < 19; ++symbol) {
      meanings[symbol] = {.value = static_cast<std::uint16_t>(symbol), .kind = kLiteral};
    }
    return meanings;
  }();
  std::vector<Code> length_table;
  if (!BuildTable(length_code_lengths, kLengthSymbols, 7, true, length_table)) return false;

  const int total = literal_count + distance_count;
  std::array<std::uint8_t, 286 + 30> lengths{};
  for (int i = 0; i < total;) {
    in_.Refill();
    if (in_.PastEnd()) return false;
    const Code code = length_table[in_.Peek(7)];
    if (code.kind == kInvalid) return false;
    in_.Drop(code.length);
    int repeats = 1;
    std::uint8_t length = static_cast<std::uint8_t>(code.value);
    if (code.value == 16) {
      if (i == 0) return false;
      repeats = 3 + static_cast<int>(in_.Take(2));
      length = lengths[i - 1];
    } else if (code.value == 17) {
      repeats = 3 + static_cast<int>(in_.Take(3));
      length = 0;
    } else if (code.value == 18) {
      repeats = 11 + static_cast<int>(in_.Take(7));
      length = 0;
    }
    if (i + repeats > total) return false;
    std::fill_n(lengths.begin() + i, repeats, length);
    i += repeats;
  }
  const std::span<const std::uint8_t> all(lengths);
  return BuildTable(all.first(literal_count), kLiteralMeanings, kLiteralBits, false, literals_) &&
         BuildTable(all.subspan(literal_count, distance_count), kDistanceMeanings, kDistanceBits,
                    false, distances_) &&
         !in_.PastEnd();
}

Inflater::Status Inflater::UnpackStored() {
  const std::size_t count = std::min(stored_left_, buffer_size_ - kRoom - written_);
  if (count > static_cast<std::size_t>(in_.end - in_.next) || count > left_to_limit_) {
    return Status::kDamaged;
  }
  std::memcpy(buffer_.get() + written_, in_.next, count);
  in_.next += count;
  written_ += count;
  left_to_limit_ -= count;
  stored_left_ -= count;
  if (stored_left_ == 0) in_block_ = false;
  return Status::kMore;
}

// The symbols of a block with a Huffman code, until its end or until the
// buffer is full. The reader's state is held in locals here, where the
// compiler can keep it in registers while bytes are written.
Inflater::Status Inflater::UnpackHuffman() {
  BitReader in = in_;
  unsigned char* const begin = buffer_.get();
  unsigned char* const start = begin + written_;
  unsigned char* out = start;
  unsigned char* const full = begin + buffer_size_ - kRoom;
  // Literals may be written up to here: where the buffer is full, or before
  // that where the stream would unpack to more than its limit. The loop
  // stops at `full`, so a literal at `stop` lies past the limit.
  unsigned char* const stop =
      start + std::min(static_cast<std::size_t>(full - start), left_to_limit_);
  const Code* const literals = literals_.data();
  const Code* const distances = distances_.data();
  Status status = Status::kMore;
  // Each symbol is checked to lie wholly within the stream before it is
  // written, so that a stream cut short gives only bytes of its own.
  while (out < full) {
    // One load holds the longest symbol: a 15 bit code with 5 bits more and
    // a 15 bit distance code with 13 more.
    in.Refill();
    Code code = literals[in.Peek(kLiteralBits)];
    if (code.kind == kSubtable) {
      in.Drop(code.length);
      code = literals[code.value + in.Peek(code.extra)];
    }
    in.Drop(code.length);
    if (code.kind == kLiteral) {
      if (in.PastEnd() || out >= stop) {
        status = Status::kDamaged;
        break;
      }
      *out++ = static_cast<unsigned char>(code.value);
      // Most of a picture's symbols are literals. While the bits held are
      // the stream's own, so that none lies past its end, and enough for a
      // whole code of the first table, the next literals come from them
      // without a new load; a code that goes on in a subtable, and any
      // other symbol, is left to the next turn.
      if (in.next <= in.end) {
        while (in.count >= kLiteralBits && out < stop) {
          const Code next = literals[in.Peek(kLiteralBits)];
          if (next.kind != kLiteral) break;
          in.Drop(next.length);
          *out++ = static_cast<unsigned char>(next.value);
        }
      }
      continue;
    }
    if (code.kind == kEndOfBlock) {
      if (in.PastEnd()) status = Status::kDamaged;
      in_block_ = false;
      break;
    }
    if (code.kind != kRepeat) {
      status = Status::kDamaged;
      break;
    }
    const std::size_t length = code.value + in.Take(code.extra);
    Code distance_code = distances[in.Peek(kDistanceBits)];
    if (distance_code.kind == kSubtable) {
      in.Drop(distance_code.length);
      distance_code = distances[distance_code.value + in.Peek(distance_code.extra)];
    }
    in.Drop(distance_code.length);
    const std::size_t distance = distance_code.value + in.Take(distance_code.extra);
    const std::size_t left = left_to_limit_ - static_cast<std::size_t>(out - start);
    if (in.PastEnd() || distance_code.kind != kRepeat ||
        distance > static_cast<std::size_t>(out - begin) || length > left) {
      status = Status::kDamaged;
      break;
    }
    CopyRepeat(out, distance, length);
    out += length;
  }
  in_ = in;
  written_ = static_cast<std::size_t>(out - begin);
  left_to_limit_ -= static_cast<std::size_t>(out - start);
  return status;
}

// After the last block, from the next whole byte, the four bytes of the
// checksum, which must be there though they are not checked.
bool Inflater::ReadTrailer() {
  in_.Drop(in_.count & 7);
  if (in_.PastEnd()) return false;
  const unsigned char* const read_to = in_.next - (in_.count >> 3);
  return in_.end - read_to >= 4;
}

}  // namespace forms::internal
