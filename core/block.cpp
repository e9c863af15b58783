// IEEE 488.2 arbitrary blocks (7.7.6 / 8.7.9) as the driver reads and writes
// them, the bracketed length form "#(<len>)", file transfer through blocks and
// scalars from binary data. Blocks are read straight into their final buffer,
// in pieces no larger than the session's I/O segment size; the array queries
// built on them are block_array.cpp.
#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>

#include "core/block_internal.h"
#include "platform/file.h"
#include "platform/platform.h"
#include "platform/trace.h"

using vkio::MallocPtr;

namespace vkblock {
namespace {

// RefuseText quotes at most this many bytes of an unexpected answer in its error message.
constexpr size_t kQuoteBytes = 24;

// One read appended to the header bytes.
ViStatus ReadMore(ViSession vi, Header *h, ViInt32 wanted) {
  ViUInt32 got = 0;
  // One byte of the header buffer is kept free, so a request larger than the remaining room is cut
  // down instead of writing past the end.
  const ViInt32 room = static_cast<ViInt32>(kHeaderBytes) - 1 - h->count;
  wanted = std::min(wanted, room);
  ViStatus status = viRead(vi, reinterpret_cast<ViBuf>(h->bytes + h->count), static_cast<ViUInt32>(wanted), &got);
  h->count += static_cast<ViInt32>(std::min<ViUInt32>(got, static_cast<ViUInt32>(wanted)));
  // VI_SUCCESS_MAX_CNT alone says that the count was used up with the message still open. The raw
  // status is tested here, before the next line converts it. A failed read sets ended as well,
  // which also stops further header reads.
  h->ended = status != VI_SUCCESS_MAX_CNT;
  return vkio::CountTermCharAsSuccess(status);
}

// Reads until `total` header bytes are there; a message that ends first cut the header.
ViStatus ReadUpTo(ViSession vi, Header *h, ViInt32 total) {
  // Each pass asks for just the bytes still missing, so no data byte behind the header is taken by
  // accident. Having read "#3", ParseDefinite wants 5 bytes in total and this loop requests 3.
  ViStatus status = VI_SUCCESS;
  while (status >= VI_SUCCESS && h->count < total && !h->ended) status = ReadMore(vi, h, total - h->count);
  // A good status with too few bytes can only mean that the message ended inside the header.
  if (status >= VI_SUCCESS && h->count < total) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                    "VkCore_ReadBlockHeader: Binary data header '%.*s' is cut short", (int)h->count,
                                    h->bytes);
  }
  return status;
}

// The digits lie in the middle of the header buffer without a terminator of their own, so the
// quoted part is bounded by n.
ViStatus InvalidLength(ViSession vi, const char *digits, size_t n) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                "VkCore_ReadBlockHeader: Invalid length '%.*s' in a binary data header", (int)n, digits);
}

// This check is needed before std::from_chars, which would accept a leading minus sign and stop
// without an error at the first character that is not a digit, as in "1x".
bool AllDigits(const char *text, size_t n) {
  return n > 0 && std::all_of(text, text + n, [](char c) { return c >= '0' && c <= '9'; });
}

// "#<n><n digits>"
ViStatus ParseDefinite(ViSession vi, Header *h) {
  // ParseHash comes here for '1' to '9' only, so there are one to nine length digits. For "#3128"
  // digits is 3, the header is complete at 5 bytes, the length becomes 128 and the data starts at
  // index 5.
  const ViInt32 digits = h->bytes[1] - '0';
  ViStatus status = ReadUpTo(vi, h, 2 + digits);
  if (status >= VI_SUCCESS) {
    const char *text = h->bytes + 2;
    if (AllDigits(text, static_cast<size_t>(digits))) {
      // The result needs no test: the text is known to be all digits, and nine digits at most fit
      // into the 64-bit length.
      std::from_chars(text, text + digits, h->length);
      h->kind = VK_BLOCK_DEFINITE;
      // If the first read was longer than the header, the bytes from start up to count already
      // belong to the data. ReadBlockData and VkCore_ReadBlockHeader pick them up from there.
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
  // A long first read may already hold the bracket. ReadUpTo has made sure of two bytes, so the
  // search length cannot be negative.
  char *close = static_cast<char *>(std::memchr(h->bytes + 2, ')', static_cast<size_t>(h->count - 2)));
  if (!close) {
    ViInt32 more = 0;
    // The new bytes are appended behind those already held, so the length text stays in one piece
    // even when it arrives in two reads.
    status = VkCore_ReadUpToCharacter(vi, ')', kBracketMoreBytes, h->bytes + h->count, &more);
    h->count += more;
    // The bracket is taken to be the last byte appended, so this relies on
    // VkCore_ReadUpToCharacter succeeding only when it stopped at ')'.
    if (status >= VI_SUCCESS) close = h->bytes + h->count - 1;
  }
  if (status >= VI_SUCCESS) {
    const char *text = h->bytes + 2;
    const size_t n = static_cast<size_t>(close - text);
    const std::from_chars_result r = std::from_chars(text, close, h->length);
    // The number must fill the brackets exactly: "#()" fails on n, "#(12x)" on r.ptr and a value
    // beyond 64 bits on r.ec. A length of -1 is let through as the mark for an unknown length,
    // which ReadBlockData handles; anything lower is refused.
    if (n == 0 || r.ptr != close || r.ec != std::errc() || h->length < -1) {
      // std::from_chars may already have stored a number, such as 12 from "12x". It is cleared
      // because VkCore_ReadBlockHeader hands out the length even after a failure.
      h->length = 0;
      status = InvalidLength(vi, text, n);
    } else {
      h->kind = VK_BLOCK_DEFINITE;
      // Data begins right behind the bracket: "#(1500)" gives start 7 and length 1500.
      h->start = static_cast<ViInt32>(close + 1 - h->bytes);
    }
  }
  return status;
}

// Decides the kind of block from the second byte. The status is tested before that byte is judged,
// so a header that failed to arrive is never classified.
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

// A line feed as first byte is either the end of an empty answer or the beginning of a text. Where
// the hardware marks the message end, the message-available bit tells them apart: if more output
// is waiting, it is text. Other interfaces have no such hint here and report an empty answer.
ViStatus ClassifyLineFeed(ViSession vi, const VkCoreSession *s, Header *h) {
  ViStatus status = VI_SUCCESS;
  h->kind = VK_BLOCK_EMPTY;
  if (s->hardwareMessageEnd) {
    ViUInt16 stb = 0;
    status = VkCoreInt_ReadStatusByte(vi, &stb, VI_FALSE);
    if (status >= VI_SUCCESS && (stb & vkio::kStbMessageAvailable)) h->kind = VK_BLOCK_TEXT;
  }
  // The line feed itself stays counted, so the caller still receives it as part of the response.
  h->length = h->count;
  return status;
}

// Returns an error in every case. For text that has not ended it first reads on, so that the
// message shows more than the single byte ReadHeader usually starts with. The status of that extra
// read is dropped, because the refusal is the error to report.
ViStatus RefuseText(ViSession vi, Header *h) {
  if (h->kind == VK_BLOCK_TEXT && !h->ended && h->count < static_cast<ViInt32>(kQuoteBytes))
    ReadMore(vi, h, static_cast<ViInt32>(kQuoteBytes) - h->count);
  // One byte more than is ever copied, all zero, so the quote is terminated whatever the header
  // bytes contain.
  char quote[kQuoteBytes + 1] = {};
  std::memcpy(quote, h->bytes, static_cast<size_t>(std::min<ViInt32>(h->count, kQuoteBytes)));
  vkio::TrimSpaces(quote, std::strlen(quote));
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                "Expected Binary data header starting with #(hash), received data '%s'", quote);
}

}  // namespace

// Fills the header that all block readers in this file start from. With bytesFirst 1 just the '#'
// is taken at first and the parsers then request the exact remainder. A larger value saves reads
// but may pull in data bytes, which remain in the header buffer behind start.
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
  // The kind is left as classified when the answer is refused, so a caller can still see whether
  // it was text or empty.
  if (status >= VI_SUCCESS && binaryRequired && (h->kind == VK_BLOCK_TEXT || h->kind == VK_BLOCK_EMPTY))
    status = RefuseText(vi, h);
  // Just the time-out is turned into a reported error here; other failed statuses are returned as
  // they came.
  if (status == VI_ERROR_TMO) status = VkCore_ReportVisaError(vi, status, "VkCore_ReadBlockHeader", nullptr);
  return status;
}

// ---------------------------------------------------------------------------
// Known-length readers
// ---------------------------------------------------------------------------
// Discards what follows the block in the message; a time-out means nothing did.
ViStatus DiscardRest(ViSession vi, const VkCoreSession *s, ViBoolean unlimited, bool checkAvailable) {
  ViStatus status = VI_SUCCESS;
  // Stays true when no status byte is asked for; the flush then has to find out by itself whether
  // anything is left.
  bool pending = true;
  if (!s->hardwareMessageEnd) {
    // Block data is read with the termination character off. It has to be on again here, so that
    // the flush can stop at the line feed that closes the message.
    status = viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  } else if (checkAvailable) {
    ViUInt16 stb = 0;
    status = VkCoreInt_ReadStatusByte(vi, &stb, VI_FALSE);
    // Without the message-available bit nothing is left to read, and skipping the flush saves
    // waiting for a time-out.
    pending = (stb & vkio::kStbMessageAvailable) != 0;
  }
  if (status >= VI_SUCCESS && pending) {
    status = FlushJunkData(vi, unlimited);
    if (status == VI_ERROR_TMO) status = VI_SUCCESS;
  }
  return status;
}

// Both wordings carry the same error code; piecewise only chooses the text and the width in which
// the read count is printed.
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

// A block without data may still be followed by its terminator. With a buffer, which must have
// room for one byte, that byte is read here and usually settles the matter. Without one, as for
// files, everything is left to DiscardRest.
ViStatus ReadEmptyBlock(ViSession vi, const VkCoreSession *s, char *buffer, const char *operation) {
  ViStatus status = VI_SUCCESS;
  bool ended = false;
  if (buffer) {
    ViUInt32 got = 0;
    status = vkio::CountTermCharAsSuccess(viRead(vi, reinterpret_cast<ViBuf>(buffer), 1, &got));
    // The message counts as finished if the read saw its end, or if the one byte was a line feed
    // although the count was used up.
    ended = status != VI_SUCCESS_MAX_CNT || (got == 1 && buffer[0] == '\n');
  }
  if (status >= VI_SUCCESS && !ended) status = DiscardRest(vi, s, VI_FALSE, true);
  if (status == VI_ERROR_TMO) status = VkCore_ReportVisaError(vi, status, operation, nullptr);
  // Positive VISA completion codes are folded into VI_SUCCESS, so callers need not tell them
  // apart.
  return status >= VI_SUCCESS ? VI_SUCCESS : status;
}

ViStatus RefuseLength(ViSession vi, ViInt64 length) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_LENGTH_EXCEEDED, 0,
                                "ReadBinaryDataBlock: parsed length %lld is bigger than maximum supported length of "
                                "Int32 Max 2147483646 bytes",
                                (long long)length);
}

}  // namespace vkblock

using namespace vkblock;

namespace {

// std::unique_ptr calls this for a non-null file only, so a failed fopen needs no special
// handling.
struct FileCloser {
  void operator()(FILE *f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The block's own buffer, length + 1 bytes in the end. A header may claim far
// more than is sent, so past the first stretch the buffer grows with the data
// that actually arrives (large blocks grow by remapping, not copying).
class GrowingSink {
 public:
  GrowingSink(ViInt64 length, const char *first, ViInt64 firstCount) : length_(length) {
    // If this allocation fails, buffer_ stays null and ok() tells the caller, as a constructor has
    // no status to return. firstCount must not exceed length; ReadBlockData passes the smaller of
    // the two.
    if (reserve(std::min(length_, kEagerBytes)) && firstCount > 0) {
      std::memcpy(buffer_.get(), first, static_cast<size_t>(firstCount));
      pos_ = firstCount;
    }
  }
  // Growing may move the buffer, so a pointer from an earlier call is no longer valid after this
  // one. Null means that the memory ran out; what was received so far is still held.
  char *space(ViUInt32 n) { return reserve(pos_ + n) ? buffer_.get() + pos_ : nullptr; }
  bool commit(ViUInt32 n, ViInt64 *taken) {
    // The bytes were read directly into the place that space() gave out, so committing them only
    // moves the position.
    pos_ += n;
    *taken = n;
    return true;
  }
  bool ok() const { return buffer_.get() != nullptr; }
  ViInt64 received() const { return pos_; }
  // Terminates the data and hands the buffer on.
  char *release() {
    // The terminator always has room, because reserve() allocates one byte more than the capacity.
    if (buffer_.get()) buffer_.get()[pos_] = '\0';
    return static_cast<char *>(buffer_.release());
  }
  static constexpr bool kToFile = false;

 private:
  // 67,108,864 bytes are allocated at once at most, whatever length the header claims.
  static constexpr ViInt64 kEagerBytes = 64 << 20;
  bool reserve(ViInt64 bytes) {
    bool ok = true;
    // The test for a missing buffer makes even a request for zero bytes allocate, so that a null
    // buffer always stands for a failure.
    if (bytes > capacity_ || !buffer_.get()) {
      // Capacity at least doubles but never exceeds the announced length. A 200 MiB block goes
      // through 64, 128 and 200 MiB. As the result is capped, callers must not ask for more than
      // length_ bytes in total.
      const ViInt64 grown = std::min(std::max(bytes, capacity_ * 2), length_);
      void *p = std::realloc(buffer_.get(), static_cast<size_t>(grown) + 1);
      // When realloc fails, the old block is still valid and still owned by buffer_, so nothing is
      // lost or leaked.
      ok = p != nullptr;
      if (ok) {
        // realloc has already taken over the old block. Its pointer must be dropped without being
        // freed before the new one is stored, or the memory would be released twice.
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

// Passes the data on through one chunk that is reused for each piece. File and chunk are borrowed,
// so both must outlive the sink.
class FileSink {
 public:
  FileSink(FILE *file, char *chunk) : file_(file), chunk_(chunk) {}
  // The requested size is not looked at: the chunk must be as large as the largest piece, which
  // ReadDataKnownLengthToFile sees to when it allocates it.
  char *space(ViUInt32) { return chunk_; }
  bool commit(ViUInt32 n, ViInt64 *taken) {
    *taken = static_cast<ViInt64>(std::fwrite(chunk_, 1, n, file_));
    // Counts what fwrite accepted, even for a piece that fell short, so written() is right after a
    // failure too. The false returned below reports such a short piece.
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

}  // namespace

ViStatus VkCore_ReadBlockHeader(ViSession vi, ViInt32 bytesFirst, ViBoolean binaryRequired, ViInt32 *kind,
                                ViInt64 *length, ViChar *buffer, ViInt32 *count) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  Header h;
  if (status < VI_SUCCESS) {
  } else if (VkCore_Simulating(vi)) {
    // A simulated session reads nothing and reports a definite block with no data bytes.
    h.kind = VK_BLOCK_DEFINITE;
  } else {
    status = ReadHeader(vi, s, bytesFirst, binaryRequired, &h);
  }
  // Text hands out what was read; a block the data bytes beyond its header.
  const bool text = h.kind == VK_BLOCK_TEXT || h.kind == VK_BLOCK_EMPTY;
  const ViInt32 from = text ? 0 : h.start;
  // One byte more than bytesFirst is allowed because ParseHash reads a second byte to recognise
  // text like "#H1F". With bytesFirst 1 up to 2 bytes are copied and the terminator follows, so
  // the caller's buffer needs 3. What RefuseText read beyond that is cut off.
  const ViInt32 n = std::clamp<ViInt32>(h.count - from, 0, std::clamp<ViInt32>(bytesFirst, 1, kMaxBytesFirst) + 1);
  if (buffer) {
    std::memcpy(buffer, h.bytes + from, static_cast<size_t>(n));
    buffer[n] = '\0';
  }
  if (count) *count = n;
  if (kind) *kind = h.kind;
  // The caller's length is left untouched for an indefinite block, as its header states none.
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
    // Just the first byte is cleared; the rest of the buffer keeps its old contents in simulation.
    buffer[0] = 0;
  } else if (length == 0) {
    // A zero length still writes one byte into the buffer, so the caller must provide at least
    // that much.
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
    // Simulation reports the full length as done although nothing is written to the file.
    done = length;
  } else if (length == 0) {
    status = ReadEmptyBlock(vi, s, nullptr, "VkCoreInt_ReadDataKnownLengthToFile");
  } else {
    // A segment size of zero or less means no splitting. Otherwise the chunk is never larger than
    // one segment: with a segment of 1000 bytes, 600 bytes get a chunk of 600 and 5000 bytes one
    // of 1000.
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
      // Taken after a failure as well, so the caller learns how many bytes reached the file.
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
    // Two zero bytes: ReadEmptyBlock may store the line feed in the first, and the second still
    // terminates the text. *length is not set on this path, so the caller must start it at 0, as
    // ReadBinaryDataBlock does.
    data->reset(std::calloc(2, 1));
    status = data->get() ? VkCoreInt_ReadDataKnownLength(vi, 0, data->get())
                         : VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                                  "ReadBinaryDataBlock: Allocation of buffer for empty binary data.");
  } else {
    // The header read may have gone past the data. If "#12AB" and a line feed came in one read, 3
    // bytes lie behind the header but just 2 are data, so the line feed is left out and nothing
    // more is read.
    const ViInt64 first = std::min(have, h.length);
    GrowingSink sink(h.length, h.bytes + h.start, first);
    if (!sink.ok()) {
      status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                      "ReadBinaryDataBlock: Allocation of buffer for binary data of known size.");
    } else if (first < h.length) {
      // Only the part not yet held is requested; asking for the full length would wait for bytes
      // that have already been taken.
      status = ReadKnownLength(vi, s, h.length - first, &sink, "VkCoreInt_ReadDataKnownLength");
    }
    if (status >= VI_SUCCESS) *length = h.length;
    // The buffer is handed over after a failed read too. ReadBinaryDataBlock frees it then, and
    // the length is set on success only.
    data->reset(sink.release());
  }
  return status;
}

// A text response: the header bytes followed by the rest of the message,
// read into `room` when it is given (its memory then goes to *data).
ViStatus ReadTextRest(ViSession vi, const VkCoreSession *s, const Header &h, MallocPtr *data, ViInt64 *length,
                      vkio::Response *room) {
  vkio::Response fresh;
  // The room is used only if there is still something to read. A message that has ended needs just
  // a small buffer of its own size, and another read would run into a time-out.
  vkio::Response &r = room && !h.ended ? *room : fresh;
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
    // The header bytes go in as the beginning of the response, so the text comes back complete.
    status = vkio::ReadUnknownLength(vi, s, VI_TRUE, h.bytes, static_cast<size_t>(h.count), &r);
    status = vkio::ReportUnknownLengthTimeout(vi, status);
  }
  if (status >= VI_SUCCESS) {
    // Exactly one closing line feed is removed. The length test comes first, since an empty
    // response has no last byte to look at.
    if (r.length > 0 && r.text.get()[r.length - 1] == '\n') r.text.get()[--r.length] = '\0';
    *length = r.length;
    data->reset(r.text.release());
  }
  return status;
}

// Stands in for an instrument: one zero byte of data plus a terminator. The caller takes ownership
// of the memory.
ViStatus SimulatedBlock(ViSession vi, ViInt32 *kind, char **data, ViInt64 *length) {
  *data = static_cast<char *>(std::calloc(2, 1));
  *kind = VK_BLOCK_DEFINITE;
  *length = *data ? 1 : 0;
  return *data ? VI_SUCCESS
               : VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                        "ReadBinaryDataBlock: Allocation of buffer for binary data of known size.");
}

}  // namespace

ViStatus vkblock::ReadResponseAfterHeader(ViSession vi, const VkCoreSession *s, const Header &h, MallocPtr *data,
                                          ViInt64 *length, vkio::Response *textRoom) {
  ViStatus status = VI_SUCCESS;
  // Both limits are checked before anything is allocated or read, so an oversized claim in a
  // header costs no memory.
  if (h.length > kMaxBlockLength) {
    status = RefuseLength(vi, h.length);
  } else if (h.kind == VK_BLOCK_DEFINITE && h.length > vkio::MaxResponseBytes(s)) {
    status = vkio::RefuseOverBound(vi, s, "ReadBinaryDataBlock", h.length);
  } else if (h.kind == VK_BLOCK_TEXT) {
    status = ReadTextRest(vi, s, h, data, length, textRoom);
  } else if (h.kind == VK_BLOCK_EMPTY) {
    // The extra byte terminates the result and keeps the allocation non-empty when no byte arrived
    // at all.
    data->reset(std::calloc(static_cast<size_t>(h.count) + 1, 1));
    if (data->get()) std::memcpy(data->get(), h.bytes, static_cast<size_t>(h.count));
    else status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "ReadBinaryDataBlock: Allocation of buffer for "
                                                                 "empty binary data.");
    *length = h.count;
  } else {
    // Data bytes may have the value of a line feed, which would end a read early. The termination
    // character is therefore off while the data is read, and the guard turns it on again on
    // leaving. Interfaces that mark the message end in hardware do not need this.
    vkio::AttrGuard binary(vi, VI_ATTR_TERMCHAR_EN, !s->hardwareMessageEnd, VI_FALSE, VI_TRUE);
    status = binary.status() >= VI_SUCCESS ? ReadBlockData(vi, s, h, data, length) : binary.status();
  }
  return status;
}

// Reads one response, block or text, into memory that the caller then owns and must release with
// free(). It joins ReadHeader and ReadResponseAfterHeader and holds the buffer itself until the
// end, so no error path leaks it.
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
    // Starting with a single byte keeps the header read from taking data, which can then go
    // straight into its final buffer.
    status = ReadHeader(vi, s, 1, binaryRequired, &h);
    kindOut = h.kind;
    if (status >= VI_SUCCESS) status = ReadResponseAfterHeader(vi, s, h, &out, &lengthOut);
  }
  // A partly filled buffer is not passed on: after a failure the caller gets a null pointer and
  // length 0, while kind still tells what was recognised.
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
  // With binaryRequired set, text and empty answers already fail here, so only definite and
  // indefinite blocks remain for the code below.
  if (status >= VI_SUCCESS) status = ReadHeader(vi, s, 1, VI_TRUE, &h);
  if (status >= VI_SUCCESS) {
    vkio::AttrGuard binary(vi, VI_ATTR_TERMCHAR_EN, !s->hardwareMessageEnd, VI_FALSE, VI_TRUE);
    if (h.length < 0 || h.kind == VK_BLOCK_INDEFINITE) {
      status = VkCoreInt_RecordErrorF(vi, VK_ERROR_SESSION_TYPE_NOT_SUPPORTED, 0,
                                      "Vk_QueryBinaryDataBlockToFile: Binary data block with unknown length is not "
                                      "supported");
    } else {
      // If the termination character could not be switched off, nothing is read, since a line feed
      // in the data could cut the block short.
      status = binary.status() < VI_SUCCESS ? binary.status() : ReadDataKnownLengthToFile(vi, h.length, file, nullptr);
    }
  }
  return status;
}

}  // namespace

// The block goes to a temporary file beside the target, which takes the
// target's place only when the whole block has arrived: a missing
// instrument file, a silent instrument or a short block leave an existing
// file as it was (qxplat::BeginFileWrite).
ViStatus Vk_QueryBinaryDataBlockToFile(ViSession vi, const char *query, const char *filePath, ViInt32 mode) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  qxplat::FileWrite out;
  // The order matters: the file is touched only with a valid session and a path, and opened
  // records whether EndFileWrite is due later.
  const bool opened = status >= VI_SUCCESS && filePath && qxplat::BeginFileWrite(filePath, mode == 2, &out);
  if (status < VI_SUCCESS) {
  } else if (!opened) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_CANNOT_OPEN_FILE, 0,
                                    "Vk_QueryBinaryDataBlockToFile: File '%s' cannot be opened for writing",
                                    filePath ? filePath : "");
  } else if (!VkCore_Simulating(vi)) {
    // In simulation nothing is received, yet the opened file is still completed below.
    status = ReceiveBlockToFile(vi, s, query, out.file);
  }
  if (opened && status < VI_SUCCESS && !out.temporary.empty() && qxtrace::On())
    qxtrace::Line(vi, "file '%s' kept as it was: the transfer failed", out.target.c_str());
  // EndFileWrite stands before the second status test so that it runs for each opened file, also
  // after a failed transfer. That test then keeps the first error from being replaced by this one.
  if (opened && !qxplat::EndFileWrite(&out, status >= VI_SUCCESS) && status >= VI_SUCCESS) {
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

// Room for 254 characters and the terminating zero.
constexpr size_t kHeaderTextSize = 255;

// Writes without regard to zero bytes in the data. The count is passed on as 32 bits, so it must
// fit into ViUInt32.
ViStatus WriteRaw(ViSession vi, const char *bytes, size_t count) {
  ViUInt32 written = 0;
  return viWrite(vi, reinterpret_cast<ViConstBuf>(bytes), static_cast<ViUInt32>(count), &written);
}

// The header text; false when it does not fit into 254 characters.
bool FormatBlockHeader(const char *prefix, ViInt64 length, char *text) {
  char digits[24];
  const int n = std::snprintf(digits, sizeof digits, "%lld", (long long)length);
  // A single digit can announce nine length digits at most, so longer numbers take the bracketed
  // form. 0 gives "#10", 1500 gives "#41500" and 1234567890 gives "#(1234567890)".
  const int total = n <= 9 ? std::snprintf(text, kHeaderTextSize, "%s#%ld%lld", prefix, (long)n, (long long)length)
                           : std::snprintf(text, kHeaderTextSize, "%s#(%lld)", prefix, (long long)length);
  // snprintf returns the length the full text would have had, so a result of 255 or more shows
  // that the header was cut.
  return total >= 0 && static_cast<size_t>(total) < kHeaderTextSize;
}

// The last piece of a block: with the termination character option the data
// goes out without END and a line feed carries it.
ViStatus WriteLastPiece(ViSession vi, const VkCoreSession *s, const char *bytes, size_t count) {
  ViStatus status;
  if (s->addTermCharToWriteBinBlock) {
    // Relies on END being off since VkCore_WriteBlockHeader; otherwise the message would end with
    // the data and the line feed would start a new one.
    status = WriteRaw(vi, bytes, count);
    if (status >= VI_SUCCESS) status = viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_TRUE);
    if (status >= VI_SUCCESS) status = WriteRaw(vi, "\n", 1);
  } else {
    // END goes out with the last byte of a viWrite, so it has to be enabled before the final data
    // is written, not after.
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
  // At least one byte is allocated, because calloc may return null for a size of zero and that
  // would look like a failure.
  MallocPtr buffer(std::calloc(static_cast<size_t>(std::max<ViInt64>(fileSize, 1)), 1));
  ViStatus status = VI_SUCCESS;
  if (!buffer.get()) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                    "VkCore_WriteBinaryDataFromFile: Allocation of the fileSize memory");
  } else {
    const ViInt64 got = static_cast<ViInt64>(std::fread(buffer.get(), 1, static_cast<size_t>(fileSize), file));
    // The header has to announce a size before it is known to be matched, so a short file read is
    // reported only after sending. The zero-filled rest of the buffer goes out with it, and the
    // instrument gets as many bytes as it was promised.
    status = VkCore_WriteBlockHeader(vi, prefix, blockSize);
    if (status >= VI_SUCCESS) status = WriteLastPiece(vi, s, buffer.get(), static_cast<size_t>(blockSize));
    if (status >= VI_SUCCESS && got != fileSize) status = ReadFileFailed(vi, false, got, fileSize);
  }
  return status;
}

ViStatus SendFileInPieces(ViSession vi, const VkCoreSession *s, const char *prefix, FILE *file, ViInt64 fileSize) {
  const ViInt64 segment = s->ioSegmentSize;
  // One segment-sized buffer serves all pieces. The caller comes here only with a positive segment
  // size and a file at least that large.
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
    // A remainder of exactly one segment is already the last piece, so no empty piece has to carry
    // END. With segments of 1000 bytes, 2500 bytes go out as 1000, 1000 and 500, and 2000 bytes as
    // 1000 and 1000.
    last = fileSize - sent <= segment;
    const ViInt64 got = static_cast<ViInt64>(std::fread(buffer.get(), 1, static_cast<size_t>(wanted), file));
    status = last ? WriteLastPiece(vi, s, buffer.get(), static_cast<size_t>(got))
                  : WriteRaw(vi, buffer.get(), static_cast<size_t>(got));
    // Counted only after a successful write, so the final comparison with the file size rests on
    // what was really sent.
    sent += status >= VI_SUCCESS ? got : 0;
    if (status >= VI_SUCCESS && got < wanted) {
      // A short piece in the middle is an error at once. A short last piece has already gone out
      // with END and is left to the comparison of totals below, which names both sizes.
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

// Sends the header and leaves END switched off, so that the data continues the same message.
// Whoever calls this must send the data next and turn END on again, as WriteLastPiece does. A
// simulated session sends nothing.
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
    // The write delay is spent once before the header, not before each piece of data.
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
  // The error_code overload keeps file_size from throwing; its result is judged together with the
  // failed open below.
  const ViInt64 fileSize = file ? static_cast<ViInt64>(std::filesystem::file_size(filePath, ec)) : 0;
  if (status < VI_SUCCESS) {
  } else if (!file || ec) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_CANNOT_OPEN_FILE, 0,
                                    "VkCore_WriteBinaryDataFromFile: File '%s' cannot be opened for reading",
                                    filePath ? filePath : "");
  } else if (!VkCore_Simulating(vi)) {
    // END stays off from the header to the last piece; it is on again on every way out.
    vkio::AttrGuard end(vi, VI_ATTR_SEND_END_EN, true, VI_FALSE, VI_TRUE);
    // A file of exactly one segment goes to SendFileInPieces, where its only piece is also the
    // last.
    status = s->ioSegmentSize <= 0 || fileSize < s->ioSegmentSize ? SendSmallFile(vi, s, prefix, file.get(), fileSize)
                                                                  : SendFileInPieces(vi, s, prefix, file.get(), fileSize);
  }
  return status;
}

// ---------------------------------------------------------------------------
// Scalars from binary data or text
// ---------------------------------------------------------------------------
uint64_t vkblock::Assemble(const char *bytes, ViInt32 count, bool swapped) {
  uint64_t value = 0;
  for (ViInt32 i = 0; i < count; ++i) {
    // The most significant byte is taken first, whatever the byte order of the host. For the bytes
    // 01 02, swapped gives 0x0102 and the plain order 0x0201. count must not exceed 8, or the
    // first bytes are shifted out.
    const ViInt32 k = swapped ? i : count - 1 - i;
    // The cast to unsigned char prevents sign extension: a byte like 0xFF would otherwise set all
    // the higher bits.
    value = (value << 8) | static_cast<unsigned char>(bytes[k]);
  }
  return value;
}

void vkblock::ReverseGroups(char *bytes, ViInt64 byteCount, ViInt32 group) {
  // Only whole groups are reversed; with 7 bytes in groups of 2 the last byte stays as it is.
  // group must be positive, as the loop advances by it.
  for (ViInt64 i = 0; i + group <= byteCount; i += group) std::reverse(bytes + i, bytes + i + group);
}

namespace {

// Returned with a good status for a binary block when the session does not recognise scalars in
// binary form.
constexpr ViReal64 kNotANumber = 9.91e37;
// Written as a difference because 2147483648 does not fit into an int, so the literal with a minus
// sign would have a wider type.
constexpr ViInt32 kIntegerNotANumber = -2147483647 - 1;

// Digits n, then n length digits: the data size announced by "#n...".
ViInt64 AnnouncedSize(const char *response, ViInt32 length) {
  // Needs at least two bytes of response. A second character that is no digit, or a '0', gives
  // size 0.
  const ViInt32 digits = response[1] >= '0' && response[1] <= '9' ? response[1] - '0' : 0;
  ViInt64 size = 0;
  // Stops at the end of the response or at the first character that is no digit, so a damaged
  // header yields the number read so far.
  for (ViInt32 i = 0; i < digits && 2 + i < length && response[2 + i] >= '0' && response[2 + i] <= '9'; ++i)
    size = size * 10 + (response[2 + i] - '0');
  return size;
}

// A block header that announces more data than the response holds.
ViStatus ClaimsMoreThanSent(ViSession vi, const char *operation, const char *response, ViInt32 length) {
  // The 3 is the header size "#1d". Both callers have made sure that there is just one length
  // digit.
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                "%s: The binary data header announces %lld bytes, but only %ld bytes follow it",
                                operation, (long long)AnnouncedSize(response, length), (long)(length - 3));
}

}  // namespace

ViStatus Convert_BinData_To_ScalarFloat(ViSession vi, ViInt32 format, const char *bytes, ViInt32 count,
                                        ViReal64 *value) {
  ViStatus status = VI_SUCCESS;
  // Checked first, since format is the index into the table used by the next test and its message.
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
    // The assembled bits are reinterpreted, not converted. 3F 80 00 00 in swapped order gives
    // 0x3F800000, which is 1.0 as a float and is then widened. A count other than 4 is taken as a
    // double.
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
    // Two bytes pass through int16_t to keep their sign: 0xFFFE becomes -2, not 65534. Other sizes
    // take the low 32 bits.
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
    // A null response or a negative length counts as text of no characters, so the number check
    // decides about it like about any other text.
    const size_t n = response ? static_cast<size_t>(std::max<ViInt32>(length, 0)) : 0;
    if (VkCore_HoldsReal64N(response, n))
      v = VkCore_ParseReal64N(response, n);
    else
      status = VkCore_ReportNoNumber(vi, "Convert_BinOrAsciiData_To_ScalarFloat", response, n);
  } else if (length < 7) {
    // Seven bytes are the header "#14" and the four bytes of the smallest float.
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinOrAsciiData_To_ScalarFloat: The complete data size including the "
                                    "header must be minimum of 7 bytes long (#14xxxx). DataSize: %ld.",
                                    (long)length);
  } else if (!s->recogniseScalarNumberBinFormat) {
    // The status stays good: the caller gets the substitute value instead of an error.
    v = kNotANumber;
  } else if (response[1] != '1') {
    // A first digit other than '1' announces a length of several digits, which no scalar needs.
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinOrAsciiData_To_ScalarFloat: DataSize for a scalar float number cannot "
                                    "be bigger than 8 bytes: Actual size: %ld bytes",
                                    (long)AnnouncedSize(response, length));
  } else if (AnnouncedSize(response, length) > length - 3) {
    // Refused before the conversion, which would otherwise read past the end of the response.
    // Extra bytes are accepted: "#14", four data bytes and a line feed make 8, and 4 is not more
    // than 8 - 3.
    status = ClaimsMoreThanSent(vi, "Convert_BinOrAsciiData_To_ScalarFloat", response, length);
  } else {
    const ViInt64 size = AnnouncedSize(response, length);
    status = Convert_BinData_To_ScalarFloat(vi, s->binaryRealFormat, response + 3, static_cast<ViInt32>(size), &v);
  }
  // The caller's variable changes on success only and keeps its old value after an error.
  if (status >= VI_SUCCESS && value) *value = v;
  return status;
}

ViStatus Convert_BinOrAsciiData_To_ScalarInteger(ViSession vi, const char *response, ViInt32 length,
                                                 ViInt32 *value) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  ViInt32 v = 0;
  // A null response gives n = 0, which the next test checks before it looks at the first
  // character.
  const size_t n = response ? static_cast<size_t>(std::max<ViInt32>(length, 0)) : 0;
  // The extra test for a zero byte in the text branch is needed because strchr also finds the
  // terminator of "BHOQ". At least 3 characters are required there, so "#H" without a digit ends
  // in the length error instead.
  if (status < VI_SUCCESS) {
  } else if (n == 0 || response[0] != '#' || (length >= 3 && std::strchr("BHOQ", response[1]) && response[1] != '\0')) {
    // Text: a decimal number, or "#H", "#Q", "#O" or "#B" and its digits.
    if (VkCore_HoldsIntegerN(response, n))
      v = VkCore_ParseInt32N(response, n);
    else
      status = VkCore_ReportNoNumber(vi, "Convert_BinOrAsciiData_To_ScalarInteger", response, n);
  } else if (length < 3) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INV_RESPONSE, 0,
                                    "Convert_BinOrAsciiData_To_ScalarInteger: The complete data size including must "
                                    "be minimum of 3 bytes long (Binary '#11x' or Ascii '#H2'). DataSize: %ld.",
                                    (long)length);
  } else if (length < 4) {
    // Four bytes are the header "#11" and a single data byte; whether that size suits the
    // session's integer format is decided in Convert_BinData_To_ScalarInteger.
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
    // Data starts at index 3, behind '#', the digit count and the one length digit. The size
    // passed is the announced one, so a trailing line feed is not converted.
    status = Convert_BinData_To_ScalarInteger(vi, s->binaryIntegerFormat, response + 3, static_cast<ViInt32>(size),
                                              &v);
  }
  if (status >= VI_SUCCESS && value) *value = v;
  return status;
}
