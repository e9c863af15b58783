// The SOCKET limit the benchmarks measure the emulator against: a plain
// threaded socket server. One blocking thread per connection reads lines and
// answers each query it knows with its canned bytes in one send; anything
// else gets no answer. No parser, no status model, no log: what an
// instrument's raw port costs at the least.
#ifndef QUENRIX_BENCH_RAW_REFERENCE_SERVER_H
#define QUENRIX_BENCH_RAW_REFERENCE_SERVER_H

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class RawReferenceServer {
 public:
  // Query line (without its line feed) -> the whole answer, line feed included.
  using Answers = std::map<std::string, std::shared_ptr<const std::string>>;

  explicit RawReferenceServer(Answers answers) : answers_(std::move(answers)) {}
  ~RawReferenceServer() { Stop(); }
  RawReferenceServer(const RawReferenceServer &) = delete;
  RawReferenceServer &operator=(const RawReferenceServer &) = delete;

  // Listens on an ephemeral loopback port; the port, or -1.
  int Start() {
    listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(listener_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(listener_, 16) != 0 ||
        getsockname(listener_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
      return -1;
    acceptor_ = std::thread([this] { AcceptLoop(); });
    return ntohs(a.sin_port);
  }

  void Stop() {
    if (listener_ < 0) return;
    stopping_ = true;
    shutdown(listener_, SHUT_RDWR);
    if (acceptor_.joinable()) acceptor_.join();
    for (int fd : connections_) shutdown(fd, SHUT_RDWR);
    for (std::thread &t : threads_) t.join();
    for (int fd : connections_) close(fd);
    close(listener_);
    listener_ = -1;
  }

 private:
  void AcceptLoop() {
    for (;;) {
      const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0 || stopping_) {
        if (fd >= 0) close(fd);
        return;
      }
      int on = 1;
      setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      connections_.push_back(fd);
      threads_.emplace_back([this, fd] { Serve(fd); });
    }
  }

  void Serve(int fd) {
    std::vector<char> buffer(1 << 16);
    std::string line;
    for (;;) {
      const ssize_t n = recv(fd, buffer.data(), buffer.size(), 0);
      if (n <= 0) return;
      const char *p = buffer.data();
      const char *end = p + n;
      while (p < end) {
        const char *lf = static_cast<const char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        if (lf == nullptr) {
          line.append(p, end);
          break;
        }
        line.append(p, lf);
        p = lf + 1;
        if (!Answer(fd, line)) return;
        line.clear();
      }
    }
  }

  bool Answer(int fd, const std::string &line) {
    const auto it = answers_.find(line);
    if (it == answers_.end()) return true;
    const std::string &bytes = *it->second;
    size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }

  const Answers answers_;
  int listener_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  std::vector<int> connections_;  // touched by the accept thread only, then by Stop after it ended
  std::vector<std::thread> threads_;
};

#endif  // QUENRIX_BENCH_RAW_REFERENCE_SERVER_H
