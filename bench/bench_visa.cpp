// Our VISA sessions (SOCKET and VXI-11) beside a raw blocking-socket client,
// all against the same in-process emulator: *IDN? round trips (median and
// p99 as counters), a write followed by *STB?, and definite blocks of 1, 16
// and 256 MB read back with MMEM:DATA?.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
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

#include "emulator/emulator.h"
#include "visa/visa_ext.h"
#include "bench/raw_socket.h"

namespace {

constexpr size_t kMiB = 1u << 20;

[[noreturn]] void Fail(const char *what, long status) {
  fprintf(stderr, "bench_visa: %s failed (%ld)\n", what, status);
  std::abort();
}
const size_t kBlockSizes[] = {1 * kMiB, 16 * kMiB, 256 * kMiB};

qxemu::Emulator *Emu() {
  static qxemu::Emulator *emu = [] {
    qxemu::Options options;
    options.portmapperPort = 0;
    options.maxMessageBytes = 300 * kMiB;
    options.maxOutputBytes = 300 * kMiB;
    std::string error;
    qxemu::Emulator *e = qxemu::Start(options, &error);
    if (e == nullptr) {
      fprintf(stderr, "emulator: %s\n", error.c_str());
      std::exit(1);
    }
    qxvisa_SetPortmapperPort(qxemu::PortmapperPort(e));
    return e;
  }();
  return emu;
}

// ---------------------------------------------------------------------------
// The raw client: a blocking socket with no-delay, nothing else.
// ---------------------------------------------------------------------------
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
      const ssize_t n = send(fd_, text.data() + done, text.size() - done, MSG_NOSIGNAL);
      if (n <= 0) Fail("raw send", errno);
      done += static_cast<size_t>(n);
    }
  }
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
      const size_t take = lf != nullptr ? static_cast<size_t>(lf - (buf_ + head_)) + 1 : tail_ - head_;
      line.append(buf_ + head_, take);
      head_ += take;
      if (lf != nullptr) return line;
    }
  }
  void Block(std::vector<char> *data) {
    char header[2];
    RecvExact(header, 2);
    char digits[10] = {};
    RecvExact(digits, static_cast<size_t>(header[1] - '0'));
    const size_t n = std::strtoul(digits, nullptr, 10);
    data->resize(n);
    RecvExact(data->data(), n);
    char lf;
    RecvExact(&lf, 1);
  }

 private:
  int fd_ = -1;
  char buf_[4096];
  size_t head_ = 0, tail_ = 0;
};

// ---------------------------------------------------------------------------
// Our sessions.
// ---------------------------------------------------------------------------
class VisaClient {
 public:
  explicit VisaClient(bool socket) : socket_(socket) {
    Emu();  // starts the emulator and points VXI-11 at its portmapper
    viOpenDefaultRM(&rm_);
    const std::string name = socket ? "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(Emu())) + "::SOCKET"
                                    : std::string("TCPIP::127.0.0.1::INSTR");
    const ViStatus opened = viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi_);
    if (opened != VI_SUCCESS) Fail("viOpen", opened);
    viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 20000);
    viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, socket ? VI_TRUE : VI_FALSE);
  }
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
    if (status < VI_SUCCESS) Fail("viRead", status);
    return std::string(reinterpret_cast<char *>(buf_), n);
  }
  void Block(std::vector<char> *data) {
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
    viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, socket_ ? VI_TRUE : VI_FALSE);
  }

 private:
  bool socket_;
  ViSession rm_ = 0;
  ViSession vi_ = 0;
  ViByte buf_[4096];
};

void ReportLatency(benchmark::State &state, std::vector<double> &us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
}

template <class Client>
void RoundTrips(benchmark::State &state, Client &client, const char *command) {
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    client.Send(command);
    benchmark::DoNotOptimize(client.Line());
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ReportLatency(state, us);
}

void BM_Idn_Raw(benchmark::State &state) {
  RawClient c;
  RoundTrips(state, c, "*IDN?\n");
}
void BM_Idn_Socket(benchmark::State &state) {
  VisaClient c(true);
  RoundTrips(state, c, "*IDN?\n");
}
void BM_Idn_Vxi11(benchmark::State &state) {
  VisaClient c(false);
  RoundTrips(state, c, "*IDN?\n");
}

// A write followed by *STB? (two separate sends: Nagle's algorithm would
// hold the second one back without no-delay).
template <class Client>
void WriteThenStb(benchmark::State &state, Client &client) {
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    client.Send("*CLS\n");
    client.Send("*STB?\n");
    benchmark::DoNotOptimize(client.Line());
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ReportLatency(state, us);
}

void BM_WriteStb_Raw(benchmark::State &state) {
  RawClient c;
  WriteThenStb(state, c);
}
void BM_WriteStb_Socket(benchmark::State &state) {
  VisaClient c(true);
  WriteThenStb(state, c);
}
void BM_WriteStb_Vxi11(benchmark::State &state) {
  VisaClient c(false);
  WriteThenStb(state, c);
}
// The VXI-11 way: the status byte by device_readstb.
void BM_WriteReadStb_Vxi11(benchmark::State &state) {
  VisaClient c(false);
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    c.Send("*CLS\n");
    ViUInt16 stb = 0;
    viReadSTB(c.vi(), &stb);
    benchmark::DoNotOptimize(stb);
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
  ReportLatency(state, us);
}

std::string BlockName(size_t size) { return "bench" + std::to_string(size / kMiB) + ".bin"; }

// Stores the blocks once, through a SOCKET session.
void StoreBlocks() {
  static bool stored = false;
  if (stored) return;
  VisaClient c(true);
  for (size_t size : kBlockSizes) {
    std::string data(size, '\0');
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 131 + (i >> 12));
    const std::string length = std::to_string(size);
    c.Send("MMEM:DATA '" + BlockName(size) + "',#" + std::to_string(length.size()) + length + data + "\n");
  }
  c.Send("*OPC?\n");
  c.Line();
  stored = true;
}

template <class Client>
void ReadBlocks(benchmark::State &state, Client &client) {
  StoreBlocks();
  const size_t size = static_cast<size_t>(state.range(0)) * kMiB;
  const std::string query = "MMEM:DATA? '" + BlockName(size) + "'\n";
  std::vector<char> data;
  for (auto _ : state) {
    client.Send(query);
    client.Block(&data);
    if (data.size() != size) state.SkipWithError("short block");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BM_Block_Raw(benchmark::State &state) {
  RawClient c;
  ReadBlocks(state, c);
}
void BM_Block_Socket(benchmark::State &state) {
  VisaClient c(true);
  ReadBlocks(state, c);
}
void BM_Block_Vxi11(benchmark::State &state) {
  VisaClient c(false);
  ReadBlocks(state, c);
}

BENCHMARK(BM_Idn_Raw);
BENCHMARK(BM_Idn_Socket);
BENCHMARK(BM_Idn_Vxi11);
BENCHMARK(BM_WriteStb_Raw);
BENCHMARK(BM_WriteStb_Socket);
BENCHMARK(BM_WriteStb_Vxi11);
BENCHMARK(BM_WriteReadStb_Vxi11);
BENCHMARK(BM_Block_Raw)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block_Socket)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block_Vxi11)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
