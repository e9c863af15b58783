// What the LAN benchmarks share: an in-process emulator for the whole
// program, a raw blocking-socket client (the physical limit our sessions are
// compared with), a client over one of our VISA sessions with the same three
// operations (send, read a line, read a definite block), the latency
// counters, and the blocks stored once in the emulator's mass memory.
#ifndef QUENRIX_BENCH_LAN_CLIENTS_H
#define QUENRIX_BENCH_LAN_CLIENTS_H

#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/raw_socket.h"
#include "emulator/emulator.h"
#include "visa/visa.h"
#include "visa/visa_ext.h"

namespace lanbench {

// Drives one in-process emulator over loopback through interchangeable clients and times the
// exchanges. Emu starts the emulator on first use, and the resource strings and RawClient get
// their ports through it, so it is up before a connection is tried. RawClient and VisaClient offer
// the same Send, Line and Block, which lets RoundTrips and ReadBlocks take either as a template
// argument. ReadBlocks has StoreBlocks fill the mass memory before its timed loop, while Timed
// collects one sample per exchange and ReportLatency turns the samples into counters.
constexpr size_t kMiB = 1u << 20;

// The number is errno for the raw client, where 0 means that the peer closed the connection, and
// the ViStatus for VISA calls.
[[noreturn]] inline void Fail(const char *what, long status) {
  fprintf(stderr, "benchmark: %s failed (%ld)\n", what, status);
  std::abort();
}

inline qxemu::Emulator *Emu() {
  // A function-local static, so the first caller starts the emulator and later calls return the
  // same one.
  static qxemu::Emulator *emu = [] {
    qxemu::Options options;
    options.portmapperPort = 0;
    // StoreBlocks sends a whole block with its command as one message, and ReadBlocks gets it back
    // as one answer, so both limits must exceed the largest block.
    options.maxMessageBytes = 300 * kMiB;
    options.maxOutputBytes = 300 * kMiB;
    std::string error;
    qxemu::Emulator *e = qxemu::Start(options, &error);
    if (e == nullptr) {
      fprintf(stderr, "emulator: %s\n", error.c_str());
      std::exit(1);
    }
    // A VXI-11 resource string names no port, so VISA has to be told which portmapper to ask.
    qxvisa_SetPortmapperPort(qxemu::PortmapperPort(e));
    return e;
  }();
  return emu;
}

inline std::string SocketResource() {
  return "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(Emu())) + "::SOCKET";
}
inline std::string Vxi11Resource() {
  // Called for its side effect: the string holds no port, and without this call the emulator might
  // not be running, nor its portmapper known to VISA.
  Emu();
  return "TCPIP::127.0.0.1::INSTR";
}
inline std::string HislipResource() {
  return "TCPIP::127.0.0.1::hislip0," + std::to_string(qxemu::HislipPort(Emu())) + "::INSTR";
}

// The raw client: a blocking socket with no-delay, nothing else.
class RawClient {
 public:
  RawClient() {
    fd_ = RawConnectLoopback(qxemu::RawPort(Emu()));
    if (fd_ < 0) Fail("raw connect", errno);
  }
  ~RawClient() { close(fd_); }
  void Send(const std::string &text) {
    size_t done = 0;
    while (done < text.size()) {
      // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer into
      // an error that Fail can report instead of a SIGPIPE.
      const ssize_t n = send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) Fail("raw send", errno);
      done += static_cast<size_t>(n);
    }
  }
  // Reads from the socket straight into the caller's memory, past buf_. It therefore relies on
  // Line having left no unread bytes there, which holds when each answer is read before the next
  // query is sent.
  void RecvExact(char *dst, size_t size) {
    while (size > 0) {
      const ssize_t n = recv(fd_, dst, size, 0);
      if (n <= 0) Fail("raw recv", n == 0 ? 0 : errno);
      dst += n;
      size -= static_cast<size_t>(n);
    }
  }
  // A line: what the simplest client does, a byte-buffered scan for LF.
  std::string Line() {
    std::string line;
    for (;;) {
      if (head_ == tail_) {
        const ssize_t n = recv(fd_, buf_, sizeof buf_, 0);
        if (n <= 0) Fail("raw line recv", n == 0 ? 0 : errno);
        head_ = 0;
        tail_ = static_cast<size_t>(n);
      }
      const char *lf = static_cast<const char *>(std::memchr(buf_ + head_, '\n', tail_ - head_));
      // The line feed is part of the line: with "abc\nde" buffered, 4 bytes are taken and "de"
      // waits for the next call. Without a line feed all is taken and the loop receives more.
      const size_t take = lf != nullptr ? static_cast<size_t>(lf - (buf_ + head_)) + 1 : tail_ - head_;
      line.append(buf_ + head_, take);
      head_ += take;
      if (lf != nullptr) return line;
    }
  }
  // Reads a definite-length block: for 1 MiB the header is "#7", the digits "1048576", then come
  // that many bytes and a line feed.
  void Block(std::vector<char> *data) {
    char header[2];
    RecvExact(header, 2);
    // One digit gives the count, so at most nine digits follow; the tenth byte stays zero and ends
    // the string for strtoul.
    char digits[10] = {};
    RecvExact(digits, static_cast<size_t>(header[1] - '0'));
    const size_t n = std::strtoul(digits, nullptr, 10);
    data->resize(n);
    RecvExact(data->data(), n);
    char lf;
    // Takes the closing line feed, which would otherwise be read as the start of the next answer.
    RecvExact(&lf, 1);
  }

 private:
  int fd_ = -1;
  char buf_[4096];
  size_t head_ = 0, tail_ = 0;
};

// One of our sessions; `termination`: lines end on the termination
// character (a SOCKET), otherwise on END.
class VisaClient {
 public:
  VisaClient(const std::string &resource, bool termination) : termination_(termination) {
    viOpenDefaultRM(&rm_);
    const ViStatus opened = viOpen(rm_, resource.c_str(), VI_NO_LOCK, 0, &vi_);
    if (opened != VI_SUCCESS) Fail("viOpen", opened);
    viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 20000);
    viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, termination ? VI_TRUE : VI_FALSE);
  }
  // Closing the resource manager session also closes the sessions opened through it, vi_ included.
  ~VisaClient() { viClose(rm_); }
  ViSession vi() const { return vi_; }
  void Send(const std::string &text) {
    ViUInt32 n = 0;
    const ViStatus status =
        viWrite(vi_, reinterpret_cast<const ViByte *>(text.data()), static_cast<ViUInt32>(text.size()), &n);
    if (status != VI_SUCCESS) Fail("viWrite", status);
  }
  std::string Line() {
    ViUInt32 n = 0;
    const ViStatus status = viRead(vi_, buf_, sizeof buf_, &n);
    // Positive codes are successes too, such as a read ended by the termination character, so only
    // negative ones fail. One call returns at most the 4096 bytes of buf_.
    if (status < VI_SUCCESS) Fail("viRead", status);
    return std::string(reinterpret_cast<char *>(buf_), n);
  }
  void Block(std::vector<char> *data) {
    // Block data may hold the termination character at any place, which would end a read early. It
    // is switched off for the whole block and set back at the end for Line.
    viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, VI_FALSE);
    ViUInt32 n = 0;
    ViByte header[2];
    viRead(vi_, header, 2, &n);
    char digits[10] = {};
    viRead(vi_, reinterpret_cast<ViByte *>(digits), static_cast<ViUInt32>(header[1] - '0'), &n);
    const size_t size = std::strtoul(digits, nullptr, 10);
    data->resize(size);
    ViUInt32 got = 0;
    const ViStatus status = viRead(vi_, reinterpret_cast<ViByte *>(data->data()), static_cast<ViUInt32>(size), &got);
    if (status < VI_SUCCESS || got != size) Fail("viRead of a block", status);
    ViByte lf;
    viRead(vi_, &lf, 1, &n);
    viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, termination_ ? VI_TRUE : VI_FALSE);
  }

 private:
  bool termination_;
  ViSession rm_ = 0;
  ViSession vi_ = 0;
  ViByte buf_[4096];
};

inline void ReportLatency(benchmark::State &state, std::vector<double> &us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  // The samples are sorted in place and picked by index: of 200, p50 is number 100 and p99 number
  // 198, counted from 0.
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

// Times each run of `step` (one exchange) for the latency counters.
template <class Step>
void Timed(benchmark::State &state, Step step) {
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    step();
    // The clock is read before push_back runs, so growth of the vector is not in the sample.
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ReportLatency(state, us);
}

// The command is sent as it stands, so it must bring its own line feed where the transport needs
// one, and it must be a query, since Line waits for an answer.
template <class Client>
void RoundTrips(benchmark::State &state, Client &client, const char *command) {
  Timed(state, [&] {
    client.Send(command);
    benchmark::DoNotOptimize(client.Line());
  });
}

// 16 MiB gives "bench16.bin". Sizes must be whole MiB, or two of them could share a name.
inline std::string BlockName(size_t size) { return "bench" + std::to_string(size / kMiB) + ".bin"; }

// Stores blocks of the sizes given once, through a SOCKET session.
inline void StoreBlocks(const std::vector<size_t> &sizes) {
  // Only the first call stores anything, whatever sizes later calls pass, so the first list must
  // hold each size that will be read.
  static bool stored = false;
  if (stored) return;
  VisaClient c(SocketResource(), true);
  for (size_t size : sizes) {
    std::string data(size, '\0');
    // The shifted term changes the pattern every 4096 bytes: byte 0 is 0, byte 4096 is 1.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 131 + (i >> 12));
    const std::string length = std::to_string(size);
    c.Send("MMEM:DATA '" + BlockName(size) + "',#" + std::to_string(length.size()) + length + data + "\n");
  }
  // The answer to *OPC? shows that the blocks before it have been taken in, so storing does not
  // run on into the timed loop.
  c.Send("*OPC?\n");
  c.Line();
  stored = true;
}

// Reads the block of state.range(0) MiB back with MMEM:DATA?.
template <class Client>
void ReadBlocks(benchmark::State &state, Client &client, const std::vector<size_t> &sizes) {
  StoreBlocks(sizes);
  const size_t size = static_cast<size_t>(state.range(0)) * kMiB;
  const std::string query = "MMEM:DATA? '" + BlockName(size) + "'\n";
  // Kept across iterations, so after the first one resize needs no new memory.
  std::vector<char> data;
  for (auto _ : state) {
    client.Send(query);
    client.Block(&data);
    if (data.size() != size) state.SkipWithError("short block");
  }
  // Yields the bytes_per_second counter; only the payload counts, not the header or the line feed.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

}  // namespace lanbench

#endif  // QUENRIX_BENCH_LAN_CLIENTS_H
