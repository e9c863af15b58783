// Byte connections under the transports: a TCP socket or a scripted peer,
// with a read-ahead buffer for small reads. Bulk reads bypass the buffer and
// land in the caller's memory directly.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "visa/visa_internal.h"

namespace qxvisa {

ViStatus StatusOfNet(qxplat::NetResult r) {
  switch (r) {
    case qxplat::NetResult::Ok: return VI_SUCCESS;
    case qxplat::NetResult::Timeout: return VI_ERROR_TMO;
    case qxplat::NetResult::Closed: return VI_ERROR_CONN_LOST;
    case qxplat::NetResult::Refused:
    case qxplat::NetResult::NotFound: return VI_ERROR_RSRC_NFOUND;
    case qxplat::NetResult::Error: break;
  }
  return VI_ERROR_IO;
}

ViStatus ConnConnect(Conn &c, const std::string &host, int port, int64_t deadline) {
  return StatusOfNet(qxplat::TcpConnect(host.c_str(), port, deadline, &c.sock));
}

void ConnClose(Conn &c) {
  qxplat::CloseSocket(c.sock);
  c.sock = qxplat::kNoSocket;
  c.script.reset();
  c.head = c.tail = 0;
}

bool ConnOpen(const Conn &c) { return c.sock != qxplat::kNoSocket || c.script != nullptr; }

size_t ConnBuffered(const Conn &c) { return c.tail - c.head; }

namespace {

// One receive from the peer itself, bypassing the read-ahead buffer.
ViStatus RecvFromPeer(Conn &c, uint8_t *dst, size_t size, int64_t deadline, size_t *got) {
  *got = 0;
  if (c.script != nullptr) {
    bool end = false;
    return ScriptRecv(*c.script, dst, size, got, &end);
  }
  if (c.sock == qxplat::kNoSocket) return VI_ERROR_CONN_LOST;
  const ViStatus status = StatusOfNet(qxplat::RecvSome(c.sock, dst, size, deadline, got, c.drained));
  c.drained = *got < size;
  return status;
}

size_t TakeBuffered(Conn &c, uint8_t *dst, size_t size) {
  const size_t take = std::min(size, ConnBuffered(c));
  std::memcpy(dst, c.stage.data() + c.head, take);
  c.head += take;
  if (c.head == c.tail) c.head = c.tail = 0;
  return take;
}

}  // namespace

ViStatus ConnRecvSome(Conn &c, uint8_t *dst, size_t size, int64_t deadline, size_t *got) {
  *got = 0;
  if (size == 0) return VI_SUCCESS;
  if (ConnBuffered(c) > 0) {
    *got = TakeBuffered(c, dst, size);
    return VI_SUCCESS;
  }
  if (size >= kStageSize / 2) return RecvFromPeer(c, dst, size, deadline, got);
  if (c.stage.size() < kStageSize) c.stage.resize(kStageSize);
  size_t n = 0;
  const ViStatus status = RecvFromPeer(c, c.stage.data(), kStageSize, deadline, &n);
  c.head = 0;
  c.tail = n;
  if (status != VI_SUCCESS) return status;
  *got = TakeBuffered(c, dst, size);
  return VI_SUCCESS;
}

size_t ConnTakeUntil(Conn &c, uint8_t *dst, size_t size, uint8_t stop, bool *hit) {
  size_t take = std::min(size, ConnBuffered(c));
  const void *at = std::memchr(c.stage.data() + c.head, stop, take);
  *hit = at != nullptr;
  if (*hit) take = static_cast<size_t>(static_cast<const uint8_t *>(at) - (c.stage.data() + c.head)) + 1;
  return TakeBuffered(c, dst, take);
}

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
  if (c.head >= size) {
    c.head -= size;
    std::memmove(c.stage.data() + c.head, bytes, size);
    return;
  }
  std::vector<uint8_t> joined(size + ConnBuffered(c));
  std::memmove(joined.data(), bytes, size);
  std::memcpy(joined.data() + size, c.stage.data() + c.head, ConnBuffered(c));
  if (joined.size() < kStageSize) joined.resize(kStageSize);
  c.tail = size + ConnBuffered(c);
  c.head = 0;
  c.stage.swap(joined);
}

ViStatus ConnSend(Conn &c, const qxplat::ConstSpan *parts, int count, int64_t deadline, size_t *sent) {
  *sent = 0;
  if (c.script != nullptr) return ScriptSend(*c.script, parts, count, sent);
  if (c.sock == qxplat::kNoSocket) return VI_ERROR_CONN_LOST;
  return StatusOfNet(qxplat::SendAll(c.sock, parts, count, deadline, sent));
}

void ConnDiscardInput(Conn &c, size_t limit) {
  c.head = c.tail = 0;
  if (c.sock == qxplat::kNoSocket) return;
  uint8_t scratch[4096];
  size_t dropped = 0;
  while (dropped < limit) {
    size_t n = 0;
    if (qxplat::RecvNow(c.sock, scratch, sizeof scratch, &n) != qxplat::NetResult::Ok || n == 0) break;
    dropped += n;
  }
}

}  // namespace qxvisa
