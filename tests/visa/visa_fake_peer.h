// Tiny peers for what the emulator cannot do: a TCP server on loopback
// running one handler per accepted connection, and ONC RPC helpers to play
// a misbehaving portmapper or VXI-11 device.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net.h"

namespace visatest {

using Socket = qxplat::SocketHandle;

// Listens on 127.0.0.1 at an ephemeral port; each connection runs `handler`
// on the server thread (one at a time) and is closed afterwards.
class FakeServer {
 public:
  explicit FakeServer(std::function<void(Socket s)> handler) : handler_(std::move(handler)) {
    qxplat::TcpListen("127.0.0.1", &port_, &listener_);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    stop_ = true;
    thread_.join();
    qxplat::CloseSocket(listener_);
  }
  int port() const { return port_; }
  bool stopping() const { return stop_; }

 private:
  void Serve() {
    while (!stop_) {
      int which = 0;
      if (qxplat::WaitReadable(&listener_, 1, qxplat::DeadlineAfter(50), &which) != qxplat::NetResult::Ok) continue;
      Socket s = qxplat::kNoSocket;
      if (qxplat::TcpAccept(listener_, &s) != qxplat::NetResult::Ok) continue;
      handler_(s);
      qxplat::CloseSocket(s);
    }
  }
  std::function<void(Socket)> handler_;
  Socket listener_ = qxplat::kNoSocket;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

inline void SendBytes(Socket s, const std::string &bytes) {
  const qxplat::ConstSpan part{bytes.data(), bytes.size()};
  size_t sent = 0;
  qxplat::SendAll(s, &part, 1, qxplat::DeadlineAfter(10000), &sent);
}

inline bool RecvExact(Socket s, void *dst, size_t size, int timeoutMs = 5000) {
  auto *p = static_cast<char *>(dst);
  while (size > 0) {
    size_t got = 0;
    if (qxplat::RecvSome(s, p, size, qxplat::DeadlineAfter(timeoutMs), &got, true) != qxplat::NetResult::Ok)
      return false;
    p += got;
    size -= got;
  }
  return true;
}

// Waits until the peer closes (or the time passes), draining what it sends.
inline void WaitForClose(Socket s, int timeoutMs, const FakeServer *server = nullptr) {
  char scratch[4096];
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (server != nullptr && server->stopping()) return;
    size_t got = 0;
    const qxplat::NetResult r = qxplat::RecvSome(s, scratch, sizeof scratch, qxplat::DeadlineAfter(20), &got, true);
    if (r != qxplat::NetResult::Ok && r != qxplat::NetResult::Timeout) return;
  }
}

inline std::string U32(uint32_t v) {
  const char b[4] = {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                     static_cast<char>(v)};
  return std::string(b, 4);
}

inline uint32_t GetU32(const std::string &s, size_t at) {
  if (s.size() < at + 4) return 0;
  auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(s[at + i])); };
  return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
}

inline std::string Opaque(const std::string &data) {
  return U32(static_cast<uint32_t>(data.size())) + data + std::string((4 - data.size() % 4) % 4, '\0');
}

// One whole RPC record (fragments joined); empty when the peer went away.
inline std::string ReadRecord(Socket fd, int timeoutMs = 5000) {
  std::string record;
  for (;;) {
    char mark[4];
    if (!RecvExact(fd, mark, 4, timeoutMs)) return "";
    const uint32_t word = GetU32(std::string(mark, 4), 0);
    std::string part(word & 0x7FFFFFFF, '\0');
    if (!part.empty() && !RecvExact(fd, part.data(), part.size(), timeoutMs)) return "";
    record += part;
    if ((word & 0x80000000u) != 0) return record;
  }
}

struct CallInfo {
  uint32_t xid = 0;
  uint32_t prog = 0;
  uint32_t proc = 0;
  std::string args;
};

inline CallInfo ParseCall(const std::string &record) {
  CallInfo c;
  c.xid = GetU32(record, 0);
  c.prog = GetU32(record, 12);
  c.proc = GetU32(record, 20);
  c.args = record.size() > 40 ? record.substr(40) : "";
  return c;
}

// Accepted, successful reply body for `xid` (without record mark).
inline std::string ReplyBody(uint32_t xid, const std::string &results) {
  return U32(xid) + U32(1) + U32(0) + U32(0) + U32(0) + U32(0) + results;
}

inline std::string Record(const std::string &body) { return U32(0x80000000u | body.size()) + body; }

}  // namespace visatest
