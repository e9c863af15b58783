// The client side of ONC RPC over a link, as VXI-11 needs it: calls sent as
// one record with bulk data beside their arguments, a reader that walks a
// reply record across its fragments without trusting any length the peer
// sends, and the device_intr_srq calls arriving on the interrupt channel.
// The encoding itself is proto/oncrpc.h, shared with the emulator.
#ifndef QUENRIX_VISA_VISA_RPC_H
#define QUENRIX_VISA_VISA_RPC_H

#include <cstdint>
#include <string>

#include "proto/oncrpc.h"
#include "visa/visa_internal.h"

namespace qxvisa {

// Starts a call in `w` (emptied first): record mark, then the call header.
// The caller appends the arguments.
void BeginRpcCall(oncrpc::XdrWriter &w, uint32_t xid, uint32_t prog, uint32_t vers, uint32_t proc);
// Completes the record in `w` for `bulkSize` bytes of bulk data (and their
// padding) sent after it. VI_ERROR_INV_PARAMETER when the call cannot be
// encoded: a value did not fit or the record is too long for a fragment.
ViStatus SealRpcCall(oncrpc::XdrWriter &w, size_t bulkSize);
// Sends a sealed call; the bulk data follow the arguments as the tail of an
// opaque whose length word ends them, straight from the caller's memory.
ViStatus RpcSend(Conn &c, const oncrpc::XdrWriter &w, const uint8_t *bulk, size_t bulkSize, int64_t deadline);

// Reads one reply record. Every length is checked against what the record
// has left and what the caller can take.
struct RecordReader {
  Conn &conn;
  int64_t deadline;
  uint32_t fragmentLeft = 0;
  bool lastFragment = false;
  bool started = false;  // a byte of the record was consumed
  int emptyFragments = 0;
  ViStatus failure = VI_SUCCESS;  // the first failure of Read

  ViStatus Read(uint8_t *dst, size_t size);
  ViStatus Skip(size_t size);
  // Skips what is left of the record (a peer may pad), at most `limit` bytes.
  ViStatus Finish(size_t limit);

 private:
  ViStatus NextFragment();
};

// A record reader as the source of the XDR reader.
struct RecordSource {
  RecordReader *record = nullptr;
  bool Read(void *dst, size_t size) { return record->Read(static_cast<uint8_t *>(dst), size) == VI_SUCCESS; }
  bool Skip(size_t size) { return record->Skip(size) == VI_SUCCESS; }
};

class ReplyReader : public oncrpc::BasicXdrReader<RecordSource> {
 public:
  explicit ReplyReader(RecordReader &r) : BasicXdrReader(RecordSource{&r}) {}
  // VI_SUCCESS while every item was read; the link's failure, or VI_ERROR_IO
  // for a reply that breaks the protocol.
  ViStatus Status() const;
};

// Reads the reply header of the call with `xid`. Replies to older calls
// (which timed out) are skipped whole; on return the reader stands at the
// results. VI_ERROR_IO for a malformed or refused reply.
ViStatus RpcReadReplyHeader(RecordReader &r, uint32_t xid);

// Feeds what the interrupt channel delivered to its record assembler and
// counts the device_intr_srq calls carrying `handle`. False when the peer
// breaks the protocol (a record too long): drop the channel.
bool TakeSrqCalls(oncrpc::RecordAssembler &records, const uint8_t *bytes, size_t size, const std::string &handle,
                  int *matches);
// The longest interrupt-channel record we take, fragment marks included.
constexpr size_t kMaxInterruptRecord = 2048;

}  // namespace qxvisa

#endif  // QUENRIX_VISA_VISA_RPC_H
