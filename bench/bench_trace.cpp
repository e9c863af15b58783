// What the I/O trace costs. Off (the default), a trace point is one relaxed
// atomic load: compare the write to the in-memory scripted peer (the
// cheapest path through the VISA layer, where a few nanoseconds would show)
// and the *IDN? round trip over loopback with the trace off, with it on to a
// callback that drops the lines, and the raw blocking-socket client.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/bench_fixture.h"
#include "bench/raw_socket.h"
#include "emulator/emulator.h"
#include "platform/trace.h"
#include "support/script_peer.h"
#include "visa/visa.h"

namespace {

[[noreturn]] void Fail(const char *what, long status) {
  fprintf(stderr, "bench_trace: %s failed (%ld)\n", what, status);
  std::abort();
}

void Drop(void *, uint32_t, const char *line) { benchmark::DoNotOptimize(line); }

// Trace on (to a callback that drops every line) for the lifetime.
struct TraceOn {
  TraceOn() { qxtrace::SetCallback(Drop, nullptr); }
  ~TraceOn() { qxtrace::SetCallback(nullptr, nullptr); }
};

qxemu::Emulator *Emu() { return qxbench::Emulator(); }

void BM_TracePoint_Off(benchmark::State &state) {
  for (auto _ : state) benchmark::DoNotOptimize(qxtrace::On());
}

// viWrite of "*IDN?\n" to a scripted SOCKET peer: no network, so the layer's
// own cost is what is measured.
void ScriptedWrites(benchmark::State &state) {
  const qxvisa_Script script{QXVISA_SCRIPT_MESSAGE, nullptr, 0, nullptr, 0, VI_SUCCESS, 0};
  const int n = qxvisa_RegisterScript(&script);
  ViSession rm = 0, vi = 0;
  viOpenDefaultRM(&rm);
  const std::string name = "QXMEM::" + std::to_string(n) + "::SOCKET";
  if (const ViStatus s = viOpen(rm, name.c_str(), VI_NO_LOCK, 0, &vi); s != VI_SUCCESS) Fail("viOpen", s);
  static const ViByte command[] = "*IDN?\n";
  for (auto _ : state) {
    ViUInt32 done = 0;
    if (viWrite(vi, command, 6, &done) != VI_SUCCESS) Fail("viWrite", 0);
  }
  viClose(rm);
  qxvisa_UnregisterScript(n);
}

void BM_ScriptedWrite_TraceOff(benchmark::State &state) { ScriptedWrites(state); }
void BM_ScriptedWrite_TraceOn(benchmark::State &state) {
  TraceOn on;
  ScriptedWrites(state);
}

// *IDN? over the emulator's raw SCPI socket with our SOCKET session.
void IdnRoundTrips(benchmark::State &state) {
  ViSession rm = 0, vi = 0;
  viOpenDefaultRM(&rm);
  const std::string name = qxbench::SocketResource(Emu());
  if (const ViStatus s = viOpen(rm, name.c_str(), VI_NO_LOCK, 0, &vi); s != VI_SUCCESS) Fail("viOpen", s);
  viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
  ViByte answer[256];
  for (auto _ : state) {
    ViUInt32 n = 0;
    if (viWrite(vi, reinterpret_cast<const ViByte *>("*IDN?\n"), 6, &n) != VI_SUCCESS) Fail("viWrite", 0);
    if (viRead(vi, answer, sizeof answer, &n) < VI_SUCCESS) Fail("viRead", 0);
  }
  viClose(rm);
}

void BM_IdnSocket_TraceOff(benchmark::State &state) { IdnRoundTrips(state); }
void BM_IdnSocket_TraceOn(benchmark::State &state) {
  TraceOn on;
  IdnRoundTrips(state);
}

// The same exchange on a plain blocking socket.
void BM_IdnRaw(benchmark::State &state) {
  const int fd = RawConnectLoopback(qxemu::RawPort(Emu()));
  if (fd < 0) Fail("raw connect", errno);
  char answer[256];
  for (auto _ : state) {
    if (send(fd, "*IDN?\n", 6, MSG_NOSIGNAL) != 6) Fail("raw send", errno);
    size_t got = 0;
    while (got == 0 || answer[got - 1] != '\n') {
      const ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
      if (n <= 0) Fail("raw recv", errno);
      got += static_cast<size_t>(n);
    }
  }
  close(fd);
}

}  // namespace

BENCHMARK(BM_TracePoint_Off);
BENCHMARK(BM_ScriptedWrite_TraceOff);
BENCHMARK(BM_ScriptedWrite_TraceOn);
BENCHMARK(BM_IdnRaw)->UseRealTime();
BENCHMARK(BM_IdnSocket_TraceOff)->UseRealTime();
BENCHMARK(BM_IdnSocket_TraceOn)->UseRealTime();

BENCHMARK_MAIN();
