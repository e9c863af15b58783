// Arbitrary bytes as what a HiSLIP server sends our client: the first byte
// says where the synchronous channel's bytes end and the asynchronous
// channel's begin. The real client transport runs over in-memory links
// (a link that runs dry reports the connection lost, so nothing waits):
// the handshake, then writes, reads, status queries, service requests,
// locks, trigger, remote/local and device clear, whatever state the bytes
// leave it in.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/mem_link.h"
#include "platform/platform.h"
#include "visa/visa_hislip.h"
#include "visa/visa_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  const size_t split = 1 + (size - 1) * data[0] / 255;

  qxvisa::Session s;
  if (qxvisa::ParseResourceName("TCPIP::fuzz::hislip0::INSTR", &s.rsrc) != VI_SUCCESS) return 0;
  s.ops = &qxvisa::kHislipOps;
  qxvisa::InitAttributeValues(s);
  s.values[qxvisa::kAttrHislipMaxMessageKb].store(4);  // 4 KiB messages
  s.hislip = std::make_shared<qxvisa::HislipState>();
  fuzzlink::Attach(s.conn, data + 1, split - 1);
  fuzzlink::AttachSibling(s.conn, data + split, size - split);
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
