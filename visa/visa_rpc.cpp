#include "visa/visa_rpc.h"

#include <cstring>
#include <iterator>

#include "platform/platform.h"

namespace qxvisa {
namespace {

// DEVICE_INTR program of VXI-11 (interrupt channel, we are the server).
constexpr uint32_t kDeviceIntrProg = 0x0607B1;
constexpr uint32_t kDeviceIntrVers = 1;
constexpr uint32_t kDeviceIntrSrqProc = 30;
constexpr size_t kMaxSrqHandle = 40;
constexpr size_t kMaxInterruptRecord = 2048;
constexpr int kMaxEmptyFragments = 64;

void PutU32(uint8_t *p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 24);
  p[1] = static_cast<uint8_t>(v >> 16);
  p[2] = static_cast<uint8_t>(v >> 8);
  p[3] = static_cast<uint8_t>(v);
}

uint32_t GetU32(const uint8_t *p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

}  // namespace

size_t XdrPadding(size_t length) { return (4 - length % 4) % 4; }

void XdrOut::U32(uint32_t v) {
  if (size + 4 > sizeof bytes) return;  // arguments are small by construction
  PutU32(bytes + size, v);
  size += 4;
}

void XdrOut::Opaque(const void *data, size_t length) {
  if (size + 4 + length + XdrPadding(length) > sizeof bytes) return;
  U32(static_cast<uint32_t>(length));
  std::memcpy(bytes + size, data, length);
  size += length;
  std::memset(bytes + size, 0, XdrPadding(length));
  size += XdrPadding(length);
}

ViStatus RpcSendCall(Conn &c, uint32_t xid, uint32_t prog, uint32_t vers, uint32_t proc, const XdrOut &args,
                     const uint8_t *bulk, size_t bulkSize, int64_t deadline) {
  uint8_t header[4 + kCallHeaderBytes];
  const size_t padding = XdrPadding(bulkSize);
  const size_t recordSize = kCallHeaderBytes + args.size + bulkSize + padding;
  if (recordSize >= kLastFragment) return VI_ERROR_INV_PARAMETER;
  const uint32_t words[] = {kLastFragment | static_cast<uint32_t>(recordSize),
                            xid, kRpcCall, kRpcVersion, prog, vers, proc, 0, 0, 0, 0};
  for (size_t i = 0; i < std::size(words); ++i) PutU32(header + 4 * i, words[i]);
  static const uint8_t zeros[4] = {};
  const qxplat::ConstSpan parts[] = {
      {header, sizeof header}, {args.bytes, args.size}, {bulk, bulkSize}, {zeros, padding}};
  size_t sent = 0;
  return ConnSend(c, parts, 4, deadline, &sent);
}

ViStatus RecordReader::NextFragment() {
  if (lastFragment) return VI_ERROR_IO;  // the record ended before its contents did
  if (deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() > deadline) return VI_ERROR_TMO;
  uint8_t mark[4];
  const ViStatus status = ConnRecvExact(conn, mark, 4, deadline);
  if (status != VI_SUCCESS) return status;
  started = true;
  const uint32_t word = GetU32(mark);
  lastFragment = (word & kLastFragment) != 0;
  fragmentLeft = word & ~kLastFragment;
  if (fragmentLeft == 0 && !lastFragment && ++emptyFragments > kMaxEmptyFragments) return VI_ERROR_IO;
  return VI_SUCCESS;
}

ViStatus RecordReader::Read(uint8_t *dst, size_t size) {
  while (size > 0) {
    if (fragmentLeft == 0) {
      const ViStatus status = NextFragment();
      if (status != VI_SUCCESS) return status;
      continue;
    }
    if (deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() > deadline) return VI_ERROR_TMO;
    const size_t take = std::min<size_t>(size, fragmentLeft);
    const ViStatus status = ConnRecvExact(conn, dst, take, deadline);
    if (status != VI_SUCCESS) return status;
    fragmentLeft -= static_cast<uint32_t>(take);
    dst += take;
    size -= take;
  }
  return VI_SUCCESS;
}

ViStatus RecordReader::U32(uint32_t *v) {
  uint8_t word[4];
  const ViStatus status = Read(word, 4);
  if (status == VI_SUCCESS) *v = GetU32(word);
  return status;
}

ViStatus RecordReader::Skip(size_t size) {
  uint8_t scratch[512];
  while (size > 0) {
    const size_t take = std::min(size, sizeof scratch);
    const ViStatus status = Read(scratch, take);
    if (status != VI_SUCCESS) return status;
    size -= take;
  }
  return VI_SUCCESS;
}

ViStatus RecordReader::Finish(size_t limit) {
  size_t skipped = 0;
  for (;;) {
    const size_t take = fragmentLeft;
    if (skipped + take > limit) return VI_ERROR_IO;
    const ViStatus status = Skip(take);
    if (status != VI_SUCCESS) return status;
    skipped += take;
    if (lastFragment) return VI_SUCCESS;
    const ViStatus next = NextFragment();
    if (next != VI_SUCCESS) return next;
  }
}

ViStatus RpcReadReplyHeader(RecordReader &r, uint32_t xid) {
  for (;;) {
    uint32_t replyXid = 0, type = 0, state = 0;
    ViStatus status = r.U32(&replyXid);
    if (status == VI_SUCCESS) status = r.U32(&type);
    if (status != VI_SUCCESS) return status;
    if (type != kRpcReply) return VI_ERROR_IO;
    if (replyXid != xid) {
      // An answer to an earlier call that we gave up on: skip it.
      if (static_cast<int32_t>(xid - replyXid) <= 0) return VI_ERROR_IO;
      status = r.Finish(r.fragmentLeft + (1u << 31));
      if (status != VI_SUCCESS) return status;
      r.fragmentLeft = 0;
      r.lastFragment = false;
      r.emptyFragments = 0;
      continue;
    }
    status = r.U32(&state);
    if (status != VI_SUCCESS) return status;
    if (state != kMsgAccepted) return VI_ERROR_IO;
    uint32_t flavor = 0, length = 0, accept = 0;
    status = r.U32(&flavor);
    if (status == VI_SUCCESS) status = r.U32(&length);
    if (status != VI_SUCCESS) return status;
    if (length > kMaxAuthBody) return VI_ERROR_IO;
    status = r.Skip(length + XdrPadding(length));
    if (status == VI_SUCCESS) status = r.U32(&accept);
    if (status != VI_SUCCESS) return status;
    return accept == kAcceptSuccess ? VI_SUCCESS : VI_ERROR_IO;
  }
}

namespace {

// Reads a call record's contents: true with a matching handle in *match.
bool IsSrqCallFor(const uint8_t *p, size_t size, const std::string &handle) {
  size_t at = 0;
  auto word = [&](uint32_t *v) {
    if (size - at < 4) return false;
    *v = GetU32(p + at);
    at += 4;
    return true;
  };
  uint32_t xid, type, rpcvers, prog, vers, proc;
  if (!word(&xid) || !word(&type) || !word(&rpcvers) || !word(&prog) || !word(&vers) || !word(&proc)) return false;
  if (type != kRpcCall || rpcvers != kRpcVersion || prog != kDeviceIntrProg || vers != kDeviceIntrVers ||
      proc != kDeviceIntrSrqProc)
    return false;
  for (int auth = 0; auth < 2; ++auth) {  // credential, then verifier
    uint32_t flavor, length;
    if (!word(&flavor) || !word(&length) || length > kMaxAuthBody) return false;
    const size_t skip = length + XdrPadding(length);
    if (size - at < skip) return false;
    at += skip;
  }
  uint32_t length;
  if (!word(&length) || length > kMaxSrqHandle || size - at < length) return false;
  return handle.size() == length && std::memcmp(p + at, handle.data(), length) == 0;
}

}  // namespace

bool TakeSrqCalls(std::vector<uint8_t> &bytes, const std::string &handle, int *matches) {
  *matches = 0;
  size_t consumed = 0;
  std::vector<uint8_t> record;
  for (;;) {
    // Walk the fragments of the next record; stop when it is not all here.
    size_t at = consumed;
    record.clear();
    bool complete = false;
    while (bytes.size() - at >= 4) {
      const uint32_t mark = GetU32(bytes.data() + at);
      const size_t length = mark & ~kLastFragment;
      // Contents and fragment headers together stay small in a real call.
      if (record.size() + length > kMaxInterruptRecord || at - consumed > 2 * kMaxInterruptRecord) return false;
      if (bytes.size() - at - 4 < length) break;
      record.insert(record.end(), bytes.begin() + static_cast<long>(at + 4),
                    bytes.begin() + static_cast<long>(at + 4 + length));
      at += 4 + length;
      if ((mark & kLastFragment) != 0) {
        complete = true;
        break;
      }
    }
    if (!complete) break;
    if (IsSrqCallFor(record.data(), record.size(), handle)) ++*matches;
    consumed = at;
  }
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<long>(consumed));
  return true;
}

}  // namespace qxvisa
