// TCPIP INSTR over VXI-11 (TCP/IP Instrument Protocol, VXI-11.3 devices):
// portmapper GETPORT, the core channel's link, the abort channel and the
// interrupt channel on which the device calls us with device_intr_srq.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/platform.h"
#include "platform/trace.h"
#include "proto/ieee488.h"
#include "visa/visa_rpc.h"
#include "visa/visa_vxi11.h"

namespace qxvisa {
namespace {

// The portmapper's port: 111, or QUENRIX_VXI11_PORTMAPPER_PORT when it names
// one (an emulator started without root serves its portmapper elsewhere);
// qxvisa_SetPortmapperPort overrides both. 0: not decided yet.
std::atomic<int> portmapperPort{0};

int DefaultPortmapperPort() {
  static const int port = [] {
    const char *text = std::getenv("QUENRIX_VXI11_PORTMAPPER_PORT");
    char *end = nullptr;
    const long value = text != nullptr ? std::strtol(text, &end, 10) : 0;
    const bool valid = text != nullptr && end != text && *end == '\0' && value > 0 && value <= 65535;
    return valid ? static_cast<int>(value) : portmap::kDefaultPort;
  }();
  return port;
}

int PortmapperPort() {
  const int port = portmapperPort.load();
  return port > 0 ? port : DefaultPortmapperPort();
}

// A call on a frozen peer must end within its time-out plus half a second:
// the device is told our time-out, its own time-out reply gets this margin,
// and the abort that follows a missing reply this bound.
constexpr int64_t kReplyMarginMs = 250;
constexpr int64_t kAbortBoundMs = 150;
// destroy_link and destroy_intr_chan together, so that viClose ends within a second.
constexpr int64_t kCloseBoundMs = 400;
constexpr uint32_t kMaxRecvSizeCap = 1u << 30;
constexpr uint32_t kMinRecvSize = 1024;
constexpr uint32_t kMaxReadRequest = 0x7FFFFFFFu;
constexpr size_t kSmallReplyLimit = 1024;  // padding a device may add to a reply
// A small viRead asks the device for this much, so that the small reads of a
// block header or of a reply's first field are served from what one call
// brought, while little of a long message has to be copied out of the
// read-ahead buffer: its next part is asked for at once (the device's
// maxRecvSize, up to the cap) and lands in the caller's buffer.
constexpr uint32_t kMinReadAhead = 64u << 10;
constexpr uint32_t kMaxReadAhead = 16u << 20;
// A device_read reply up to its data: record mark, reply header with an empty
// verifier, error, reason and the data's length.
constexpr size_t kReadReplyHeaderBytes = 40;

int64_t ReplyDeadline(int64_t deadline) {
  return deadline == qxplat::kNoDeadline ? deadline : deadline + kReplyMarginMs;
}

// The io_timeout we give the device: what is left of ours, never "forever"
// as a value some devices would read as negative.
uint32_t DeviceTimeout(int64_t deadline) {
  const uint32_t left = MsLeft(deadline);
  return left > 0x7FFFFFFFu ? 0x7FFFFFFFu : left;
}

void MarkBroken(Session &s) {
  s.vxi.broken = true;
  ConnInterrupt(s.conn);
}

// One call on the abort channel: device_abort(lid), connecting it first.
// True when the call went out.
bool SendAbort(Session &s) {
  std::scoped_lock guard(s.vxi.abortLock);
  if (s.vxi.abortPort <= 0) return false;
  const int64_t deadline = qxplat::DeadlineAfter(kAbortBoundMs);
  if (!ConnOpen(s.vxi.abortConn) &&
      ConnConnectSibling(s.conn, s.vxi.abortPort, deadline, &s.vxi.abortConn) != VI_SUCCESS)
    return false;
  static std::atomic<uint32_t> abortXid{1};
  const uint32_t xid = abortXid++;
  oncrpc::XdrWriter call;
  BeginRpcCall(call, xid, vxi11::kDeviceAsync, vxi11::kVersion, vxi11::kDeviceAbort);
  call.I32(s.vxi.lid);
  RecordReader r{s.vxi.abortConn, deadline};
  ReplyReader results(r);
  ViStatus status = SealRpcCall(call, 0);
  if (status == VI_SUCCESS) status = RpcSend(s.vxi.abortConn, call, nullptr, 0, deadline);
  const bool sent = status == VI_SUCCESS;
  if (status == VI_SUCCESS) status = RpcReadReplyHeader(r, xid);
  if (status == VI_SUCCESS) {
    results.I32();  // Device_Error: 0 only says the abort arrived
    status = results.Status();
  }
  if (status == VI_SUCCESS) status = r.Finish(kSmallReplyLimit);
  if (status != VI_SUCCESS) ConnClose(s.vxi.abortConn);
  return sent;
}

// A core-channel call from the moment it goes out: ends "in progress", and
// leaves the link broken unless Done() says the stream is in step.
// A call sent while the reply of an earlier one is being read leaves that
// one in progress.
class CallInFlight {
 public:
  explicit CallInFlight(Session &s) : s_(s), outer_(s.vxi.callInProgress.exchange(true)) {}
  ~CallInFlight() {
    s_.vxi.callInProgress = outer_;
    if (!done_) MarkBroken(s_);
  }
  CallInFlight(const CallInFlight &) = delete;
  CallInFlight &operator=(const CallInFlight &) = delete;
  void Done() { done_ = true; }

 private:
  Session &s_;
  const bool outer_;
  bool done_ = false;
};

// Sends the call begun with BeginCoreCall.
ViStatus SendCall(Session &s, const uint8_t *bulk, size_t bulkSize, int64_t deadline) {
  if (s.vxi.broken) return VI_ERROR_CONN_LOST;
  ViStatus status = SealRpcCall(s.vxi.call, bulkSize);
  if (status != VI_SUCCESS) return status;  // nothing went out
  CallInFlight flight(s);
  status = RpcSend(s.conn, s.vxi.call, bulk, bulkSize, deadline);
  // Part of a call may have gone out: the device cannot find the next one.
  if (status == VI_SUCCESS) flight.Done();
  return status;
}

// Reads the results of the call `xid` that went out; `body` reads the
// procedure's own fields.
template <class Body>
ViStatus AwaitReply(Session &s, uint32_t xid, int64_t deadline, Body body) {
  if (s.vxi.broken) return VI_ERROR_CONN_LOST;
  ViStatus status = VI_SUCCESS;
  bool abort = false;
  bool outOfStep = false;
  {
    CallInFlight flight(s);
    RecordReader r{s.conn, ReplyDeadline(deadline)};
    status = RpcReadReplyHeader(r, xid);
    if (status == VI_SUCCESS) {
      ReplyReader results(r);
      status = body(results);
    }
    if (status == VI_SUCCESS && s.vxi.replyOpen) {
      // The body left the rest of the reply on the link for later reads.
      s.vxi.replyFragmentLeft = r.fragmentLeft;
      s.vxi.replyLastFragment = r.lastFragment;
    } else if (status == VI_SUCCESS) {
      status = r.Finish(kSmallReplyLimit);
    }
    if (status == VI_ERROR_TMO && !r.started) {
      // The device did not answer within its own time-out: ask it to give
      // up; its late reply is skipped by xid on the next call.
      abort = true;
      flight.Done();
    } else if (status == VI_ERROR_CONN_LOST) {
      s.vxi.broken = true;
      flight.Done();
    } else if (status != VI_ERROR_TMO && status != VI_ERROR_IO) {
      flight.Done();
    } else {
      outOfStep = true;  // inside a record (or its mark): the stream is out of step
    }
  }
  // Closing gives up at once: an abort would only spend the close's time.
  const bool aborted = abort && !s.closing && SendAbort(s);
  if (status != VI_SUCCESS && qxtrace::On()) {
    char result[kStatusNameSize];
    FormatStatus(status, result);
    const char *why = outOfStep ? ": reply cut short, link broken" : status == VI_ERROR_TMO ? ": no reply in time" : "";
    qxtrace::Line(s.handle, "VXI-11 %s -> %s%s%s", ProcedureNameOf(s.vxi.proc), result, why,
                  aborted ? ", device_abort sent" : "");
  }
  return status;
}

template <class Body>
ViStatus Call(Session &s, const uint8_t *bulk, size_t bulkSize, int64_t deadline, Body body) {
  const ViStatus status = SendCall(s, bulk, bulkSize, deadline);
  return status == VI_SUCCESS ? AwaitReply(s, s.vxi.xid, deadline, body) : status;
}

void SettlePrefetch(Session &s, uint32_t proc);
void SettleOpenReply(Session &s, uint32_t proc);

}  // namespace

// Before the reply of any call can be read, the rest of an open device_read
// reply is taken off the link; a device_read itself may go out before that
// (it is the next part of the message asked for ahead).
oncrpc::XdrWriter &BeginCoreCall(Session &s, uint32_t proc) {
  if (s.vxi.replyOpen && proc != vxi11::kDeviceRead) SettleOpenReply(s, proc);
  if (s.vxi.prefetchXid != 0) SettlePrefetch(s, proc);
  s.vxi.proc = proc;
  BeginRpcCall(s.vxi.call, ++s.vxi.xid, vxi11::kDeviceCore, vxi11::kVersion, proc);
  return s.vxi.call;
}

ViStatus CallForError(Session &s, int64_t deadline, int32_t *error) {
  return Call(s, nullptr, 0, deadline, [&](ReplyReader &results) {
    *error = results.I32();
    return results.Status();
  });
}

namespace {

// A failure to reach or hear the portmapper is "not found", or a time-out
// when it accepted the connection and then said nothing in time.
ViStatus GetCorePort(const Session &s, int64_t deadline, int *port) {
  Conn pm;
  const int pmPort = PortmapperPort();
  ViStatus status = ConnConnectForOpen(pm, s.rsrc.host, pmPort, deadline, s.handle, "to the VXI-11 portmapper");
  if (status != VI_SUCCESS) return status;
  constexpr uint32_t kXid = 1;
  oncrpc::XdrWriter call;
  BeginRpcCall(call, kXid, portmap::kProgram, portmap::kVersion, portmap::kGetPort);
  for (uint32_t v : {vxi11::kDeviceCore, vxi11::kVersion, portmap::kIpProtoTcp, 0u}) call.U32(v);
  status = SealRpcCall(call, 0);
  if (status == VI_SUCCESS) status = RpcSend(pm, call, nullptr, 0, deadline);
  RecordReader r{pm, deadline};
  ReplyReader results(r);
  uint32_t value = 0;
  if (status == VI_SUCCESS) status = RpcReadReplyHeader(r, kXid);
  if (status == VI_SUCCESS) {
    value = results.U32();
    status = results.Status();
  }
  if (qxtrace::On()) {
    char result[kStatusNameSize];
    FormatStatus(status, result);
    if (status == VI_SUCCESS)
      qxtrace::Line(s.handle, "portmapper %s:%d GETPORT(VXI-11 core, TCP) -> port %lu%s", s.rsrc.host.c_str(), pmPort,
                    static_cast<unsigned long>(value), value == 0 ? " (no VXI-11 device registered)" : "");
    else
      qxtrace::Line(s.handle, "portmapper %s:%d GETPORT(VXI-11 core, TCP) -> %s%s", s.rsrc.host.c_str(), pmPort, result,
                    status == VI_ERROR_TMO ? ": no answer in time" : "");
  }
  if (status == VI_ERROR_TMO) return status;
  if (status != VI_SUCCESS || value == 0 || value > 65535) return VI_ERROR_RSRC_NFOUND;
  *port = static_cast<int>(value);
  return VI_SUCCESS;
}

ViStatus ConnectVxi(Session &s, int64_t deadline) {
  int port = 0;
  const ViStatus status = GetCorePort(s, deadline, &port);
  if (status != VI_SUCCESS) return status;
  return ConnConnectForOpen(s.conn, s.rsrc.host, port, deadline, s.handle, "to the VXI-11 core channel");
}

// create_link for the resource's LAN device name.
ViStatus OpenVxi(Session &s, ViAccessMode mode, ViUInt32 openTimeout, int64_t deadline) {
  oncrpc::XdrWriter &w = BeginCoreCall(s, vxi11::kCreateLink);
  w.U32(s.handle);  // clientId: any value; ours names the session
  w.Bool((mode & VI_EXCLUSIVE_LOCK) != 0);
  w.U32(openTimeout);  // lock_timeout
  w.Opaque(s.rsrc.device);
  int32_t error = 0;
  uint32_t lid = 0, abortPort = 0, maxRecv = 0;
  const ViStatus status = Call(s, nullptr, 0, deadline, [&](ReplyReader &results) {
    error = results.I32();
    lid = results.U32();
    abortPort = results.U32();
    maxRecv = results.U32();
    return results.Status();
  });
  if (status == VI_SUCCESS && qxtrace::On()) {
    if (error == vxi11::kNoError)
      qxtrace::Line(s.handle, "VXI-11 create_link(\"%s\") -> link %lu, abort port %lu, max_recv_size %lu",
                    s.rsrc.device.c_str(), static_cast<unsigned long>(lid), static_cast<unsigned long>(abortPort),
                    static_cast<unsigned long>(maxRecv));
    else
      qxtrace::Line(s.handle, "VXI-11 create_link(\"%s\") -> error %ld (%s)", s.rsrc.device.c_str(),
                    static_cast<long>(error), DeviceErrorText(error));
  }
  if (status != VI_SUCCESS) return status;
  if (error == vxi11::kDeviceNotAccessible) return VI_ERROR_RSRC_NFOUND;
  if (error != vxi11::kNoError) return StatusOfDeviceError(error);
  s.vxi.lid = static_cast<int32_t>(lid);
  s.vxi.linked = true;
  s.vxi.abortPort = abortPort <= 65535 ? static_cast<int>(abortPort) : 0;
  s.vxi.maxRecvSize = std::clamp(maxRecv, kMinRecvSize, kMaxRecvSizeCap);
  return VI_SUCCESS;
}

// Both calls share one bound, their replies' margin included; after a
// failed one the other is not tried.
void CloseVxi(Session &s) {
  const int64_t deadline = qxplat::DeadlineAfter(kCloseBoundMs - kReplyMarginMs);
  if (s.vxi.linked && !s.vxi.broken) {
    int32_t error = 0;
    ViStatus status = VI_SUCCESS;
    if (s.vxi.intrChannel) {
      BeginCoreCall(s, vxi11::kDestroyIntrChan);
      status = CallForError(s, deadline, &error);
    }
    if (status == VI_SUCCESS) {
      BeginCoreCall(s, vxi11::kDestroyLink).I32(s.vxi.lid);
      CallForError(s, deadline, &error);
    }
  }
  s.vxi.linked = false;
  CloseInterruptChannel(s);
  {
    std::scoped_lock guard(s.vxi.abortLock);
    ConnClose(s.vxi.abortConn);
  }
  ConnClose(s.conn);
}

// ---------------------------------------------------------------------------
// Read-ahead
// ---------------------------------------------------------------------------
size_t Buffered(const Vxi11State &v) { return v.aheadTail - v.aheadHead; }

void DropReadAhead(Vxi11State &v) {
  v.aheadHead = v.aheadTail = 0;
  v.aheadEnd = false;
}

uint32_t ReadAheadSize(const Session &s) { return std::clamp(s.vxi.maxRecvSize, kMinReadAhead, kMaxReadAhead); }

// Takes buffered bytes, up to and including the termination character
// (term >= 0); *end: they were the last of the message.
size_t TakeAhead(Vxi11State &v, ViByte *dst, size_t size, int term, bool *hitTerm, bool *end) {
  size_t take = std::min(size, Buffered(v));
  const uint8_t *from = v.ahead.data() + v.aheadHead;
  const void *at = term >= 0 && take > 0 ? std::memchr(from, term, take) : nullptr;
  *hitTerm = at != nullptr;
  if (*hitTerm) take = static_cast<size_t>(static_cast<const uint8_t *>(at) - from) + 1;
  std::memcpy(dst, from, take);
  v.aheadHead += take;
  *end = v.aheadHead == v.aheadTail && v.aheadEnd;
  if (v.aheadHead == v.aheadTail) DropReadAhead(v);
  return take;
}

// How a read ends after its last byte: END (unless suppressed) comes before
// the termination character, and both before a full count. *more: none of
// them, the device must be asked for more.
ViStatus Completion(bool end, bool term, bool full, bool *more) {
  *more = false;
  if (end) return VI_SUCCESS;
  if (term) return VI_SUCCESS_TERM_CHAR;
  if (full) return VI_SUCCESS_MAX_CNT;
  *more = true;
  return VI_SUCCESS;
}

struct ReadReply {
  int32_t error = 0;
  uint32_t reason = 0;
  size_t direct = 0;  // data bytes that went to the caller
  size_t rest = 0;    // data bytes that went to the read-ahead buffer, or stay on the link
};

// A reply's data beyond what its read takes stays on the link from this
// size on; less is taken into the read-ahead buffer at once.
constexpr size_t kOpenReplyMin = kStageSize / 2;
constexpr size_t kSmallTakeAhead = 1024;

// Sends a device_read of at most `request` bytes; *xid names its reply.
ViStatus SendDeviceRead(Session &s, uint32_t request, int term, int64_t deadline, uint32_t *xid) {
  oncrpc::XdrWriter &w = BeginCoreCall(s, vxi11::kDeviceRead);
  w.I32(s.vxi.lid);
  w.U32(request);
  w.U32(DeviceTimeout(deadline));
  w.U32(0);  // lock_timeout
  w.U32(term >= 0 ? vxi11::kFlagTermCharSet : 0);
  w.U32(term >= 0 ? static_cast<uint32_t>(term) : 0);
  *xid = s.vxi.xid;
  return SendCall(s, nullptr, 0, deadline);
}

// Room at the end of the read-ahead buffer for `n` more bytes.
uint8_t *AheadRoom(Vxi11State &v, size_t n) {
  if (v.aheadHead > 0) {
    std::memmove(v.ahead.data(), v.ahead.data() + v.aheadHead, Buffered(v));
    v.aheadTail -= v.aheadHead;
    v.aheadHead = 0;
  }
  if (v.aheadTail + n > v.ahead.size()) v.ahead.resize(v.aheadTail + n);
  return v.ahead.data() + v.aheadTail;
}

// Puts bytes back in front of the read-ahead buffer.
void AheadUnread(Vxi11State &v, const uint8_t *bytes, size_t n) {
  if (v.aheadHead < n) {
    const size_t held = Buffered(v);
    if (n + held > v.ahead.size()) v.ahead.resize(n + held);
    std::memmove(v.ahead.data() + n, v.ahead.data() + v.aheadHead, held);
    v.aheadHead = n;
    v.aheadTail = n + held;
  }
  v.aheadHead -= n;
  std::memcpy(v.ahead.data() + v.aheadHead, bytes, n);
}

// A device that sends on past the termination character although it was
// asked to stop there: the read ends at it all the same, and what came
// after it waits in the buffer (with the reply's END, when it had one).
bool EndAtTermChar(Vxi11State &v, ViByte *data, int term, ReadReply *reply) {
  const void *at = term >= 0 && reply->direct > 0 ? std::memchr(data, term, reply->direct) : nullptr;
  if (at == nullptr) return false;
  const size_t used = static_cast<size_t>(static_cast<const ViByte *>(at) - data) + 1;
  const size_t over = reply->direct - used;
  if (over > 0) {
    if (reply->rest == 0) v.aheadEnd = (reply->reason & vxi11::kReasonEnd) != 0;
    AheadUnread(v, data + used, over);
    reply->direct = used;
    reply->rest += over;
  }
  return true;
}

void Prefetch(Session &s, int term);

// A full piece (all that was asked for, or all the device sends at once)
// that ended neither the message nor on the termination character asked
// for: more of the message is ready.
bool MoreOfTheMessageReady(const Session &s, int32_t error, uint32_t reason, size_t length, uint32_t request,
                           int term) {
  const bool ended = (reason & vxi11::kReasonEnd) != 0 || (term >= 0 && (reason & vxi11::kReasonChr) != 0);
  return error == vxi11::kNoError && !ended && length >= std::min(request, s.vxi.maxRecvSize);
}

// A full piece that neither ends the message nor fills the caller's buffer:
// the caller will ask for the next piece, which is asked for before this
// one's data is received, so that the device sends it without waiting for
// our turn.
bool CallerWantsNextPiece(const Session &s, int32_t error, uint32_t reason, uint32_t length, uint32_t request,
                          size_t room, int term) {
  return length < room && s.vxi.prefetchXid == 0 && MoreOfTheMessageReady(s, error, reason, length, request, term);
}

void TakeOpenReplyIntoBuffer(Session &s);

// The reply of device_read `xid`: its first `room` data bytes land in dst
// straight from the link, the rest at the end of the read-ahead buffer. Its
// header is read alone, so that none of the data passes through the link's
// stage; a small room takes its bytes along with the header.
ViStatus AwaitDeviceRead(Session &s, uint32_t xid, uint32_t request, ViByte *dst, size_t room, int64_t deadline,
                         int term, bool mayLeaveOpen, ReadReply *out) {
  if (s.vxi.replyOpen) TakeOpenReplyIntoBuffer(s);
  if (ConnBuffered(s.conn) == 0) s.conn.stageCap = kReadReplyHeaderBytes + (room < kStageSize / 2 ? room : 0);
  return AwaitReply(s, xid, deadline, [&](ReplyReader &results) {
    out->error = results.I32();
    out->reason = results.U32();
    const uint32_t length = results.U32();
    if (results.Ok() && length > request) return VI_ERROR_IO;  // more than we asked for
    if (results.Ok() && CallerWantsNextPiece(s, out->error, out->reason, length, request, room, term)) Prefetch(s, term);
    out->direct = std::min<size_t>(length, room);
    out->rest = length - out->direct;
    results.Bytes(dst, out->direct);
    if (mayLeaveOpen && out->rest >= kOpenReplyMin && results.Ok()) {
      s.vxi.replyOpen = true;
      s.vxi.replyLeft = static_cast<uint32_t>(out->rest);
      s.vxi.replyPadding = oncrpc::XdrPadding(length);
      s.vxi.replyReason = out->reason;
      s.vxi.replyUntouched = true;
      return results.Status();
    }
    results.Bytes(AheadRoom(s.vxi, out->rest), out->rest);
    results.Skip(oncrpc::XdrPadding(length));
    const ViStatus status = results.Status();
    if (status == VI_SUCCESS && out->rest > 0) {
      s.vxi.aheadTail += out->rest;
      s.vxi.aheadEnd = (out->reason & vxi11::kReasonEnd) != 0;
    }
    return status;
  });
}

// A reply that filled the buffer and did not end the message: more of it
// is ready, and worth asking for before the caller wants it.
bool MessageGoesOn(const Session &s, const ReadReply &reply, uint32_t request, int term) {
  return reply.rest > 0 && MoreOfTheMessageReady(s, reply.error, reply.reason, reply.direct + reply.rest, request, term);
}

// The next part of a long message is asked for while the caller takes what
// was read ahead, so that the device sends it meanwhile.
void Prefetch(Session &s, int term) {
  uint32_t xid = 0;
  const uint32_t request = ReadAheadSize(s);
  if (SendDeviceRead(s, request, term, IoDeadline(s), &xid) != VI_SUCCESS) return;  // the next call says why
  s.vxi.prefetchXid = xid;
  s.vxi.prefetchRequest = request;
  s.vxi.prefetchTerm = term;
}

// Calls after which what was read ahead is of no use: the device itself
// drops an unread response when a new message comes.
constexpr uint32_t kDropsReadAhead[] = {vxi11::kDeviceWrite, vxi11::kDeviceClear, vxi11::kDestroyIntrChan,
                                        vxi11::kDestroyLink};

bool DropsReadAhead(uint32_t proc) {
  return std::find(std::begin(kDropsReadAhead), std::end(kDropsReadAhead), proc) != std::end(kDropsReadAhead);
}

// Another call finds a prefetched part on its way. After a call that drops
// it, its reply is skipped by xid; before any other, it joins the buffer.
void SettlePrefetch(Session &s, uint32_t proc) {
  const uint32_t xid = s.vxi.prefetchXid;
  s.vxi.prefetchXid = 0;
  if (DropsReadAhead(proc)) return;
  ReadReply reply;
  AwaitDeviceRead(s, xid, s.vxi.prefetchRequest, nullptr, 0, IoDeadline(s), s.vxi.prefetchTerm, false, &reply);
}

// Receives the next `n` data bytes of the open reply into dst (none: they
// are dropped) and closes the reply after its last one. A failure inside
// the record leaves the stream out of step: the link is broken.
ViStatus ReceiveOpenReply(Session &s, uint8_t *dst, size_t n, int64_t deadline) {
  Vxi11State &v = s.vxi;
  RecordReader r{s.conn, ReplyDeadline(deadline)};
  r.fragmentLeft = v.replyFragmentLeft;
  r.lastFragment = v.replyLastFragment;
  r.started = true;
  ViStatus status = dst != nullptr ? r.Read(dst, n) : r.Skip(n);
  if (status == VI_SUCCESS) {
    v.replyLeft -= static_cast<uint32_t>(n);
    if (v.replyLeft == 0) {
      status = r.Skip(v.replyPadding);
      if (status == VI_SUCCESS) status = r.Finish(kSmallReplyLimit);
      v.replyOpen = false;
    }
  }
  v.replyFragmentLeft = r.fragmentLeft;
  v.replyLastFragment = r.lastFragment;
  if (status != VI_SUCCESS) {
    v.replyOpen = false;
    MarkBroken(s);
  }
  return status;
}

// The rest of the open reply joins the read-ahead buffer, behind what it
// holds, so that another reply can be read.
void TakeOpenReplyIntoBuffer(Session &s) {
  Vxi11State &v = s.vxi;
  const size_t n = v.replyLeft;
  const bool end = (v.replyReason & vxi11::kReasonEnd) != 0;
  uint8_t *room = AheadRoom(v, n);
  if (ReceiveOpenReply(s, room, n, IoDeadline(s)) != VI_SUCCESS) return;  // broken: the next call says so
  v.aheadTail += n;
  v.aheadEnd = end;
}

// Another call comes while a reply is open: after a call that drops what was
// read ahead its rest is received and dropped, before any other it joins the
// buffer.
void SettleOpenReply(Session &s, uint32_t proc) {
  if (!DropsReadAhead(proc)) {
    TakeOpenReplyIntoBuffer(s);
    return;
  }
  ReceiveOpenReply(s, nullptr, s.vxi.replyLeft, IoDeadline(s));  // a failure breaks the link: the call says so
  DropReadAhead(s.vxi);
}

// Bytes of the open reply straight into dst, up to and including the
// termination character (term >= 0); what came after it waits in the buffer.
// *end: they were the last of the message.
ViStatus TakeOpenReply(Session &s, ViByte *dst, size_t size, int term, int64_t deadline, size_t *taken, bool *hitTerm,
                       bool *end) {
  Vxi11State &v = s.vxi;
  const size_t n = std::min<size_t>(size, v.replyLeft);
  const bool endsMessage = (v.replyReason & vxi11::kReasonEnd) != 0;
  *taken = 0;
  // The first small read (a block header's) takes little more than it asks
  // into the link's stage, so that the large read after it finds the rest on
  // the link; later small reads fill the whole stage.
  if (v.replyUntouched && ConnBuffered(s.conn) == 0) s.conn.stageCap = std::max<size_t>(n, kSmallTakeAhead);
  v.replyUntouched = false;
  const ViStatus status = ReceiveOpenReply(s, dst, n, deadline);
  if (status != VI_SUCCESS) return status;
  const bool closed = !v.replyOpen;
  const void *at = term >= 0 && n > 0 ? std::memchr(dst, term, n) : nullptr;
  *hitTerm = at != nullptr;
  *taken = *hitTerm ? static_cast<size_t>(static_cast<const ViByte *>(at) - dst) + 1 : n;
  if (*taken < n) {
    if (closed) v.aheadEnd = endsMessage;
    AheadUnread(v, dst + *taken, n - *taken);
  }
  *end = closed && *taken == n && endsMessage;
  return VI_SUCCESS;
}

// device_write in pieces of the device's maxRecvSize; END only on the last
// piece, and only when VI_ATTR_SEND_END_EN asks for it. A new message makes
// the device drop a response that was not read to its end (IEEE 488.2
// 6.3.2.3); what we read ahead of it goes the same way, so that it is never
// taken for the new message's answer.
ViStatus WriteVxi(Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 *done) {
  const int64_t deadline = IoDeadline(s);
  const bool sendEnd = Value(s, kAttrSendEndEn) != 0;
  DropReadAhead(s.vxi);
  ViUInt32 n = 0;
  ViStatus status = VI_SUCCESS;
  do {
    const uint32_t piece = std::min(count - n, s.vxi.maxRecvSize);
    const bool last = n + piece == count;
    oncrpc::XdrWriter &w = BeginCoreCall(s, vxi11::kDeviceWrite);
    w.I32(s.vxi.lid);
    w.U32(DeviceTimeout(deadline));
    w.U32(0);  // lock_timeout
    w.U32(last && sendEnd ? vxi11::kFlagEnd : 0);
    w.U32(piece);  // opaque length; the bytes follow as bulk
    int32_t error = 0;
    uint32_t accepted = 0;
    status = Call(s, buf + n, piece, deadline, [&](ReplyReader &results) {
      error = results.I32();
      accepted = results.U32();
      return results.Status();
    });
    if (status != VI_SUCCESS) break;
    if (accepted > piece) {
      status = VI_ERROR_IO;
      break;
    }
    n += accepted;
    if (error != vxi11::kNoError) {
      status = StatusOfDeviceError(error);
      break;
    }
    if (accepted == 0 && piece > 0) {
      status = VI_ERROR_IO;  // a device that takes nothing would keep us here
      break;
    }
  } while (n < count);
  *done = n;
  return status;
}

// Until END, the termination character, a full buffer or the time-out:
// first what was read ahead, then the rest of an open reply, then
// device_read calls. A read asks for at least the read-ahead size; data the
// caller does not take stays on the link (a short rest goes to the buffer),
// so that the next reads receive it straight into their buffers.
ViStatus ReadVxi(Session &s, ViByte *buf, ViUInt32 count, ViUInt32 *got) {
  const int64_t deadline = IoDeadline(s);
  const int term = Value(s, kAttrTermCharEn) != 0 ? static_cast<uint8_t>(Value(s, kAttrTermChar)) : -1;
  const bool suppressEnd = Value(s, kAttrSuppressEndEn) != 0;
  ViUInt32 n = 0;
  ViStatus status = VI_SUCCESS_MAX_CNT;
  bool more = count > 0;
  if (more && Buffered(s.vxi) > 0) {
    bool hitTerm = false, end = false;
    n = static_cast<ViUInt32>(TakeAhead(s.vxi, buf, count, term, &hitTerm, &end));
    status = Completion(end && !suppressEnd, hitTerm, n == count, &more);
  }
  if (more && s.vxi.replyOpen) {
    bool hitTerm = false, end = false;
    size_t taken = 0;
    status = TakeOpenReply(s, buf + n, count - n, term, deadline, &taken, &hitTerm, &end);
    n += static_cast<ViUInt32>(taken);
    if (status != VI_SUCCESS) more = false;
    else status = Completion(end && !suppressEnd, hitTerm, n == count, &more);
  }
  while (more) {
    const size_t want = count - n;
    uint32_t xid = s.vxi.prefetchXid;
    uint32_t request = s.vxi.prefetchRequest;
    int asked = s.vxi.prefetchTerm;
    if (xid != 0) {
      s.vxi.prefetchXid = 0;  // the next part is on its way already
    } else {
      request = static_cast<uint32_t>(std::min<size_t>(std::max<size_t>(want, ReadAheadSize(s)), kMaxReadRequest));
      asked = term;
      status = SendDeviceRead(s, request, term, deadline, &xid);
      if (status != VI_SUCCESS) break;
    }
    ReadReply reply;
    status = AwaitDeviceRead(s, xid, request, buf + n, want, deadline, asked, true, &reply);
    if (status != VI_SUCCESS) break;
    const bool termInData = EndAtTermChar(s.vxi, buf + n, term, &reply);
    n += static_cast<ViUInt32>(reply.direct);
    if (reply.error != vxi11::kNoError) {
      status = StatusOfDeviceError(reply.error);
      break;
    }
    // A reply that went on beyond what the caller takes ends in the buffer.
    const bool whole = reply.rest == 0;
    const bool end = whole && (reply.reason & vxi11::kReasonEnd) != 0 && !suppressEnd;
    const bool hitTerm = termInData || (whole && term >= 0 && asked == term && (reply.reason & vxi11::kReasonChr) != 0);
    status = Completion(end, hitTerm, n == count, &more);
    if (!more && s.vxi.prefetchXid == 0 && MessageGoesOn(s, reply, request, asked)) Prefetch(s, term);
    if (more && deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() >= deadline) {
      status = VI_ERROR_TMO;
      break;
    }
  }
  *got = n;
  return status;
}

// A call whose arguments are Device_GenericParms: lid, flags, lock_timeout, io_timeout.
oncrpc::XdrWriter &BeginGenericCall(Session &s, uint32_t proc, int64_t deadline) {
  oncrpc::XdrWriter &w = BeginCoreCall(s, proc);
  w.I32(s.vxi.lid);
  w.U32(0);
  w.U32(0);
  w.U32(DeviceTimeout(deadline));
  return w;
}

ViStatus ReadStbVxi(Session &s, ViUInt16 *stb) {
  const int64_t deadline = IoDeadline(s);
  BeginGenericCall(s, vxi11::kDeviceReadStb, deadline);
  int32_t error = 0;
  uint32_t value = 0;
  const ViStatus status = Call(s, nullptr, 0, deadline, [&](ReplyReader &results) {
    error = results.I32();
    value = results.U32();
    return results.Status();
  });
  if (status != VI_SUCCESS) return status;
  if (error != vxi11::kNoError) return StatusOfDeviceError(error);
  // Bytes read ahead are a message still available to the reader, as they
  // were in the device's output queue before we took them.
  if (Buffered(s.vxi) > 0) value |= ieee488::kStbMessageAvailable;
  *stb = static_cast<ViUInt16>(value & 0xFF);
  return VI_SUCCESS;
}

ViStatus ClearVxi(Session &s) {
  const int64_t deadline = IoDeadline(s);
  DropReadAhead(s.vxi);
  BeginGenericCall(s, vxi11::kDeviceClear, deadline);
  int32_t error = 0;
  const ViStatus status = CallForError(s, deadline, &error);
  if (status != VI_SUCCESS) return status;
  return StatusOfDeviceError(error);
}

ViStatus TriggerVxi(Session &s) {
  const int64_t deadline = IoDeadline(s);
  BeginGenericCall(s, vxi11::kDeviceTrigger, deadline);
  int32_t error = 0;
  const ViStatus status = CallForError(s, deadline, &error);
  if (status != VI_SUCCESS) return status;
  return StatusOfDeviceError(error);
}

void InterruptVxi(Session &s) {
  if (s.vxi.callInProgress) SendAbort(s);
}

}  // namespace

const TransportOps kVxi11Ops = {
    .name = "TCPIP INSTR (VXI-11)",
    .connect = ConnectVxi,
    .open = OpenVxi,
    .close = CloseVxi,
    .read = ReadVxi,
    .write = WriteVxi,
    .readStb = ReadStbVxi,
    .clear = ClearVxi,
    .enableSrq = EnableSrqVxi,
    .collectSrq = CollectSrqVxi,
    .interrupt = InterruptVxi,
    .trigger = TriggerVxi,
};

}  // namespace qxvisa

extern "C" void qxvisa_SetPortmapperPort(int port) { qxvisa::portmapperPort = port > 0 ? port : 0; }
