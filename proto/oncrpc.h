// ONC RPC version 2 (RFC 5531) with XDR encoding (RFC 4506) and record
// marking over TCP, as VXI-11 and the portmapper use it, for both ends: the
// VISA layer's client and the emulator's servers.
//
// One writer and one reader. The writer grows as needed or, past its limit,
// reports failure (Ok() false); it never drops a value silently. The reader
// checks every length against what is left and fails for good on the first
// item that does not fit, so any byte sequence is safe to decode. It reads
// from a byte span (a whole record) or from any source with the two calls
// of SpanSource below (the VISA layer reads replies straight off a socket
// and lets bulk data land in the caller's buffer).
#ifndef QUENRIX_PROTO_ONCRPC_H
#define QUENRIX_PROTO_ONCRPC_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace oncrpc {

// RFC 5531 9: msg_type, the RPC version, reply_stat, accept_stat, reject_stat.
inline constexpr uint32_t kCall = 0;
inline constexpr uint32_t kReply = 1;
inline constexpr uint32_t kRpcVersion = 2;
inline constexpr uint32_t kMsgAccepted = 0;
inline constexpr uint32_t kMsgDenied = 1;
inline constexpr uint32_t kSuccess = 0;
inline constexpr uint32_t kProgUnavail = 1;
inline constexpr uint32_t kProgMismatch = 2;
inline constexpr uint32_t kProcUnavail = 3;
inline constexpr uint32_t kGarbageArgs = 4;
inline constexpr uint32_t kSystemErr = 5;
inline constexpr uint32_t kRpcMismatch = 0;
inline constexpr uint32_t kAuthError = 1;
// RFC 5531 8: authentication flavors; a body holds at most 400 bytes.
inline constexpr uint32_t kAuthNone = 0;
inline constexpr uint32_t kMaxAuthBytes = 400;
// RFC 5531 11: record marking. Bit 31 of a fragment header marks the last
// fragment of a record, bits 30..0 give its length.
inline constexpr uint32_t kLastFragment = 0x80000000u;
inline constexpr uint32_t kMaxFragment = 0x7FFFFFFFu;
inline constexpr size_t kRecordMarkBytes = 4;
// A call header with AUTH_NONE credential and verifier: xid .. verf.
inline constexpr size_t kCallHeaderBytes = 40;

uint32_t LoadU32(const void *bytes);
void StoreU32(void *bytes, uint32_t value);
// Zero bytes that pad an opaque of `length` bytes to a multiple of four.
constexpr size_t XdrPadding(size_t length) { return (4 - length % 4) % 4; }

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------
class XdrWriter {
 public:
  XdrWriter() = default;
  // At most `limit` bytes; what would go beyond fails the writer.
  explicit XdrWriter(size_t limit) : limit_(limit) {}

  void U32(uint32_t v);
  void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
  void Bool(bool v) { U32(v ? 1 : 0); }
  // Length word, the bytes, zero padding.
  void Opaque(std::string_view bytes);
  // Bytes that are XDR already (procedure results).
  void Append(std::string_view encoded);
  // Rewrites the word at `offset` (a placeholder written earlier).
  void Patch(size_t offset, uint32_t v);
  // Forgets everything after the first `size` bytes; failure stays.
  void Truncate(size_t size);
  // Empty and usable again; the memory stays for the next message.
  void Clear();
  // Fails the writer (a caller's own check found the message cannot be sent).
  void Fail() { ok_ = false; }

  bool Ok() const { return ok_; }
  size_t Size() const { return out_.size(); }
  const std::string &Bytes() const { return out_; }
  const char *Data() const { return out_.data(); }
  std::string Take() { return std::move(out_); }

 private:
  bool Reserve(size_t more);

  std::string out_;
  size_t limit_ = SIZE_MAX;
  bool ok_ = true;
};

// Records: BeginRecord writes a placeholder mark at the start of an empty
// writer; EndRecord sets it to one last fragment holding what the writer has
// after it plus `tail` bytes the caller sends beside it. False (and the
// writer failed) when that does not fit one fragment.
void BeginRecord(XdrWriter &w);
bool EndRecord(XdrWriter &w, size_t tail = 0);
// `message` behind its record mark, as one fragment.
std::string Record(std::string_view message);

// ---------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------
// A source of bytes for the reader; others provide the same two calls.
struct SpanSource {
  const unsigned char *at = nullptr;
  size_t left = 0;

  bool Read(void *dst, size_t size);
  bool Skip(size_t size);
  // The next `size` bytes in place (only a span can lend them).
  const unsigned char *Borrow(size_t size);
};

template <class Source>
class BasicXdrReader {
 public:
  BasicXdrReader() = default;
  explicit BasicXdrReader(Source source) : source_(source) {}

  uint32_t U32() {
    unsigned char word[4];
    if (!ok_ || !source_.Read(word, 4)) return Fail();
    return LoadU32(word);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  bool Bool() { return U32() != 0; }
  // Passes over `size` bytes.
  void Skip(size_t size) {
    if (ok_ && !source_.Skip(size)) Fail();
  }
  // `size` bytes as they are, e.g. the data of an opaque whose length word
  // the caller has read and checked itself.
  void Bytes(void *dst, size_t size) {
    if (ok_ && size > 0 && !source_.Read(dst, size)) Fail();
  }
  // Passes over an opaque of at most `max` bytes (e.g. an authentication body).
  void SkipOpaque(size_t max) {
    const uint32_t length = U32();
    if (ok_ && length > max) Fail();
    Skip(static_cast<size_t>(length) + XdrPadding(length));
  }
  // An opaque of at most `max` bytes into dst; *length is its size. Fails
  // when it is longer, so dst is never written beyond `max` bytes.
  void OpaqueInto(void *dst, size_t max, size_t *length) {
    *length = 0;
    const uint32_t n = U32();
    if (!ok_ || n > max) {
      Fail();
      return;
    }
    if (!source_.Read(dst, n)) {
      Fail();
      return;
    }
    *length = n;
    Skip(XdrPadding(n));
  }
  // An opaque of at most `max` bytes, in place (span sources only).
  std::string_view Opaque(size_t max) {
    const uint32_t n = U32();
    if (!ok_ || n > max) {
      Fail();
      return {};
    }
    const size_t padded = static_cast<size_t>(n) + XdrPadding(n);
    const unsigned char *bytes = source_.Borrow(padded);
    if (bytes == nullptr) {
      Fail();
      return {};
    }
    return {reinterpret_cast<const char *>(bytes), n};
  }

  bool Ok() const { return ok_; }
  Source &source() { return source_; }
  const Source &source() const { return source_; }
  // What a span source has left.
  size_t Remaining() const { return source_.left; }

 private:
  uint32_t Fail() {
    ok_ = false;
    return 0;
  }

  Source source_{};
  bool ok_ = true;
};

class XdrReader : public BasicXdrReader<SpanSource> {
 public:
  XdrReader() = default;
  XdrReader(const void *data, size_t size)
      : BasicXdrReader(SpanSource{static_cast<const unsigned char *>(data), size}) {}
  explicit XdrReader(std::string_view bytes) : XdrReader(bytes.data(), bytes.size()) {}
  // The bytes not read yet.
  std::string_view Rest() const {
    return {reinterpret_cast<const char *>(source().at), source().left};
  }
};

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
// A call header; credential and verifier are read over and not kept.
struct Call {
  uint32_t xid = 0;
  uint32_t rpcVersion = 0;
  uint32_t program = 0;
  uint32_t version = 0;
  uint32_t procedure = 0;
  XdrReader args;  // what follows the header
};

// Writes a call header with AUTH_NONE credential and verifier.
void EncodeCall(XdrWriter &w, uint32_t xid, uint32_t program, uint32_t version, uint32_t procedure);
// A call message (no record mark) with `args` after its header.
std::string CallMessage(uint32_t xid, uint32_t program, uint32_t version, uint32_t procedure,
                        std::string_view args);
// False when `record` is no well-formed call header (any credential flavor
// is accepted). call->xid is set whenever the record has one.
bool DecodeCall(std::string_view record, Call *call);

// Replies: an accepted reply header (AUTH_NONE verifier) with `acceptStat`,
// results to follow; PROG_MISMATCH with the versions served; the denial of
// an RPC version other than 2.
void EncodeAcceptedReply(XdrWriter &w, uint32_t xid, uint32_t acceptStat);
void EncodeProgramMismatch(XdrWriter &w, uint32_t xid, uint32_t low, uint32_t high);
void EncodeRpcMismatch(XdrWriter &w, uint32_t xid);

// What a server does with a call record before its procedures (RFC 5531
// 9): a record without a call header is dropped, or answered GARBAGE_ARGS
// when it has an xid; another RPC version is denied; another program is
// PROG_UNAVAIL, another version PROG_MISMATCH; procedure 0 (NULL) answers at
// once. Serve leaves the decoded call in *call and `reply` untouched.
enum class Admission { Serve, Answered, Drop };
struct Program {
  uint32_t number;
  uint32_t lowVersion;
  uint32_t highVersion;
};
Admission AdmitCall(std::string_view record, const Program &program, Call *call, XdrWriter &reply);

// The header of a reply. stat is the accept_stat of an accepted reply and
// the reject_stat of a denied one.
struct ReplyHeader {
  uint32_t xid = 0;
  bool accepted = false;
  uint32_t stat = 0;
};

// Reads a reply header up to its results. False when the message is no
// reply (msg_type) or the reader fails.
template <class Source>
bool DecodeReplyHeader(BasicXdrReader<Source> &r, ReplyHeader *header) {
  header->xid = r.U32();
  if (r.U32() != kReply) return false;
  const uint32_t replyStat = r.U32();
  header->accepted = replyStat == kMsgAccepted;
  if (header->accepted) {
    r.U32();  // verifier flavor
    r.SkipOpaque(kMaxAuthBytes);
  } else if (replyStat != kMsgDenied) {
    return false;
  }
  header->stat = r.U32();
  return r.Ok();
}

// ---------------------------------------------------------------------------
// Reassembles records from a TCP byte stream in pieces of any size.
// ---------------------------------------------------------------------------
class RecordAssembler {
 public:
  // A record's bytes, fragment marks included, stay within maxRecord.
  explicit RecordAssembler(size_t maxRecord) : maxRecord_(maxRecord) {}

  // Calls sink(const std::string &record) per complete record. False when a
  // record would exceed the limit: the peer is not speaking the protocol.
  template <typename Sink>
  bool Feed(const char *data, size_t size, Sink &&sink) {
    while (size > 0) {
      if (markHave_ < kRecordMarkBytes) {
        const size_t n = std::min(kRecordMarkBytes - markHave_, size);
        for (size_t i = 0; i < n; ++i) mark_ = (mark_ << 8) | static_cast<unsigned char>(data[i]);
        markHave_ += n;
        data += n;
        size -= n;
        if (markHave_ < kRecordMarkBytes) break;
        fragmentLeft_ = mark_ & kMaxFragment;
        last_ = (mark_ & kLastFragment) != 0;
        wireBytes_ += kRecordMarkBytes + fragmentLeft_;
        if (wireBytes_ > maxRecord_) return false;
        record_.reserve(record_.size() + fragmentLeft_);
      }
      const size_t n = std::min<size_t>(fragmentLeft_, size);
      record_.append(data, n);
      data += n;
      size -= n;
      fragmentLeft_ -= static_cast<uint32_t>(n);
      if (fragmentLeft_ == 0) {
        markHave_ = 0;
        mark_ = 0;
        if (last_) {
          sink(static_cast<const std::string &>(record_));
          record_.clear();
          wireBytes_ = 0;
        }
      }
    }
    return true;
  }

 private:
  size_t maxRecord_;
  std::string record_;
  size_t wireBytes_ = 0;
  uint32_t mark_ = 0;
  size_t markHave_ = 0;
  uint32_t fragmentLeft_ = 0;
  bool last_ = false;
};

}  // namespace oncrpc

#endif  // QUENRIX_PROTO_ONCRPC_H
