/*
 * Builds and parses RPC calls and replies as big-endian 32-bit words. Writer items pass through
 * Reserve, and a failure sticks until Clear, so a caller can write a whole message and check Ok()
 * once at the end. A record needs BeginRecord before its contents and EndRecord after them, since
 * the length in the mark is known only then. On the receiving side AdmitCall decodes the header
 * through DecodeCall and writes the refusals and the NULL answer itself, leaving other calls to
 * the server.
 */
#include "proto/oncrpc.h"

#include <cstring>

namespace oncrpc {

uint32_t LoadU32(const void *bytes) {
  const auto *p = static_cast<const unsigned char *>(bytes);
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void StoreU32(void *bytes, uint32_t value) {
  auto *p = static_cast<unsigned char *>(bytes);
  p[0] = static_cast<unsigned char>(value >> 24);
  p[1] = static_cast<unsigned char>(value >> 16);
  p[2] = static_cast<unsigned char>(value >> 8);
  p[3] = static_cast<unsigned char>(value);
}

// ---------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------
bool XdrWriter::Reserve(size_t more) {
  // Comparing more with limit_ first keeps the subtraction from wrapping. With limit 10 and 8
  // bytes held, 4 more fail because 8 > 6.
  if (ok_ && more <= limit_ && out_.size() <= limit_ - more) return true;
  ok_ = false;
  return false;
}

void XdrWriter::U32(uint32_t v) {
  if (!Reserve(4)) return;
  char word[4];
  StoreU32(word, v);
  out_.append(word, 4);
}

// Space for length word, data and padding is reserved in one go, so a failing item leaves no
// partial bytes behind. Five bytes need 4 + 5 + 3 = 12.
void XdrWriter::Opaque(std::string_view bytes) {
  // The length must fit its word; the whole item must fit the limit.
  if (bytes.size() > UINT32_MAX || !Reserve(4 + bytes.size() + XdrPadding(bytes.size()))) {
    ok_ = false;
    return;
  }
  U32(static_cast<uint32_t>(bytes.size()));
  out_.append(bytes);
  out_.append(XdrPadding(bytes.size()), '\0');
}

void XdrWriter::Append(std::string_view encoded) {
  if (Reserve(encoded.size())) out_.append(encoded);
}

void XdrWriter::Patch(size_t offset, uint32_t v) {
  // The offset is tested first because the unsigned subtraction would wrap for one past the end.
  if (offset > out_.size() || out_.size() - offset < 4) {
    ok_ = false;
    return;
  }
  StoreU32(out_.data() + offset, v);
}

void XdrWriter::Truncate(size_t size) {
  if (size < out_.size()) out_.resize(size);
}

void XdrWriter::Clear() {
  out_.clear();
  ok_ = true;
}

void BeginRecord(XdrWriter &w) {
  if (w.Size() != 0) {
    w.Fail();  // a record mark goes first
    return;
  }
  w.U32(0);
}

// The mark counts the contents and tail but not its own four bytes: a 40-byte call with a 100-byte
// tail gives 0x8000008C. The caller must then send exactly tail bytes after the writer's, or the
// peer loses the record boundary.
bool EndRecord(XdrWriter &w, size_t tail) {
  if (!w.Ok() || w.Size() < kRecordMarkBytes) return false;
  const size_t contents = w.Size() - kRecordMarkBytes;
  if (tail > kMaxFragment || contents > kMaxFragment - tail) {
    w.Fail();
    return false;
  }
  w.Patch(0, kLastFragment | static_cast<uint32_t>(contents + tail));
  return w.Ok();
}

std::string Record(std::string_view message) {
  XdrWriter w;
  BeginRecord(w);
  w.Append(message);
  EndRecord(w);
  return w.Take();
}

// ---------------------------------------------------------------------------
// Reader
// ---------------------------------------------------------------------------
bool SpanSource::Read(void *dst, size_t size) {
  if (size > left) return false;
  // An empty span may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (size > 0) std::memcpy(dst, at, size);
  at += size;
  left -= size;
  return true;
}

bool SpanSource::Skip(size_t size) { return Borrow(size) != nullptr; }

// The pointer refers to the span's own memory and is valid only as long as that lives. A request
// that is too long consumes nothing.
const unsigned char *SpanSource::Borrow(size_t size) {
  if (size > left) return nullptr;
  const unsigned char *bytes = at;
  at += size;
  left -= size;
  return bytes;
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------
void EncodeCall(XdrWriter &w, uint32_t xid, uint32_t program, uint32_t version, uint32_t procedure) {
  for (uint32_t word : {xid, kCall, kRpcVersion, program, version, procedure}) w.U32(word);
  // Each pass writes a flavor and a zero body length; with the six words above that makes ten
  // words, the 40 bytes of kCallHeaderBytes.
  for (int i = 0; i < 2; ++i) {  // credential, verifier
    w.U32(kAuthNone);
    w.U32(0);
  }
}

std::string CallMessage(uint32_t xid, uint32_t program, uint32_t version, uint32_t procedure,
                        std::string_view args) {
  XdrWriter w;
  EncodeCall(w, xid, program, version, procedure);
  w.Append(args);
  return w.Take();
}

bool DecodeCall(std::string_view record, Call *call) {
  XdrReader r(record);
  call->xid = r.U32();
  if (r.U32() != kCall) return false;
  call->rpcVersion = r.U32();
  call->program = r.U32();
  call->version = r.U32();
  call->procedure = r.U32();
  for (int i = 0; i < 2; ++i) {  // credential and verifier: any flavor
    r.U32();
    r.SkipOpaque(kMaxAuthBytes);
  }
  // Failed reads yield 0, which equals kCall, so a record cut off after its xid passes the type
  // test above and is caught only here.
  if (!r.Ok()) return false;
  // args points into record, so the record's bytes must outlive the call.
  call->args = XdrReader(r.Rest());
  return true;
}

void EncodeAcceptedReply(XdrWriter &w, uint32_t xid, uint32_t acceptStat) {
  // kAuthNone and the 0 after it are the verifier: its flavor and an empty body.
  for (uint32_t word : {xid, kReply, kMsgAccepted, kAuthNone, 0u, acceptStat}) w.U32(word);
}

void EncodeProgramMismatch(XdrWriter &w, uint32_t xid, uint32_t low, uint32_t high) {
  EncodeAcceptedReply(w, xid, kProgMismatch);
  w.U32(low);
  w.U32(high);
}

void EncodeRpcMismatch(XdrWriter &w, uint32_t xid) {
  // The last two words are the lowest and highest RPC version supported, here the same.
  for (uint32_t word : {xid, kReply, kMsgDenied, kRpcMismatch, kRpcVersion, kRpcVersion}) w.U32(word);
}

// The checks run from the outside in, and the first that fails picks the reply. Answered does not
// tell whether the reply fitted its writer; reply.Ok() does.
Admission AdmitCall(std::string_view record, const Program &program, Call *call, XdrWriter &reply) {
  if (!DecodeCall(record, call)) {
    if (record.size() < 8) return Admission::Drop;  // not even an xid and a message type
    EncodeAcceptedReply(reply, call->xid, kGarbageArgs);
  } else if (call->rpcVersion != kRpcVersion) {
    EncodeRpcMismatch(reply, call->xid);
  } else if (call->program != program.number) {
    EncodeAcceptedReply(reply, call->xid, kProgUnavail);
  } else if (call->version < program.lowVersion || call->version > program.highVersion) {
    // If versions 3 to 5 are served, a call for 7 is told low 3 and high 5. This test precedes the
    // one for procedure 0, so a NULL call with a wrong version gets the mismatch as well.
    EncodeProgramMismatch(reply, call->xid, program.lowVersion, program.highVersion);
  } else if (call->procedure == 0) {
    EncodeAcceptedReply(reply, call->xid, kSuccess);
  } else {
    return Admission::Serve;
  }
  return Admission::Answered;
}

}  // namespace oncrpc
