// Tiny peers for what the emulator cannot do: a TCP server on loopback
// running one handler per accepted connection, and ONC RPC helpers to play
// a misbehaving portmapper or VXI-11 device.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace visatest {

// Listens on 127.0.0.1 at an ephemeral port; each connection runs `handler`
// on the server thread (one at a time) and is closed afterwards.
class FakeServer {
 public:
  explicit FakeServer(std::function<void(int fd)> handler) : handler_(std::move(handler)) {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a);
    listen(listener_, 8);
    socklen_t len = sizeof a;
    getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    stop_ = true;
    thread_.join();
    close(listener_);
  }
  int port() const { return port_; }
  bool stopping() const { return stop_; }

 private:
  void Serve() {
    while (!stop_) {
      pollfd p{listener_, POLLIN, 0};
      if (poll(&p, 1, 50) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      handler_(fd);
      close(fd);
    }
  }
  std::function<void(int)> handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

inline void SendBytes(int fd, const std::string &bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

inline bool RecvExact(int fd, void *dst, size_t size, int timeoutMs = 5000) {
  auto *p = static_cast<char *>(dst);
  while (size > 0) {
    pollfd q{fd, POLLIN, 0};
    if (poll(&q, 1, timeoutMs) <= 0) return false;
    const ssize_t n = recv(fd, p, size, 0);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Waits until the peer closes (or the time passes), draining what it sends.
inline void WaitForClose(int fd, int timeoutMs, const FakeServer *server = nullptr) {
  char scratch[4096];
  for (int waited = 0; waited < timeoutMs; waited += 20) {
    if (server != nullptr && server->stopping()) return;
    pollfd q{fd, POLLIN, 0};
    if (poll(&q, 1, 20) > 0 && recv(fd, scratch, sizeof scratch, 0) <= 0) return;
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
inline std::string ReadRecord(int fd, int timeoutMs = 5000) {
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
