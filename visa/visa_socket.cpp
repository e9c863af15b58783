// TCPIP SOCKET: raw bytes over TCP. There is no END on a stream, so a read
// ends on the termination character (only with VI_ATTR_TERMCHAR_EN), on a
// full buffer or on time-out; what follows a termination character stays
// buffered for the next read.
#include <cstring>

#include "platform/platform.h"
#include "visa/visa_internal.h"

namespace qxvisa {
namespace {

// viClear drops at most this much input that is already waiting.
constexpr size_t kClearDiscardLimit = 64u << 20;

// Nobody there is "not found"; a peer that does not answer in time is a time-out.
ViStatus ConnectSocket(Session &s, int64_t deadline) {
  const ViStatus status = ConnConnect(s.conn, s.rsrc.host, s.rsrc.port, deadline, s.handle, "to the SCPI socket");
  return status == VI_SUCCESS || status == VI_ERROR_TMO ? status : VI_ERROR_RSRC_NFOUND;
}

// Raw bytes have no handshake.
ViStatus OpenSocket(Session &, ViAccessMode, ViUInt32, int64_t) { return VI_SUCCESS; }

void CloseSocketSession(Session &s) { ConnClose(s.conn); }

// Bytes that overshot the termination character go back to the buffer.
// Binary data (no termination character) read in pieces arrives through the
// large stage: few receives, each taking what the socket holds. Text goes
// straight to the caller, where it is scanned for the termination character.
ViStatus ReadSocket(Session &s, ViByte *buf, ViUInt32 count, ViUInt32 *got) {
  const int64_t deadline = IoDeadline(s);
  const bool termEn = Value(s, kAttrTermCharEn) != 0;
  const auto term = static_cast<uint8_t>(Value(s, kAttrTermChar));
  ViUInt32 n = 0;
  ViStatus status = VI_SUCCESS_MAX_CNT;
  while (n < count) {
    if (termEn && ConnBuffered(s.conn) > 0) {
      bool hit = false;
      n += static_cast<ViUInt32>(ConnTakeUntil(s.conn, buf + n, count - n, term, &hit));
      if (hit) {
        status = VI_SUCCESS_TERM_CHAR;
        break;
      }
      continue;
    }
    size_t k = 0;
    const ViStatus r = termEn ? ConnRecvSome(s.conn, buf + n, count - n, deadline, &k)
                              : ConnRecvBulk(s.conn, buf + n, count - n, deadline, &k);
    if (r != VI_SUCCESS) {
      status = r;
      break;
    }
    if (termEn) {
      const void *hit = std::memchr(buf + n, term, k);
      if (hit != nullptr) {
        const size_t used = static_cast<size_t>(static_cast<const ViByte *>(hit) - (buf + n)) + 1;
        ConnUnread(s.conn, buf + n + used, k - used);
        n += static_cast<ViUInt32>(used);
        status = VI_SUCCESS_TERM_CHAR;
        break;
      }
    }
    n += static_cast<ViUInt32>(k);
  }
  *got = n;
  return status;
}

ViStatus WriteSocket(Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 *done) {
  size_t sent = 0;
  const qxplat::ConstSpan part{buf, count};
  const ViStatus status = ConnSend(s.conn, &part, 1, IoDeadline(s), &sent);
  *done = static_cast<ViUInt32>(sent);
  return status;
}

ViStatus ReadStbSocket(Session &, ViUInt16 *) { return VI_ERROR_NSUP_OPER; }

ViStatus ClearSocket(Session &s) {
  ConnDiscardInput(s.conn, kClearDiscardLimit);
  return VI_SUCCESS;
}

void InterruptSocket(Session &s) { ConnInterrupt(s.conn); }

}  // namespace

const TransportOps kSocketOps = {
    .name = "TCPIP SOCKET",
    .connect = ConnectSocket,
    .open = OpenSocket,
    .close = CloseSocketSession,
    .read = ReadSocket,
    .write = WriteSocket,
    .readStb = ReadStbSocket,
    .clear = ClearSocket,
    .enableSrq = nullptr,
    .collectSrq = nullptr,
    .interrupt = InterruptSocket,
};

}  // namespace qxvisa
