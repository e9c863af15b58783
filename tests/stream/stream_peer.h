// A raw SCPI peer on loopback for what the emulator does not do on purpose:
// answers that come late, trickle one byte at a time, come in bursts or never
// end. Each connection is served by the handler on a thread of its own; the
// peer counts them (a client that reconnects shows here).
// Built on platform/net.h, so it runs wherever the library does.
#ifndef QUENRIX_TESTS_STREAM_STREAM_PEER_H
#define QUENRIX_TESTS_STREAM_STREAM_PEER_H

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net.h"
#include "platform/platform.h"

namespace streamtest {

// One accepted connection, as the handler sees it.
class Line {
 public:
  Line(qxplat::SocketHandle sock, const std::atomic<bool> &stop) : sock_(sock), stop_(stop) {}

  // The next command up to its line feed (without it); false when the client
  // went away, the peer stops or nothing came within timeoutMs.
  bool ReadCommand(std::string *command, int64_t timeoutMs = 5000) {
    command->clear();
    const int64_t deadline = qxplat::DeadlineAfter(timeoutMs);
    while (!stop_) {
      char c = 0;
      size_t got = 0;
      const qxplat::NetResult r = qxplat::RecvSome(sock_, &c, 1, qxplat::DeadlineAfter(50), &got, true);
      if (r == qxplat::NetResult::Timeout && qxplat::MonotonicMs() < deadline) continue;
      if (r != qxplat::NetResult::Ok) return false;
      if (c == '\n') return true;
      *command += c;
    }
    return false;
  }
  // Exactly `size` bytes; false when they did not all come within timeoutMs.
  bool Receive(void *dst, size_t size, int64_t timeoutMs = 5000) {
    auto *p = static_cast<char *>(dst);
    const int64_t deadline = qxplat::DeadlineAfter(timeoutMs);
    while (size > 0 && !stop_) {
      size_t got = 0;
      const qxplat::NetResult r = qxplat::RecvSome(sock_, p, size, qxplat::DeadlineAfter(50), &got, true);
      if (r == qxplat::NetResult::Timeout && qxplat::MonotonicMs() < deadline) continue;
      if (r != qxplat::NetResult::Ok) return false;
      p += got;
      size -= got;
    }
    return size == 0;
  }
  bool Send(const std::string &bytes) {
    const qxplat::ConstSpan part{bytes.data(), bytes.size()};
    size_t sent = 0;
    return qxplat::SendAll(sock_, &part, 1, qxplat::DeadlineAfter(5000), &sent) == qxplat::NetResult::Ok;
  }
  // One byte every `everyMs`, as a slow instrument talks.
  bool Trickle(const std::string &bytes, int64_t everyMs) {
    for (char c : bytes) {
      if (stop_ || !Send(std::string(1, c))) return false;
      qxplat::SleepMs(everyMs);
    }
    return true;
  }
  // Sleeps in small steps so that a stopping peer does not wait.
  void Pause(int64_t ms) {
    for (const int64_t until = qxplat::MonotonicMs() + ms; !stop_ && qxplat::MonotonicMs() < until;) qxplat::SleepMs(5);
  }
  bool stopping() const { return stop_; }

 private:
  qxplat::SocketHandle sock_;
  const std::atomic<bool> &stop_;
};

class Peer {
 public:
  explicit Peer(std::function<void(Line &)> handler) : handler_(std::move(handler)) {
    ok_ = qxplat::TcpListen("127.0.0.1", &port_, &listener_) == qxplat::NetResult::Ok;
    if (ok_) thread_ = std::thread([this] { Serve(); });
  }
  ~Peer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (std::thread &t : served_) t.join();
    qxplat::CloseSocket(listener_);
  }
  Peer(const Peer &) = delete;
  Peer &operator=(const Peer &) = delete;

  bool ok() const { return ok_; }
  int port() const { return port_; }
  std::string Resource() const { return "TCPIP::127.0.0.1::" + std::to_string(port_) + "::SOCKET"; }
  int connections() const { return connections_; }

 private:
  void Serve() {
    while (!stop_) {
      int which = -1;
      if (qxplat::WaitReadable(&listener_, 1, qxplat::DeadlineAfter(50), &which) != qxplat::NetResult::Ok) continue;
      qxplat::SocketHandle sock = qxplat::kNoSocket;
      if (qxplat::TcpAccept(listener_, &sock) != qxplat::NetResult::Ok) continue;
      ++connections_;
      served_.emplace_back([this, sock] {
        Line line(sock, stop_);
        handler_(line);
        qxplat::CloseSocket(sock);
      });
    }
  }

  std::function<void(Line &)> handler_;
  qxplat::SocketHandle listener_ = qxplat::kNoSocket;
  int port_ = 0;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::thread thread_;
  std::vector<std::thread> served_;  // touched by the accepting thread only, then by the destructor
};

}  // namespace streamtest

#endif  // QUENRIX_TESTS_STREAM_STREAM_PEER_H
