// Filling a 2000-entry generator list over the socket with all six
// whole-list exports (the five lists at once, a fill by start values and
// increments, the repetitions and reenable flags, and reading both back),
// beside a raw client that replays the very messages the driver sent,
// recorded from the emulator's log in the same run, so that the difference is
// the driver's own cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "quenrix.h"

namespace {

constexpr ViInt32 kEntries = 2000;

qxemu::Emulator *Emu() { return qxbench::Emulator(); }

using qxbench::Check;

// One session for every run.
ViSession Session() {
  static const ViSession vi = qxbench::Open(Emu());
  return vi;
}

struct Lists {
  std::vector<ViReal64> frequencies, levels, gains, dwell;
  std::vector<ViBoolean> modulation, reenable, reenableBack;
  std::vector<ViInt32> repetitions, repetitionsBack;
};

const Lists &Values() {
  static const Lists l = [] {
    Lists v;
    for (ViInt32 i = 0; i < kEntries; ++i) {
      v.frequencies.push_back(70e6 + 2.9e6 * i + 0.125);
      v.levels.push_back(-120.0 + 0.0625 * i);
      v.gains.push_back(-0.5 * (i % 60));
      v.dwell.push_back(0.0002 + 0.0001 * (i % 50));
      v.modulation.push_back(static_cast<ViBoolean>(i % 2));
      v.reenable.push_back(static_cast<ViBoolean>(i % 3 == 0));
      v.repetitions.push_back(1 + i % 9981);
    }
    v.reenableBack.resize(kEntries);
    v.repetitionsBack.resize(kEntries);
    return v;
  }();
  return l;
}

void FillList(ViSession vi) {
  const Lists &l = Values();
  Check(vi, "quenrix_ConfigureGeneratorList",
        quenrix_ConfigureGeneratorList(vi, 1, kEntries, l.frequencies.data(), l.levels.data(), l.gains.data(),
                                       l.dwell.data(), l.modulation.data()));
  Check(vi, "quenrix_FillGeneratorList",
        quenrix_FillGeneratorList(vi, 1, 0, kEntries, 1, 70e6, 2.9e6, -120.0, 0.0625, 0.001, VI_TRUE, VI_TRUE, 0.0,
                                  -0.01));
  Check(vi, "quenrix_ConfigureGeneratorListIndexRepetition",
        quenrix_ConfigureGeneratorListIndexRepetition(vi, 1, kEntries, l.repetitions.data()));
  Check(vi, "quenrix_ConfigureGeneratorListIndexReenable",
        quenrix_ConfigureGeneratorListIndexReenable(vi, 1, kEntries, l.reenable.data()));
  Lists &out = const_cast<Lists &>(l);
  Check(vi, "quenrix_QueryGeneratorListIndexRepetition",
        quenrix_QueryGeneratorListIndexRepetition(vi, 1, kEntries, out.repetitionsBack.data()));
  Check(vi, "quenrix_QueryGeneratorListIndexReenable",
        quenrix_QueryGeneratorListIndexReenable(vi, 1, kEntries, out.reenableBack.data()));
  if (out.repetitionsBack[kEntries - 1] != l.repetitions[kEntries - 1]) {
    std::fprintf(stderr, "the repetitions did not come back\n");
    std::exit(1);
  }
}

void BM_FillList2000_Driver(benchmark::State &state) {
  const ViSession vi = Session();
  for (auto _ : state) FillList(vi);
}
BENCHMARK(BM_FillList2000_Driver)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FillList2000_Raw(benchmark::State &state) {
  const ViSession vi = Session();
  qxbench::ReplayLoop(state, Emu(), [vi] { FillList(vi); });
}
BENCHMARK(BM_FillList2000_Raw)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
