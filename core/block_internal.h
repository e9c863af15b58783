// What the block readers (block.cpp) share with the array queries
// (block_array.cpp, block_split.cpp): the header reader, the known-length
// reader over a sink of memory, the discards after a block and the byte
// order helpers. Not part of the core's contract.
#ifndef QUENRIX_CORE_BLOCK_INTERNAL_H
#define QUENRIX_CORE_BLOCK_INTERNAL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "core/io_internal.h"

namespace vkblock {

constexpr ViInt64 kMaxBlockLength = 2147483646;
constexpr ViInt32 kMaxBytesFirst = 64;
constexpr ViInt32 kBracketMoreBytes = 100;
constexpr size_t kHeaderBytes = kMaxBytesFirst + kBracketMoreBytes + 16;

// The start of a response as the header reader saw it.
struct Header {
  ViInt32 kind = 0;
  ViInt64 length = 0;
  char bytes[kHeaderBytes] = {};
  ViInt32 count = 0;   // bytes read in all
  ViInt32 start = 0;   // where the data begins within `bytes`
  bool ended = false;  // the message ended within what was read
};

// Reads and classifies the start of a response (after the read delay).
ViStatus ReadHeader(ViSession vi, const VkCoreSession *s, ViInt32 bytesFirst, ViBoolean binaryRequired, Header *h);
// The start of an array query: writes the query, reads the optional leading
// field (its stop character becomes the terminator) and the header of what
// follows.
ViStatus ReadArrayHeader(ViSession vi, const VkCoreSession *s, const char *query, ViInt32 prefixLength, ViChar stop,
                         ViChar *prefix, Header *h);

// The rest of a response whose header `h` was read, as ReadBinaryDataBlock
// hands it out: *data (length + 1 bytes, terminated) and *length. A text
// is read into the memory of `textRoom` when it is given and has room; that
// memory then is *data's, of textRoom->capacity bytes.
ViStatus ReadResponseAfterHeader(ViSession vi, const VkCoreSession *s, const Header &h, vkio::MallocPtr *data,
                                 ViInt64 *length, vkio::Response *textRoom = nullptr);

// Discards what follows the block in the message; a time-out means nothing did.
ViStatus DiscardRest(ViSession vi, const VkCoreSession *s, ViBoolean unlimited, bool checkAvailable);
// An empty block: its one following byte (the line feed) goes into the buffer
// when there is one; whatever else the message holds is discarded.
ViStatus ReadEmptyBlock(ViSession vi, const VkCoreSession *s, char *buffer, const char *operation);
ViStatus ShortRead(ViSession vi, bool piecewise, ViInt64 expected, ViInt64 read);
ViStatus ShortFileWrite(ViSession vi, ViInt64 expected, ViInt64 written);
ViStatus RefuseLength(ViSession vi, ViInt64 length);
// A block of a binary format the array queries do not read.
ViStatus UnsupportedArrayFormat(ViSession vi, bool reals);

// The binary formats of the session's attributes, by their value: reals
// (binaryRealFormat) and integers (binaryIntegerFormat).
struct BinaryFormat {
  const char *name;
  ViInt32 bytes;  // per number
  bool swapped;   // each number's bytes reversed
};

inline constexpr BinaryFormat kRealFormats[] = {
    {"Single 4 bytes/number", 4, false},
    {"Single Swapped 4 bytes/number", 4, true},
    {"Double 8 bytes/number", 8, false},
    {"Double Swapped 8 bytes/number", 8, true},
};

inline constexpr BinaryFormat kIntegerFormats[] = {
    {"Int32 4 bytes/number", 4, false},
    {"Int32 Swapped 4 bytes/number", 4, true},
    {"Int16 2 bytes/number", 2, false},
    {"Int16 Swapped 2 bytes/number", 2, true},
};

constexpr ViInt32 kFormatCount = 4;
static_assert(std::size(kRealFormats) == kFormatCount && std::size(kIntegerFormats) == kFormatCount);

// Little-endian bytes (or their reverse) as an unsigned number.
uint64_t Assemble(const char *bytes, ViInt32 count, bool swapped);
void ReverseGroups(char *bytes, ViInt64 byteCount, ViInt32 group);

// ---------------------------------------------------------------------------
// The known-length reader, over a sink: space(n) lends room for the next n
// bytes (nullptr: none to be had), commit(n, &taken) takes the n bytes read
// there; kToFile says whether what was taken counts down the remainder.
// ---------------------------------------------------------------------------
// The caller's buffer, filled from its start.
class MemorySink {
 public:
  explicit MemorySink(char *base) : base_(base) {}
  char *space(ViUInt32) { return base_ + pos_; }
  bool commit(ViUInt32 n, ViInt64 *taken) {
    pos_ += n;
    *taken = n;
    return true;
  }
  static constexpr bool kToFile = false;

 private:
  char *base_;
  ViInt64 pos_ = 0;
};

// One piece: read up to `size` bytes into the sink. `ended`: the message ended.
template <typename Sink>
ViStatus ReadPiece(ViSession vi, Sink *sink, ViUInt32 size, ViUInt32 *got, ViInt64 *taken, bool *ended) {
  *got = 0;
  *taken = 0;
  char *space = sink->space(size);
  ViStatus status = space ? viRead(vi, reinterpret_cast<ViBuf>(space), size, got)
                          : VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                                   "ReadBinaryDataBlock: Allocation of buffer for binary data of "
                                                   "known size.");
  *got = std::min(*got, size);
  if (!sink->commit(*got, taken)) status = ShortFileWrite(vi, *got, *taken);
  *ended = status != VI_SUCCESS_MAX_CNT;
  return status;
}

// Exactly `length` bytes in pieces of the I/O segment size, then what
// follows the block in the message is discarded.
template <typename Sink>
ViStatus ReadKnownLength(ViSession vi, const VkCoreSession *s, ViInt64 length, Sink *sink, const char *operation) {
  const ViInt64 segment = s->ioSegmentSize > 0 ? s->ioSegmentSize : kMaxBlockLength;
  ViStatus status = VI_SUCCESS;
  ViUInt32 got = 0;
  ViInt64 taken = 0;
  bool ended = false;
  if (length < segment) {
    status = ReadPiece(vi, sink, static_cast<ViUInt32>(length), &got, &taken, &ended);
    if (status >= VI_SUCCESS && got != length) status = ShortRead(vi, false, length, got);
  } else {
    ViInt64 remaining = length;
    ViInt64 total = 0;
    while (status >= VI_SUCCESS && remaining > segment && !(ended && got < segment)) {
      status = ReadPiece(vi, sink, static_cast<ViUInt32>(segment), &got, &taken, &ended);
      total += got;
      remaining -= Sink::kToFile ? taken : got;
    }
    if (status >= VI_SUCCESS && !(ended && got < segment)) {
      status = ReadPiece(vi, sink, static_cast<ViUInt32>(remaining), &got, &taken, &ended);
      total += got;
    }
    if (status >= VI_SUCCESS && total != length) status = ShortRead(vi, true, length, total);
  }
  if (status == VI_SUCCESS_MAX_CNT) status = DiscardRest(vi, s, Sink::kToFile ? VI_FALSE : VI_TRUE, false);
  if (status == VI_ERROR_TMO) status = VkCore_ReportVisaError(vi, status, operation, nullptr);
  return vkio::CountTermCharAsSuccess(status);
}

}  // namespace vkblock

#endif  // QUENRIX_CORE_BLOCK_INTERNAL_H
