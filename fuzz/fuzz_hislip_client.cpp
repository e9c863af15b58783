// Arbitrary bytes as what a HiSLIP server sends our client: the first byte
// says where the synchronous channel's bytes end and the asynchronous
// channel's begin. The real client transport runs over in-memory links
// (a link that runs dry reports the connection lost, so nothing waits):
// the handshake, then writes, reads, status queries, service requests,
// locks, trigger, remote/local and device clear, whatever state the bytes
// leave it in.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "platform/platform.h"
#include "visa/visa_hislip.h"
#include "visa/visa_internal.h"

namespace {

using qxvisa::Conn;

struct Stream {
  const uint8_t *data = nullptr;
  size_t size = 0;
  size_t at = 0;
  std::shared_ptr<Stream> sibling;  // the synchronous link's: the asynchronous one
};

Stream &StreamOf(const Conn &c) { return *static_cast<Stream *>(c.peer.get()); }

ViStatus MemRecv(Conn &c, uint8_t *dst, size_t size, int64_t, bool, size_t *got) {
  Stream &s = StreamOf(c);
  *got = std::min(size, s.size - s.at);
  if (*got == 0) return VI_ERROR_CONN_LOST;
  std::memcpy(dst, s.data + s.at, *got);
  s.at += *got;
  return VI_SUCCESS;
}

ViStatus MemSend(Conn &, const qxplat::ConstSpan *parts, int count, int64_t, size_t *sent) {
  *sent = 0;
  for (int i = 0; i < count; ++i) *sent += parts[i].size;
  return VI_SUCCESS;
}

void MemNothing(Conn &) {}
void MemDiscard(Conn &, size_t) {}
void MemOptions(Conn &, bool, bool) {}
bool MemNoAddress(const Conn &, uint32_t *) { return false; }

ViStatus MemSibling(const Conn &c, int, int64_t, Conn *out);

const qxvisa::LinkOps kMemLink = {
    .name = "fuzz",
    .recv = MemRecv,
    .send = MemSend,
    .discardWaiting = MemDiscard,
    .interrupt = MemNothing,
    .close = MemNothing,
    .setOptions = MemOptions,
    .connectSibling = MemSibling,
    .localIPv4 = MemNoAddress,
};

ViStatus MemSibling(const Conn &c, int, int64_t, Conn *out) {
  const std::shared_ptr<Stream> async = StreamOf(c).sibling;
  if (async == nullptr) return VI_ERROR_RSRC_NFOUND;
  out->ops = &kMemLink;
  out->peer = async;
  return VI_SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const size_t split = 1 + (size - 1) * data[0] / 255;
  auto sync = std::make_shared<Stream>();
  sync->data = data + 1;
  sync->size = split - 1;
  sync->sibling = std::make_shared<Stream>();
  sync->sibling->data = data + split;
  sync->sibling->size = size - split;

  qxvisa::Session s;
  if (qxvisa::ParseResourceName("TCPIP::fuzz::hislip0::INSTR", &s.rsrc) != VI_SUCCESS) return 0;
  s.ops = &qxvisa::kHislipOps;
  qxvisa::InitAttributeValues(s);
  s.values[qxvisa::kAttrHislipMaxMessageKb].store(4);  // 4 KiB messages
  s.hislip = std::make_shared<qxvisa::HislipState>();
  s.conn.ops = &kMemLink;
  s.conn.peer = sync;
  if (s.ops->open(s, VI_NO_LOCK, 0, qxplat::DeadlineAfter(1000)) != VI_SUCCESS) {
    s.ops->close(s);
    return 0;
  }
  {
    std::scoped_lock events(s.eventLock);
    s.srqQueueEnabled = true;
  }
  ViUInt32 n = 0;
  ViByte buf[512];
  ViUInt16 stb = 0;
  std::string key;
  s.ops->write(s, reinterpret_cast<const ViByte *>("*IDN?\n"), 6, &n);
  s.ops->read(s, buf, sizeof buf, &n);
  s.values[qxvisa::kAttrTermCharEn].store(VI_TRUE);
  s.ops->read(s, buf, 3, &n);
  s.ops->readStb(s, &stb);
  s.ops->collectSrq(s, qxplat::MonotonicMs());
  s.ops->trigger(s);
  s.ops->lock(s, VI_SHARED_LOCK, 0, "", &key);
  s.ops->lock(s, VI_EXCLUSIVE_LOCK, 0, "", &key);
  s.ops->unlock(s);
  s.ops->remoteLocal(s, VI_GPIB_REN_ASSERT);
  s.ops->clear(s);
  s.ops->write(s, reinterpret_cast<const ViByte *>("*OPC?\n"), 6, &n);
  s.ops->read(s, buf, sizeof buf, &n);
  s.ops->close(s);
  return 0;
}
