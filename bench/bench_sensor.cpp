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

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"

namespace {

constexpr ViInt32 kGains = 1000;

// Operations of 1 ms; the sensor at the end of RF1C path 1, behind a modelled cable.
void Tune(qxemu::Options &options) {
  options.operationMs = 1;
  std::string error;
  if (!qxemu::ParseSensorOption("RF1C,1", &options.station, &error) ||
      !qxemu::ParseCableOption("RF1C,1,1e9:1.5,6e9:4.2", &options.station, &error)) {
    std::fprintf(stderr, "station: %s\n", error.c_str());
    std::exit(1);
  }
}
qxemu::Emulator *Emu() { return qxbench::Emulator(Tune); }

// ---------------------------------------------------------------------------
// A session with a measured sensor, a zeroing done and 1,000 gains evaluated
// ---------------------------------------------------------------------------
ViSession PreparedSession() {
  static const ViSession vi = [] {
    const ViSession s = qxbench::Open(Emu());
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
    std::fprintf(stderr, "expected %ld gains, got %ld\n", static_cast<long>(kGains), static_cast<long>(count));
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
  qxbench::ReplayLoop(state, Emu(), [vi] { Call(vi); });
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
