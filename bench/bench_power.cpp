// The power measurement path beside a raw-socket client, both against the
// same in-process emulator over loopback:
//   - a fetch of 1,000 power results (quenrix_FetchPwrMeas);
//   - the whole demo sequence: open a session, route generator and analyzer,
//     set frequency and level, switch the generator on, configure and run a
//     power measurement, fetch current, average and peak power, close.
// The raw client replays the very command texts the driver sent (recorded
// from the emulator's log in the same run), reading one line per query, so
// the difference is the driver's own cost.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "emulator/emulator.h"
#include "quenrix.h"
#include "bench/raw_socket.h"

namespace {

constexpr ViInt32 kResults = 1000;

qxemu::Emulator *Emu() {
  static qxemu::Emulator *emu = [] {
    qxemu::Options options;
    options.vxiCorePort = -1;
    options.operationMs = 1;
    std::string error;
    qxemu::Emulator *e = qxemu::Start(options, &error);
    if (e == nullptr) {
      fprintf(stderr, "emulator: %s\n", error.c_str());
      std::exit(1);
    }
    return e;
  }();
  return emu;
}

std::string Resource() { return "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(Emu())) + "::SOCKET"; }

void Fail(const char *step, ViSession vi, ViStatus status) {
  ViChar report[4096] = {};
  ViStatus code = status;
  quenrix_GetError(vi, &code, sizeof report, report);
  fprintf(stderr, "%s failed (0x%08lX): %s\n", step, static_cast<unsigned long>(static_cast<ViUInt32>(status)),
          report);
  std::exit(1);
}

#define CHECKED(vi, call)                                 \
  do {                                                    \
    const ViStatus status_ = (call);                      \
    if (status_ < 0) Fail(#call, (vi), status_);          \
  } while (0)

// ---------------------------------------------------------------------------
// The raw client: a blocking socket with no-delay, a buffered line reader.
// ---------------------------------------------------------------------------
class RawClient {
 public:
  RawClient() {
    fd_ = RawConnectLoopback(qxemu::RawPort(Emu()));
    if (fd_ < 0) std::abort();
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient &) = delete;
  RawClient &operator=(const RawClient &) = delete;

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

 private:
  int fd_ = -1;
  char buf_[65536];
  size_t head_ = 0;
  size_t tail_ = 0;
};

bool IsQuery(const std::string &message) {
  std::string m = message;
  while (!m.empty() && (m.back() == '\n' || m.back() == '\r')) m.pop_back();
  const size_t unit = m.rfind(';');
  const std::string last = unit == std::string::npos ? m : m.substr(unit + 1);
  return last.find('?') != std::string::npos;
}

void Replay(RawClient &client, const std::vector<std::string> &transcript) {
  for (const std::string &message : transcript) {
    client.Send(message);
    if (IsQuery(message)) client.SkipLine();
  }
}

// ---------------------------------------------------------------------------
// The sequences
// ---------------------------------------------------------------------------
ViSession Open() {
  ViSession vi = VI_NULL;
  const std::string resource = Resource();
  const ViStatus status = quenrix_InitWithOptions(const_cast<ViChar *>(resource.c_str()), VI_TRUE, VI_TRUE,
                                                  const_cast<ViChar *>(""), &vi);
  if (status < 0) Fail("quenrix_InitWithOptions", VI_NULL, status);
  return vi;
}

void FetchThousand(ViSession vi) {
  static ViReal64 power[kResults];
  ViInt32 reliability = 0, count = 0;
  CHECKED(vi, quenrix_FetchPwrMeas(vi, 1, 0, 0, kResults, &reliability, power, &count));
  if (count != kResults) {
    fprintf(stderr, "expected %ld results, got %ld\n", static_cast<long>(kResults), static_cast<long>(count));
    std::exit(1);
  }
}

void DemoSequence() {
  static ViReal64 power[kResults];
  ViInt32 reliability = 0, count = 0;
  const ViSession vi = Open();
  CHECKED(vi, quenrix_ConfigureGeneratorStandAloneScenario(vi, 1, 0, 0));
  CHECKED(vi, quenrix_ConfigureAnalyzerStandAloneScenario(vi, 1, 0, 0));
  CHECKED(vi, quenrix_ConfigureGeneratorFrequencyLevel(vi, 1, 1.8e9, -20.0));
  CHECKED(vi, quenrix_ConfigureAnalyzer(vi, 1, -20.0, 5.0, 1.8e9));
  CHECKED(vi, quenrix_ConfigureGeneratorState(vi, 1, VI_TRUE));
  CHECKED(vi, quenrix_ConfigurePwrMeasParameters(vi, 1, 0.0003, 0.000576923077));
  CHECKED(vi, quenrix_ConfigurePwrMeasFilter(vi, 1, 0, 1e6));
  CHECKED(vi, quenrix_ConfigurePwrMeasStatistics(vi, 1, 0, 10));
  CHECKED(vi, quenrix_PwrMeasInit(vi, 1));
  CHECKED(vi, quenrix_FetchPwrMeas(vi, 1, 0, 0, kResults, &reliability, power, &count));
  CHECKED(vi, quenrix_FetchPwrMeas(vi, 1, 1, 0, kResults, &reliability, power, &count));
  CHECKED(vi, quenrix_FetchPwrMeas(vi, 1, 2, 2, kResults, &reliability, power, &count));
  CHECKED(vi, quenrix_ConfigureGeneratorState(vi, 1, VI_FALSE));
  CHECKED(vi, quenrix_close(vi));
}

// A session whose measurement holds 1,000 results.
ViSession PreparedSession() {
  static const ViSession vi = [] {
    const ViSession s = Open();
    CHECKED(s, quenrix_ConfigurePwrMeasStatistics(s, 1, 0, kResults));
    CHECKED(s, quenrix_PwrMeasInit(s, 1));
    FetchThousand(s);
    return s;
  }();
  return vi;
}

template <typename F>
std::vector<std::string> Transcript(F run) {
  qxemu::ClearLog(Emu());
  run();
  return qxemu::ReceivedMessages(Emu());
}

// ---------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------
void BM_FetchThousand_Driver(benchmark::State &state) {
  const ViSession vi = PreparedSession();
  for (auto _ : state) FetchThousand(vi);
}
BENCHMARK(BM_FetchThousand_Driver)->UseRealTime();

void BM_FetchThousand_Raw(benchmark::State &state) {
  const ViSession vi = PreparedSession();
  const std::vector<std::string> transcript = Transcript([vi] { FetchThousand(vi); });
  RawClient client;
  for (auto _ : state) Replay(client, transcript);
  state.counters["messages"] = static_cast<double>(transcript.size());
}
BENCHMARK(BM_FetchThousand_Raw)->UseRealTime();

void BM_DemoSequence_Driver(benchmark::State &state) {
  for (auto _ : state) DemoSequence();
}
BENCHMARK(BM_DemoSequence_Driver)->UseRealTime();

void BM_DemoSequence_Raw(benchmark::State &state) {
  const std::vector<std::string> transcript = Transcript(DemoSequence);
  for (auto _ : state) {
    RawClient client;  // the driver opens and closes a connection each time too
    Replay(client, transcript);
  }
  state.counters["messages"] = static_cast<double>(transcript.size());
}
BENCHMARK(BM_DemoSequence_Raw)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
