// The interrupt channel of VXI-11: we are the RPC server the device calls
// with device_intr_srq when it requests service. Served by the thread that
// waits for events, so the library runs no thread of its own.
#include <algorithm>
#include <cstdio>

#include "platform/platform.h"
#include "visa/visa_rpc.h"
#include "visa/visa_vxi11.h"

namespace qxvisa {

void CloseInterruptChannel(Session &s) {
  std::scoped_lock guard(s.vxi.intrLock);
  for (qxplat::SocketHandle c : s.vxi.intrConns) qxplat::CloseSocket(c);
  s.vxi.intrConns.clear();
  s.vxi.intrPending.clear();
  qxplat::CloseSocket(s.vxi.intrListener);
  s.vxi.intrListener = qxplat::kNoSocket;
}

namespace {

// Our interrupt server listens on the address the core channel uses, so the
// device reaches it the way we reached the device.
ViStatus OpenInterruptChannel(Session &s, int64_t deadline) {
  uint32_t address = 0;
  if (s.conn.script != nullptr || !qxplat::LocalIPv4(s.conn.sock, &address)) return VI_ERROR_NSUP_MECH;
  char text[32];
  snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24, (address >> 16) & 0xFF, (address >> 8) & 0xFF,
           address & 0xFF);
  int port = 0;
  qxplat::SocketHandle listener = qxplat::kNoSocket;
  if (qxplat::TcpListen(text, &port, &listener) != qxplat::NetResult::Ok) return VI_ERROR_SYSTEM_ERROR;
  {
    std::scoped_lock guard(s.vxi.intrLock);
    s.vxi.intrListener = listener;
  }
  XdrOut args;
  for (uint32_t v : {address, static_cast<uint32_t>(port), kDeviceIntrProg, kVxiVers, kDeviceTcp}) args.U32(v);
  int32_t error = 0;
  ViStatus status = CallForError(s, kCreateIntrChan, args, deadline, &error);
  if (status == VI_SUCCESS && error != 0 && error != kErrChannelEstablished) status = StatusOfDeviceError(error);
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
  XdrOut args;
  args.U32(static_cast<uint32_t>(s.vxi.lid));
  args.U32(on ? 1 : 0);
  args.Opaque(s.vxi.srqHandle.data(), s.vxi.srqHandle.size());
  int32_t error = 0;
  const ViStatus status = CallForError(s, kDeviceEnableSrq, args, deadline, &error);
  if (status != VI_SUCCESS) return status;
  return StatusOfDeviceError(error);
}

namespace {

void DropInterruptConn(Vxi11State &v, size_t i) {
  qxplat::CloseSocket(v.intrConns[i]);
  v.intrConns.erase(v.intrConns.begin() + static_cast<long>(i));
  v.intrPending.erase(v.intrPending.begin() + static_cast<long>(i));
}

}  // namespace

// Serves the interrupt channel until a service request arrived or the
// deadline passed. device_intr_srq is one-way: we send no reply.
void CollectSrqVxi(Session &s, int64_t deadline) {
  std::scoped_lock guard(s.vxi.intrLock);
  constexpr size_t kMaxInterruptConns = 4;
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
      qxplat::SocketHandle c = qxplat::kNoSocket;
      if (qxplat::TcpAccept(s.vxi.intrListener, &c) == qxplat::NetResult::Ok) {
        if (s.vxi.intrConns.size() >= kMaxInterruptConns) DropInterruptConn(s.vxi, 0);
        s.vxi.intrConns.push_back(c);
        s.vxi.intrPending.emplace_back();
      }
      continue;
    }
    const size_t i = static_cast<size_t>(which - 1);
    uint8_t bytes[4096];
    size_t n = 0;
    const qxplat::NetResult r = qxplat::RecvNow(s.vxi.intrConns[i], bytes, sizeof bytes, &n);
    if (r != qxplat::NetResult::Ok) {
      DropInterruptConn(s.vxi, i);
      continue;
    }
    std::vector<uint8_t> &pending = s.vxi.intrPending[i];
    pending.insert(pending.end(), bytes, bytes + n);
    int matches = 0;
    if (!TakeSrqCalls(pending, s.vxi.srqHandle, &matches)) {
      DropInterruptConn(s.vxi, i);  // not speaking the protocol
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
