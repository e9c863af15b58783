// Real arrays read straight into the caller's arrays as they arrive (value k
// into element k / ways of array k % ways), so that a large result is never
// held a second time: the reader behind VkCore_QueryFloatArrayInto.
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/block_internal.h"
#include "core/numfmt.h"

using vkio::MallocPtr;

namespace vkblock {
namespace {

constexpr size_t kTextPiece = 65536;
constexpr size_t kLongestItem = 255;  // characters of an item kept; the rest of a longer one is dropped

// Value k goes to element k / ways of array k % ways while that exists.
void Store(VkRealSplit *split, ViReal64 value) {
  const ViInt64 row = split->received / split->ways;
  if (row < split->capacity) split->arrays[split->received % split->ways][row] = value;
  ++split->received;
}

// `n` reals of `T` (sent as the bits `Bits`) widened into the split: whole
// rows in one loop, what comes before and after them one by one.
template <typename T, typename Bits, bool Swapped>
void Widen(const char *bytes, size_t n, VkRealSplit *split) {
  auto value = [bytes](size_t k) {
    Bits bits;
    std::memcpy(&bits, bytes + k * sizeof(Bits), sizeof(Bits));
    if constexpr (Swapped) {
      if constexpr (sizeof(Bits) == 4) bits = __builtin_bswap32(bits);
      else bits = __builtin_bswap64(bits);
    }
    return static_cast<ViReal64>(std::bit_cast<T>(bits));
  };
  const ViInt64 ways = split->ways;
  size_t k = 0;
  for (; k < n && split->received % ways != 0; ++k) Store(split, value(k));
  const ViInt64 row = split->received / ways;
  const ViInt64 rows = std::min(static_cast<ViInt64>((n - k) / static_cast<size_t>(ways)),
                                std::max<ViInt64>(split->capacity - row, 0));
  if (ways == 2) {
    ViReal64 *first = split->arrays[0] + row;
    ViReal64 *second = split->arrays[1] + row;
    for (ViInt64 r = 0; r < rows; ++r) {
      first[r] = value(k + 2 * static_cast<size_t>(r));
      second[r] = value(k + 2 * static_cast<size_t>(r) + 1);
    }
  } else {
    for (ViInt64 r = 0; r < rows; ++r)
      for (ViInt64 w = 0; w < ways; ++w)
        split->arrays[w][row + r] = value(k + static_cast<size_t>(r * ways + w));
  }
  k += static_cast<size_t>(rows * ways);
  split->received += rows * ways;
  for (; k < n; ++k) Store(split, value(k));
}

using Widener = void (*)(const char *, size_t, VkRealSplit *);
// By the session's real format: singles, singles swapped, doubles, doubles swapped.
constexpr Widener kWideners[] = {Widen<float, uint32_t, false>, Widen<float, uint32_t, true>,
                                 Widen<double, uint64_t, false>, Widen<double, uint64_t, true>};
static_assert(std::size(kWideners) == kFormatCount);

// A block's numbers, converted by the session's real format as the bytes
// arrive; the bytes of a number cut by the end of a piece wait for the rest.
class RealBlockSink {
 public:
  RealBlockSink(char *chunk, ViInt32 format, VkRealSplit *split)
      : chunk_(chunk),
        width_(static_cast<size_t>(kRealFormats[format].bytes)),
        widen_(kWideners[format]),
        split_(split) {}
  char *space(ViUInt32) { return chunk_ + pending_; }
  bool commit(ViUInt32 n, ViInt64 *taken) {
    const size_t have = pending_ + n;
    const size_t whole = have - have % width_;
    widen_(chunk_, whole / width_, split_);
    pending_ = have - whole;
    std::memmove(chunk_, chunk_ + whole, pending_);
    *taken = n;
    return true;
  }
  // Bytes that came with the header.
  void Take(const char *bytes, size_t n) {
    std::memcpy(chunk_ + pending_, bytes, n);
    ViInt64 taken = 0;
    commit(static_cast<ViUInt32>(n), &taken);
  }
  static constexpr bool kToFile = false;

 private:
  char *chunk_;
  size_t width_;
  Widener widen_;
  VkRealSplit *split_;
  size_t pending_ = 0;
};

// Comma-separated text parsed as it arrives, item by item as the array parser
// of the whole text reads it (white space and enclosing quotes around the
// text dropped, special words, an empty text holding no item). An item cut by
// the end of a piece waits in `carry_` for its rest.
class CsvRealStream {
 public:
  explicit CsvRealStream(VkRealSplit *split) : split_(split) {}

  void Feed(const char *p, size_t n) {
    if (ended_) return;
    const void *nul = std::memchr(p, '\0', n);  // the text ends at a zero byte
    const char *end = nul ? static_cast<const char *>(nul) : p + n;
    ended_ = nul != nullptr;
    if (!started_) p = Start(p, end);
    if (p == end) return;
    if (carried_ > 0 || skipping_) p = Complete(p, end);
    while (p < end) {
      const char *stop = nullptr;
      double value = 0.0;
      if (vknum::AtofFast(p, end, &value, &stop) && stop < end && *stop == ',') {
        Store(split_, value);
        held_ = true;
        p = stop + 1;
        continue;
      }
      const char *comma = static_cast<const char *>(std::memchr(p, ',', static_cast<size_t>(end - p)));
      if (!comma) {
        Carry(p, end);
        break;
      }
      StoreItem(p, static_cast<size_t>(comma - p));
      p = comma + 1;
    }
  }

  // The text has ended: its last item, without trailing white space and quotes.
  void Finish() {
    if (!started_) return;
    size_t n = carried_;
    while (n > 0 && vknum::IsSpace(carry_[n - 1])) --n;
    while (quoted_ && n > 0 && (carry_[n - 1] == '"' || carry_[n - 1] == '\'')) --n;
    StoreItem(carry_, n);
    carried_ = 0;
  }

  // Text where the list should be that holds no number at all (nor a special
  // word), or zero bytes before any item: junk, which the whole-text parser
  // refuses as well.
  bool HeldNoNumber() const { return started_ ? !held_ : ended_; }

 private:
  // Leading white space and an opening quote are not part of the first item.
  const char *Start(const char *p, const char *end) {
    while (p < end && (vknum::IsSpace(*p) || *p == '"' || *p == '\'')) {
      quoted_ = quoted_ || *p == '"' || *p == '\'';
      ++p;
    }
    started_ = p < end;
    return p;
  }
  // The rest of the carried item up to its comma.
  const char *Complete(const char *p, const char *end) {
    const char *comma = static_cast<const char *>(std::memchr(p, ',', static_cast<size_t>(end - p)));
    Carry(p, comma ? comma : end);
    if (!comma) return end;
    StoreItem(carry_, carried_);
    carried_ = 0;
    skipping_ = false;
    return comma + 1;
  }
  void StoreItem(const char *p, size_t n) {
    Store(split_, VkCore_ParseReal64N(p, n));
    if (!held_) held_ = VkCore_HoldsReal64N(p, n);
  }
  void Carry(const char *p, const char *end) {
    const size_t n = std::min(static_cast<size_t>(end - p), kLongestItem - carried_);
    std::memcpy(carry_ + carried_, p, n);
    carried_ += n;
    skipping_ = carried_ == kLongestItem;
  }

  VkRealSplit *split_;
  char carry_[kLongestItem + 1];
  size_t carried_ = 0;
  bool started_ = false;   // an item has begun
  bool quoted_ = false;    // the text opened with a quote
  bool skipping_ = false;  // the carried item is longer than kept
  bool ended_ = false;     // a zero byte ended the text
  bool held_ = false;      // an item held a number
};

// The data of a block whose header is `h`, converted into reals of the real
// format `format` (0 to 3).
ViStatus ReadBlockReals(ViSession vi, const VkCoreSession *s, const Header &h, ViInt32 format, VkRealSplit *split) {
  const ViInt64 have = std::min<ViInt64>(h.count - h.start, h.length >= 0 ? h.length : h.count - h.start);
  const bool unknownLength = h.length == -1 || h.kind == VK_BLOCK_INDEFINITE;
  if (unknownLength && !s->hardwareMessageEnd) {
    DiscardRest(vi, s, VI_FALSE, false);  // so that the next exchange reads its own answer
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_SESSION_TYPE_NOT_SUPPORTED, 0,
                                  "ReadBinaryDataBlock: Binary data block with unknown length is not supported on "
                                  "non-VXI11 interfaces");
  }
  if (!unknownLength && h.length == 0) {
    char lineFeed[2] = {};
    return ReadEmptyBlock(vi, s, lineFeed, "VkCoreInt_ReadDataKnownLength");
  }
  const ViInt64 segment = s->ioSegmentSize > 0 ? s->ioSegmentSize : kMaxBlockLength;
  const ViInt64 rest = unknownLength ? static_cast<ViInt64>(kTextPiece) : h.length - have;
  const size_t piece = static_cast<size_t>(std::max<ViInt64>(std::min(rest, segment), kHeaderBytes));
  MallocPtr chunk(std::malloc(piece + 8));
  if (!chunk.get())
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                  "ReadBinaryDataBlock: Allocation of buffer for binary data of known size.");
  RealBlockSink sink(chunk.get(), format, split);
  sink.Take(h.bytes + h.start, static_cast<size_t>(have));
  ViStatus status = VI_SUCCESS;
  if (unknownLength) {
    // The message end closes the block; the session's bound ends an endless one.
    const ViInt64 bound = vkio::MaxResponseBytes(s);
    ViInt64 total = have;
    for (bool more = !h.ended; more && status >= VI_SUCCESS;) {
      ViUInt32 got = 0;
      ViInt64 taken = 0;
      status = viRead(vi, reinterpret_cast<ViBuf>(sink.space(0)), static_cast<ViUInt32>(piece), &got);
      if (status < VI_SUCCESS) break;
      sink.commit(std::min<ViUInt32>(got, static_cast<ViUInt32>(piece)), &taken);
      total += got;
      more = status == VI_SUCCESS_MAX_CNT;
      if (more && total >= bound) status = vkio::RefuseOverBound(vi, s, "ReadBinaryDataBlock", total);
    }
    status = vkio::ReportUnknownLengthTimeout(vi, vkio::CountTermCharAsSuccess(status));
  } else if (rest > 0) {
    status = ReadKnownLength(vi, s, rest, &sink, "VkCoreInt_ReadDataKnownLength");
  }
  return status;
}

// The rest of a text response whose first bytes the header reader took,
// parsed as it arrives; it ends as the read of unknown length ends.
ViStatus ReadTextReals(ViSession vi, const VkCoreSession *s, const Header &h, VkRealSplit *split) {
  CsvRealStream csv(split);
  csv.Feed(h.bytes, static_cast<size_t>(h.count));
  ViStatus status = VI_SUCCESS;
  bool complete = h.ended;
  char last = h.count > 0 ? h.bytes[h.count - 1] : '\0';
  if (!complete) {
    MallocPtr chunk(std::malloc(kTextPiece));
    if (!chunk.get())
      return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "VkCore_ReadViStringUnknownLength buffer allocation");
    const bool needLf = s->assureResponseEndWithLf;
    const ViInt64 bound = vkio::MaxResponseBytes(s);
    ViInt64 total = h.count;
    while (status >= VI_SUCCESS && !complete) {
      ViUInt32 got = 0;
      status = viRead(vi, reinterpret_cast<ViBuf>(chunk.get()), static_cast<ViUInt32>(kTextPiece), &got);
      if (status < VI_SUCCESS) break;
      got = std::min<ViUInt32>(got, static_cast<ViUInt32>(kTextPiece));
      csv.Feed(chunk.get(), got);
      if (got > 0) last = chunk.get()[got - 1];
      total += got;
      complete = vkio::ReadComplete(status, got, static_cast<ViUInt32>(kTextPiece), last == '\n', needLf);
      if (!complete && total >= bound)
        status = vkio::RefuseOverBound(vi, s, "VkCore_ReadViStringUnknownLength", total);
    }
    status = vkio::ReportUnknownLengthTimeout(vi, vkio::CountTermCharAsSuccess(status));
  }
  if (status >= VI_SUCCESS) csv.Finish();
  if (status >= VI_SUCCESS && csv.HeldNoNumber())
    status = VkCore_ReportNoNumber(vi, "Vk_ConvertCsvStringToViReal64Array", h.bytes, static_cast<size_t>(h.count));
  return status;
}

// The response whose header `h` was read, into the split.
ViStatus ReadRealsInto(ViSession vi, const VkCoreSession *s, const Header &h, VkRealSplit *split) {
  ViStatus status = VI_SUCCESS;
  if (h.length > kMaxBlockLength) {
    if (!h.ended) DiscardRest(vi, s, VI_FALSE, false);  // so that the next exchange reads its own answer
    status = RefuseLength(vi, h.length);
  } else if (h.kind == VK_BLOCK_TEXT) {
    status = ReadTextReals(vi, s, h, split);
  } else if (h.kind == VK_BLOCK_DEFINITE || h.kind == VK_BLOCK_INDEFINITE) {
    const ViInt32 format = s->binaryRealFormat;
    vkio::AttrGuard binary(vi, VI_ATTR_TERMCHAR_EN, !s->hardwareMessageEnd, VI_FALSE, VI_TRUE);
    if (binary.status() < VI_SUCCESS) {
      status = binary.status();
    } else if (format < 0 || format >= static_cast<ViInt32>(std::size(kWideners))) {
      // Read to its end all the same, so that the next exchange reads its own answer.
      VkRealSplit discard = *split;
      discard.capacity = 0;
      ReadBlockReals(vi, s, h, 0, &discard);
      status = UnsupportedArrayFormat(vi, true);
    } else {
      status = ReadBlockReals(vi, s, h, format, split);
    }
  }
  // VK_BLOCK_EMPTY: a line feed alone holds no value.
  return status;
}

}  // namespace
}  // namespace vkblock

using namespace vkblock;

ViStatus VkCore_QueryFloatArrayInto(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop,
                                    ViChar *prefix, VkRealSplit *split) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status < VI_SUCCESS) return status;
  bool arrays = split != nullptr && split->ways >= 1 && split->ways <= VK_REAL_SPLIT_MAX_WAYS;
  for (ViInt32 w = 0; arrays && split->capacity > 0 && w < split->ways; ++w) arrays = split->arrays[w] != nullptr;
  if (!arrays)
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "QueryFloatArray: NULL or incomplete result arrays");
  if (split->capacity < 0) split->capacity = 0;
  split->received = 0;
  if (VkCore_Simulating(vi)) {
    Store(split, 0.0);
    return VI_SUCCESS;
  }
  Header h;
  status = ReadArrayHeader(vi, s, query, prefixLength, stop, prefix, &h);
  if (status >= VI_SUCCESS) status = ReadRealsInto(vi, s, h, split);
  return status;
}
