// TCPIP INSTR over VXI-11 (TCP/IP Instrument Protocol, VXI-11.3 devices):
// portmapper GETPORT, the core channel's link, the abort channel and the
// interrupt channel on which the device calls us with device_intr_srq.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "platform/platform.h"
#include "visa/visa_rpc.h"
#include "visa/visa_vxi11.h"

namespace qxvisa {
namespace {

std::atomic<int> portmapperPort{111};

// RFC 1833 portmapper, version 2.
constexpr uint32_t kPortmapProg = 100000;
constexpr uint32_t kPortmapVers = 2;
constexpr uint32_t kPortmapGetPort = 3;
constexpr uint32_t kIpProtoTcp = 6;

// VXI-11 programs and procedures.
constexpr uint32_t kDeviceAsyncProg = 0x0607B0;
constexpr uint32_t kCreateLink = 10;
constexpr uint32_t kDeviceWrite = 11;
constexpr uint32_t kDeviceRead = 12;
constexpr uint32_t kDeviceReadStb = 13;
constexpr uint32_t kDeviceClear = 15;
constexpr uint32_t kDestroyLink = 23;
constexpr uint32_t kDeviceAbort = 1;

// Device_Flags and read reasons.
constexpr uint32_t kFlagEnd = 0x08;
constexpr uint32_t kFlagTermCharSet = 0x80;
constexpr uint32_t kReasonChr = 0x02;
constexpr uint32_t kReasonEnd = 0x04;

// Device_ErrorCode values we treat specially.
constexpr int32_t kErrDeviceNotAccessible = 3;

constexpr int64_t kDefaultConnectMs = 5000;
// How much longer than the device's own time-out we wait for its reply.
constexpr int64_t kReplyMarginMs = 1000;
constexpr int64_t kCloseBoundMs = 2000;
constexpr int64_t kAbortBoundMs = 1000;
constexpr uint32_t kMaxRecvSizeCap = 1u << 30;
constexpr uint32_t kMinRecvSize = 1024;
constexpr uint32_t kMaxReadRequest = 0x7FFFFFFFu;
constexpr size_t kSmallReplyLimit = 1024;  // padding a device may add to a reply

struct ErrorMapping {
  int32_t vxi;
  ViStatus visa;
};

constexpr ErrorMapping kErrorMap[] = {
    {0, VI_SUCCESS},
    {1, VI_ERROR_IO},               // syntax error
    {3, VI_ERROR_CONN_LOST},        // device not accessible
    {4, VI_ERROR_INV_OBJECT},       // invalid link identifier
    {5, VI_ERROR_INV_PARAMETER},    // parameter error
    {6, VI_ERROR_INV_SETUP},        // channel not established
    {8, VI_ERROR_NSUP_OPER},        // operation not supported
    {9, VI_ERROR_ALLOC},            // out of resources
    {11, VI_ERROR_RSRC_LOCKED},     // device locked by another link
    {12, VI_ERROR_SESN_NLOCKED},    // no lock held by this link
    {15, VI_ERROR_TMO},             // I/O timeout
    {17, VI_ERROR_IO},              // I/O error
    {21, VI_ERROR_IO},              // invalid address
    {23, VI_ERROR_ABORT},           // abort
    {29, VI_ERROR_INV_SETUP},       // channel already established
};

}  // namespace

ViStatus StatusOfDeviceError(int32_t error) {
  for (const ErrorMapping &m : kErrorMap)
    if (m.vxi == error) return m.visa;
  return VI_ERROR_IO;
}

namespace {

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
  if (s.conn.sock != qxplat::kNoSocket) qxplat::ShutdownSocket(s.conn.sock);
}

// One call on the abort channel: device_abort(lid), connecting it first.
void SendAbort(Session &s) {
  std::scoped_lock guard(s.vxi.abortLock);
  if (s.conn.script != nullptr || s.vxi.abortPort <= 0) return;
  const int64_t deadline = qxplat::DeadlineAfter(kAbortBoundMs);
  if (!ConnOpen(s.vxi.abortConn) &&
      ConnConnect(s.vxi.abortConn, s.rsrc.host, s.vxi.abortPort, deadline) != VI_SUCCESS)
    return;
  static std::atomic<uint32_t> abortXid{1};
  const uint32_t xid = abortXid++;
  XdrOut args;
  args.U32(static_cast<uint32_t>(s.vxi.lid));
  if (RpcSendCall(s.vxi.abortConn, xid, kDeviceAsyncProg, kVxiVers, kDeviceAbort, args, nullptr, 0, deadline) !=
      VI_SUCCESS) {
    ConnClose(s.vxi.abortConn);
    return;
  }
  RecordReader r{s.vxi.abortConn, deadline};
  uint32_t error = 0;
  if (RpcReadReplyHeader(r, xid) != VI_SUCCESS || r.U32(&error) != VI_SUCCESS ||
      r.Finish(kSmallReplyLimit) != VI_SUCCESS)
    ConnClose(s.vxi.abortConn);
}

// Reads the results of a call; `body` reads the procedure's own fields.
template <class Body>
ViStatus Call(Session &s, uint32_t proc, const XdrOut &args, const uint8_t *bulk, size_t bulkSize, int64_t deadline,
              Body body) {
  if (s.vxi.broken) return VI_ERROR_CONN_LOST;
  const uint32_t xid = ++s.vxi.xid;
  s.vxi.callInProgress = true;
  const ViStatus sent = RpcSendCall(s.conn, xid, kDeviceCoreProg, kVxiVers, proc, args, bulk, bulkSize, deadline);
  ViStatus status = sent;
  RecordReader r{s.conn, ReplyDeadline(deadline)};
  if (status == VI_SUCCESS) status = RpcReadReplyHeader(r, xid);
  if (status == VI_SUCCESS) status = body(r);
  if (status == VI_SUCCESS) status = r.Finish(kSmallReplyLimit);
  s.vxi.callInProgress = false;
  if (sent != VI_SUCCESS) {
    MarkBroken(s);  // part of a call went out: the device cannot find the next one
  } else if (status == VI_ERROR_TMO && !r.started) {
    // The device did not answer within its own time-out: ask it to give up;
    // its late reply is skipped by xid on the next call.
    SendAbort(s);
  } else if (status == VI_ERROR_TMO || status == VI_ERROR_IO) {
    MarkBroken(s);  // inside a record: the stream is out of step
  } else if (status == VI_ERROR_CONN_LOST) {
    s.vxi.broken = true;
  }
  return status;
}

}  // namespace

// Calls whose results are one Device_Error.
ViStatus CallForError(Session &s, uint32_t proc, const XdrOut &args, int64_t deadline, int32_t *error) {
  return Call(s, proc, args, nullptr, 0, deadline, [&](RecordReader &r) {
    uint32_t e = 0;
    const ViStatus status = r.U32(&e);
    *error = static_cast<int32_t>(e);
    return status;
  });
}

namespace {

ViStatus GetCorePort(const Session &s, int64_t deadline, int *port) {
  Conn pm;
  ViStatus status = ConnConnect(pm, s.rsrc.host, portmapperPort.load(), deadline);
  if (status != VI_SUCCESS) return VI_ERROR_RSRC_NFOUND;
  XdrOut args;
  for (uint32_t v : {kDeviceCoreProg, kVxiVers, kIpProtoTcp, 0u}) args.U32(v);
  constexpr uint32_t kXid = 1;
  status = RpcSendCall(pm, kXid, kPortmapProg, kPortmapVers, kPortmapGetPort, args, nullptr, 0, deadline);
  RecordReader r{pm, deadline};
  uint32_t value = 0;
  if (status == VI_SUCCESS) status = RpcReadReplyHeader(r, kXid);
  if (status == VI_SUCCESS) status = r.U32(&value);
  ConnClose(pm);
  if (status != VI_SUCCESS || value == 0 || value > 65535) return VI_ERROR_RSRC_NFOUND;
  *port = static_cast<int>(value);
  return VI_SUCCESS;
}

ViStatus CreateLink(Session &s, ViAccessMode mode, ViUInt32 openTimeout, int64_t deadline) {
  XdrOut args;
  args.U32(s.handle);  // clientId: any value; ours names the session
  args.U32((mode & VI_EXCLUSIVE_LOCK) != 0 ? 1 : 0);
  args.U32(openTimeout);
  args.Opaque(s.rsrc.device.data(), s.rsrc.device.size());
  int32_t error = 0;
  uint32_t lid = 0, abortPort = 0, maxRecv = 0;
  const ViStatus status = Call(s, kCreateLink, args, nullptr, 0, deadline, [&](RecordReader &r) {
    uint32_t e = 0;
    ViStatus st = r.U32(&e);
    if (st == VI_SUCCESS) st = r.U32(&lid);
    if (st == VI_SUCCESS) st = r.U32(&abortPort);
    if (st == VI_SUCCESS) st = r.U32(&maxRecv);
    error = static_cast<int32_t>(e);
    return st;
  });
  if (status != VI_SUCCESS) return status == VI_ERROR_TMO ? VI_ERROR_RSRC_NFOUND : status;
  if (error == kErrDeviceNotAccessible) return VI_ERROR_RSRC_NFOUND;
  if (error != 0) return StatusOfDeviceError(error);
  s.vxi.lid = static_cast<int32_t>(lid);
  s.vxi.linked = true;
  s.vxi.abortPort = abortPort <= 65535 ? static_cast<int>(abortPort) : 0;
  s.vxi.maxRecvSize = std::clamp(maxRecv, kMinRecvSize, kMaxRecvSizeCap);
  return VI_SUCCESS;
}

void ApplySocketOptionsVxi(Session &s) {
  if (s.conn.sock == qxplat::kNoSocket) return;
  qxplat::SetNoDelay(s.conn.sock, Value(s, kAttrNoDelay) != 0);
  qxplat::SetKeepAlive(s.conn.sock, Value(s, kAttrKeepAlive) != 0);
}

ViStatus OpenVxi(Session &s, ViAccessMode mode, ViUInt32 openTimeout) {
  const int64_t bound = openTimeout > 0 ? static_cast<int64_t>(openTimeout) : kDefaultConnectMs;
  const int64_t deadline = qxplat::DeadlineAfter(bound);
  if (s.conn.script == nullptr) {
    int port = 0;
    ViStatus status = GetCorePort(s, deadline, &port);
    if (status != VI_SUCCESS) return status;
    if (ConnConnect(s.conn, s.rsrc.host, port, deadline) != VI_SUCCESS) return VI_ERROR_RSRC_NFOUND;
    ApplySocketOptionsVxi(s);
  }
  return CreateLink(s, mode, openTimeout, deadline);
}

void CloseVxi(Session &s) {
  const int64_t deadline = qxplat::DeadlineAfter(kCloseBoundMs);
  if (s.vxi.linked && !s.vxi.broken) {
    int32_t error = 0;
    if (s.vxi.intrChannel) {
      XdrOut none;
      CallForError(s, kDestroyIntrChan, none, deadline, &error);
    }
    XdrOut args;
    args.U32(static_cast<uint32_t>(s.vxi.lid));
    CallForError(s, kDestroyLink, args, deadline, &error);
  }
  s.vxi.linked = false;
  CloseInterruptChannel(s);
  {
    std::scoped_lock guard(s.vxi.abortLock);
    ConnClose(s.vxi.abortConn);
  }
  ConnClose(s.conn);
}

// device_write in pieces of the device's maxRecvSize; END only on the last
// piece, and only when VI_ATTR_SEND_END_EN asks for it.
ViStatus WriteVxi(Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 *done) {
  const int64_t deadline = IoDeadline(s);
  const bool sendEnd = Value(s, kAttrSendEndEn) != 0;
  ViUInt32 n = 0;
  ViStatus status = VI_SUCCESS;
  do {
    const uint32_t piece = std::min(count - n, s.vxi.maxRecvSize);
    const bool last = n + piece == count;
    XdrOut args;
    args.U32(static_cast<uint32_t>(s.vxi.lid));
    args.U32(DeviceTimeout(deadline));
    args.U32(0);  // lock_timeout
    args.U32(last && sendEnd ? kFlagEnd : 0);
    args.U32(piece);  // opaque length; the bytes follow as bulk
    int32_t error = 0;
    uint32_t accepted = 0;
    status = Call(s, kDeviceWrite, args, buf + n, piece, deadline, [&](RecordReader &r) {
      uint32_t e = 0;
      ViStatus st = r.U32(&e);
      if (st == VI_SUCCESS) st = r.U32(&accepted);
      error = static_cast<int32_t>(e);
      return st;
    });
    if (status != VI_SUCCESS) break;
    if (accepted > piece) {
      status = VI_ERROR_IO;
      break;
    }
    n += accepted;
    if (error != 0) {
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

// device_read until END, the termination character, a full buffer or the
// time-out. The data land in the caller's buffer straight from the socket.
ViStatus ReadVxi(Session &s, ViByte *buf, ViUInt32 count, ViUInt32 *got) {
  const int64_t deadline = IoDeadline(s);
  const bool termEn = Value(s, kAttrTermCharEn) != 0;
  const bool suppressEnd = Value(s, kAttrSuppressEndEn) != 0;
  ViUInt32 n = 0;
  ViStatus status = VI_SUCCESS_MAX_CNT;
  while (n < count) {
    const uint32_t request = std::min(count - n, kMaxReadRequest);
    XdrOut args;
    args.U32(static_cast<uint32_t>(s.vxi.lid));
    args.U32(request);
    args.U32(DeviceTimeout(deadline));
    args.U32(0);  // lock_timeout
    args.U32(termEn ? kFlagTermCharSet : 0);
    args.U32(static_cast<uint32_t>(Value(s, kAttrTermChar)));
    int32_t error = 0;
    uint32_t reason = 0, length = 0;
    status = Call(s, kDeviceRead, args, nullptr, 0, deadline, [&](RecordReader &r) {
      uint32_t e = 0;
      ViStatus st = r.U32(&e);
      if (st == VI_SUCCESS) st = r.U32(&reason);
      if (st == VI_SUCCESS) st = r.U32(&length);
      error = static_cast<int32_t>(e);
      if (st != VI_SUCCESS) return st;
      if (length > request) return VI_ERROR_IO;  // more than we asked for
      st = r.Read(buf + n, length);
      if (st == VI_SUCCESS) st = r.Skip(XdrPadding(length));
      return st;
    });
    if (status != VI_SUCCESS) break;
    n += length;
    if (error != 0) {
      status = StatusOfDeviceError(error);
      break;
    }
    if ((reason & kReasonEnd) != 0 && !suppressEnd) {
      status = VI_SUCCESS;
      break;
    }
    if ((reason & kReasonChr) != 0 && termEn) {
      status = VI_SUCCESS_TERM_CHAR;
      break;
    }
    status = VI_SUCCESS_MAX_CNT;
    if (n < count && deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() >= deadline) {
      status = VI_ERROR_TMO;
      break;
    }
  }
  *got = n;
  return status;
}

// Device_GenericParms: lid, flags, lock_timeout, io_timeout.
XdrOut GenericParms(const Session &s, int64_t deadline) {
  XdrOut args;
  args.U32(static_cast<uint32_t>(s.vxi.lid));
  args.U32(0);
  args.U32(0);
  args.U32(DeviceTimeout(deadline));
  return args;
}

ViStatus ReadStbVxi(Session &s, ViUInt16 *stb) {
  const int64_t deadline = IoDeadline(s);
  int32_t error = 0;
  uint32_t value = 0;
  const ViStatus status = Call(s, kDeviceReadStb, GenericParms(s, deadline), nullptr, 0, deadline,
                               [&](RecordReader &r) {
                                 uint32_t e = 0;
                                 ViStatus st = r.U32(&e);
                                 if (st == VI_SUCCESS) st = r.U32(&value);
                                 error = static_cast<int32_t>(e);
                                 return st;
                               });
  if (status != VI_SUCCESS) return status;
  if (error != 0) return StatusOfDeviceError(error);
  *stb = static_cast<ViUInt16>(value & 0xFF);
  return VI_SUCCESS;
}

ViStatus ClearVxi(Session &s) {
  const int64_t deadline = IoDeadline(s);
  int32_t error = 0;
  const ViStatus status = CallForError(s, kDeviceClear, GenericParms(s, deadline), deadline, &error);
  if (status != VI_SUCCESS) return status;
  return StatusOfDeviceError(error);
}

void InterruptVxi(Session &s) {
  if (s.vxi.callInProgress) SendAbort(s);
}

}  // namespace

const TransportOps kVxi11Ops = {
    .name = "TCPIP INSTR (VXI-11)",
    .open = OpenVxi,
    .close = CloseVxi,
    .read = ReadVxi,
    .write = WriteVxi,
    .readStb = ReadStbVxi,
    .clear = ClearVxi,
    .enableSrq = EnableSrqVxi,
    .collectSrq = CollectSrqVxi,
    .interrupt = InterruptVxi,
    .applySocketOptions = ApplySocketOptionsVxi,
};

}  // namespace qxvisa

extern "C" void qxvisa_SetPortmapperPort(int port) { qxvisa::portmapperPort = port > 0 ? port : 111; }
