// An in-memory link for the client transports' fuzz targets: receives come
// from the fuzzer's bytes, sends go nowhere, and a link that runs dry
// reports the connection lost, so that nothing waits.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "visa/visa_internal.h"

namespace fuzzlink {

struct Stream {
  const uint8_t *data = nullptr;
  size_t size = 0;
  size_t at = 0;
};

inline Stream &StreamOf(const qxvisa::Conn &c) { return *static_cast<Stream *>(c.peer.get()); }

inline ViStatus Recv(qxvisa::Conn &c, uint8_t *dst, size_t size, int64_t, bool, size_t *got) {
  Stream &s = StreamOf(c);
  *got = std::min(size, s.size - s.at);
  if (*got == 0) return VI_ERROR_CONN_LOST;
  std::memcpy(dst, s.data + s.at, *got);
  s.at += *got;
  return VI_SUCCESS;
}

inline ViStatus Send(qxvisa::Conn &, const qxplat::ConstSpan *parts, int count, int64_t, size_t *sent) {
  *sent = 0;
  for (int i = 0; i < count; ++i) *sent += parts[i].size;
  return VI_SUCCESS;
}

inline void Nothing(qxvisa::Conn &) {}
inline void Discard(qxvisa::Conn &, size_t) {}
inline void Options(qxvisa::Conn &, bool, bool) {}
inline bool NoAddress(const qxvisa::Conn &, uint32_t *) { return false; }
// No second connection (an abort channel, say) can be had.
inline ViStatus NoSibling(const qxvisa::Conn &, int, int64_t, qxvisa::Conn *) { return VI_ERROR_RSRC_NFOUND; }

inline const qxvisa::LinkOps kLink = {
    .name = "fuzz",
    .recv = Recv,
    .send = Send,
    .discardWaiting = Discard,
    .interrupt = Nothing,
    .close = Nothing,
    .setOptions = Options,
    .connectSibling = NoSibling,
    .localIPv4 = NoAddress,
};

// Points the connection at the bytes.
inline void Attach(qxvisa::Conn &c, const uint8_t *data, size_t size) {
  auto stream = std::make_shared<Stream>();
  stream->data = data;
  stream->size = size;
  c.ops = &kLink;
  c.peer = stream;
}

}  // namespace fuzzlink
