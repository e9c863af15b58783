// The array queries: a response read as a binary block or as comma-separated
// text into an array of reals or integers, either a new one
// (QueryFloatArray, QueryIntegerArray) or the caller's own (the ...Into
// queries and the fixed-array queries), and the copy-out helpers. A block of
// the caller's element type goes straight into the caller's array.
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/block_internal.h"

static_assert(std::endian::native == std::endian::little,
              "Double- and Int32-format blocks are the arrays' own bytes");

using vkio::MallocPtr;
using namespace vkblock;

// ---------------------------------------------------------------------------
// New arrays
// ---------------------------------------------------------------------------
ViStatus VkCore_ConvertSinglesToReal64(ViSession vi, const char *bytes, ViInt64 byteCount, ViReal64 **array,
                                       ViInt32 *count, ViBoolean swapped) {
  const ViInt64 n = std::max<ViInt64>(byteCount, 0) / 4;
  ViReal64 *out = static_cast<ViReal64 *>(std::malloc(static_cast<size_t>(std::max<ViInt64>(n, 1)) * sizeof(ViReal64)));
  ViStatus status = VI_SUCCESS;
  if (!out) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                    "Allocation of ViReal64 buffer for conversion BinDataBlock -> Float[]");
  } else {
    out[0] = 0.0;
    for (ViInt64 i = 0; i < n; ++i)
      out[i] = std::bit_cast<float>(static_cast<uint32_t>(Assemble(bytes + 4 * i, 4, swapped)));
  }
  if (array) *array = out;
  if (count) *count = status >= VI_SUCCESS ? static_cast<ViInt32>(n) : 0;
  return status;
}

ViStatus vkblock::ReadArrayHeader(ViSession vi, const VkCoreSession *s, const char *query, ViInt32 prefixLength,
                                   ViChar stop, ViChar *prefix, Header *h) {
  ViStatus status = VkCore_Write(vi, query);
  if (status >= VI_SUCCESS && prefixLength > 0) {
    ViInt32 n = 0;
    status = prefix ? VkCore_ReadUpToCharacter(vi, stop, prefixLength, prefix, &n)
                    : VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "QueryFloatArray: NULL prefix buffer");
    if (status >= VI_SUCCESS && n > 0) prefix[n - 1] = '\0';
  }
  if (status >= VI_SUCCESS) status = ReadHeader(vi, s, 1, VI_FALSE, h);
  return status;
}

ViStatus vkblock::UnsupportedArrayFormat(ViSession vi, bool reals) {
  return reals ? VkCoreInt_RecordErrorF(vi, VI_ERROR_NSUP_MODE, 0,
                                        "QueryFloatArray: Unsupported mode of conversion BinDataBlock -> FloatArray[]")
               : VkCoreInt_RecordErrorF(vi, VI_ERROR_NSUP_MODE, 0,
                                        "QueryIntegerArray: Unsupported mode of conversion BinDataBlock -> "
                                        "Integer32Array[]");
}

namespace {

// White space, and enclosing quotes where the text has them, trimmed as a
// window: long CSV responses are not moved.
void TrimWindow(char *text, ViInt64 *begin, ViInt64 *end) {
  *begin = 0;
  while (*begin < *end && std::isspace(static_cast<unsigned char>(text[*begin]))) ++*begin;
  while (*end > *begin && std::isspace(static_cast<unsigned char>(text[*end - 1]))) --*end;
  if (*end > *begin && (text[*begin] == '"' || text[*begin] == '\'')) {
    text[*end] = '\0';
    *end = *begin + VkCore_TrimString(text + *begin, VK_TRIM_ALL_QUOTES);
  }
  text[*end] = '\0';
}

// The block itself becomes the array; a block too short for one element
// becomes an array of one zero element with count 0.
template <typename T>
ViStatus AdoptBlock(ViSession vi, MallocPtr *data, ViInt64 length, bool swapped, T **array, ViInt32 *count) {
  ViStatus status = VI_SUCCESS;
  const ViInt64 n = length / static_cast<ViInt64>(sizeof(T));
  if (n == 0) data->reset(std::calloc(1, sizeof(T)));
  if (!data->get()) status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "Allocation of an empty result array");
  if (status >= VI_SUCCESS && swapped) ReverseGroups(data->get(), n * static_cast<ViInt64>(sizeof(T)), sizeof(T));
  *count = static_cast<ViInt32>(n);
  *array = static_cast<T *>(data->release());
  return status;
}

ViStatus RealsFromBlock(ViSession vi, const VkCoreSession *s, MallocPtr *data, ViInt64 length, ViReal64 **array,
                        ViInt32 *count) {
  const ViInt32 format = s->binaryRealFormat;
  ViStatus status;
  if (format == 0 || format == 1) {
    status = VkCore_ConvertSinglesToReal64(vi, data->get(), length, array, count, format == 1);
  } else if (format == 2 || format == 3) {
    status = AdoptBlock(vi, data, length, format == 3, array, count);
  } else {
    status = UnsupportedArrayFormat(vi, true);
  }
  return status;
}

ViStatus IntegersFromBlock(ViSession vi, const VkCoreSession *s, MallocPtr *data, ViInt64 length, ViInt32 **array,
                           ViInt32 *count) {
  const ViInt32 format = s->binaryIntegerFormat;
  return format == 0 || format == 1 ? AdoptBlock(vi, data, length, format == 1, array, count)
                                    : UnsupportedArrayFormat(vi, false);
}

ViStatus RealsFromText(ViSession vi, char *text, ViInt64 length, ViReal64 **array, ViInt32 *count) {
  ViInt64 begin = 0;
  ViInt64 end = text ? length : 0;
  if (text) TrimWindow(text, &begin, &end);
  return Vk_ConvertCsvToViReal64Array(vi, text ? text + begin : "", static_cast<size_t>(end - begin), array, count);
}

ViStatus IntegersFromText(ViSession vi, char *text, ViInt64 length, ViInt32 **array, ViInt32 *count) {
  ViInt64 begin = 0;
  ViInt64 end = text ? length : 0;
  if (text) TrimWindow(text, &begin, &end);
  return VkCore_ConvertCsvToViInt32Array(vi, text ? text + begin : "", static_cast<size_t>(end - begin), array, count);
}

template <typename T>
ViStatus SimulatedArray(ViSession vi, T **array, ViInt32 *count) {
  *array = static_cast<T *>(std::calloc(1, sizeof(T)));
  *count = *array ? 1 : 0;
  return *array ? VI_SUCCESS : VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "Allocation of the simulated array");
}

// The response after its header, as ReadBinaryDataBlock reads it, turned
// into a new array. A text is parsed and not handed out: it is read into
// the thread's reused text memory.
template <typename T, typename FromBlock, typename FromText>
ViStatus ArrayOfResponse(ViSession vi, const VkCoreSession *s, const Header &h, T **out, ViInt32 *n,
                         FromBlock fromBlock, FromText fromText) {
  MallocPtr data;
  ViInt64 length = 0;
  vkio::Response room;
  if (h.kind == VK_BLOCK_TEXT) vkio::TakeSpareText(&room);
  ViStatus status = ReadResponseAfterHeader(vi, s, h, &data, &length, &room);
  if (status < VI_SUCCESS) {
  } else if (h.kind == VK_BLOCK_DEFINITE || h.kind == VK_BLOCK_INDEFINITE) {
    status = fromBlock(vi, s, &data, length, out, n);
  } else {
    status = fromText(vi, h.kind == VK_BLOCK_TEXT ? data.get() : nullptr, length, out, n);
  }
  if (h.kind == VK_BLOCK_TEXT && !room.text.get() && room.capacity > 0) room.text.reset(data.release());
  vkio::KeepSpareText(&room);
  return status;
}

// A new array of `n` values to the caller, or freed when there is no place
// for it; on failure none is handed out and the count is 0.
template <typename T>
ViStatus HandOutArray(ViStatus status, T *out, ViInt32 n, T **array, ViInt32 *count) {
  if (status < VI_SUCCESS) {
    std::free(out);
    out = nullptr;
    n = 0;
  }
  if (array) *array = out;
  else std::free(out);
  if (count) *count = n;
  return status;
}

template <typename T, typename FromBlock, typename FromText>
ViStatus QueryArray(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix, T **array,
                    ViInt32 *count, FromBlock fromBlock, FromText fromText) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  T *out = nullptr;
  ViInt32 n = 0;
  if (status < VI_SUCCESS) {
  } else if (VkCore_Simulating(vi)) {
    status = SimulatedArray(vi, &out, &n);
  } else {
    Header h;
    status = ReadArrayHeader(vi, s, query, prefixLength, stop, prefix, &h);
    if (status >= VI_SUCCESS) status = ArrayOfResponse(vi, s, h, &out, &n, fromBlock, fromText);
  }
  return HandOutArray(status, out, n, array, count);
}

}  // namespace

ViStatus QueryFloatArray(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix,
                         ViReal64 **array, ViInt32 *count) {
  return QueryArray<ViReal64>(vi, query, prefixLength, stop, prefix, array, count, RealsFromBlock, RealsFromText);
}

ViStatus QueryIntegerArray(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix,
                           ViInt32 **array, ViInt32 *count) {
  return QueryArray<ViInt32>(vi, query, prefixLength, stop, prefix, array, count, IntegersFromBlock,
                             IntegersFromText);
}

// ---------------------------------------------------------------------------
// The caller's arrays
// ---------------------------------------------------------------------------
namespace {

template <typename T>
ViStatus CopyArrayOut(T *array, ViInt32 arraySize, const T *source, ViInt32 sourceCount) {
  const ViInt32 n = std::max<ViInt32>(std::min(arraySize, sourceCount), 0);
  if (array && source && n > 0) std::memcpy(array, source, static_cast<size_t>(n) * sizeof(T));
  return sourceCount <= arraySize ? VI_SUCCESS : sourceCount;
}

// How the values of a block lie in the caller's array.
struct Layout {
  ViInt32 bytes = 0;     // per value on the wire
  bool swapped = false;  // each value's bytes reversed
  bool widen = false;    // Single reals: read into the upper half of their room, widened in place
};

// The block formats that are, or widen in place to, the element type.
bool LayoutOf(const VkCoreSession *s, const ViReal64 *, Layout *layout) {
  const ViInt32 format = s->binaryRealFormat;
  if (format < 0 || format >= kFormatCount) return false;
  const BinaryFormat &f = kRealFormats[format];
  *layout = {.bytes = f.bytes, .swapped = f.swapped, .widen = f.bytes == 4};
  return true;
}

// Int16 blocks are no Int32 array.
bool LayoutOf(const VkCoreSession *s, const ViInt32 *, Layout *layout) {
  const ViInt32 format = s->binaryIntegerFormat;
  if (format < 0 || format >= kFormatCount || kIntegerFormats[format].bytes != 4) return false;
  *layout = {.bytes = 4, .swapped = kIntegerFormats[format].swapped, .widen = false};
  return true;
}

// The known-length reader's sink for a block into the caller's array: the
// first `room` bytes land in place; what the array cannot take goes through
// one chunk of a segment, reused for every piece, and is dropped.
class ArraySink {
 public:
  ArraySink(char *base, ViInt64 room, ViInt64 segment) : base_(base), room_(room), segment_(segment) {}
  char *space(ViUInt32 n) {
    inChunk_ = pos_ + static_cast<ViInt64>(n) > room_;
    if (!inChunk_) return base_ + pos_;
    if (!chunk_.get()) chunk_.reset(std::malloc(static_cast<size_t>(segment_)));
    return chunk_.get();
  }
  bool commit(ViUInt32 n, ViInt64 *taken) {
    // A piece across the end of the array: its first part is the array's.
    if (inChunk_ && pos_ < room_)
      std::memcpy(base_ + pos_, chunk_.get(), static_cast<size_t>(std::min<ViInt64>(n, room_ - pos_)));
    pos_ += n;
    *taken = n;
    return true;
  }
  void prefill(const char *bytes, ViInt64 n) {
    std::memcpy(base_, bytes, static_cast<size_t>(std::min(n, room_)));
    pos_ = n;
  }
  static constexpr bool kToFile = false;

 private:
  char *base_;
  ViInt64 room_;
  ViInt64 segment_;
  MallocPtr chunk_;
  bool inChunk_ = false;
  ViInt64 pos_ = 0;
};

// The values as the array holds them: byte order, Single reals widened from
// the upper half of their room (front to back, each read before its place is
// written).
template <typename T>
void SettleValues(const Layout &layout, T *array, ViInt64 stored) {
  char *bytes = reinterpret_cast<char *>(array);
  if (layout.widen) {
    const char *singles = bytes + stored * 4;
    for (ViInt64 i = 0; i < stored; ++i)
      array[i] = static_cast<T>(std::bit_cast<float>(static_cast<uint32_t>(Assemble(singles + 4 * i, 4, layout.swapped))));
  } else if (layout.swapped) {
    ReverseGroups(bytes, stored * layout.bytes, layout.bytes);
  }
}

// Whether a block goes straight into the array: a definite one with data, of
// the element type; one larger than the array only when it comes in pieces
// (what the array cannot take passes through one segment).
template <typename T>
bool ReadsInPlace(const VkCoreSession *s, const Header &h, ViInt64 room, const T *array, Layout *layout) {
  return h.kind == VK_BLOCK_DEFINITE && h.length > 0 && h.length <= kMaxBlockLength && LayoutOf(s, array, layout) &&
         (h.length <= room * layout->bytes || s->ioSegmentSize > 0);
}

template <typename T>
ViStatus ReadBlockInPlace(ViSession vi, const VkCoreSession *s, const Header &h, const Layout &layout, ViInt64 room,
                          T *array, ViInt32 *count) {
  const ViInt64 values = h.length / layout.bytes;
  const ViInt64 stored = std::min(values, room);
  char *base = reinterpret_cast<char *>(array) + (layout.widen ? stored * 4 : 0);
  ArraySink sink(base, stored * layout.bytes, s->ioSegmentSize);
  const ViInt64 have = std::min<ViInt64>(h.count - h.start, h.length);  // data that came with the header
  sink.prefill(h.bytes + h.start, have);
  vkio::AttrGuard binary(vi, VI_ATTR_TERMCHAR_EN, !s->hardwareMessageEnd, VI_FALSE, VI_TRUE);
  ViStatus status = binary.status();
  if (status >= VI_SUCCESS && have < h.length)
    status = ReadKnownLength(vi, s, h.length - have, &sink, "VkCoreInt_ReadDataKnownLength");
  if (status >= VI_SUCCESS) {
    SettleValues(layout, array, stored);
    *count = static_cast<ViInt32>(values);
  }
  return status;
}

template <typename T, typename FromBlock, typename FromText>
ViStatus QueryArrayInPlace(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix,
                           ViInt32 arraySize, T *array, T **values, ViInt32 *count, FromBlock fromBlock,
                           FromText fromText) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  const ViInt64 room = array ? std::max<ViInt32>(arraySize, 0) : 0;
  T *copy = nullptr;
  ViInt32 n = 0;
  Header h;
  Layout layout;
  if (status < VI_SUCCESS) {
  } else if (VkCore_Simulating(vi)) {
    status = SimulatedArray(vi, &copy, &n);
  } else if ((status = ReadArrayHeader(vi, s, query, prefixLength, stop, prefix, &h)) < VI_SUCCESS) {
  } else if (ReadsInPlace(s, h, room, array, &layout)) {
    status = ReadBlockInPlace(vi, s, h, layout, room, array, &n);
  } else {
    status = ArrayOfResponse(vi, s, h, &copy, &n, fromBlock, fromText);
  }
  return HandOutArray(status, copy, n, values, count);
}

template <typename T, typename Query>
ViStatus QueryFixedArray(ViSession vi, const char *query, ViInt32 arraySize, T *array, ViInt32 *actualCount,
                         Query run) {
  T *values = nullptr;
  ViInt32 n = 0;
  ViStatus status = run(vi, query, 0, '\0', nullptr, arraySize, array, &values, &n);
  MallocPtr owned(values);
  if (status >= VI_SUCCESS) {
    if (values) CopyArrayOut(array, arraySize, values, n);
    if (n > arraySize) status = n;
  }
  if (actualCount) *actualCount = n;
  return status;
}

}  // namespace

ViStatus VkCore_QueryViReal64ArrayInPlace(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop,
                                          ViChar *prefix, ViInt32 arraySize, ViReal64 *array, ViReal64 **values,
                                          ViInt32 *count) {
  return QueryArrayInPlace(vi, query, prefixLength, stop, prefix, arraySize, array, values, count, RealsFromBlock,
                           RealsFromText);
}

ViStatus VkCore_QueryViInt32ArrayInPlace(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop,
                                         ViChar *prefix, ViInt32 arraySize, ViInt32 *array, ViInt32 **values,
                                         ViInt32 *count) {
  return QueryArrayInPlace(vi, query, prefixLength, stop, prefix, arraySize, array, values, count, IntegersFromBlock,
                           IntegersFromText);
}

ViStatus VkCore_QueryViReal64Array(ViSession vi, const char *query, ViInt32 arraySize, ViReal64 *array,
                                   ViInt32 *actualCount) {
  return QueryFixedArray(vi, query, arraySize, array, actualCount, VkCore_QueryViReal64ArrayInPlace);
}

ViStatus VkCore_QueryViInt32Array(ViSession vi, const char *query, ViInt32 arraySize, ViInt32 *array,
                                  ViInt32 *actualCount) {
  return QueryFixedArray(vi, query, arraySize, array, actualCount, VkCore_QueryViInt32ArrayInPlace);
}

void VkCore_CopyStringOut(ViChar *buffer, ViInt32 bufferSize, const char *text) {
  vkio::CopyTextOut(buffer, bufferSize, text, text ? static_cast<ViInt64>(std::strlen(text)) : 0);
}

void VkCore_CopyViInt32ArrayOut(ViInt32 *array, ViInt32 arraySize, const ViInt32 *source, ViInt32 sourceCount) {
  CopyArrayOut(array, arraySize, source, sourceCount);
}

void VkCore_CopyViReal64ArrayOut(ViReal64 *array, ViInt32 arraySize, const ViReal64 *source, ViInt32 sourceCount) {
  CopyArrayOut(array, arraySize, source, sourceCount);
}
