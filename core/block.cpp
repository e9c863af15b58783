// IEEE 488.2 arbitrary blocks (7.7.6 / 8.7.9) as the driver reads and writes
// them, the bracketed length form "#(<len>)", file transfer through blocks and
// the array queries built on them. Blocks are read straight into their final
// buffer, in pieces no larger than the session's I/O segment size.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/io_internal.h"
#include "core/numfmt.h"
#include "platform/platform.h"

static_assert(std::endian::native == std::endian::little,
              "Double-format blocks are handed out as arrays without conversion");

using vkio::MallocPtr;

namespace {

constexpr ViInt64 kMaxBlockLength = 2147483646;
constexpr ViInt32 kMaxBytesFirst = 64;
constexpr ViInt32 kBracketMoreBytes = 100;
constexpr size_t kHeaderBytes = kMaxBytesFirst + kBracketMoreBytes + 16;
constexpr size_t kQuoteBytes = 24;

struct FileCloser {
  void operator()(FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The start of a response as the header reader saw it.
struct Header {
  ViInt32 kind = 0;
  ViInt64 length = 0;
  char bytes[kHeaderBytes] = {};
  ViInt32 count = 0;   // bytes read in all
  ViInt32 start = 0;   // where the data begins within `bytes`
  bool ended = false;  // the message ended within what was read
};

// One read appended to the header bytes.
ViStatus ReadMore(ViSession vi, Header *h, ViInt32 wanted) {
  ViUInt32 got = 0;
  const ViInt32 room = static_cast<ViInt32>(kHeaderBytes) - 1 - h->count;
  wanted = std::min(wanted, room);
  ViStatus status = viRead(vi, reinterpret_cast<ViBuf>(h->bytes + h->count), static_cast<ViUInt32>(wanted), &got);
  h->count += static_cast<ViInt32>(std::min<ViUInt32>(got, static_cast<ViUInt32>(wanted)));
  h->ended = status != VI_SUCCESS_MAX_CNT;
  return vkio::CountTermCharAsSuccess(status);
}

// Reads until `total` header bytes are there; a message that ends first cut the header.
ViStatus ReadUpTo(ViSession vi, Header *h, ViInt32 total) {
  ViStatus status = VI_SUCCESS;
  while (status >= VI_SUCCESS && h->count < total && !h->ended) status = ReadMore(vi, h, total - h->count);
  if (status >= VI_SUCCESS && h->count < total) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                    "VkCore_ReadBlockHeader: Binary data header '%.*s' is cut short", (int)h->count,
                                    h->bytes);
  }
  return status;
}

ViStatus InvalidLength(ViSession vi, const char *digits, size_t n) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                "VkCore_ReadBlockHeader: Invalid length '%.*s' in a binary data header", (int)n, digits);
}

bool AllDigits(const char *text, size_t n) {
  return n > 0 && std::all_of(text, text + n, [](char c) { return c >= '0' && c <= '9'; });
}

// "#<n><n digits>"
ViStatus ParseDefinite(ViSession vi, Header *h) {
  const ViInt32 digits = h->bytes[1] - '0';
  ViStatus status = ReadUpTo(vi, h, 2 + digits);
  if (status >= VI_SUCCESS) {
    const char *text = h->bytes + 2;
    if (AllDigits(text, static_cast<size_t>(digits))) {
      std::from_chars(text, text + digits, h->length);
      h->kind = VK_BLOCK_DEFINITE;
      h->start = 2 + digits;
    } else {
      status = InvalidLength(vi, text, static_cast<size_t>(digits));
    }
  }
  return status;
}

// "#(<len>)": the closing bracket may still be on its way.
ViStatus ParseBracketed(ViSession vi, Header *h) {
  ViStatus status = VI_SUCCESS;
  char *close = static_cast<char *>(std::memchr(h->bytes + 2, ')', static_cast<size_t>(h->count - 2)));
  if (!close) {
    ViInt32 more = 0;
    status = VkCore_ReadUpToCharacter(vi, ')', kBracketMoreBytes, h->bytes + h->count, &more);
    h->count += more;
    if (status >= VI_SUCCESS) close = h->bytes + h->count - 1;
  }
  if (status >= VI_SUCCESS) {
    const char *text = h->bytes + 2;
    const size_t n = static_cast<size_t>(close - text);
    const std::from_chars_result r = std::from_chars(text, close, h->length);
    if (n == 0 || r.ptr != close || r.ec != std::errc() || h->length < -1) {
      h->length = 0;
      status = InvalidLength(vi, text, n);
    } else {
      h->kind = VK_BLOCK_DEFINITE;
      h->start = static_cast<ViInt32>(close + 1 - h->bytes);
    }
  }
  return status;
}

ViStatus ParseHash(ViSession vi, Header *h) {
  ViStatus status = ReadUpTo(vi, h, 2);
  const char c = h->bytes[1];
  if (status < VI_SUCCESS) {
  } else if (c == '0') {
    h->kind = VK_BLOCK_INDEFINITE;
    h->start = 2;
  } else if (c == '(') {
    status = ParseBracketed(vi, h);
  } else if (c >= '1' && c <= '9') {
    status = ParseDefinite(vi, h);
  } else {
    h->kind = VK_BLOCK_TEXT;  // "#H1F" and the like: not a block
    h->length = h->count;
  }
  return status;
}

ViStatus ClassifyLineFeed(ViSession vi, const VkCoreSession *s, Header *h) {
  ViStatus status = VI_SUCCESS;
  h->kind = VK_BLOCK_EMPTY;
  if (s->hardwareMessageEnd) {
    ViUInt16 stb = 0;
    status = VkCoreInt_ReadStatusByte(vi, &stb, VI_FALSE);
    if (status >= VI_SUCCESS && (stb & vkio::kStbMessageAvailable)) h->kind = VK_BLOCK_TEXT;
  }
  h->length = h->count;
  return status;
}

ViStatus RefuseText(ViSession vi, Header *h) {
  if (h->kind == VK_BLOCK_TEXT && !h->ended && h->count < static_cast<ViInt32>(kQuoteBytes))
    ReadMore(vi, h, static_cast<ViInt32>(kQuoteBytes) - h->count);
  char quote[kQuoteBytes + 1] = {};
  std::memcpy(quote, h->bytes, static_cast<size_t>(std::min<ViInt32>(h->count, kQuoteBytes)));
  vkio::TrimSpaces(quote, std::strlen(quote));
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                "Expected Binary data header starting with #(hash), received data '%s'", quote);
}

ViStatus ReadHeader(ViSession vi, const VkCoreSession *s, ViInt32 bytesFirst, ViBoolean binaryRequired, Header *h) {
  vkio::ReadDelay(s);
  ViStatus status = ReadMore(vi, h, std::clamp<ViInt32>(bytesFirst, 1, kMaxBytesFirst));
  if (status < VI_SUCCESS) {
  } else if (h->count == 0) {
    h->kind = VK_BLOCK_EMPTY;
  } else if (h->bytes[0] == '#') {
    status = ParseHash(vi, h);
  } else if (h->bytes[0] == '\n') {
    status = ClassifyLineFeed(vi, s, h);
  } else {
    h->kind = VK_BLOCK_TEXT;
    h->length = h->count;
  }
  if (status >= VI_SUCCESS && binaryRequired && (h->kind == VK_BLOCK_TEXT || h->kind == VK_BLOCK_EMPTY))
    status = RefuseText(vi, h);
  if (status == VI_ERROR_TMO) status = VkCore_ReportVisaError(vi, status, "VkCore_ReadBlockHeader", nullptr);
  return status;
}

// ---------------------------------------------------------------------------
// Known-length readers. The memory sink hands out the final buffer itself; the
// file sink reads into one chunk and writes it out.
// ---------------------------------------------------------------------------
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

// The block's own buffer, length + 1 bytes in the end. A header may claim far
// more than is sent, so past the first stretch the buffer grows with the data
// that actually arrives (large blocks grow by remapping, not copying).
class GrowingSink {
 public:
  GrowingSink(ViInt64 length, const char *first, ViInt64 firstCount) : length_(length) {
    if (reserve(std::min(length_, kEagerBytes)) && firstCount > 0) {
      std::memcpy(buffer_.get(), first, static_cast<size_t>(firstCount));
      pos_ = firstCount;
    }
  }
  char *space(ViUInt32 n) { return reserve(pos_ + n) ? buffer_.get() + pos_ : nullptr; }
  bool commit(ViUInt32 n, ViInt64 *taken) {
    pos_ += n;
    *taken = n;
    return true;
  }
  bool ok() const { return buffer_.get() != nullptr; }
  ViInt64 received() const { return pos_; }
  // Terminates the data and hands the buffer on.
  char *release() {
    if (buffer_.get()) buffer_.get()[pos_] = '\0';
    return static_cast<char *>(buffer_.release());
  }
  static constexpr bool kToFile = false;

 private:
  static constexpr ViInt64 kEagerBytes = 64 << 20;
  bool reserve(ViInt64 bytes) {
    bool ok = true;
    if (bytes > capacity_ || !buffer_.get()) {
      const ViInt64 grown = std::min(std::max(bytes, capacity_ * 2), length_);
      void *p = std::realloc(buffer_.get(), static_cast<size_t>(grown) + 1);
      ok = p != nullptr;
      if (ok) {
        buffer_.release();
        buffer_.reset(p);
        capacity_ = grown;
      }
    }
    return ok;
  }
  vkio::MallocPtr buffer_;
  ViInt64 length_;
  ViInt64 capacity_ = 0;
  ViInt64 pos_ = 0;
};

class FileSink {
 public:
  FileSink(FILE *file, char *chunk) : file_(file), chunk_(chunk) {}
  char *space(ViUInt32) { return chunk_; }
  bool commit(ViUInt32 n, ViInt64 *taken) {
    *taken = static_cast<ViInt64>(std::fwrite(chunk_, 1, n, file_));
    written_ += *taken;
    return *taken == static_cast<ViInt64>(n);
  }
  ViInt64 written() const { return written_; }
  static constexpr bool kToFile = true;

 private:
  FILE *file_;
  char *chunk_;
  ViInt64 written_ = 0;
};

// Discards what follows the block in the message; a time-out means nothing did.
ViStatus DiscardRest(ViSession vi, const VkCoreSession *s, ViBoolean unlimited, bool checkAvailable) {
  ViStatus status = VI_SUCCESS;
  bool pending = true;
  if (!s->hardwareMessageEnd) {
    status = viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  } else if (checkAvailable) {
    ViUInt16 stb = 0;
    status = VkCoreInt_ReadStatusByte(vi, &stb, VI_FALSE);
    pending = (stb & vkio::kStbMessageAvailable) != 0;
  }
  if (status >= VI_SUCCESS && pending) {
    status = FlushJunkData(vi, unlimited);
    if (status == VI_ERROR_TMO) status = VI_SUCCESS;
  }
  return status;
}

ViStatus ShortRead(ViSession vi, bool piecewise, ViInt64 expected, ViInt64 read) {
  return piecewise ? VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                            "Unexpected number of bytes read. Expected %lld bytes, read %lld bytes",
                                            (long long)expected, (long long)read)
                   : VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                            "Unexpected number of bytes read. Expected %lld bytes, read %lu bytes",
                                            (long long)expected, (unsigned long)read);
}

ViStatus ShortFileWrite(ViSession vi, ViInt64 expected, ViInt64 written) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                "Unexpected number of bytes written to file. Expected %lld bytes, written %lld bytes",
                                (long long)expected, (long long)written);
}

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

// An empty block: its one following byte (the line feed) goes into the buffer
// when there is one; whatever else the message holds is discarded.
ViStatus ReadEmptyBlock(ViSession vi, const VkCoreSession *s, char *buffer, const char *operation) {
  ViStatus status = VI_SUCCESS;
  bool ended = false;
  if (buffer) {
    ViUInt32 got = 0;
    status = vkio::CountTermCharAsSuccess(viRead(vi, reinterpret_cast<ViBuf>(buffer), 1, &got));
    ended = status != VI_SUCCESS_MAX_CNT || (got == 1 && buffer[0] == '\n');
  }
  if (status >= VI_SUCCESS && !ended) status = DiscardRest(vi, s, VI_FALSE, true);
  if (status == VI_ERROR_TMO) status = VkCore_ReportVisaError(vi, status, operation, nullptr);
  return status >= VI_SUCCESS ? VI_SUCCESS : status;
}

ViStatus RefuseLength(ViSession vi, ViInt64 length) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_LENGTH_EXCEEDED, 0,
                                "ReadBinaryDataBlock: parsed length %lld is bigger than maximum supported length of "
                                "Int32 Max 2147483646 bytes",
                                (long long)length);
}

}  // namespace

ViStatus VkCore_ReadBlockHeader(ViSession vi, ViInt32 bytesFirst, ViBoolean binaryRequired, ViInt32 *kind,
                                ViInt64 *length, ViChar *buffer, ViInt32 *count) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  Header h;
  if (status < VI_SUCCESS) {
  } else if (VkCore_Simulating(vi)) {
    h.kind = VK_BLOCK_DEFINITE;
  } else {
    status = ReadHeader(vi, s, bytesFirst, binaryRequired, &h);
  }
  // Text hands out what was read; a block the data bytes beyond its header.
  const bool text = h.kind == VK_BLOCK_TEXT || h.kind == VK_BLOCK_EMPTY;
  const ViInt32 from = text ? 0 : h.start;
  const ViInt32 n = std::clamp<ViInt32>(h.count - from, 0, std::clamp<ViInt32>(bytesFirst, 1, kMaxBytesFirst) + 1);
  if (buffer) {
    std::memcpy(buffer, h.bytes + from, static_cast<size_t>(n));
    buffer[n] = '\0';
  }
  if (count) *count = n;
  if (kind) *kind = h.kind;
  if (length && h.kind != VK_BLOCK_INDEFINITE) *length = h.length;
  return status;
}

ViStatus VkCoreInt_ReadDataKnownLength(ViSession vi, ViInt64 length, char *buffer) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status < VI_SUCCESS) {
  } else if (!buffer || length < 0) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0,
                                    "VkCoreInt_ReadDataKnownLength: NULL buffer or negative length %lld",
                                    (long long)length);
  } else if (VkCore_Simulating(vi)) {
    buffer[0] = 0;
  } else if (length == 0) {
    status = ReadEmptyBlock(vi, s, buffer, "VkCoreInt_ReadDataKnownLength");
  } else {
    MemorySink sink(buffer);
    status = ReadKnownLength(vi, s, length, &sink, "VkCoreInt_ReadDataKnownLength");
  }
  return status;
}

ViStatus ReadDataKnownLengthToFile(ViSession vi, ViInt64 length, FILE *file, ViInt64 *written) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  ViInt64 done = 0;
  if (status < VI_SUCCESS) {
  } else if (!file || length < 0) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0,
                                    "ReadDataKnownLengthToFile: NULL file or negative length %lld", (long long)length);
  } else if (VkCore_Simulating(vi)) {
    done = length;
  } else if (length == 0) {
    status = ReadEmptyBlock(vi, s, nullptr, "VkCoreInt_ReadDataKnownLengthToFile");
  } else {
    const bool whole = s->ioSegmentSize <= 0 || length < s->ioSegmentSize;
    MallocPtr chunk(std::malloc(static_cast<size_t>(whole ? length : s->ioSegmentSize)));
    if (!chunk.get()) {
      status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                      whole ? "ReadDataKnownLengthToFile: Allocation of a buffer for reading to file"
                                            : "ReadDataKnownLengthToFile: Allocation of a chunk-size buffer for "
                                              "reading to file");
    } else {
      FileSink sink(file, chunk.get());
      status = ReadKnownLength(vi, s, length, &sink, "VkCoreInt_ReadDataKnownLengthToFile");
      done = sink.written();
    }
  }
  if (written) *written = done;
  return status;
}

namespace {

// Reads the data of a block whose header is `h`; `data` gets length + 1 bytes.
ViStatus ReadBlockData(ViSession vi, const VkCoreSession *s, const Header &h, MallocPtr *data, ViInt64 *length) {
  ViStatus status = VI_SUCCESS;
  const ViInt64 have = h.count - h.start;  // data bytes that came with the header
  if (h.length == -1 || (h.kind == VK_BLOCK_INDEFINITE && s->hardwareMessageEnd)) {
    // The message end closes the block: only an interface that marks it can read it.
    vkio::Response r;
    status = s->hardwareMessageEnd
                 ? vkio::ReportUnknownLengthTimeout(
                       vi, vkio::ReadUnknownLength(vi, s, VI_FALSE, h.bytes + h.start, static_cast<size_t>(have), &r))
                 : VkCoreInt_RecordErrorF(vi, VK_ERROR_SESSION_TYPE_NOT_SUPPORTED, 0,
                                          "ReadBinaryDataBlock: Binary data block with unknown length is not "
                                          "supported on non-VXI11 interfaces");
    if (status >= VI_SUCCESS) {
      *length = r.length;
      data->reset(r.text.release());
    }
  } else if (h.length == 0) {
    data->reset(std::calloc(2, 1));
    status = data->get() ? VkCoreInt_ReadDataKnownLength(vi, 0, data->get())
                         : VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                                  "ReadBinaryDataBlock: Allocation of buffer for empty binary data.");
  } else {
    const ViInt64 first = std::min(have, h.length);
    GrowingSink sink(h.length, h.bytes + h.start, first);
    if (!sink.ok()) {
      status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                      "ReadBinaryDataBlock: Allocation of buffer for binary data of known size.");
    } else if (first < h.length) {
      status = ReadKnownLength(vi, s, h.length - first, &sink, "VkCoreInt_ReadDataKnownLength");
    }
    if (status >= VI_SUCCESS) *length = h.length;
    data->reset(sink.release());
  }
  return status;
}

// A text response: the header bytes followed by the rest of the message.
ViStatus ReadTextRest(ViSession vi, const VkCoreSession *s, const Header &h, MallocPtr *data, ViInt64 *length) {
  vkio::Response r;
  ViStatus status = VI_SUCCESS;
  if (h.ended) {
    r.text.reset(std::malloc(static_cast<size_t>(h.count) + 1));
    if (r.text.get()) {
      std::memcpy(r.text.get(), h.bytes, static_cast<size_t>(h.count));
      r.text.get()[h.count] = '\0';
      r.length = h.count;
    } else {
      status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                      "VkCore_StrCatDynamicString: Allocation of a new buffer buffer");
    }
  } else {
    status = vkio::ReadUnknownLength(vi, s, VI_TRUE, h.bytes, static_cast<size_t>(h.count), &r);
    status = vkio::ReportUnknownLengthTimeout(vi, status);
  }
  if (status >= VI_SUCCESS) {
    if (r.length > 0 && r.text.get()[r.length - 1] == '\n') r.text.get()[--r.length] = '\0';
    *length = r.length;
    data->reset(r.text.release());
  }
  return status;
}

ViStatus SimulatedBlock(ViSession vi, ViInt32 *kind, char **data, ViInt64 *length) {
  *data = static_cast<char *>(std::calloc(2, 1));
  *kind = VK_BLOCK_DEFINITE;
  *length = *data ? 1 : 0;
  return *data ? VI_SUCCESS
               : VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                        "ReadBinaryDataBlock: Allocation of buffer for binary data of known size.");
}

}  // namespace

ViStatus ReadBinaryDataBlock(ViSession vi, ViBoolean binaryRequired, ViInt32 *kind, char **data, ViInt64 *length) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  ViInt32 kindOut = 0;
  ViInt64 lengthOut = 0;
  MallocPtr out;
  Header h;
  if (status < VI_SUCCESS) {
  } else if (!data) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "ReadBinaryDataBlock: NULL data pointer");
  } else if (VkCore_Simulating(vi)) {
    char *simulated = nullptr;
    status = SimulatedBlock(vi, &kindOut, &simulated, &lengthOut);
    out.reset(simulated);
  } else {
    status = ReadHeader(vi, s, 1, binaryRequired, &h);
    kindOut = h.kind;
    if (status < VI_SUCCESS) {
    } else if (h.length > kMaxBlockLength) {
      status = RefuseLength(vi, h.length);
    } else if (h.kind == VK_BLOCK_TEXT) {
      status = ReadTextRest(vi, s, h, &out, &lengthOut);
    } else if (h.kind == VK_BLOCK_EMPTY) {
      out.reset(std::calloc(static_cast<size_t>(h.count) + 1, 1));
      if (out.get()) std::memcpy(out.get(), h.bytes, static_cast<size_t>(h.count));
      else status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "ReadBinaryDataBlock: Allocation of buffer for "
                                                                 "empty binary data.");
      lengthOut = h.count;
    } else {
      vkio::AttrGuard binary(vi, VI_ATTR_TERMCHAR_EN, !s->hardwareMessageEnd, VI_FALSE, VI_TRUE);
      status = binary.status() >= VI_SUCCESS ? ReadBlockData(vi, s, h, &out, &lengthOut) : binary.status();
    }
  }
  if (status < VI_SUCCESS) {
    out.reset(nullptr);
    lengthOut = 0;
  }
  if (kind) *kind = kindOut;
  if (length) *length = lengthOut;
  if (data) *data = static_cast<char *>(out.release());
  return status;
}

namespace {

// The query and its block, straight into the open file. A block without a
// length cannot be stored: its data would be lost.
ViStatus ReceiveBlockToFile(ViSession vi, const VkCoreSession *s, const char *query, FILE *file) {
  Header h;
  ViStatus status = VkCore_Write(vi, query);
  if (status >= VI_SUCCESS) status = ReadHeader(vi, s, 1, VI_TRUE, &h);
  if (status >= VI_SUCCESS) {
    vkio::AttrGuard binary(vi, VI_ATTR_TERMCHAR_EN, !s->hardwareMessageEnd, VI_FALSE, VI_TRUE);
    if (h.length < 0 || h.kind == VK_BLOCK_INDEFINITE) {
      status = VkCoreInt_RecordErrorF(vi, VK_ERROR_SESSION_TYPE_NOT_SUPPORTED, 0,
                                      "Vk_QueryBinaryDataBlockToFile: Binary data block with unknown length is not "
                                      "supported");
    } else {
      status = binary.status() < VI_SUCCESS ? binary.status() : ReadDataKnownLengthToFile(vi, h.length, file, nullptr);
    }
  }
  return status;
}

}  // namespace

ViStatus Vk_QueryBinaryDataBlockToFile(ViSession vi, const char *query, const char *filePath, ViInt32 mode) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  FilePtr file(status >= VI_SUCCESS && filePath ? std::fopen(filePath, mode == 2 ? "ab" : "wb") : nullptr);
  if (status < VI_SUCCESS) {
  } else if (!file) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_CANNOT_OPEN_FILE, 0,
                                    "Vk_QueryBinaryDataBlockToFile: File '%s' cannot be opened for writing",
                                    filePath ? filePath : "");
  } else if (!VkCore_Simulating(vi)) {
    status = ReceiveBlockToFile(vi, s, query, file.get());
  }
  if (file && std::fclose(file.release()) != 0 && status >= VI_SUCCESS) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_CANNOT_OPEN_FILE, 0,
                                    "Vk_QueryBinaryDataBlockToFile: File '%s' could not be written completely",
                                    filePath);
  }
  return status;
}

// ---------------------------------------------------------------------------
// Block writer
// ---------------------------------------------------------------------------
namespace {

constexpr size_t kHeaderTextSize = 255;

ViStatus WriteRaw(ViSession vi, const char *bytes, size_t count) {
  ViUInt32 written = 0;
  return viWrite(vi, reinterpret_cast<ViConstBuf>(bytes), static_cast<ViUInt32>(count), &written);
}

// The header text; false when it does not fit into 254 characters.
bool FormatBlockHeader(const char *prefix, ViInt64 length, char *text) {
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%lld", (long long)length);
  const int total = n <= 9 ? std::snprintf(text, kHeaderTextSize, "%s#%ld%lld", prefix, (long)n, (long long)length)
                           : std::snprintf(text, kHeaderTextSize, "%s#(%lld)", prefix, (long long)length);
  return total >= 0 && static_cast<size_t>(total) < kHeaderTextSize;
}

// The last piece of a block: with the termination character option the data
// goes out without END and a line feed carries it.
ViStatus WriteLastPiece(ViSession vi, const VkCoreSession *s, const char *bytes, size_t count) {
  ViStatus status;
  if (s->addTermCharToWriteBinBlock) {
    status = WriteRaw(vi, bytes, count);
    if (status >= VI_SUCCESS) status = viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_TRUE);
    if (status >= VI_SUCCESS) status = WriteRaw(vi, "\n", 1);
  } else {
    status = viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_TRUE);
    if (status >= VI_SUCCESS) status = WriteRaw(vi, bytes, count);
  }
  return status;
}

ViStatus ReadFileFailed(ViSession vi, bool chunk, ViInt64 got, ViInt64 expected) {
  return chunk ? VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                        "VkCore_WriteBinaryDataFromFile: Length of data read from the file %lld bytes "
                                        "does not match the chunk size %ld bytes",
                                        (long long)got, (long)expected)
               : VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                        "VkCore_WriteBinaryDataFromFile: Length of data read from the file %lld bytes "
                                        "does not match the file length %lld bytes",
                                        (long long)got, (long long)expected);
}

// File smaller than one segment: read whole, then header and data.
ViStatus SendSmallFile(ViSession vi, const VkCoreSession *s, const char *prefix, FILE *file, ViInt64 fileSize) {
  // An empty file goes out as the empty block "#10", so that it arrives empty
  // instead of as one zero byte.
  const ViInt64 blockSize = fileSize;
  MallocPtr buffer(std::calloc(static_cast<size_t>(std::max<ViInt64>(fileSize, 1)), 1));
  ViStatus status = VI_SUCCESS;
  if (!buffer.get()) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                    "VkCore_WriteBinaryDataFromFile: Allocation of the fileSize memory");
  } else {
    const ViInt64 got = static_cast<ViInt64>(std::fread(buffer.get(), 1, static_cast<size_t>(fileSize), file));
    status = VkCore_WriteBlockHeader(vi, prefix, blockSize);
    if (status >= VI_SUCCESS) status = WriteLastPiece(vi, s, buffer.get(), static_cast<size_t>(blockSize));
    if (status >= VI_SUCCESS && got != fileSize) status = ReadFileFailed(vi, false, got, fileSize);
  }
  return status;
}

ViStatus SendFileInPieces(ViSession vi, const VkCoreSession *s, const char *prefix, FILE *file, ViInt64 fileSize) {
  const ViInt64 segment = s->ioSegmentSize;
  MallocPtr buffer(std::malloc(static_cast<size_t>(segment)));
  ViStatus status = VI_SUCCESS;
  ViInt64 sent = 0;
  bool last = false;
  if (!buffer.get()) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                    "VkCore_WriteBinaryDataFromFile: Allocation of the chunkSize memory");
  } else {
    status = VkCore_WriteBlockHeader(vi, prefix, fileSize);
  }
  while (status >= VI_SUCCESS && !last) {
    const ViInt64 wanted = std::min(fileSize - sent, segment);
    last = fileSize - sent <= segment;
    const ViInt64 got = static_cast<ViInt64>(std::fread(buffer.get(), 1, static_cast<size_t>(wanted), file));
    status = last ? WriteLastPiece(vi, s, buffer.get(), static_cast<size_t>(got))
                  : WriteRaw(vi, buffer.get(), static_cast<size_t>(got));
    sent += status >= VI_SUCCESS ? got : 0;
    if (status >= VI_SUCCESS && got < wanted) {
      status = last ? VI_SUCCESS : ReadFileFailed(vi, true, got, segment);
      last = true;
    }
  }
  if (status >= VI_SUCCESS && sent < fileSize) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                    "VkCore_WriteBinaryDataFromFile: Written data length %lld bytes is smaller than "
                                    "the indicated file size %lld bytes",
                                    (long long)sent, (long long)fileSize);
  }
  return status;
}

}  // namespace

ViStatus VkCore_WriteBlockHeader(ViSession vi, const char *prefix, ViInt64 length) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  char header[kHeaderTextSize];
  if (status < VI_SUCCESS || VkCore_Simulating(vi)) {
  } else if (length < 0 || !FormatBlockHeader(prefix ? prefix : "", length, header)) {
    // A cut header would send the data as commands.
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0,
                                    "VkCore_WriteBlockHeader: Block header for %lld bytes with the prefix does not "
                                    "fit into 254 characters",
                                    (long long)length);
  } else {
    if (s->writeDelay != 0) qxplat::SleepMs(s->writeDelay);
    status = viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_FALSE);
    if (status >= VI_SUCCESS) status = WriteRaw(vi, header, std::strlen(header));
  }
  return status;
}

ViStatus VkCore_WriteBinaryDataFromFile(ViSession vi, const char *prefix, const char *filePath) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  FilePtr file(status >= VI_SUCCESS && filePath ? std::fopen(filePath, "rb") : nullptr);
  std::error_code ec;
  const ViInt64 fileSize = file ? static_cast<ViInt64>(std::filesystem::file_size(filePath, ec)) : 0;
  if (status < VI_SUCCESS) {
  } else if (!file || ec) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_CANNOT_OPEN_FILE, 0,
                                    "VkCore_WriteBinaryDataFromFile: File '%s' cannot be opened for reading",
                                    filePath ? filePath : "");
  } else if (!VkCore_Simulating(vi)) {
    // END stays off from the header to the last piece; it is on again on every way out.
    vkio::AttrGuard end(vi, VI_ATTR_SEND_END_EN, true, VI_FALSE, VI_TRUE);
    status = s->ioSegmentSize <= 0 || fileSize < s->ioSegmentSize ? SendSmallFile(vi, s, prefix, file.get(), fileSize)
                                                                  : SendFileInPieces(vi, s, prefix, file.get(), fileSize);
  }
  return status;
}

// ---------------------------------------------------------------------------
// Scalars from binary data or text
// ---------------------------------------------------------------------------
namespace {

struct BinaryFormat {
  const char *name;
  ViInt32 bytes;
  bool swapped;
};

constexpr BinaryFormat kRealFormats[] = {
    {"Single 4 bytes/number", 4, false},
    {"Single Swapped 4 bytes/number", 4, true},
    {"Double 8 bytes/number", 8, false},
    {"Double Swapped 8 bytes/number", 8, true},
};

constexpr BinaryFormat kIntegerFormats[] = {
    {"Int32 4 bytes/number", 4, false},
    {"Int32 Swapped 4 bytes/number", 4, true},
    {"Int16 2 bytes/number", 2, false},
    {"Int16 Swapped 2 bytes/number", 2, true},
};

constexpr ViInt32 kFormatCount = 4;
static_assert(std::size(kRealFormats) == kFormatCount && std::size(kIntegerFormats) == kFormatCount);

// Little-endian bytes (or their reverse) as an unsigned number.
uint64_t Assemble(const char *bytes, ViInt32 count, bool swapped) {
  uint64_t value = 0;
  for (ViInt32 i = 0; i < count; ++i) {
    const ViInt32 k = swapped ? i : count - 1 - i;
    value = (value << 8) | static_cast<unsigned char>(bytes[k]);
  }
  return value;
}

void ReverseGroups(char *bytes, ViInt64 byteCount, ViInt32 group) {
  for (ViInt64 i = 0; i + group <= byteCount; i += group) std::reverse(bytes + i, bytes + i + group);
}

constexpr ViReal64 kNotANumber = 9.91e37;
constexpr ViInt32 kIntegerNotANumber = -2147483647 - 1;

// Digits n, then n length digits: the data size announced by "#n...".
ViInt64 AnnouncedSize(const char *response, ViInt32 length) {
  const ViInt32 digits = response[1] >= '0' && response[1] <= '9' ? response[1] - '0' : 0;
  ViInt64 size = 0;
  for (ViInt32 i = 0; i < digits && 2 + i < length && response[2 + i] >= '0' && response[2 + i] <= '9'; ++i)
    size = size * 10 + (response[2 + i] - '0');
  return size;
}

// A block header that announces more data than the response holds.
ViStatus ClaimsMoreThanSent(ViSession vi, const char *operation, const char *response, ViInt32 length) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                "%s: The binary data header announces %lld bytes, but only %ld bytes follow it",
                                operation, (long long)AnnouncedSize(response, length), (long)(length - 3));
}

}  // namespace

ViStatus Convert_BinData_To_ScalarFloat(ViSession vi, ViInt32 format, const char *bytes, ViInt32 count,
                                        ViReal64 *value) {
  ViStatus status = VI_SUCCESS;
  if (format < 0 || format >= kFormatCount) {
    status = VkCoreInt_RecordErrorF(vi, VI_ERROR_NSUP_MODE, 0,
                                    "Convert_BinData_To_ScalarFloat: Unsupported mode %ld of conversion BinDataBlock "
                                    "-> FloatNumber",
                                    (long)format);
  } else if (count != kRealFormats[format].bytes || !bytes) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinData_To_ScalarFloat: Conversion to a scalar float number (format %s) "
                                    "requires exactly %ld bytes. Available bytes: %ld",
                                    kRealFormats[format].name, (long)kRealFormats[format].bytes, (long)count);
  } else {
    const uint64_t raw = Assemble(bytes, count, kRealFormats[format].swapped);
    const ViReal64 v = count == 4 ? static_cast<ViReal64>(std::bit_cast<float>(static_cast<uint32_t>(raw)))
                                  : std::bit_cast<double>(raw);
    if (value) *value = v;
  }
  return status;
}

ViStatus Convert_BinData_To_ScalarInteger(ViSession vi, ViInt32 format, const char *bytes, ViInt32 count,
                                          ViInt32 *value) {
  ViStatus status = VI_SUCCESS;
  if (format < 0 || format >= kFormatCount) {
    status = VkCoreInt_RecordErrorF(vi, VI_ERROR_NSUP_MODE, 0,
                                    "Convert_BinData_To_ScalarInteger: Unsupported mode %ld of conversion "
                                    "BinDataBlock -> IntegerNumber",
                                    (long)format);
  } else if (count != kIntegerFormats[format].bytes || !bytes) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinData_To_ScalarInteger: Conversion to a scalar integer number (format "
                                    "%s) requires exactly %ld bytes. Available bytes: %ld",
                                    kIntegerFormats[format].name, (long)kIntegerFormats[format].bytes, (long)count);
  } else {
    const uint64_t raw = Assemble(bytes, count, kIntegerFormats[format].swapped);
    const ViInt32 v = count == 2 ? static_cast<ViInt32>(static_cast<int16_t>(raw))
                                 : static_cast<ViInt32>(static_cast<uint32_t>(raw));
    if (value) *value = v;
  }
  return status;
}

ViStatus Convert_BinOrAsciiData_To_ScalarFloat(ViSession vi, const char *response, ViInt32 length, ViReal64 *value) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  ViReal64 v = 0.0;
  if (status < VI_SUCCESS) {
  } else if (!response || length <= 0 || response[0] != '#') {
    v = VkCore_ParseReal64N(response, response ? static_cast<size_t>(std::max<ViInt32>(length, 0)) : 0);
  } else if (length < 7) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinOrAsciiData_To_ScalarFloat: The complete data size including the "
                                    "header must be minimum of 7 bytes long (#14xxxx). DataSize: %ld.",
                                    (long)length);
  } else if (!s->recogniseScalarNumberBinFormat) {
    v = kNotANumber;
  } else if (response[1] != '1') {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinOrAsciiData_To_ScalarFloat: DataSize for a scalar float number cannot "
                                    "be bigger than 8 bytes: Actual size: %ld bytes",
                                    (long)AnnouncedSize(response, length));
  } else if (AnnouncedSize(response, length) > length - 3) {
    status = ClaimsMoreThanSent(vi, "Convert_BinOrAsciiData_To_ScalarFloat", response, length);
  } else {
    const ViInt64 size = AnnouncedSize(response, length);
    status = Convert_BinData_To_ScalarFloat(vi, s->binaryRealFormat, response + 3, static_cast<ViInt32>(size), &v);
  }
  if (status >= VI_SUCCESS && value) *value = v;
  return status;
}

ViStatus Convert_BinOrAsciiData_To_ScalarInteger(ViSession vi, const char *response, ViInt32 length,
                                                 ViInt32 *value) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  ViInt32 v = 0;
  const size_t n = response ? static_cast<size_t>(std::max<ViInt32>(length, 0)) : 0;
  if (status < VI_SUCCESS) {
  } else if (n == 0 || response[0] != '#') {
    v = VkCore_ParseInt32N(response, n);
  } else if (length < 3) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinOrAsciiData_To_ScalarInteger: The complete data size including must "
                                    "be minimum of 3 bytes long (Binary '#11x' or Ascii '#H2'). DataSize: %ld.",
                                    (long)length);
  } else if (std::strchr("BHOQ", response[1]) && response[1] != '\0') {
    v = VkCore_ParseInt32N(response, n);
  } else if (length < 4) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinOrAsciiData_To_ScalarInteger: The complete data size including the "
                                    "header must be minimum of 4 bytes long ('#11x'). DataSize: %ld.",
                                    (long)length);
  } else if (!s->recogniseScalarNumberBinFormat) {
    v = kIntegerNotANumber;
  } else if (response[1] != '1') {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinOrAsciiData_To_ScalarInteger: DataSize for a scalar integer number "
                                    "cannot be bigger than 8 bytes: Actual size: %ld bytes",
                                    (long)AnnouncedSize(response, length));
  } else if (AnnouncedSize(response, length) > length - 3) {
    status = ClaimsMoreThanSent(vi, "Convert_BinOrAsciiData_To_ScalarInteger", response, length);
  } else {
    const ViInt64 size = AnnouncedSize(response, length);
    status = Convert_BinData_To_ScalarInteger(vi, s->binaryIntegerFormat, response + 3, static_cast<ViInt32>(size),
                                              &v);
  }
  if (status >= VI_SUCCESS && value) *value = v;
  return status;
}

// ---------------------------------------------------------------------------
// Array queries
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

// Reads the optional leading field, then the response as a block or text.
ViStatus ReadArrayResponse(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix,
                           ViInt32 *kind, MallocPtr *data, ViInt64 *length) {
  ViStatus status = VkCore_Write(vi, query);
  if (status >= VI_SUCCESS && prefixLength > 0) {
    ViInt32 n = 0;
    status = prefix ? VkCore_ReadUpToCharacter(vi, stop, prefixLength, prefix, &n)
                    : VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "QueryFloatArray: NULL prefix buffer");
    if (status >= VI_SUCCESS && n > 0) prefix[n - 1] = '\0';
  }
  char *block = nullptr;
  if (status >= VI_SUCCESS) status = ReadBinaryDataBlock(vi, VI_FALSE, kind, &block, length);
  data->reset(block);
  return status;
}

ViStatus UnsupportedArrayFormat(ViSession vi, bool reals) {
  return reals ? VkCoreInt_RecordErrorF(vi, VI_ERROR_NSUP_MODE, 0,
                                        "QueryFloatArray: Unsupported mode of conversion BinDataBlock -> FloatArray[]")
               : VkCoreInt_RecordErrorF(vi, VI_ERROR_NSUP_MODE, 0,
                                        "QueryIntegerArray: Unsupported mode of conversion BinDataBlock -> "
                                        "Integer32Array[]");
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
    MallocPtr data;
    ViInt32 kind = 0;
    ViInt64 length = 0;
    status = ReadArrayResponse(vi, query, prefixLength, stop, prefix, &kind, &data, &length);
    if (status < VI_SUCCESS) {
    } else if (kind == VK_BLOCK_DEFINITE || kind == VK_BLOCK_INDEFINITE) {
      status = fromBlock(vi, s, &data, length, &out, &n);
    } else {
      status = fromText(vi, kind == VK_BLOCK_TEXT ? data.get() : nullptr, length, &out, &n);
    }
  }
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

namespace {

template <typename T>
ViStatus CopyArrayOut(T *array, ViInt32 arraySize, const T *source, ViInt32 sourceCount) {
  const ViInt32 n = std::max<ViInt32>(std::min(arraySize, sourceCount), 0);
  if (array && source && n > 0) std::memcpy(array, source, static_cast<size_t>(n) * sizeof(T));
  return sourceCount <= arraySize ? VI_SUCCESS : sourceCount;
}

template <typename T, typename Query>
ViStatus QueryFixedArray(ViSession vi, const char *query, ViInt32 arraySize, T *array, ViInt32 *actualCount,
                         Query run) {
  T *values = nullptr;
  ViInt32 n = 0;
  ViStatus status = run(vi, query, 0, '\0', nullptr, &values, &n);
  MallocPtr owned(values);
  if (status >= VI_SUCCESS) status = CopyArrayOut(array, arraySize, values, n);
  if (actualCount) *actualCount = n;
  return status;
}

}  // namespace

ViStatus VkCore_QueryViReal64Array(ViSession vi, const char *query, ViInt32 arraySize, ViReal64 *array,
                                   ViInt32 *actualCount) {
  return QueryFixedArray(vi, query, arraySize, array, actualCount, QueryFloatArray);
}

ViStatus VkCore_QueryViInt32Array(ViSession vi, const char *query, ViInt32 arraySize, ViInt32 *array,
                                  ViInt32 *actualCount) {
  return QueryFixedArray(vi, query, arraySize, array, actualCount, QueryIntegerArray);
}

void VkCore_CopyStringOut(ViChar *buffer, ViInt32 bufferSize, const char *text) {
  const size_t length = text ? std::strlen(text) : 0;
  if (buffer && bufferSize > 0) {
    const size_t n = std::min(length, static_cast<size_t>(bufferSize) - 1);
    if (n > 0) std::memcpy(buffer, text, n);
    buffer[n] = '\0';
  }
}

void VkCore_CopyViInt32ArrayOut(ViInt32 *array, ViInt32 arraySize, const ViInt32 *source, ViInt32 sourceCount) {
  CopyArrayOut(array, arraySize, source, sourceCount);
}

void VkCore_CopyViReal64ArrayOut(ViReal64 *array, ViInt32 arraySize, const ViReal64 *source, ViInt32 sourceCount) {
  CopyArrayOut(array, arraySize, source, sourceCount);
}

// ---------------------------------------------------------------------------
// Real arrays read straight into the caller's arrays as they arrive, so that a
// large result is never held a second time.
// ---------------------------------------------------------------------------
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

// A block's numbers, converted by the session's real format as the bytes
// arrive; the bytes of a number cut by the end of a piece wait for the rest.
class RealBlockSink {
 public:
  RealBlockSink(char *chunk, ViInt32 format, VkRealSplit *split)
      : chunk_(chunk), width_(format >= 2 ? 8 : 4), widen_(kWideners[format]), split_(split) {}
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
        p = stop + 1;
        continue;
      }
      const char *comma = static_cast<const char *>(std::memchr(p, ',', static_cast<size_t>(end - p)));
      if (!comma) {
        Carry(p, end);
        break;
      }
      Store(split_, VkCore_ParseReal64N(p, static_cast<size_t>(comma - p)));
      p = comma + 1;
    }
  }

  // The text has ended: its last item, without trailing white space and quotes.
  void Finish() {
    if (!started_) return;
    size_t n = carried_;
    while (n > 0 && vknum::IsSpace(carry_[n - 1])) --n;
    while (quoted_ && n > 0 && (carry_[n - 1] == '"' || carry_[n - 1] == '\'')) --n;
    Store(split_, VkCore_ParseReal64N(carry_, n));
    carried_ = 0;
  }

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
    Store(split_, VkCore_ParseReal64N(carry_, carried_));
    carried_ = 0;
    skipping_ = false;
    return comma + 1;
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
    // The message end closes the block.
    ViInt64 total = have;
    for (bool more = !h.ended; more && status >= VI_SUCCESS;) {
      ViUInt32 got = 0;
      ViInt64 taken = 0;
      status = viRead(vi, reinterpret_cast<ViBuf>(sink.space(0)), static_cast<ViUInt32>(piece), &got);
      if (status < VI_SUCCESS) break;
      sink.commit(std::min<ViUInt32>(got, static_cast<ViUInt32>(piece)), &taken);
      total += got;
      more = status == VI_SUCCESS_MAX_CNT;
      if (more && total > kMaxBlockLength) status = RefuseLength(vi, total);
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
    ViInt64 total = h.count;
    while (status >= VI_SUCCESS && !complete) {
      ViUInt32 got = 0;
      status = viRead(vi, reinterpret_cast<ViBuf>(chunk.get()), static_cast<ViUInt32>(kTextPiece), &got);
      if (status < VI_SUCCESS) break;
      got = std::min<ViUInt32>(got, static_cast<ViUInt32>(kTextPiece));
      csv.Feed(chunk.get(), got);
      if (got > 0) last = chunk.get()[got - 1];
      total += got;
      complete = status != VI_SUCCESS_MAX_CNT && ((got < kTextPiece && !needLf) || last == '\n');
      if (!complete && total >= vkio::kMaxResponseBytes)
        status = VkCoreInt_RecordErrorF(vi, VK_ERROR_LENGTH_EXCEEDED, 0,
                                        "VkCore_ReadViStringUnknownLength: response longer than %lld bytes",
                                        (long long)vkio::kMaxResponseBytes);
    }
    status = vkio::ReportUnknownLengthTimeout(vi, vkio::CountTermCharAsSuccess(status));
  }
  if (status >= VI_SUCCESS) csv.Finish();
  return status;
}

ViStatus ReadRealsInto(ViSession vi, const VkCoreSession *s, VkRealSplit *split) {
  Header h;
  ViStatus status = ReadHeader(vi, s, 1, VI_FALSE, &h);
  if (status < VI_SUCCESS) {
  } else if (h.length > kMaxBlockLength) {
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
  status = VkCore_Write(vi, query);
  if (status >= VI_SUCCESS && prefixLength > 0) {
    ViInt32 n = 0;
    status = prefix ? VkCore_ReadUpToCharacter(vi, stop, prefixLength, prefix, &n)
                    : VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "QueryFloatArray: NULL prefix buffer");
    if (status >= VI_SUCCESS && n > 0) prefix[n - 1] = '\0';
  }
  if (status >= VI_SUCCESS) status = ReadRealsInto(vi, s, split);
  return status;
}
