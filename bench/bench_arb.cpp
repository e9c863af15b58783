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

#include "bench/raw_replay.h"
#include "emulator/emulator.h"
#include "emulator/waveform_file.h"
#include "quenrix.h"

namespace {

constexpr size_t kMiB = 1u << 20;
constexpr size_t kFileBytes = 64 * kMiB;

qxemu::Emulator *Emu() {
  static qxemu::Emulator *emu = [] {
    qxemu::Options options;
    options.vxiCorePort = -1;
    options.maxMessageBytes = 80 * kMiB;
    std::string error;
    qxemu::Emulator *e = qxemu::Start(options, &error);
    if (e == nullptr) {
      std::fprintf(stderr, "emulator: %s\n", error.c_str());
      std::exit(1);
    }
    return e;
  }();
  return emu;
}

void Check(ViSession vi, const char *step, ViStatus status) {
  if (status >= 0) return;
  ViChar report[4096] = {};
  ViStatus code = status;
  quenrix_GetError(vi, &code, sizeof report, report);
  std::fprintf(stderr, "%s failed (0x%08lX): %s\n", step, static_cast<unsigned long>(static_cast<ViUInt32>(status)),
               report);
  std::exit(1);
}

ViSession Session() {
  static const ViSession vi = [] {
    const std::string resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(Emu())) + "::SOCKET";
    ViSession s = VI_NULL;
    Check(VI_NULL, "quenrix_InitWithOptions",
          quenrix_InitWithOptions(const_cast<ViChar *>(resource.c_str()), VI_TRUE, VI_TRUE, const_cast<ViChar *>(""),
                                  &s));
    return s;
  }();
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
  qxemu::ClearLog(Emu());
  Upload(vi);
  const std::vector<std::string> transcript = qxemu::ReceivedMessages(Emu());
  qxemu::ClearLog(Emu());
  RawReplay client(qxemu::RawPort(Emu()));
  for (auto _ : state) client.Replay(transcript);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileBytes));
  state.counters["messages"] = static_cast<double>(transcript.size());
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
