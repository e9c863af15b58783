// An in-memory link for the client transports' fuzz targets: receives come
// from the fuzzer's bytes, sends go nowhere, and a link that runs dry
// reports the connection lost, so that nothing waits. A second connection
// (HiSLIP's asynchronous channel, say) can be had where the bytes for it
// were attached.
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
  std::shared_ptr<Stream> sibling;  // what a second connection to the peer receives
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
inline ViStatus Sibling(const qxvisa::Conn &c, int, int64_t, qxvisa::Conn *out);

inline const qxvisa::LinkOps kLink = {
    .name = "fuzz",
    .recv = Recv,
    .send = Send,
    .discardWaiting = Discard,
    .interrupt = Nothing,
    .close = Nothing,
    .setOptions = Options,
    .connectSibling = Sibling,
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

// The bytes a second connection from `c` receives; without them none can be had.
inline void AttachSibling(const qxvisa::Conn &c, const uint8_t *data, size_t size) {
  auto sibling = std::make_shared<Stream>();
  sibling->data = data;
  sibling->size = size;
  StreamOf(c).sibling = sibling;
}

inline ViStatus Sibling(const qxvisa::Conn &c, int, int64_t, qxvisa::Conn *out) {
  const std::shared_ptr<Stream> sibling = StreamOf(c).sibling;
  if (sibling == nullptr) return VI_ERROR_RSRC_NFOUND;
  out->ops = &kLink;
  out->peer = sibling;
  return VI_SUCCESS;
}

}  // namespace fuzzlink
