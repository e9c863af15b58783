// Helpers of the HiSLIP tests: hex transcripts, a raw message-level client
// for the emulator's server, and a scripted server for our client, both on
// loopback sockets of platform/.
#ifndef QUENRIX_TESTS_HISLIP_HISLIP_SUPPORT_H
#define QUENRIX_TESTS_HISLIP_HISLIP_SUPPORT_H

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/net.h"
#include "proto/hislip.h"

namespace hislip_test {

// "48 53 00 ..." to bytes, and back.
inline std::string Bytes(const char *hex) {
  std::string out;
  unsigned value = 0;
  int digits = 0;
  for (const char *p = hex; *p != '\0'; ++p) {
    const char c = *p;
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) continue;
    value = value << 4 | static_cast<unsigned>(v);
    if (++digits == 2) {
      out.push_back(static_cast<char>(value));
      value = 0;
      digits = 0;
    }
  }
  return out;
}

inline std::string Hex(const std::string &bytes) {
  std::string out;
  char two[4];
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, out.empty() ? "%02x" : " %02x", c);
    out += two;
  }
  return out;
}

// One message as it went over the wire.
inline std::string Encode(const hislip::Header &h, const std::string &payload = {}) {
  uint8_t header[hislip::kHeaderSize];
  hislip::Header copy = h;
  copy.length = payload.size();
  hislip::EncodeHeader(copy, header);
  return std::string(reinterpret_cast<char *>(header), sizeof header) + payload;
}

inline std::string Encode(hislip::Type type, uint8_t control, uint32_t parameter, const std::string &payload = {}) {
  return Encode(hislip::MakeHeader(type, control, parameter, payload.size()), payload);
}

struct Message {
  hislip::Header header;
  std::string payload;
  std::string wire;  // every byte of it
};

// A connected socket with message-level reads and writes.
class Wire {
 public:
  using Socket = qxplat::SocketHandle;
  Wire() = default;
  explicit Wire(Socket s) : s_(s) {}
  ~Wire() { Close(); }
  Wire(const Wire &) = delete;
  Wire &operator=(const Wire &) = delete;

  static Socket ConnectLoopback(int port) {
    Socket s = qxplat::kNoSocket;
    if (qxplat::TcpConnect("127.0.0.1", port, qxplat::DeadlineAfter(3000), &s) != qxplat::NetResult::Ok)
      return qxplat::kNoSocket;
    qxplat::SetNoDelay(s, true);
    return s;
  }
  bool Connect(int port) {
    Close();
    s_ = ConnectLoopback(port);
    return s_ != qxplat::kNoSocket;
  }
  void Close() {
    qxplat::CloseSocket(s_);
    s_ = qxplat::kNoSocket;
  }
  void Adopt(Socket s) {
    Close();
    s_ = s;
  }
  Socket Release() {
    const Socket s = s_;
    s_ = qxplat::kNoSocket;
    return s;
  }
  // Half-closes nothing: stops both directions, the peer sees the end.
  void Shutdown() { qxplat::ShutdownSocket(s_); }
  bool open() const { return s_ != qxplat::kNoSocket; }

  bool Send(const std::string &bytes) {
    const qxplat::ConstSpan part{bytes.data(), bytes.size()};
    size_t sent = 0;
    return qxplat::SendAll(s_, &part, 1, qxplat::DeadlineAfter(10000), &sent) == qxplat::NetResult::Ok;
  }
  bool RecvExact(size_t size, std::string *out, int timeoutMs = 3000) {
    out->clear();
    const int64_t deadline = qxplat::DeadlineAfter(timeoutMs);
    while (out->size() < size) {
      char buf[65536];
      const size_t want = std::min(sizeof buf, size - out->size());
      size_t got = 0;
      if (qxplat::RecvSome(s_, buf, want, deadline, &got, true) != qxplat::NetResult::Ok || got == 0) return false;
      out->append(buf, got);
    }
    return true;
  }
  bool Recv(Message *m, int timeoutMs = 3000) {
    std::string header;
    if (!RecvExact(hislip::kHeaderSize, &header, timeoutMs)) return false;
    if (!hislip::DecodeHeader(reinterpret_cast<const uint8_t *>(header.data()), &m->header)) {
      m->wire = header;
      m->payload.clear();
      return true;  // the caller sees a header that does not start with "HS"
    }
    if (!RecvExact(static_cast<size_t>(m->header.length), &m->payload, timeoutMs)) return false;
    m->wire = header + m->payload;
    return true;
  }
  // True when the peer closed the connection within the time (and sent
  // nothing more before that; what it sent is in *rest).
  bool ClosedWithin(int timeoutMs, std::string *rest = nullptr) {
    std::string got;
    const int64_t deadline = qxplat::DeadlineAfter(timeoutMs);
    for (;;) {
      char buf[4096];
      size_t n = 0;
      const qxplat::NetResult r = qxplat::RecvSome(s_, buf, sizeof buf, deadline, &n, true);
      if (r == qxplat::NetResult::Timeout) return false;
      if (r != qxplat::NetResult::Ok || n == 0) {
        if (rest != nullptr) *rest = got;
        return true;
      }
      got.append(buf, n);
    }
  }

 private:
  Socket s_ = qxplat::kNoSocket;
};

// Our side of the emulator's server: both channels opened and initialized.
struct ClientChannels {
  Wire sync;
  Wire async;
  uint16_t session = 0;
  bool Open(int port, const std::string &subAddress = "hislip0") {
    if (!sync.Connect(port)) return false;
    sync.Send(Encode(hislip::Type::Initialize, 0, hislip::VersionParameter(hislip::kVersion11, 0x5858), subAddress));
    Message m;
    if (!sync.Recv(&m) || !hislip::Is(m.header, hislip::Type::InitializeResponse)) return false;
    session = hislip::LowHalf(m.header.parameter);
    if (!async.Connect(port)) return false;
    async.Send(Encode(hislip::Type::AsyncInitialize, 0, session));
    return async.Recv(&m) && hislip::Is(m.header, hislip::Type::AsyncInitializeResponse);
  }
};

// How FakeServer answers the handshake.
struct Handshake {
  bool answer = true;  // false: the script gets the sync channel right after accept, async unopened
  std::string initializeResponse = Bytes("48 53 01 00 01 00 00 01 00 00 00 00 00 00 00 00");
  std::string asyncInitializeResponse = Bytes("48 53 12 00 00 00 5a 5a 00 00 00 00 00 00 00 00");
  uint64_t serverMaximum = 1u << 20;
};

// A scripted HiSLIP server for our client: accepts the synchronous and then
// the asynchronous connection, answers the handshake with the bytes given
// (the worked examples by default) and then runs the script with both.
class FakeServer {
 public:
  using Script = std::function<void(Wire &sync, Wire &async)>;

  explicit FakeServer(Script script, Handshake handshake = {})
      : script_(std::move(script)), handshake_(std::move(handshake)) {
    qxplat::TcpListen("127.0.0.1", &port_, &listener_);
    thread_ = std::thread([this] { Run(); });
  }
  ~FakeServer() {
    stop_ = true;
    thread_.join();
    qxplat::CloseSocket(listener_);
  }
  int port() const { return port_; }
  std::string Resource() const { return "TCPIP::127.0.0.1::hislip0," + std::to_string(port_) + "::INSTR"; }
  bool stopping() const { return stop_; }
  // What the client sent during the handshake, message by message.
  struct Seen {
    std::string initialize, asyncInitialize, maximumMessageSize;
  };
  Seen seen() {
    std::scoped_lock guard(lock_);
    return seen_;
  }

 private:
  Wire::Socket Accept() {
    while (!stop_) {
      int which = 0;
      if (qxplat::WaitReadable(&listener_, 1, qxplat::DeadlineAfter(50), &which) != qxplat::NetResult::Ok) continue;
      Wire::Socket s = qxplat::kNoSocket;
      if (qxplat::TcpAccept(listener_, &s) == qxplat::NetResult::Ok) return s;
    }
    return qxplat::kNoSocket;
  }
  void Run() {
    Wire sync(Accept());
    if (!sync.open()) return;
    Wire async;
    if (handshake_.answer) {
      Message m;
      if (!sync.Recv(&m)) return;
      Note(&Seen::initialize, m.wire);
      sync.Send(handshake_.initializeResponse);
      async.Adopt(Accept());
      if (!async.open() || !async.Recv(&m)) return;
      Note(&Seen::asyncInitialize, m.wire);
      async.Send(handshake_.asyncInitializeResponse);
      if (!async.Recv(&m)) return;
      Note(&Seen::maximumMessageSize, m.wire);
      uint8_t size[8];
      hislip::EncodeU64(handshake_.serverMaximum, size);
      async.Send(Encode(hislip::Type::AsyncMaximumMessageSizeResponse, 0, 0,
                        std::string(reinterpret_cast<char *>(size), sizeof size)));
    }
    script_(sync, async);
    // Keep the connections until the test is done with them.
    while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }

  void Note(std::string Seen::*field, const std::string &wire) {
    std::scoped_lock guard(lock_);
    seen_.*field = wire;
  }

  Script script_;
  Handshake handshake_;
  std::mutex lock_;
  Seen seen_;
  Wire::Socket listener_ = qxplat::kNoSocket;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace hislip_test

#endif  // QUENRIX_TESTS_HISLIP_HISLIP_SUPPORT_H
