// Uploading a 64 MiB waveform file into the instrument's mass memory through
// quenrix_WriteFromFileToInstrument, beside a raw client that sends the very
// same messages (block and status check, recorded from the emulator's log in
// the same run) over its own socket: throughput of each.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"
#include "emulator/waveform_file.h"
#include "quenrix.h"

namespace {

constexpr size_t kMiB = 1u << 20;
constexpr size_t kFileBytes = 64 * kMiB;

// Room for the whole file in one message.
void Tune(qxemu::Options &options) { options.maxMessageBytes = 80 * kMiB; }
qxemu::Emulator *Emu() { return qxbench::Emulator(Tune); }

using qxbench::Check;

// One session for every run.
ViSession Session() {
  static const ViSession vi = qxbench::Open(Emu());
  return vi;
}

// A waveform file of 64 MiB: a header and 16 Mi samples of a ramp.
const std::string &LocalFile() {
  static const std::string path = [] {
    const size_t samples = (kFileBytes - qxwave::kHeaderBytes) / qxwave::kSampleBytes;
    std::vector<qxwave::IqSample> iq(samples);
    for (size_t k = 0; k < samples; ++k) iq[k] = {static_cast<int16_t>(k & 0x7fff), static_cast<int16_t>(~k & 0x7fff)};
    qxwave::Header header;
    header.clockRateHz = 100000000;
    header.crc = true;
    std::string problem;
    const std::string bytes = qxwave::WriteFile(header, iq, &problem);
    if (bytes.empty()) {
      std::fprintf(stderr, "waveform: %s\n", problem.c_str());
      std::exit(1);
    }
    const std::string p = (std::filesystem::temp_directory_path() / ("quenrix_bench_" + std::to_string(::getpid()) +
                                                                      ".wv")).string();
    std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return p;
  }();
  return path;
}

void Upload(ViSession vi) {
  Check(vi, "quenrix_WriteFromFileToInstrument",
        quenrix_WriteFromFileToInstrument(vi, const_cast<ViChar *>(LocalFile().c_str()), const_cast<ViChar *>("big.wv")));
}

void BM_Upload64MiB_Driver(benchmark::State &state) {
  const ViSession vi = Session();
  for (auto _ : state) Upload(vi);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_Upload64MiB_Driver)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Upload64MiB_Raw(benchmark::State &state) {
  const ViSession vi = Session();
  qxbench::ReplayLoop(state, Emu(), [vi] { Upload(vi); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_Upload64MiB_Raw)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::remove(LocalFile().c_str());
  return 0;
}
