// The external sensor and path-loss results beside a raw-socket client, both
// against the same in-process emulator (sensor and cable on RF1C path 1) over
// loopback:
//   - the sensor's result record (quenrix_FetchPwrSensor);
//   - the zeroing verdict (quenrix_QueryPwrSensorZeroingStatus);
//   - 1,000 path-loss gains (quenrix_FetchPathlossMeasurementResults);
//   - the state of a path-loss step (quenrix_QueryPathlossMeasurementResultStatus).
// The raw client replays the very command texts the driver sent (recorded
// from the emulator's log in the same run), reading one line per query, so
// the difference is the driver's own cost.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/raw_socket.h"
#include "emulator/emulator.h"
#include "quenrix.h"

namespace {

constexpr ViInt32 kGains = 1000;

qxemu::Emulator *Emu() {
  static qxemu::Emulator *emu = [] {
    qxemu::Options options;
    options.vxiCorePort = -1;
    options.operationMs = 1;
    std::string error;
    if (!qxemu::ParseSensorOption("RF1C,1", &options.station, &error) ||
        !qxemu::ParseCableOption("RF1C,1,1e9:1.5,6e9:4.2", &options.station, &error)) {
      fprintf(stderr, "station: %s\n", error.c_str());
      std::exit(1);
    }
    qxemu::Emulator *e = qxemu::Start(options, &error);
    if (e == nullptr) {
      fprintf(stderr, "emulator: %s\n", error.c_str());
      std::exit(1);
    }
    return e;
  }();
  return emu;
}

void Fail(const char *step, ViSession vi, ViStatus status) {
  ViChar report[4096] = {};
  ViStatus code = status;
  quenrix_GetError(vi, &code, sizeof report, report);
  fprintf(stderr, "%s failed (0x%08lX): %s\n", step, static_cast<unsigned long>(static_cast<ViUInt32>(status)), report);
  std::exit(1);
}

#define CHECKED(vi, call)                        \
  do {                                           \
    const ViStatus status_ = (call);             \
    if (status_ < 0) Fail(#call, (vi), status_); \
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

template <typename F>
std::vector<std::string> Transcript(F run) {
  qxemu::ClearLog(Emu());
  run();
  return qxemu::ReceivedMessages(Emu());
}

// ---------------------------------------------------------------------------
// A session with a measured sensor, a zeroing done and 1,000 gains evaluated
// ---------------------------------------------------------------------------
ViSession PreparedSession() {
  static const ViSession vi = [] {
    ViSession s = VI_NULL;
    const std::string resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(Emu())) + "::SOCKET";
    CHECKED(VI_NULL, quenrix_InitWithOptions(const_cast<ViChar *>(resource.c_str()), VI_TRUE, VI_TRUE,
                                             const_cast<ViChar *>(""), &s));
    CHECKED(s, quenrix_ConfigureGeneratorFrequencyLevel(s, 1, 2e9, -10.0));
    CHECKED(s, quenrix_ConfigurePwrSensorZeroing(s, 1));
    CHECKED(s, quenrix_ConfigureGeneratorState(s, 1, VI_TRUE));
    CHECKED(s, quenrix_PwrSensorInit(s, 1));
    std::vector<ViReal64> frequencies;
    for (ViInt32 i = 0; i < kGains; ++i) frequencies.push_back(1e9 + 4e6 * i);
    CHECKED(s, quenrix_ConfigurePathlossMeasFrequencyList(s, 1, 0, 1, kGains, frequencies.data()));
    for (ViInt32 mode = 0; mode <= 2; ++mode) CHECKED(s, quenrix_PathlossMeasInit(s, 1, mode, 0, 1));
    ViInt32 opc = 0;
    CHECKED(s, quenrix_QueryOPC(s, &opc));
    return s;
  }();
  return vi;
}

void FetchSensor(ViSession vi) {
  ViReal64 power[4];
  ViInt32 reliability = 0, elapsed = 0, count = 0;
  CHECKED(vi, quenrix_FetchPwrSensor(vi, 1, 4, &reliability, power, &elapsed, &count));
}

void ZeroingStatus(ViSession vi) {
  ViInt32 reliability = 0;
  ViBoolean failed = VI_FALSE;
  CHECKED(vi, quenrix_QueryPwrSensorZeroingStatus(vi, 1, &reliability, &failed));
}

void FetchGains(ViSession vi) {
  static ViReal64 gains[kGains];
  ViInt32 reliability = 0, count = 0;
  CHECKED(vi, quenrix_FetchPathlossMeasurementResults(vi, 1, 0, 0, 1, kGains, &reliability, gains, &count));
  if (count != kGains) {
    fprintf(stderr, "expected %ld gains, got %ld\n", static_cast<long>(kGains), static_cast<long>(count));
    std::exit(1);
  }
}

void StepState(ViSession vi) {
  ViInt32 reliability = 0, state = 0;
  CHECKED(vi, quenrix_QueryPathlossMeasurementResultStatus(vi, 1, 2, 0, 1, &reliability, &state));
}

// ---------------------------------------------------------------------------
// Benchmarks: each driver call beside the replay of its transcript
// ---------------------------------------------------------------------------
template <void (*Call)(ViSession)>
void Driver(benchmark::State &state) {
  const ViSession vi = PreparedSession();
  for (auto _ : state) Call(vi);
}

template <void (*Call)(ViSession)>
void Raw(benchmark::State &state) {
  const ViSession vi = PreparedSession();
  const std::vector<std::string> transcript = Transcript([vi] { Call(vi); });
  RawClient client;
  for (auto _ : state) Replay(client, transcript);
  state.counters["messages"] = static_cast<double>(transcript.size());
}

BENCHMARK(Driver<FetchSensor>)->Name("BM_FetchSensor_Driver")->UseRealTime();
BENCHMARK(Raw<FetchSensor>)->Name("BM_FetchSensor_Raw")->UseRealTime();
BENCHMARK(Driver<ZeroingStatus>)->Name("BM_ZeroingStatus_Driver")->UseRealTime();
BENCHMARK(Raw<ZeroingStatus>)->Name("BM_ZeroingStatus_Raw")->UseRealTime();
BENCHMARK(Driver<FetchGains>)->Name("BM_FetchThousandGains_Driver")->UseRealTime();
BENCHMARK(Raw<FetchGains>)->Name("BM_FetchThousandGains_Raw")->UseRealTime();
BENCHMARK(Driver<StepState>)->Name("BM_StepState_Driver")->UseRealTime();
BENCHMARK(Raw<StepState>)->Name("BM_StepState_Raw")->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
