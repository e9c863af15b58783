// The interrupt channel of VXI-11: we are the RPC server the device calls
// with device_intr_srq when it requests service. Served by the thread that
// waits for events, so the library runs no thread of its own.
#include <algorithm>

#include "platform/platform.h"
#include "visa/visa_rpc.h"
#include "visa/visa_vxi11.h"

namespace qxvisa {

Vxi11State::~Vxi11State() {
  for (qxplat::SocketHandle c : intrConns) qxplat::CloseSocket(c);
  qxplat::CloseSocket(intrListener);
}

void CloseInterruptChannel(Session &s) {
  std::scoped_lock guard(s.vxi.intrLock);
  for (qxplat::SocketHandle c : s.vxi.intrConns) qxplat::CloseSocket(c);
  s.vxi.intrConns.clear();
  s.vxi.intrRecords.clear();
  qxplat::CloseSocket(s.vxi.intrListener);
  s.vxi.intrListener = qxplat::kNoSocket;
}

namespace {

// Our interrupt server listens on the address the core channel uses, so the
// device reaches it the way we reached the device.
ViStatus OpenInterruptChannel(Session &s, int64_t deadline) {
  uint32_t address = 0;
  if (!ConnLocalIPv4(s.conn, &address)) return VI_ERROR_NSUP_MECH;
  char text[qxplat::kIPv4TextSize];
  qxplat::FormatIPv4(address, text);
  int port = 0;
  qxplat::SocketHandle listener = qxplat::kNoSocket;
  if (qxplat::TcpListen(text, &port, &listener) != qxplat::NetResult::Ok) return VI_ERROR_SYSTEM_ERROR;
  {
    std::scoped_lock guard(s.vxi.intrLock);
    s.vxi.intrListener = listener;
  }
  oncrpc::XdrWriter &w = BeginCoreCall(s, vxi11::kCreateIntrChan);
  for (uint32_t v : {address, static_cast<uint32_t>(port), vxi11::kDeviceIntr, vxi11::kVersion, vxi11::kDeviceTcp})
    w.U32(v);
  int32_t error = 0;
  ViStatus status = CallForError(s, deadline, &error);
  if (status == VI_SUCCESS && error != vxi11::kNoError && error != vxi11::kChannelAlreadyEstablished)
    status = StatusOfDeviceError(error);
  if (status != VI_SUCCESS) {
    CloseInterruptChannel(s);
    return status;
  }
  s.vxi.intrChannel = true;
  return VI_SUCCESS;
}

}  // namespace

ViStatus EnableSrqVxi(Session &s, bool on) {
  const int64_t deadline = IoDeadline(s);
  if (on && !s.vxi.intrChannel) {
    const ViStatus status = OpenInterruptChannel(s, deadline);
    if (status != VI_SUCCESS) return status;
  }
  s.vxi.srqHandle = "qxvisa-" + std::to_string(s.handle);
  oncrpc::XdrWriter &w = BeginCoreCall(s, vxi11::kDeviceEnableSrq);
  w.I32(s.vxi.lid);
  w.Bool(on);
  w.Opaque(s.vxi.srqHandle);
  int32_t error = 0;
  const ViStatus status = CallForError(s, deadline, &error);
  if (status != VI_SUCCESS) return status;
  return StatusOfDeviceError(error);
}

namespace {

constexpr size_t kMaxInterruptConns = 4;

void DropInterruptConn(Vxi11State &v, size_t i) {
  qxplat::CloseSocket(v.intrConns[i]);
  v.intrConns.erase(v.intrConns.begin() + static_cast<long>(i));
  v.intrRecords.erase(v.intrRecords.begin() + static_cast<long>(i));
}

void AcceptInterruptConn(Vxi11State &v) {
  // Room first, so that an accepted socket always has its place.
  v.intrConns.reserve(kMaxInterruptConns);
  v.intrRecords.reserve(kMaxInterruptConns);
  qxplat::SocketHandle c = qxplat::kNoSocket;
  if (qxplat::TcpAccept(v.intrListener, &c) != qxplat::NetResult::Ok) return;
  if (v.intrConns.size() >= kMaxInterruptConns) DropInterruptConn(v, 0);
  v.intrConns.push_back(c);
  v.intrRecords.emplace_back(kMaxInterruptRecord);
}

}  // namespace

// Serves the interrupt channel until a service request arrived or the
// deadline passed. device_intr_srq is one-way: we send no reply.
void CollectSrqVxi(Session &s, int64_t deadline) {
  std::scoped_lock guard(s.vxi.intrLock);
  // Waits in short steps so that a closing session is noticed.
  constexpr int64_t kStepMs = 100;
  for (;;) {
    if (s.closing) return;
    const int64_t now = qxplat::MonotonicMs();
    const int64_t step = deadline == qxplat::kNoDeadline ? now + kStepMs : std::min(deadline, now + kStepMs);
    if (s.vxi.intrListener == qxplat::kNoSocket) {
      qxplat::SleepMs(step - now);
      if (step >= deadline) return;
      continue;
    }
    qxplat::SocketHandle sockets[1 + kMaxInterruptConns];
    int count = 0;
    sockets[count++] = s.vxi.intrListener;
    for (qxplat::SocketHandle c : s.vxi.intrConns) sockets[count++] = c;
    int which = 0;
    const qxplat::NetResult waited = qxplat::WaitReadable(sockets, count, step, &which);
    if (waited == qxplat::NetResult::Timeout) {
      if (step >= deadline) return;
      continue;
    }
    if (waited != qxplat::NetResult::Ok) {
      qxplat::SleepMs(std::min<int64_t>(step - now, 10));
      if (qxplat::MonotonicMs() >= deadline) return;
      continue;
    }
    if (which == 0) {
      AcceptInterruptConn(s.vxi);
      continue;
    }
    const size_t i = static_cast<size_t>(which - 1);
    uint8_t bytes[4096];
    size_t n = 0;
    const qxplat::NetResult r = qxplat::RecvNow(s.vxi.intrConns[i], bytes, sizeof bytes, &n);
    int matches = 0;
    if (r != qxplat::NetResult::Ok || !TakeSrqCalls(s.vxi.intrRecords[i], bytes, n, s.vxi.srqHandle, &matches)) {
      DropInterruptConn(s.vxi, i);  // gone, or not speaking the protocol
      continue;
    }
    if (matches > 0) {
      std::scoped_lock events(s.eventLock);
      for (int k = 0; k < matches; ++k)
        if (s.srqQueueEnabled) QueueEvent(s, VI_EVENT_SERVICE_REQ);
      return;
    }
  }
}

}  // namespace qxvisa
