// ONC RPC version 2 (RFC 5531) over TCP with record marking, as VXI-11
// needs it: XDR encoding of call arguments, a reader that walks a reply
// record across its fragments without trusting any length the peer sends,
// and the parser of device_intr_srq calls arriving on the interrupt channel.
#ifndef QUENRIX_VISA_VISA_RPC_H
#define QUENRIX_VISA_VISA_RPC_H

#include <cstdint>
#include <string>
#include <vector>

#include "visa/visa_internal.h"

namespace qxvisa {

// RFC 5531 message and status numbers.
constexpr uint32_t kRpcCall = 0;
constexpr uint32_t kRpcReply = 1;
constexpr uint32_t kRpcVersion = 2;
constexpr uint32_t kMsgAccepted = 0;
constexpr uint32_t kAcceptSuccess = 0;
constexpr uint32_t kMaxAuthBody = 400;
constexpr uint32_t kLastFragment = 0x80000000u;
constexpr uint32_t kCallHeaderBytes = 40;  // xid .. verf of a call with AUTH_NONE

// XDR arguments of one call (small: bulk data travels beside them).
struct XdrOut {
  uint8_t bytes[256];
  size_t size = 0;
  void U32(uint32_t v);
  void Opaque(const void *data, size_t length);  // length, bytes, padding
};

size_t XdrPadding(size_t length);

// Sends one call as one record: header, args, then `bulk` with its padding
// as the tail of an opaque whose length word ends args.
ViStatus RpcSendCall(Conn &c, uint32_t xid, uint32_t prog, uint32_t vers, uint32_t proc, const XdrOut &args,
                     const uint8_t *bulk, size_t bulkSize, int64_t deadline);

// Reads one reply record. Every length is checked against what the record
// has left and what the caller can take.
struct RecordReader {
  Conn &conn;
  int64_t deadline;
  uint32_t fragmentLeft = 0;
  bool lastFragment = false;
  bool started = false;  // a byte of the record was consumed
  int emptyFragments = 0;

  ViStatus Read(uint8_t *dst, size_t size);
  ViStatus U32(uint32_t *v);
  ViStatus Skip(size_t size);
  // Skips what is left of the record (a peer may pad), at most `limit` bytes.
  ViStatus Finish(size_t limit);

 private:
  ViStatus NextFragment();
};

// Reads the reply header of the call with `xid`. Replies to older calls
// (which timed out) are skipped whole; on return the reader stands at the
// results. VI_ERROR_IO for a malformed or refused reply.
ViStatus RpcReadReplyHeader(RecordReader &r, uint32_t xid);

// Takes the whole records at the front of `bytes` (what the interrupt
// channel delivered) and counts the device_intr_srq calls carrying `handle`.
// False when the peer breaks the protocol (record too long): drop the channel.
bool TakeSrqCalls(std::vector<uint8_t> &bytes, const std::string &handle, int *matches);

}  // namespace qxvisa

#endif  // QUENRIX_VISA_VISA_RPC_H
