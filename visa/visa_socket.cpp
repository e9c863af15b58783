// TCPIP SOCKET: raw bytes over TCP. There is no END on a stream, so a read
// ends on the termination character (only with VI_ATTR_TERMCHAR_EN), on a
// full buffer or on time-out; what follows a termination character stays
// buffered for the next read.
//
// A stream has no message ids either: an answer that comes after its read
// timed out would be read as the answer to the next command. So a session
// counts the answers it gave up on, and before its next command goes out it
// reads them away; when it cannot within the time-out it reconnects, and a
// late answer then goes to a connection nobody reads.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

#include "platform/platform.h"
#include "platform/trace.h"
#include "visa/visa_internal.h"

namespace qxvisa {
namespace {

// viClear drops at most this much input that is already waiting.
constexpr size_t kClearDiscardLimit = 64u << 20;

ViStatus ConnectSocket(Session &s, int64_t deadline) {
  return ConnConnectForOpen(s.conn, s.rsrc.host, s.rsrc.port, deadline, s.handle, "to the SCPI socket");
}

// Raw bytes have no handshake.
ViStatus OpenSocket(Session &, ViAccessMode, ViUInt32, int64_t) { return VI_SUCCESS; }

void CloseSocketSession(Session &s) { ConnClose(s.conn); }

// ---------------------------------------------------------------------------
// Staying in step
// ---------------------------------------------------------------------------
// After the late answers, the line must stay quiet this long: several
// answers that come in one burst are all dropped, not only the first.
constexpr int64_t kQuietMs = 20;

// What a read tells about the answer under way. A read after a timed-out
// one may still take the late answer itself: its end settles the debt.
void NoteRead(SocketStep &step, ViStatus status, bool termEn, ViUInt32 got) {
  const bool underWay = step.awaiting || step.midMessage || got > 0;
  if (status == VI_SUCCESS_TERM_CHAR) {
    step.awaiting = step.midMessage = step.due = false;
  } else if (status == VI_SUCCESS_MAX_CNT && got > 0) {
    step.awaiting = false;
    step.midMessage = true;
    step.midBinary = !termEn;
  } else if (status == VI_ERROR_TMO && underWay) {
    if (termEn) step.due = true;
    else step.framingLost = true;
    step.awaiting = step.midMessage = false;
  }
}

// A message left part-read is given up on as a timed-out one is.
void GiveUpPartRead(SocketStep &step) {
  if (!step.midMessage) return;
  if (step.midBinary) step.framingLost = true;
  else step.due = true;
  step.midMessage = false;
}

// Reads and drops input until the end of the answer due came and the line
// was quiet for kQuietMs. Every byte that arrives before the next command is
// sent is an answer to an earlier one. False when the deadline passed first.
bool DropLateAnswers(Session &s, int64_t deadline, size_t *bytes, uint32_t *ends) {
  const auto term = static_cast<uint8_t>(Value(s, kAttrTermChar));
  uint8_t scratch[4096];
  for (;;) {
    const bool allIn = *ends > 0;
    // kNoDeadline is the largest deadline there is.
    const int64_t until = allIn ? std::min(qxplat::DeadlineAfter(kQuietMs), deadline) : deadline;
    size_t n = 0;
    const ViStatus status = ConnRecvSome(s.conn, scratch, sizeof scratch, until, &n);
    if (status == VI_ERROR_TMO) return allIn;
    if (status != VI_SUCCESS) return false;
    *bytes += n;
    *ends += static_cast<uint32_t>(std::count(scratch, scratch + n, term));
    if (deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() > deadline) return false;
  }
}

// Only a TCPIP resource has a connection of its own to make again.
bool CanReconnect(const Session &s) { return EqualsNoCase(s.rsrc.keyword, "TCPIP"); }

// A new connection to the same socket. The old one is closed first (an instrument may take one client at a time);
// the socket changes under relinkLock, so that a close interrupting from
// another thread never shuts a socket number that was given away meanwhile.
ViStatus Reconnect(Session &s) {
  if (!CanReconnect(s) || s.closing) return VI_ERROR_TMO;
  {
    std::scoped_lock guard(s.relinkLock);
    ConnClose(s.conn);
  }
  Conn fresh;
  ViStatus status = ConnConnect(fresh, s.rsrc.host, s.rsrc.port, IoDeadline(s), s.handle, "again to the SCPI socket");
  if (status == VI_SUCCESS) {
    std::scoped_lock guard(s.relinkLock);
    if (s.closing) {
      status = VI_ERROR_TMO;  // fresh closes on the way out
    } else {
      std::swap(s.conn.sock, fresh.sock);
      std::swap(s.conn.ops, fresh.ops);
      s.conn.host = s.rsrc.host;
      s.conn.drained = true;
    }
  }
  if (status == VI_SUCCESS) ApplyLinkOptions(s);
  return status == VI_SUCCESS || status == VI_ERROR_TMO ? status : VI_ERROR_CONN_LOST;
}

void TraceStep(const Session &s, bool drain, bool inStep, size_t bytes, uint32_t ends, ViStatus status,
               int64_t startUs) {
  char result[kStatusNameSize];
  FormatStatus(status, result);
  if (!drain)
    qxtrace::Line(s.handle, "SOCKET out of step at a device clear: reconnect -> %s (%.1f ms)", result,
                  qxtrace::MsSince(startUs));
  else if (inStep)
    qxtrace::Line(s.handle, "SOCKET back in step: %lu late answer(s) dropped, %lu bytes (%.1f ms)",
                  static_cast<unsigned long>(ends), static_cast<unsigned long>(bytes), qxtrace::MsSince(startUs));
  else if (s.step.framingLost)
    qxtrace::Line(s.handle, "SOCKET out of step: binary data cut off by a time-out; reconnect -> %s (%.1f ms)",
                  result, qxtrace::MsSince(startUs));
  else
    qxtrace::Line(s.handle,
                  "SOCKET out of step: a late answer did not end within the time-out (%lu bytes dropped); "
                  "reconnect -> %s (%.1f ms)",
                  static_cast<unsigned long>(bytes), result, qxtrace::MsSince(startUs));
}

// Before a command: drops what earlier answers, timed out or left part-read,
// still send, or reconnects when they do not end within the time-out (or at
// once, without `drain`). A failure keeps the debt, so that the next command
// tries again.
ViStatus GetInStep(Session &s, bool drain) {
  GiveUpPartRead(s.step);
  if (!s.step.due && !s.step.framingLost) return VI_SUCCESS;
  const int64_t startUs = qxtrace::On() ? qxtrace::NowUs() : 0;
  size_t bytes = 0;
  uint32_t ends = 0;
  const bool inStep =
      drain && !s.step.framingLost && ConnOpen(s.conn) && DropLateAnswers(s, IoDeadline(s), &bytes, &ends);
  const ViStatus status = inStep ? VI_SUCCESS : Reconnect(s);
  if (qxtrace::On()) TraceStep(s, drain, inStep, bytes, ends, status, startUs);
  if (status == VI_SUCCESS) s.step = SocketStep{};
  return status;
}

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
  NoteRead(s.step, status, termEn, n);
  return status;
}

ViStatus WriteSocket(Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 *done) {
  size_t sent = 0;
  *done = 0;
  ViStatus status = GetInStep(s, true);
  if (status != VI_SUCCESS) return status;
  const qxplat::ConstSpan part{buf, count};
  status = ConnSend(s.conn, &part, 1, IoDeadline(s), &sent);
  s.step.awaiting = true;
  *done = static_cast<ViUInt32>(sent);
  return status;
}

ViStatus ReadStbSocket(Session &, ViUInt16 *) { return VI_ERROR_NSUP_OPER; }

// Out of step (or inside a message: a caller that gave up on an answer, which
// may be endless or binary) the clear reconnects, as a device clear of a
// stream can only be; in step, or on a link that cannot be made again, it
// drops what is waiting.
ViStatus ClearSocket(Session &s) {
  GiveUpPartRead(s.step);
  if ((s.step.due || s.step.framingLost) && CanReconnect(s)) return GetInStep(s, false);
  ConnDiscardInput(s.conn, kClearDiscardLimit);
  s.step = SocketStep{};
  return VI_SUCCESS;
}

void InterruptSocket(Session &s) {
  std::scoped_lock guard(s.relinkLock);
  ConnInterrupt(s.conn);
}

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
