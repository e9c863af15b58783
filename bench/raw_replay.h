// The raw client of the benchmarks: a blocking socket with no-delay
// (raw_socket.h), and the replay of the very messages a driver call sent, as
// the emulator's log recorded them, reading one line per query.
#ifndef QUENRIX_BENCH_RAW_REPLAY_H
#define QUENRIX_BENCH_RAW_REPLAY_H

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/raw_socket.h"

// A connection of the raw client: a blocking socket with no-delay to the
// emulator's raw port, every send complete.
class RawConnection {
 public:
  explicit RawConnection(int port) : fd_(RawConnectLoopback(port)) {
    if (fd_ < 0) std::abort();
  }
  ~RawConnection() { close(fd_); }
  RawConnection(const RawConnection &) = delete;
  RawConnection &operator=(const RawConnection &) = delete;

  void Send(const char *data, size_t size) {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = send(fd_, data + done, size - done, 0);
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
  }
  void Send(const std::string &text) { Send(text.data(), text.size()); }

 protected:
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

class RawReplay : public RawConnection {
 public:
  explicit RawReplay(int port) : RawConnection(port) {}

  void SkipLine() {
    for (;;) {
      if (head_ == tail_) {
        const ssize_t n = recv(fd(), buf_, sizeof buf_, 0);
        if (n <= 0) std::abort();
        head_ = 0;
        tail_ = static_cast<size_t>(n);
      }
      while (head_ < tail_)
        if (buf_[head_++] == '\n') return;
    }
  }
  // Every message in order; a query waits for its answer line.
  void Replay(const std::vector<std::string> &transcript) {
    for (const std::string &message : transcript) {
      Send(message);
      if (IsQuery(message)) SkipLine();
    }
  }
  // A message whose last unit holds "?" (binary blocks are no queries).
  static bool IsQuery(const std::string &message) {
    if (message.rfind("MMEM:DATA ", 0) == 0) return false;
    size_t end = message.size();
    while (end > 0 && (message[end - 1] == '\n' || message[end - 1] == '\r')) --end;
    const size_t unit = message.rfind(';', end);
    const size_t start = unit == std::string::npos ? 0 : unit + 1;
    return message.find('?', start) < end;
  }

 private:
  char buf_[65536];
  size_t head_ = 0;
  size_t tail_ = 0;
};

#endif  // QUENRIX_BENCH_RAW_REPLAY_H
