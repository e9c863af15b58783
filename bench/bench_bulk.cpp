// Bulk data at the wire's speed: our sessions beside the limits, in one run.
//   SOCKET: IQ blocks of 1, 16 and 256 MiB into the caller's array
//     (quenrix_FetchPwrMeasIQDataBin), a 15 MB text (quenrix_QueryViString)
//     and 1,000,000 comma-separated reals (quenrix_FetchPwrMeasIQData), each
//     beside a raw C client on the same emulator port;
//   VXI-11: IQ blocks of 1 and 16 MiB and *IDN? beside liblxi on the same
//     emulator (when liblxi was found at build time and port 111 is ours);
//   the emulator's raw port beside the raw reference server (*IDN?);
//   the peak memory of a 256 MiB fetch, in a process of its own.
// The servers run in a separate process. Every benchmark is repeated in
// interleaved rounds (random order per round) and the table at the end is
// built from the medians. `bench/run_bulk.sh` runs it in a network namespace
// of its own, where the portmapper port 111 is free.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/bulk_server.h"
#include "bench/bulk_table.h"
#include "bench/raw_socket.h"
#include "quenrix.h"
#include "visa/visa.h"
#include "visa/visa_ext.h"

#ifdef QUENRIX_HAVE_LIBLXI
#include <lxi.h>
#endif

namespace {

using bulk::kMiB;
bulk::Ports ports;
bulk::Placement placement;  // of the latency benchmark

[[noreturn]] void Fail(const char *what, long status) {
  std::fprintf(stderr, "bench_bulk: %s failed (%ld)\n", what, status);
  std::exit(1);
}

std::string SocketResource(int port) { return "TCPIP::127.0.0.1::" + std::to_string(port) + "::SOCKET"; }

// ---------------------------------------------------------------------------
// The raw C client: a blocking socket with no-delay; small reads through a
// 64 KiB buffer, bulk data straight into the destination.
// ---------------------------------------------------------------------------
class RawClient {
 public:
  explicit RawClient(int port) : fd_(RawConnectLoopback(port)) {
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
  void Exact(void *dst, size_t size) {
    char *out = static_cast<char *>(dst);
    const size_t buffered = std::min(size, tail_ - head_);
    std::memcpy(out, buf_ + head_, buffered);
    head_ += buffered;
    for (size_t done = buffered; done < size;) {
      const ssize_t n = recv(fd_, out + done, size - done, 0);
      if (n <= 0) Fail("raw recv", n == 0 ? 0 : errno);
      done += static_cast<size_t>(n);
    }
  }
  char Byte() {
    if (head_ == tail_) Fill();
    return buf_[head_++];
  }
  // Appends up to and including the line feed to `line` (its memory reused).
  void Line(std::string *line) {
    line->clear();
    for (;;) {
      if (head_ == tail_) Fill();
      const char *lf = static_cast<const char *>(std::memchr(buf_ + head_, '\n', tail_ - head_));
      const size_t take = lf ? static_cast<size_t>(lf - (buf_ + head_)) + 1 : tail_ - head_;
      line->append(buf_ + head_, take);
      head_ += take;
      if (lf) return;
    }
  }
  // A whole response of unknown length into `text`, receiving straight into
  // its free capacity, which doubles as needed; the line feed is dropped.
  void Response(std::vector<char> *text, size_t *length) {
    size_t n = std::min(tail_ - head_, text->size());
    std::memcpy(text->data(), buf_ + head_, n);
    head_ += n;
    while (n == 0 || (*text)[n - 1] != '\n') {
      if (n == text->size()) text->resize(text->size() * 2);
      const ssize_t got = recv(fd_, text->data() + n, text->size() - n, 0);
      if (got <= 0) Fail("raw recv", got == 0 ? 0 : errno);
      n += static_cast<size_t>(got);
    }
    *length = n - 1;
  }
  // "<reliability>,#<n><digits>" and the block into `values`, then its line feed.
  size_t IqBlock(int32_t *values, size_t capacity) {
    while (Byte() != ',') {
    }
    if (Byte() != '#') Fail("raw block header", 0);
    const int digits = Byte() - '0';
    size_t length = 0;
    for (int i = 0; i < digits; ++i) length = length * 10 + static_cast<size_t>(Byte() - '0');
    if (length > capacity * 4) Fail("raw block size", static_cast<long>(length));
    Exact(values, length);
    if (Byte() != '\n') Fail("raw block end", 0);
    return length / 4;
  }

 private:
  void Fill() {
    const ssize_t n = recv(fd_, buf_, sizeof buf_, 0);
    if (n <= 0) Fail("raw recv", n == 0 ? 0 : errno);
    head_ = 0;
    tail_ = static_cast<size_t>(n);
  }
  int fd_;
  char buf_[1 << 16];
  size_t head_ = 0, tail_ = 0;
};

// ---------------------------------------------------------------------------
// Our sessions: the VISA layer alone, and the driver (status checking off,
// so that a figure is the transfer and not the status query after it).
// ---------------------------------------------------------------------------
class VisaSession {
 public:
  explicit VisaSession(bool socket) {
    viOpenDefaultRM(&rm_);
    const std::string name = socket ? SocketResource(ports.raw) : "TCPIP::127.0.0.1::INSTR";
    const ViStatus status = viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &vi_);
    if (status != VI_SUCCESS) Fail("viOpen", status);
    viSetAttribute(vi_, VI_ATTR_TMO_VALUE, 20000);
    viSetAttribute(vi_, VI_ATTR_TERMCHAR_EN, socket ? VI_TRUE : VI_FALSE);
  }
  ~VisaSession() { viClose(rm_); }
  void Send(const char *text) {
    ViUInt32 n = 0;
    const ViStatus status = viWrite(vi_, reinterpret_cast<ViConstBuf>(text), std::strlen(text), &n);
    if (status != VI_SUCCESS) Fail("viWrite", status);
  }
  ViUInt32 Read() {
    ViUInt32 n = 0;
    const ViStatus status = viRead(vi_, buf_, sizeof buf_, &n);
    if (status < VI_SUCCESS) Fail("viRead", status);
    return n;
  }

 private:
  ViSession rm_ = 0;
  ViSession vi_ = 0;
  ViByte buf_[4096];
};

ViSession DriverSession(bool socket) {
  ViSession vi = 0;
  const std::string name = socket ? SocketResource(ports.raw) : "TCPIP::127.0.0.1::INSTR";
  const ViStatus status = quenrix_InitWithOptions(const_cast<ViRsrc>(name.c_str()), VI_FALSE, VI_FALSE,
                                                  const_cast<ViString>("QueryInstrStatus=0"), &vi);
  if (status < VI_SUCCESS) Fail("quenrix_InitWithOptions", status);
  quenrix_SetTimeout(vi, 30000);
  return vi;
}

ViSession SocketDriver() {
  static const ViSession vi = DriverSession(true);
  return vi;
}
ViSession Vxi11Driver() {
  static const ViSession vi = DriverSession(false);
  return vi;
}

// ---------------------------------------------------------------------------
// liblxi, the VXI-11 peer
// ---------------------------------------------------------------------------
#ifdef QUENRIX_HAVE_LIBLXI
constexpr bool kHaveLiblxi = true;
int LxiDevice() {
  static const int device = [] {
    lxi_init();
    return lxi_connect("127.0.0.1", 0, "inst0", 5000, VXI11);
  }();
  return device;
}
void LxiSend(const std::string &text) {
  if (lxi_send(LxiDevice(), text.data(), static_cast<int>(text.size()), 20000) < 0) Fail("lxi_send", 0);
}
// One response into `buffer`; liblxi reads until the message's END.
int LxiReceive(char *buffer, size_t size) {
  const int n = lxi_receive(LxiDevice(), buffer, static_cast<int>(size), 20000);
  if (n < 0) Fail("lxi_receive", n);
  return n;
}
bool LxiUsable() { return ports.portmapper == 111 && LxiDevice() >= 0; }
#else
constexpr bool kHaveLiblxi = false;
bool LxiUsable() { return false; }
#endif

// ---------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------
// *IDN? round trips of every contender in bursts, the contenders in turns
// within one benchmark, so that all of them meet the same load. Every burst
// runs on a connection of its own: on this kind of machine a connection's
// latency depends much on where the scheduler puts its threads, which a
// fresh connection draws anew. Each contender's median is a counter.
constexpr int kBurstRoundTrips = 100;
constexpr int kBurstsPerTurn = 4;

template <class RoundTrip>
void TimeRoundTrips(std::vector<double> *us, RoundTrip roundTrip) {
  for (int i = 0; i < kBurstRoundTrips; ++i) {
    const auto start = std::chrono::steady_clock::now();
    roundTrip();
    us->push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
  }
}

void RawBurst(int port, std::vector<double> *us) {
  RawClient c(port);
  std::string line;
  TimeRoundTrips(us, [&] {
    c.Send("*IDN?\n");
    c.Line(&line);
  });
}
void IdnRawToEmulator(std::vector<double> *us) { RawBurst(ports.raw, us); }
void IdnRawToReference(std::vector<double> *us) { RawBurst(ports.reference, us); }

void VisaBurst(bool socket, std::vector<double> *us) {
  VisaSession s(socket);
  TimeRoundTrips(us, [&] {
    s.Send("*IDN?\n");
    s.Read();
  });
}
void IdnVisaSocket(std::vector<double> *us) { VisaBurst(true, us); }
void IdnVisaVxi11(std::vector<double> *us) { VisaBurst(false, us); }

void IdnLiblxi(std::vector<double> *us) {
#ifdef QUENRIX_HAVE_LIBLXI
  const int device = lxi_connect("127.0.0.1", 0, "inst0", 5000, VXI11);
  if (device < 0) Fail("lxi_connect", device);
  char buffer[4096];
  TimeRoundTrips(us, [&] {
    if (lxi_send(device, "*IDN?\n", 6, 20000) < 0 || lxi_receive(device, buffer, sizeof buffer, 20000) < 0)
      Fail("liblxi *IDN?", 0);
  });
  lxi_disconnect(device);
#else
  (void)us;
#endif
}

struct Contender {
  const char *name;
  bool (*usable)();
  void (*burst)(std::vector<double> *us);
};

bool Always() { return true; }

constexpr Contender kIdnContenders[] = {
    {"raw_emulator", Always, IdnRawToEmulator}, {"raw_reference", Always, IdnRawToReference},
    {"visa_socket", Always, IdnVisaSocket},     {"visa_vxi11", Always, IdnVisaVxi11},
    {"liblxi_vxi11", LxiUsable, IdnLiblxi},
};
constexpr size_t kIdnContenderCount = std::size(kIdnContenders);

// One iteration is a turn: a burst of every contender, the first rotating.
void BM_Idn_Interleaved(benchmark::State &state) {
  const bulk::Pinned pinned(placement, ports.server);
  std::vector<double> us[kIdnContenderCount];
  size_t turn = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < kIdnContenderCount; ++k) {
      const size_t i = (turn + k) % kIdnContenderCount;
      if (kIdnContenders[i].usable()) kIdnContenders[i].burst(&us[i]);
    }
    ++turn;
  }
  for (size_t i = 0; i < kIdnContenderCount; ++i) {
    if (us[i].empty()) continue;
    std::nth_element(us[i].begin(), us[i].begin() + us[i].size() / 2, us[i].end());
    state.counters[std::string(kIdnContenders[i].name) + "_p50_us"] = us[i][us[i].size() / 2];
  }
}

size_t BlockBytes(const benchmark::State &state) { return static_cast<size_t>(state.range(0)) * kMiB; }

std::vector<ViInt32> &CallerArray() {
  static std::vector<ViInt32> values(bulk::kIqSizes[2] / 4);
  return values;
}

void CheckValues(benchmark::State &state, size_t got, size_t wanted) {
  if (got != wanted) state.SkipWithError("wrong number of values");
}

void BM_IqBlock_Raw(benchmark::State &state) {
  static RawClient c(ports.raw);
  const size_t bytes = BlockBytes(state);
  const std::string query = bulk::IqQuery(bulk::IqInstance(bytes)) + "\n";
  for (auto _ : state) {
    c.Send(query);
    CheckValues(state, c.IqBlock(CallerArray().data(), CallerArray().size()), bytes / 4);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void FetchIq(benchmark::State &state, ViSession vi) {
  const size_t bytes = BlockBytes(state);
  for (auto _ : state) {
    ViInt32 reliability = -1, count = 0;
    const ViStatus status = quenrix_FetchPwrMeasIQDataBin(vi, bulk::IqInstance(bytes), 0,
                                                          static_cast<ViInt32>(CallerArray().size()), &reliability,
                                                          CallerArray().data(), &count);
    if (status < VI_SUCCESS) Fail("quenrix_FetchPwrMeasIQDataBin", status);
    CheckValues(state, static_cast<size_t>(count), bytes / 4);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
void BM_IqBlock_Socket(benchmark::State &state) { FetchIq(state, SocketDriver()); }
void BM_IqBlock_Vxi11(benchmark::State &state) { FetchIq(state, Vxi11Driver()); }

void BM_IqBlock_LiblxiVxi11(benchmark::State &state) {
  if (!LxiUsable()) return state.SkipWithError("liblxi is not available");
#ifdef QUENRIX_HAVE_LIBLXI
  const size_t bytes = BlockBytes(state);
  const std::string query = bulk::IqQuery(bulk::IqInstance(bytes)) + "\n";
  static std::vector<char> buffer(17 * kMiB);
  for (auto _ : state) {
    LxiSend(query);
    const int n = LxiReceive(buffer.data(), buffer.size());
    if (static_cast<size_t>(n) < bytes) state.SkipWithError("short liblxi block");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
#endif
}

void BM_Text15M_Raw(benchmark::State &state) {
  static RawClient c(ports.raw);
  static std::vector<char> text(16 * kMiB);
  const std::string query = std::string(bulk::kTextQuery) + "\n";
  for (auto _ : state) {
    c.Send(query);
    size_t length = 0;
    c.Response(&text, &length);
    if (length != bulk::kTextBytes) state.SkipWithError("short text");
  }
}

void BM_Text15M_Socket(benchmark::State &state) {
  static std::vector<ViChar> text(16 * kMiB);
  for (auto _ : state) {
    const ViStatus status = quenrix_QueryViString(SocketDriver(), const_cast<ViString>(bulk::kTextQuery),
                                                  static_cast<ViInt32>(text.size()), text.data());
    if (status != VI_SUCCESS) Fail("quenrix_QueryViString", status);
    if (text[bulk::kTextBytes] != '\0' || text[bulk::kTextBytes - 1] == '\0') state.SkipWithError("short text");
  }
}

std::vector<ViReal64> &CsvArray() {
  static std::vector<ViReal64> values(bulk::kCsvValues);
  return values;
}

void BM_Csv1M_RawFromChars(benchmark::State &state) {
  static RawClient c(ports.raw);
  static std::vector<char> text(16 * kMiB);
  const std::string query = bulk::CsvQuery() + "\n";
  for (auto _ : state) {
    c.Send(query);
    size_t length = 0;
    c.Response(&text, &length);
    const char *p = text.data();
    const char *end = p + length;
    int reliability = -1;
    p = std::from_chars(p, end, reliability).ptr + 1;
    size_t n = 0;
    while (p < end && n < CsvArray().size()) {
      const std::from_chars_result r = std::from_chars(p, end, CsvArray()[n++]);
      if (r.ec != std::errc()) break;
      p = r.ptr + 1;
    }
    CheckValues(state, n, bulk::kCsvValues);
  }
}

void BM_Csv1M_Socket(benchmark::State &state) {
  for (auto _ : state) {
    ViInt32 reliability = -1, count = 0;
    const ViStatus status = quenrix_FetchPwrMeasIQData(SocketDriver(), bulk::kCsvInstance, 0,
                                                       static_cast<ViInt32>(CsvArray().size()), &reliability,
                                                       CsvArray().data(), &count);
    if (status < VI_SUCCESS) Fail("quenrix_FetchPwrMeasIQData", status);
    CheckValues(state, static_cast<size_t>(count), bulk::kCsvValues);
  }
}

BENCHMARK(BM_Idn_Interleaved)->Iterations(kBurstsPerTurn)->UseRealTime();
BENCHMARK(BM_IqBlock_Raw)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IqBlock_Socket)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IqBlock_Vxi11)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IqBlock_LiblxiVxi11)->Arg(1)->Arg(16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Text15M_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Text15M_Socket)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Csv1M_RawFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Csv1M_Socket)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---------------------------------------------------------------------------
// Peak memory of a 256 MiB fetch: in a fresh child process, the resident set
// high-water mark during the fetch beyond what the caller's array takes.
// ---------------------------------------------------------------------------
long StatusKiB(const char *field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const size_t n = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, n, field) == 0) return std::atol(line.c_str() + n);
  return -1;
}

double PeakMemoryRatio() {
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    close(pipeFd[0]);
    const ViSession vi = SocketDriver();
    const size_t bytes = bulk::kIqSizes[2];
    const long before = StatusKiB("VmRSS:");
    std::vector<ViInt32> values(bytes / 4, 1);  // touched: the caller's array is resident
    std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark starts again here
    ViInt32 reliability = -1, count = 0;
    const ViStatus status =
        quenrix_FetchPwrMeasIQDataBin(vi, 3, 0, static_cast<ViInt32>(values.size()), &reliability, values.data(), &count);
    const long peak = StatusKiB("VmHWM:");
    double ratio = status < VI_SUCCESS || static_cast<size_t>(count) != values.size()
                       ? -1
                       : static_cast<double>(peak - before) * 1024.0 / static_cast<double>(bytes);
    if (write(pipeFd[1], &ratio, sizeof ratio) != static_cast<ssize_t>(sizeof ratio)) _exit(1);
    _exit(0);
  }
  close(pipeFd[1]);
  double ratio = -1;
  if (read(pipeFd[0], &ratio, sizeof ratio) != static_cast<ssize_t>(sizeof ratio)) ratio = -1;
  close(pipeFd[0]);
  waitpid(pid, nullptr, 0);
  return ratio;
}

}  // namespace

int main(int argc, char **argv) {
  // --no_pin: leave the threads where the scheduler puts them.
  bool pin = true;
  std::vector<char *> args;
  for (int i = 0; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no_pin") == 0) pin = false;
    else args.push_back(argv[i]);
  }
  if (pin) placement = bulk::ChoosePlacement();
  ports = bulk::StartServerProcess();
  qxvisa_SetPortmapperPort(ports.portmapper);
  if (!kHaveLiblxi) std::fprintf(stderr, "bench_bulk: built without liblxi (liblxi-dev): the VXI-11 peer is skipped\n");
  else if (ports.portmapper != 111) std::fprintf(stderr, "bench_bulk: no portmapper on port 111: liblxi is skipped\n");
  const std::string loadBefore = bulk::LoadAverage();
  const double peakRatio = PeakMemoryRatio();
  // Interleaved rounds unless asked otherwise.
  std::string defaults[] = {"--benchmark_repetitions=7", "--benchmark_enable_random_interleaving=true",
                            "--benchmark_report_aggregates_only=true"};
  for (std::string &flag : defaults) {
    const size_t name = flag.find('=');
    bool given = false;
    for (size_t i = 1; i < args.size(); ++i) given = given || std::strncmp(args[i], flag.c_str(), name) == 0;
    if (!given) args.push_back(flag.data());
  }
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  bulk::TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string where = placement.client < 0 ? std::string("threads not pinned")
                                                 : "*IDN? with the servers on CPU " + std::to_string(placement.server) +
                                                       " and the clients on CPU " + std::to_string(placement.client) +
                                                       ", bulk unpinned";
  bulk::PrintTable(reporter, peakRatio, loadBefore, where);
  benchmark::Shutdown();
  return 0;
}
