// The power measurement path beside a raw-socket client, both against the
// same in-process emulator over loopback:
//   - a fetch of 1,000 power results (quenrix_FetchPwrMeas);
//   - the whole demo sequence: open a session, route generator and analyzer,
//     set frequency and level, switch the generator on, configure and run a
//     power measurement, fetch current, average and peak power, close.
// The raw client replays the very command texts the driver sent (recorded
// from the emulator's log in the same run), reading one line per query, so
// the difference is the driver's own cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "bench/raw_replay.h"

namespace {

constexpr ViInt32 kResults = 1000;

void Tune(qxemu::Options &options) { options.operationMs = 1; }
qxemu::Emulator *Emu() { return qxbench::Emulator(Tune); }

// ---------------------------------------------------------------------------
// The sequences
// ---------------------------------------------------------------------------
ViSession Open() { return qxbench::Open(Emu()); }

void FetchThousand(ViSession vi) {
  static ViReal64 power[kResults];
  ViInt32 reliability = 0, count = 0;
  CHECKED(vi, quenrix_FetchPwrMeas(vi, 1, 0, 0, kResults, &reliability, power, &count));
  if (count != kResults) {
    std::fprintf(stderr, "expected %ld results, got %ld\n", static_cast<long>(kResults), static_cast<long>(count));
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
  qxbench::ReplayLoop(state, Emu(), [vi] { FetchThousand(vi); });
}
BENCHMARK(BM_FetchThousand_Raw)->UseRealTime();

void BM_DemoSequence_Driver(benchmark::State &state) {
  for (auto _ : state) DemoSequence();
}
BENCHMARK(BM_DemoSequence_Driver)->UseRealTime();

void BM_DemoSequence_Raw(benchmark::State &state) {
  const std::vector<std::string> transcript = qxbench::Transcript(Emu(), DemoSequence);
  for (auto _ : state) {
    RawReplay client(qxemu::RawPort(Emu()));  // the driver opens and closes a connection each time too
    client.Replay(transcript);
  }
  state.counters["messages"] = static_cast<double>(transcript.size());
}
BENCHMARK(BM_DemoSequence_Raw)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
