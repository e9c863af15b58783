// Arbitrary bytes as what a VXI-11 device sends our client on the core
// channel: record marks, reply headers (xids, accept states, verifiers) and
// the results of create_link, device_write, device_read (with read-ahead),
// device_readstb, device_clear, device_trigger and destroy_link, over an
// in-memory link. The client's calls have xids 1, 2, 3 ... in the order
// below; a reply may be skipped, cut, or lie about any length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/mem_link.h"
#include "platform/platform.h"
#include "visa/visa_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  qxvisa::Session s;
  if (qxvisa::ParseResourceName("TCPIP::fuzz::inst0::INSTR", &s.rsrc) != VI_SUCCESS) return 0;
  s.ops = &qxvisa::kVxi11Ops;
  qxvisa::InitAttributeValues(s);
  s.values[qxvisa::kAttrTmo].store(0);  // a wait never outlasts the bytes
  fuzzlink::Attach(s.conn, data, size);
  if (s.ops->open(s, VI_NO_LOCK, 0, qxplat::DeadlineAfter(1000)) != VI_SUCCESS) {
    s.ops->close(s);
    return 0;
  }
  ViUInt32 n = 0;
  ViByte buf[300];
  ViUInt16 stb = 0;
  s.ops->write(s, reinterpret_cast<const ViByte *>("*IDN?\n"), 6, &n);
  s.ops->read(s, buf, sizeof buf, &n);
  s.ops->read(s, buf, 7, &n);  // what a read brought ahead
  s.values[qxvisa::kAttrTermCharEn].store(VI_TRUE);
  s.ops->read(s, buf, sizeof buf, &n);
  s.ops->readStb(s, &stb);
  s.ops->clear(s);
  s.ops->trigger(s);
  s.ops->close(s);
  return 0;
}
