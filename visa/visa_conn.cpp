// Byte connections under the transports: the read-ahead buffer over any
// link, and the TCP link. Reads larger than the stage land in the caller's
// memory directly.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "platform/trace.h"
#include "visa/visa_internal.h"

namespace qxvisa {

// Moves bytes between the transports and a link, keeping what was received early in Conn::stage
// between head and tail. Transports call the Conn functions, which go through the LinkOps table in
// c.ops; a null table means the connection is closed. ConnConnect installs the TCP table after a
// successful connect, and ConnClose removes it. Receives serve buffered bytes before asking the
// link, so code that bypassed the buffer would see data out of order. Network results become VISA
// status codes here, with unlisted failures ending as VI_ERROR_IO.
ViStatus StatusOfNet(qxplat::NetResult r) {
  switch (r) {
    case qxplat::NetResult::Ok: return VI_SUCCESS;
    case qxplat::NetResult::Timeout: return VI_ERROR_TMO;
    case qxplat::NetResult::Closed: return VI_ERROR_CONN_LOST;
    case qxplat::NetResult::Refused:
    case qxplat::NetResult::NotFound: return VI_ERROR_RSRC_NFOUND;
    case qxplat::NetResult::InUse:
    case qxplat::NetResult::Denied:
    case qxplat::NetResult::Error: break;
  }
  return VI_ERROR_IO;
}

// ---------------------------------------------------------------------------
// The TCP link
// ---------------------------------------------------------------------------
namespace {

ViStatus TcpRecv(Conn &c, uint8_t *dst, size_t size, int64_t deadline, bool waitFirst, size_t *got) {
  return StatusOfNet(qxplat::RecvSome(c.sock, dst, size, deadline, got, waitFirst));
}

ViStatus TcpSend(Conn &c, const qxplat::ConstSpan *parts, int count, int64_t deadline, size_t *sent) {
  return StatusOfNet(qxplat::SendAll(c.sock, parts, count, deadline, sent));
}

// The limit ends the loop even if the peer keeps sending. It is tested between receives, so more
// can go: with a limit of 5000, two full receives drop 8192 bytes.
void TcpDiscardWaiting(Conn &c, size_t limit) {
  uint8_t scratch[4096];
  size_t dropped = 0;
  while (dropped < limit) {
    size_t n = 0;
    if (qxplat::RecvNow(c.sock, scratch, sizeof scratch, &n) != qxplat::NetResult::Ok || n == 0) break;
    dropped += n;
  }
}

// Only shuts the socket down. The handle stays in c.sock until TcpClose gives it up.
void TcpInterrupt(Conn &c) { qxplat::ShutdownSocket(c.sock); }

void TcpClose(Conn &c) {
  qxplat::CloseSocket(c.sock);
  c.sock = qxplat::kNoSocket;
}

void TcpSetOptions(Conn &c, bool noDelay, bool keepAlive) {
  qxplat::SetNoDelay(c.sock, noDelay);
  qxplat::SetKeepAlive(c.sock, keepAlive);
}

ViStatus TcpConnectSibling(const Conn &c, int port, int64_t deadline, Conn *out) {
  return ConnConnect(*out, c.host, port, deadline);
}

bool TcpLocalIPv4(const Conn &c, uint32_t *address) { return qxplat::LocalIPv4(c.sock, address); }

}  // namespace

// The Conn functions test c.ops but not its single entries, so another link's table must also fill
// each entry they call.
const LinkOps kTcpLink = {
    .name = "TCP",
    .recv = TcpRecv,
    .send = TcpSend,
    .discardWaiting = TcpDiscardWaiting,
    .interrupt = TcpInterrupt,
    .close = TcpClose,
    .setOptions = TcpSetOptions,
    .connectSibling = TcpConnectSibling,
    .localIPv4 = TcpLocalIPv4,
};

ViStatus ConnConnect(Conn &c, const std::string &host, int port, int64_t deadline, ViSession traceSession,
                     const char *purpose) {
  // Kept because TcpConnectSibling connects to the same host later.
  c.host = host;
  const bool traced = qxtrace::On() && purpose != nullptr;
  const int64_t startUs = traced ? qxtrace::NowUs() : 0;
  qxplat::ConnectNote note;
  const qxplat::NetResult result = qxplat::TcpConnect(host.c_str(), port, deadline, &c.sock, traced ? &note : nullptr);
  // Set only on success, so after a failed attempt a fresh Conn still counts as closed.
  if (result == qxplat::NetResult::Ok) c.ops = &kTcpLink;
  if (traced)
    qxtrace::Line(traceSession, "connect %s: %s (%.1f ms)", purpose,
                  note.text[0] != '\0' ? note.text : qxplat::NetResultText(result), qxtrace::MsSince(startUs));
  return StatusOfNet(result);
}

// While opening, a time-out stays a time-out, but any other failure means the resource was not
// found: a Denied result arrives as VI_ERROR_IO and leaves as VI_ERROR_RSRC_NFOUND.
ViStatus ConnConnectForOpen(Conn &c, const std::string &host, int port, int64_t deadline, ViSession traceSession,
                            const char *purpose) {
  const ViStatus status = ConnConnect(c, host, port, deadline, traceSession, purpose);
  return status == VI_SUCCESS || status == VI_ERROR_TMO ? status : VI_ERROR_RSRC_NFOUND;
}

// ---------------------------------------------------------------------------
// Any link
// ---------------------------------------------------------------------------
Conn::~Conn() { ConnClose(*this); }

// Can be called repeatedly: the second call finds ops null and closes nothing, which lets the
// destructor follow an explicit close. Unread bytes are dropped.
void ConnClose(Conn &c) {
  if (c.ops != nullptr) c.ops->close(c);
  c.ops = nullptr;
  c.peer.reset();
  c.head = c.tail = 0;
  c.stageCap = 0;
}

bool ConnOpen(const Conn &c) { return c.ops != nullptr; }

size_t ConnBuffered(const Conn &c) { return c.tail - c.head; }

void ConnInterrupt(Conn &c) {
  if (c.ops != nullptr) c.ops->interrupt(c);
}

void ConnSetOptions(Conn &c, bool noDelay, bool keepAlive) {
  if (c.ops != nullptr) c.ops->setOptions(c, noDelay, keepAlive);
}

ViStatus ConnConnectSibling(const Conn &c, int port, int64_t deadline, Conn *out) {
  if (c.ops == nullptr) return VI_ERROR_CONN_LOST;
  return c.ops->connectSibling(c, port, deadline, out);
}

bool ConnLocalIPv4(const Conn &c, uint32_t *address) { return c.ops != nullptr && c.ops->localIPv4(c, address); }

namespace {

// One receive from the link itself, bypassing the read-ahead buffer.
ViStatus RecvFromPeer(Conn &c, uint8_t *dst, size_t size, int64_t deadline, size_t *got) {
  *got = 0;
  if (c.ops == nullptr) return VI_ERROR_CONN_LOST;
  const ViStatus status = c.ops->recv(c, dst, size, deadline, c.drained, got);
  // A receive that did not fill its space probably emptied the link, so the next one is told to
  // wait first. After a full one, more may be ready and it tries at once.
  c.drained = *got < size;
  return status;
}

size_t TakeBuffered(Conn &c, uint8_t *dst, size_t size) {
  const size_t take = std::min(size, ConnBuffered(c));
  if (take > 0) std::memcpy(dst, c.stage.data() + c.head, take);
  c.head += take;
  // Going back to the start when empty means that head is 0 after the last byte is taken;
  // ConnUnread then has no room in front.
  if (c.head == c.tail) c.head = c.tail = 0;
  return take;
}

// Buffered bytes first; a read of less than `stage` bytes receives into the
// stage, anything larger straight into dst.
ViStatus RecvThroughStage(Conn &c, uint8_t *dst, size_t size, size_t stage, int64_t deadline, size_t *got) {
  *got = 0;
  if (size == 0) return VI_SUCCESS;
  // Returns without touching the link, even if this is less than asked for: with 10 bytes buffered
  // and 100 wanted, the caller gets 10.
  if (ConnBuffered(c) > 0) {
    *got = TakeBuffered(c, dst, size);
    return VI_SUCCESS;
  }
  if (size >= stage) return RecvFromPeer(c, dst, size, deadline, got);
  if (c.stage.size() < stage) c.stage.resize(stage);
  // stageCap limits how far one receive reads ahead. It is used up by the next staged receive; a
  // direct one leaves it in place.
  const size_t fill = c.stageCap > 0 && c.stageCap < stage ? c.stageCap : stage;
  c.stageCap = 0;
  size_t n = 0;
  const ViStatus status = RecvFromPeer(c, c.stage.data(), fill, deadline, &n);
  c.head = 0;
  // Set before the status is tested, so bytes that arrived ahead of a failure stay buffered for
  // the next read.
  c.tail = n;
  if (status != VI_SUCCESS) return status;
  *got = TakeBuffered(c, dst, size);
  return VI_SUCCESS;
}

}  // namespace

// Reads below half a stage go through the stage. For larger ones the stage is 0, which size always
// reaches, so they go straight to dst.
ViStatus ConnRecvSome(Conn &c, uint8_t *dst, size_t size, int64_t deadline, size_t *got) {
  return RecvThroughStage(c, dst, size, size < kStageSize / 2 ? kStageSize : 0, deadline, got);
}

// Differs from ConnRecvSome for larger reads: those under kBulkStageSize are staged too, which
// reads further ahead.
ViStatus ConnRecvBulk(Conn &c, uint8_t *dst, size_t size, int64_t deadline, size_t *got) {
  return RecvThroughStage(c, dst, size, size < kStageSize / 2 ? kStageSize : kBulkStageSize, deadline, got);
}

// Looks only at buffered bytes and never receives. The stop byte is taken as well: from "AB;CD"
// with stop ';' and room for 10, it takes 3 bytes and leaves "CD". With room for 2 it takes "AB"
// and hit is false.
size_t ConnTakeUntil(Conn &c, uint8_t *dst, size_t size, uint8_t stop, bool *hit) {
  size_t take = std::min(size, ConnBuffered(c));
  const void *at = take > 0 ? std::memchr(c.stage.data() + c.head, stop, take) : nullptr;
  *hit = at != nullptr;
  if (*hit) take = static_cast<size_t>(static_cast<const uint8_t *>(at) - (c.stage.data() + c.head)) + 1;
  return TakeBuffered(c, dst, take);
}

// All rounds share one deadline. On failure the bytes already copied to dst are gone from the
// connection, and their number is not reported.
ViStatus ConnRecvExact(Conn &c, uint8_t *dst, size_t size, int64_t deadline) {
  size_t done = 0;
  while (done < size) {
    size_t n = 0;
    const ViStatus status = ConnRecvSome(c, dst + done, size - done, deadline, &n);
    if (status != VI_SUCCESS) return status;
    done += n;
  }
  return VI_SUCCESS;
}

void ConnUnread(Conn &c, const uint8_t *bytes, size_t size) {
  if (size == 0) return;
  // Consumed space in front of head is reused if it is large enough: with head at 5, putting back
  // 3 bytes moves it to 2.
  if (c.head >= size) {
    c.head -= size;
    std::memmove(c.stage.data() + c.head, bytes, size);
    return;
  }
  std::vector<uint8_t> joined(std::max(size + ConnBuffered(c), kStageSize));
  std::memmove(joined.data(), bytes, size);
  if (ConnBuffered(c) > 0) std::memcpy(joined.data() + size, c.stage.data() + c.head, ConnBuffered(c));
  // tail must be set before head, because ConnBuffered is computed from both. With 4 bytes put
  // back, head 2 and tail 7, this gives 4 + 5 = 9; clearing head first would give 11.
  c.tail = size + ConnBuffered(c);
  c.head = 0;
  c.stage.swap(joined);
}

ViStatus ConnSend(Conn &c, const qxplat::ConstSpan *parts, int count, int64_t deadline, size_t *sent) {
  *sent = 0;
  if (c.ops == nullptr) return VI_ERROR_CONN_LOST;
  return c.ops->send(c, parts, count, deadline, sent);
}

// Drops the read-ahead as well as what waits on the link; leaving either would let old input show
// up in the next read.
void ConnDiscardInput(Conn &c, size_t limit) {
  c.head = c.tail = 0;
  c.stageCap = 0;
  if (c.ops != nullptr) c.ops->discardWaiting(c, limit);
}

}  // namespace qxvisa
