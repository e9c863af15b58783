/*
 * Reads and builds ONC RPC messages in XDR form, where numbers are four bytes, high byte first,
 * and byte strings are padded to a multiple of four. DecodeCall takes a message without its record
 * mark and leaves a reader on the procedure's arguments; the reply functions return messages that
 * likewise lack the mark, which Record adds for TCP. A reader that runs short stays failed, so a
 * caller can read several fields and ask Ok once at the end.
 */
#include "emulator/rpc.h"

namespace qxemu::rpc {

uint32_t XdrReader::U32() {
    // pos_ never passes size_, so the subtraction can't wrap.
    if (!ok_ || size_ - pos_ < 4) {
        ok_ = false;
        return 0;
    }
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data_ + pos_);
    pos_ += 4;
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// Returns a view into the reader's own buffer, which has to outlive it. An empty result may be a
// string of length 0 or a failure; Ok tells them apart.
std::string_view XdrReader::Opaque(size_t max) {
    uint32_t length = U32();
    // Rounds up to the next multiple of four, so a length of 5 takes 8 bytes and 8 stays 8.
    size_t padded = (static_cast<size_t>(length) + 3) & ~size_t{3};
    if (!ok_ || length > max || padded > size_ - pos_) {
        ok_ = false;
        return {};
    }
    std::string_view bytes(data_ + pos_, length);
    pos_ += padded;
    return bytes;
}

void XdrWriter::U32(uint32_t v) {
    char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
    out_.append(b, 4);
}

void XdrWriter::Opaque(std::string_view bytes) {
    U32(static_cast<uint32_t>(bytes.size()));
    out_.append(bytes);
    // The outer remainder matters when the size is already a multiple of four: 8 bytes give 4 - 0
    // = 4, which has to become 0. Five bytes get 3 zeros.
    out_.append((4 - bytes.size() % 4) % 4, '\0');
}

// On false the call may be partly filled. On success call->args points into `record`, so the
// record's bytes have to stay in place while the arguments are read.
bool DecodeCall(std::string_view record, Call *call) {
    XdrReader r(record.data(), record.size());
    call->xid = r.U32();
    if (r.U32() != kCall) return false;
    call->rpcVersion = r.U32();
    call->program = r.U32();
    call->version = r.U32();
    call->procedure = r.U32();
    for (int i = 0; i < 2; ++i) {  // credentials and verifier: any flavour accepted
        r.U32();
        r.Opaque(kMaxAuthBytes);
    }
    // One check covers all the reads above, since a short record makes each later read return 0 or
    // an empty view.
    if (!r.Ok()) return false;
    size_t consumed = record.size() - r.Remaining();
    call->args = XdrReader(record.data() + consumed, r.Remaining());
    return true;
}

namespace {

void ReplyHeader(XdrWriter &w, uint32_t xid, uint32_t acceptStatus) {
    w.U32(xid);
    w.U32(kReply);
    w.U32(kMsgAccepted);
    w.U32(kAuthNone);  // verifier
    w.U32(0);
    w.U32(acceptStatus);
}

}  // namespace

std::string Accepted(uint32_t xid, uint32_t acceptStatus, std::string_view results) {
    XdrWriter w;
    ReplyHeader(w, xid, acceptStatus);
    w.Bytes().append(results);
    // Moves the buffer out of the writer, which is about to be destroyed; a plain return of it
    // would copy the bytes.
    return std::move(w.Bytes());
}

std::string ProgramMismatch(uint32_t xid, uint32_t low, uint32_t high) {
    XdrWriter w;
    ReplyHeader(w, xid, kProgMismatch);
    w.U32(low);
    w.U32(high);
    return std::move(w.Bytes());
}

// A denied reply carries no verifier, so it can't use ReplyHeader. The two numbers at the end are
// the lowest and highest RPC version served, both 2.
std::string RpcVersionMismatch(uint32_t xid) {
    XdrWriter w;
    w.U32(xid);
    w.U32(kReply);
    w.U32(kMsgDenied);
    w.U32(kRpcMismatch);
    w.U32(2);
    w.U32(2);
    return std::move(w.Bytes());
}

std::string CallMessage(uint32_t xid, uint32_t program, uint32_t version, uint32_t procedure, std::string_view args) {
    XdrWriter w;
    w.U32(xid);
    w.U32(kCall);
    w.U32(2);
    w.U32(program);
    w.U32(version);
    w.U32(procedure);
    // Empty credentials, then an empty verifier: each a flavour and a length of 0.
    for (int i = 0; i < 2; ++i) {
        w.U32(kAuthNone);
        w.U32(0);
    }
    w.Bytes().append(args);
    return std::move(w.Bytes());
}

// Sends the message as a single fragment: the top bit marks the last one and the other 31 hold the
// length, so 40 bytes give 0x80000028.
std::string Record(std::string_view message) {
    XdrWriter w;
    w.U32(kLastFragment | static_cast<uint32_t>(message.size()));
    w.Bytes().append(message);
    return std::move(w.Bytes());
}

}  // namespace qxemu::rpc
