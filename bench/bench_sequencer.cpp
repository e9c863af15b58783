// Setting every field of a 1000-entry sequencer list with the eight
// whole-list exports (frequencies, levels, digital gains, dwell times, ARB
// cycles, increments, transitions, signals), beside a raw client that
// replays the very messages the driver sent, recorded from the emulator's log
// in the same run, so that the difference is the driver's own cost.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "emulator/waveform_synth.h"
#include "quenrix.h"

namespace {

constexpr ViUInt32 kEntries = 1000;
const char *const kFiles[] = {"a.wv", "b.wv", "c.wv"};

qxemu::Emulator *Emu() { return qxbench::Emulator(); }

using qxbench::Check;

// A session to the emulator with generator 1's pool of three small files.
ViSession Session() {
  static const ViSession vi = [] {
    const ViSession s = qxbench::Open(Emu());
    std::string problem;
    const std::string file = qxwave::ToneFile(1000000, 1000, {{0, 0}}, qxwave::FileText(), &problem);
    for (const char *name : kFiles) {
      const std::string command = "MMEM:DATA '" + std::string(name) + "',#" + std::to_string(std::to_string(file.size()).size()) +
                                  std::to_string(file.size()) + file;
      qxemu::Feed(Emu(), command);
      Check(s, "quenrix_SequencerAddARBFile", quenrix_SequencerAddARBFile(s, 1, const_cast<ViChar *>(name)));
    }
    Check(s, "quenrix_SequencerDownloadToARBRAM", quenrix_SequencerDownloadToARBRAM(s, 1));
    return s;
  }();
  return vi;
}

struct Lists {
  std::vector<ViReal64> frequencies, levels, gains, dwell;
  std::vector<ViInt32> cycles, increments, transitions;
  std::string signals;
};

const Lists &Values() {
  static const Lists l = [] {
    Lists v;
    for (ViUInt32 i = 0; i < kEntries; ++i) {
      v.frequencies.push_back(70e6 + 5.9e6 * i + 0.125);
      v.levels.push_back(-120.0 + 0.0625 * (i % 1000));
      v.gains.push_back(-0.5 * (i % 60));
      v.dwell.push_back(0.0002 + 0.0001 * (i % 50));
      v.cycles.push_back(static_cast<ViInt32>(1 + i % 10000));
      v.increments.push_back(static_cast<ViInt32>(i % 2));
      v.transitions.push_back(static_cast<ViInt32>(i % 6));
      v.signals += std::string(i ? "," : "") + "'" + kFiles[i % 3] + "'";
    }
    return v;
  }();
  return l;
}

void SetAllFields(ViSession vi) {
  const Lists &l = Values();
  Check(vi, "AllFrequencies", quenrix_ConfigureSequencerListAllFrequencies(vi, 1, kEntries, l.frequencies.data()));
  Check(vi, "AllLevels", quenrix_ConfigureSequencerListAllLevels(vi, 1, kEntries, l.levels.data()));
  Check(vi, "AllDigitalGains", quenrix_ConfigureSequencerListAllDigitalGains(vi, 1, kEntries, l.gains.data()));
  Check(vi, "AllDwellTimes", quenrix_ConfigureSequencerListAllDwellTimes(vi, 1, kEntries, l.dwell.data()));
  Check(vi, "AllARBCycles", quenrix_ConfigureSequencerListAllARBCycles(vi, 1, kEntries, l.cycles.data()));
  Check(vi, "AllIncrements", quenrix_ConfigureSequencerListAllIncrements(vi, 1, kEntries, l.increments.data()));
  Check(vi, "AllIncTransitions",
        quenrix_ConfigureSequencerListAllIncTransitions(vi, 1, kEntries, l.transitions.data()));
  Check(vi, "AllSignals", quenrix_ConfigureSequencerListAllSignals(vi, 1, const_cast<ViChar *>(l.signals.c_str())));
}

void BM_SequencerList1000_Driver(benchmark::State &state) {
  const ViSession vi = Session();
  for (auto _ : state) SetAllFields(vi);
}
BENCHMARK(BM_SequencerList1000_Driver)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_SequencerList1000_Raw(benchmark::State &state) {
  const ViSession vi = Session();
  qxbench::ReplayLoop(state, Emu(), [vi] { SetAllFields(vi); });
}
BENCHMARK(BM_SequencerList1000_Raw)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
