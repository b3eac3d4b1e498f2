#pragma once
// Unpacks a zlib stream held whole in memory into a buffer of bounded size,
// a part at a time, so that a reader can take the unpacked bytes as they
// come without ever holding all of them. Made for pictures, whose packed
// data is mostly repeats a few bytes back: a repeat is copied eight bytes
// at a time, where a general inflater copies it byte by byte.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace forms::internal {

class Inflater {
 public:
  enum class Status {
    kMore,     // The buffer is full: take bytes, then unpack again.
    kEnd,      // The stream has ended; the last bytes are in the buffer.
    kDamaged,  // The stream is damaged, cut short or unpacks to too much.
  };

  /// The stream's bytes, followed by anything else, which is left unread.
  /// It may unpack to at most `limit` bytes; the buffer holds at least
  /// `least_part` new bytes each time it is full, besides the 32 KiB that
  /// later repeats may refer to, and no more than the limit needs. The stream's checksum over the
  /// unpacked bytes is not worked out: the caller has checked the packed ones.
  Inflater(std::vector<unsigned char> packed, std::size_t limit, std::size_t least_part);

  /// Unpacks the stream further, until the buffer is full or the stream
  /// ends; a damaged stream stays damaged.
  Status Unpack();

  /// The bytes unpacked and not yet taken.
  std::span<const unsigned char> Unread() const {
    return {buffer_.get() + taken_, written_ - taken_};
  }
  /// Marks the first `count` unread bytes as taken; the next Unpack may
  /// overwrite them.
  void Take(std::size_t count) { taken_ += count; }

  // One entry of a table that decodes a Huffman code by the stream's next
  // bits: what the code stands for, and how many bits it takes. Made with
  // braces, as every entry is, it is zeros where not set, and a table of
  // them is cleared as plain memory.
  struct alignas(8) Code {
    std::uint16_t value;  // A literal byte, a base length or distance, or a subtable's start.
    std::uint8_t length;  // The bits of the code (the first table's bits for a subtable).
    std::uint8_t extra;   // Bits that follow the code (a subtable's bits for a subtable).
    std::uint8_t kind;    // One of the kinds in inflater.cpp.
  };

 private:
  // The packed bits, taken from the lowest bit of each byte up, up to 64
  // at a time.
  struct BitReader {
    const unsigned char* next = nullptr;
    const unsigned char* end = nullptr;
    std::uint64_t bits = 0;
    int count = 0;

    // Loads bits until at least 56 are held.
    void Refill();
    std::uint32_t Peek(int bit_count) const;
    void Drop(int bit_count);
    std::uint32_t Take(int bit_count);
    // Whether bits past the stream's end have been taken.
    bool PastEnd() const;
  };

  Status UnpackBlocks();
  bool ReadZlibHeader();
  Status StartBlock();
  bool ReadCodeLengths();
  Status UnpackStored();
  Status UnpackHuffman();
  bool ReadTrailer();
  void MakeRoom();

  // The packed stream, followed by zeros, so that its bits can be loaded
  // eight bytes at a time up to its end.
  std::vector<unsigned char> padded_;
  BitReader in_;

  // Its bytes are not set ahead: only those unpacked are read.
  std::unique_ptr<unsigned char[]> buffer_;
  std::size_t buffer_size_ = 0;
  std::size_t taken_ = 0;
  std::size_t written_ = 0;
  std::size_t left_to_limit_ = 0;

  bool started_ = false;
  bool in_block_ = false;
  bool last_block_ = false;
  bool stored_ = false;
  std::size_t stored_left_ = 0;
  Status status_ = Status::kMore;

  std::vector<Code> literals_;
  std::vector<Code> distances_;
};

}  // namespace forms::internal
