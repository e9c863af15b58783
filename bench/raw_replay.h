// The raw client of the list and ARB benchmarks: a blocking socket with
// no-delay (raw_socket.h) that replays the very messages a driver call sent,
// as the emulator's log recorded them, reading one line per query.
#ifndef QUENRIX_BENCH_RAW_REPLAY_H
#define QUENRIX_BENCH_RAW_REPLAY_H

#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/raw_socket.h"

class RawReplay {
 public:
  explicit RawReplay(int port) : fd_(RawConnectLoopback(port)) {
    if (fd_ < 0) std::abort();
  }
  ~RawReplay() { close(fd_); }
  RawReplay(const RawReplay &) = delete;
  RawReplay &operator=(const RawReplay &) = delete;

  void Send(const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = send(fd_, text.data() + done, text.size() - done, 0);
      if (n <= 0) std::abort();
      done += static_cast<size_t>(n);
    }
  }
  void SkipLine() {
    for (;;) {
      if (head_ == tail_) {
        const ssize_t n = recv(fd_, buf_, sizeof buf_, 0);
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
  int fd_ = -1;
  char buf_[65536];
  size_t head_ = 0;
  size_t tail_ = 0;
};

#endif  // QUENRIX_BENCH_RAW_REPLAY_H
