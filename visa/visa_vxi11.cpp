// TCPIP INSTR over VXI-11 (TCP/IP Instrument Protocol, VXI-11.3 devices):
// portmapper GETPORT, the core channel's link, the abort channel and the
// interrupt channel on which the device calls us with device_intr_srq.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/platform.h"
#include "platform/trace.h"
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

}  // namespace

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
class CallInFlight {
 public:
  explicit CallInFlight(Session &s) : s_(s) { s_.vxi.callInProgress = true; }
  ~CallInFlight() {
    s_.vxi.callInProgress = false;
    if (!done_) MarkBroken(s_);
  }
  CallInFlight(const CallInFlight &) = delete;
  CallInFlight &operator=(const CallInFlight &) = delete;
  void Done() { done_ = true; }

 private:
  Session &s_;
  bool done_ = false;
};

// Sends the call begun with BeginCoreCall and reads its results; `body`
// reads the procedure's own fields.
template <class Body>
ViStatus Call(Session &s, const uint8_t *bulk, size_t bulkSize, int64_t deadline, Body body) {
  if (s.vxi.broken) return VI_ERROR_CONN_LOST;
  ViStatus status = SealRpcCall(s.vxi.call, bulkSize);
  if (status != VI_SUCCESS) return status;  // nothing went out
  bool abort = false;
  {
    CallInFlight flight(s);
    status = RpcSend(s.conn, s.vxi.call, bulk, bulkSize, deadline);
    // Part of a call may have gone out: the device cannot find the next one.
    if (status != VI_SUCCESS) return status;
    RecordReader r{s.conn, ReplyDeadline(deadline)};
    status = RpcReadReplyHeader(r, s.vxi.xid);
    if (status == VI_SUCCESS) {
      ReplyReader results(r);
      status = body(results);
    }
    if (status == VI_SUCCESS) status = r.Finish(kSmallReplyLimit);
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
    }  // otherwise inside a record: the stream is out of step
  }
  // Closing gives up at once: an abort would only spend the close's time.
  const bool aborted = abort && !s.closing && SendAbort(s);
  if (status != VI_SUCCESS && qxtrace::On()) {
    char result[kStatusNameSize];
    FormatStatus(status, result);
    qxtrace::Line(s.handle, "VXI-11 %s -> %s%s%s", ProcedureNameOf(s.vxi.proc), result,
                  status == VI_ERROR_TMO ? ": no reply in time" : "", aborted ? ", device_abort sent" : "");
  }
  return status;
}

}  // namespace

oncrpc::XdrWriter &BeginCoreCall(Session &s, uint32_t proc) {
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
  ViStatus status = ConnConnect(pm, s.rsrc.host, pmPort, deadline, s.handle, "to the VXI-11 portmapper");
  if (status != VI_SUCCESS) return status == VI_ERROR_TMO ? status : VI_ERROR_RSRC_NFOUND;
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
  const ViStatus linked = ConnConnect(s.conn, s.rsrc.host, port, deadline, s.handle, "to the VXI-11 core channel");
  return linked == VI_SUCCESS || linked == VI_ERROR_TMO ? linked : VI_ERROR_RSRC_NFOUND;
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

// device_read until END, the termination character, a full buffer or the
// time-out. The data land in the caller's buffer straight from the link.
ViStatus ReadVxi(Session &s, ViByte *buf, ViUInt32 count, ViUInt32 *got) {
  const int64_t deadline = IoDeadline(s);
  const bool termEn = Value(s, kAttrTermCharEn) != 0;
  const bool suppressEnd = Value(s, kAttrSuppressEndEn) != 0;
  ViUInt32 n = 0;
  ViStatus status = VI_SUCCESS_MAX_CNT;
  while (n < count) {
    const uint32_t request = std::min(count - n, kMaxReadRequest);
    oncrpc::XdrWriter &w = BeginCoreCall(s, vxi11::kDeviceRead);
    w.I32(s.vxi.lid);
    w.U32(request);
    w.U32(DeviceTimeout(deadline));
    w.U32(0);  // lock_timeout
    w.U32(termEn ? vxi11::kFlagTermCharSet : 0);
    w.U32(static_cast<uint32_t>(Value(s, kAttrTermChar)));
    int32_t error = 0;
    uint32_t reason = 0;
    size_t length = 0;
    status = Call(s, nullptr, 0, deadline, [&](ReplyReader &results) {
      error = results.I32();
      reason = results.U32();
      results.OpaqueInto(buf + n, request, &length);  // more than we asked for fails
      return results.Status();
    });
    if (status != VI_SUCCESS) break;
    n += static_cast<ViUInt32>(length);
    if (error != vxi11::kNoError) {
      status = StatusOfDeviceError(error);
      break;
    }
    if ((reason & vxi11::kReasonEnd) != 0 && !suppressEnd) {
      status = VI_SUCCESS;
      break;
    }
    if ((reason & vxi11::kReasonChr) != 0 && termEn) {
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
  *stb = static_cast<ViUInt16>(value & 0xFF);
  return VI_SUCCESS;
}

ViStatus ClearVxi(Session &s) {
  const int64_t deadline = IoDeadline(s);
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
