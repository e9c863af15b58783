/*
 * Sends ONC RPC calls as single records and reads the replies back across record fragments under a
 * deadline. BeginRpcCall, SealRpcCall and RpcSend run in that order, with the arguments appended
 * before sealing. RpcReadReplyHeader then finds the matching reply and leaves the RecordReader at
 * its results, and Finish uses up what remains. TakeSrqCalls stands apart and counts interrupt
 * calls in bytes already received.
 */
#include "visa/visa_rpc.h"

#include <algorithm>

#include "platform/platform.h"
#include "proto/vxi11.h"

namespace qxvisa {
namespace {

constexpr int kMaxEmptyFragments = 64;

}  // namespace

void BeginRpcCall(oncrpc::XdrWriter &w, uint32_t xid, uint32_t prog, uint32_t vers, uint32_t proc) {
  w.Clear();
  oncrpc::BeginRecord(w);
  oncrpc::EncodeCall(w, xid, prog, vers, proc);
}

ViStatus SealRpcCall(oncrpc::XdrWriter &w, size_t bulkSize) {
  // Checked before the padding is added, so a huge size cannot wrap the sum round to a small one.
  // Five bytes of bulk data count as 8 in the record.
  if (bulkSize > oncrpc::kMaxFragment) return VI_ERROR_INV_PARAMETER;
  return oncrpc::EndRecord(w, bulkSize + oncrpc::XdrPadding(bulkSize)) ? VI_SUCCESS : VI_ERROR_INV_PARAMETER;
}

ViStatus RpcSend(Conn &c, const oncrpc::XdrWriter &w, const uint8_t *bulk, size_t bulkSize, int64_t deadline) {
  static const uint8_t zeros[4] = {};
  const qxplat::ConstSpan parts[] = {
      {w.Data(), w.Size()}, {bulk, bulkSize}, {zeros, oncrpc::XdrPadding(bulkSize)}};
  size_t sent = 0;
  return ConnSend(c, parts, 3, deadline, &sent);
}

ViStatus RecordReader::NextFragment() {
  if (lastFragment) return VI_ERROR_IO;  // the record ended before its contents did
  if (deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() > deadline) return VI_ERROR_TMO;
  // Once any byte of a mark is taken the stream is inside the record: a mark
  // cut short leaves it out of step, not merely unanswered.
  uint8_t mark[oncrpc::kRecordMarkBytes];
  size_t have = 0;
  while (have < sizeof mark) {
    size_t n = 0;
    const ViStatus status = ConnRecvSome(conn, mark + have, sizeof mark - have, deadline, &n);
    if (status != VI_SUCCESS) return status;
    have += n;
    started = true;
  }
  const uint32_t word = oncrpc::LoadU32(mark);
  // The top bit marks the last fragment and the low 31 bits give the length: 0x80000010 is a final
  // fragment of 16 bytes.
  lastFragment = (word & oncrpc::kLastFragment) != 0;
  fragmentLeft = word & oncrpc::kMaxFragment;
  // The count runs over the whole record and fragments with data do not reset it, so the 65th
  // empty one fails.
  if (fragmentLeft == 0 && !lastFragment && ++emptyFragments > kMaxEmptyFragments) return VI_ERROR_IO;
  return VI_SUCCESS;
}

ViStatus RecordReader::Read(uint8_t *dst, size_t size) {
  // Starts from the stored failure: after a failed read the stream position is unknown, so later
  // reads return the same status without touching the link.
  ViStatus status = failure;
  while (status == VI_SUCCESS && size > 0) {
    if (fragmentLeft == 0) {
      status = NextFragment();
      continue;
    }
    if (deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() > deadline) {
      status = VI_ERROR_TMO;
      break;
    }
    const size_t take = std::min<size_t>(size, fragmentLeft);
    status = ConnRecvExact(conn, dst, take, deadline);
    if (status != VI_SUCCESS) break;
    fragmentLeft -= static_cast<uint32_t>(take);
    dst += take;
    size -= take;
  }
  failure = status;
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
    // NextFragment does not store its own failure, so it is kept here for later Reads and for
    // ReplyReader::Status.
    if (next != VI_SUCCESS) return failure = next;
  }
}

ViStatus ReplyReader::Status() const {
  if (Ok()) return VI_SUCCESS;
  return source().record->failure != VI_SUCCESS ? source().record->failure : VI_ERROR_IO;
}

ViStatus RpcReadReplyHeader(RecordReader &r, uint32_t xid) {
  // Xids are ordered by signed difference, which survives wraparound: with xid 2, a reply to
  // 0xFFFFFFFF gives 3 and is skipped as older, while one to 5 gives -3 and is refused.
  for (;;) {
    ReplyReader reply(r);
    oncrpc::ReplyHeader header;
    if (!oncrpc::DecodeReplyHeader(reply, &header)) return reply.Ok() ? VI_ERROR_IO : reply.Status();
    if (header.xid == xid) return header.accepted && header.stat == oncrpc::kSuccess ? VI_SUCCESS : VI_ERROR_IO;
    // An answer to an earlier call that we gave up on: skip it.
    if (static_cast<int32_t>(xid - header.xid) <= 0) return VI_ERROR_IO;
    const ViStatus status = r.Finish(r.fragmentLeft + (1u << 31));
    if (status != VI_SUCCESS) return status;
    // Back to the state before a record mark, so the next Read fetches the following reply's mark;
    // with lastFragment still set, NextFragment would fail.
    r.fragmentLeft = 0;
    r.lastFragment = false;
    r.emptyFragments = 0;
  }
}

namespace {

bool IsSrqCallFor(const std::string &record, const std::string &handle) {
  oncrpc::Call call;
  if (!oncrpc::DecodeCall(record, &call)) return false;
  if (call.rpcVersion != oncrpc::kRpcVersion || call.program != vxi11::kDeviceIntr ||
      call.version != vxi11::kVersion || call.procedure != vxi11::kDeviceIntrSrq)
    return false;
  const std::string_view sent = call.args.Opaque(vxi11::kMaxSrqHandle);
  // Ok is tested first so that a handle that failed to decode cannot count as a match.
  return call.args.Ok() && sent == handle;
}

}  // namespace

bool TakeSrqCalls(oncrpc::RecordAssembler &records, const uint8_t *bytes, size_t size, const std::string &handle,
                  int *matches) {
  *matches = 0;
  return records.Feed(reinterpret_cast<const char *>(bytes), size, [&](const std::string &record) {
    if (IsSrqCallFor(record, handle)) ++*matches;
  });
}

}  // namespace qxvisa
