// What the benchmarks against the in-process emulator share: the emulator
// (raw SCPI on a loopback port, no VXI-11), a session to it, a failed step
// that ends the run with the driver's report, and the transcript of what a
// driver call sent, for the raw client to replay.
#ifndef QUENRIX_BENCH_FIXTURE_H
#define QUENRIX_BENCH_FIXTURE_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/raw_replay.h"
#include "emulator/emulator.h"
#include "quenrix.h"

namespace qxbench {

// Ends the run with the driver's report of the failed step: a benchmark of a
// failing call measures nothing.
[[noreturn]] inline void Fail(const char *step, ViSession vi, ViStatus status) {
  ViChar report[4096] = {};
  ViStatus code = status;
  quenrix_GetError(vi, &code, sizeof report, report);
  std::fprintf(stderr, "%s failed (0x%08lX): %s\n", step, static_cast<unsigned long>(static_cast<ViUInt32>(status)),
               report);
  std::exit(1);
}

inline void Check(ViSession vi, const char *step, ViStatus status) {
  if (status < 0) Fail(step, vi, status);
}

// The program's emulator, started at the first call with `tune` applied to
// its options (a later call's `tune` is not used).
inline qxemu::Emulator *Emulator(void (*tune)(qxemu::Options &) = nullptr) {
  static qxemu::Emulator *emu = [tune] {
    qxemu::Options options;
    options.vxiCorePort = -1;
    if (tune != nullptr) tune(options);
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

inline std::string SocketResource(qxemu::Emulator *emu) {
  return "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu)) + "::SOCKET";
}

// A new session to the emulator, with ID query and reset.
inline ViSession Open(qxemu::Emulator *emu) {
  ViSession vi = VI_NULL;
  const std::string resource = SocketResource(emu);
  Check(
      VI_NULL, "quenrix_InitWithOptions",
      quenrix_InitWithOptions(const_cast<ViChar *>(resource.c_str()), VI_TRUE, VI_TRUE, const_cast<ViChar *>(""), &vi));
  return vi;
}

// The messages the emulator received while `run` ran.
template <typename F>
std::vector<std::string> Transcript(qxemu::Emulator *emu, F run) {
  qxemu::ClearLog(emu);
  run();
  return qxemu::ReceivedMessages(emu);
}

// In the benchmark's loop, the raw client replays over one connection what
// `run` sent; the counter says how many messages that is.
template <typename F>
void ReplayLoop(benchmark::State &state, qxemu::Emulator *emu, F run) {
  const std::vector<std::string> transcript = Transcript(emu, run);
  qxemu::ClearLog(emu);  // what the replays add is all the log holds
  RawReplay client(qxemu::RawPort(emu));
  for (auto _ : state) client.Replay(transcript);
  state.counters["messages"] = static_cast<double>(transcript.size());
}

}  // namespace qxbench

// Runs a driver call; a failure ends the run with its report.
#define CHECKED(vi, call) qxbench::Check((vi), #call, (call))

#endif  // QUENRIX_BENCH_FIXTURE_H
