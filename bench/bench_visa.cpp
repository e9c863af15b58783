// Our VISA sessions (SOCKET and VXI-11) beside a raw blocking-socket client,
// all against the same in-process emulator: *IDN? round trips (median and
// p99 as counters), a write followed by *STB?, and definite blocks of 1, 16
// and 256 MB read back with MMEM:DATA?. HiSLIP has its own program
// (bench_hislip) with the same clients.
#include "bench/lan_clients.h"

namespace {

using namespace lanbench;

const std::vector<size_t> kBlockSizes = {1 * kMiB, 16 * kMiB, 256 * kMiB};

void BM_Idn_Raw(benchmark::State &state) {
  RawClient c;
  RoundTrips(state, c, "*IDN?\n");
}
void BM_Idn_Socket(benchmark::State &state) {
  VisaClient c(SocketResource(), true);
  RoundTrips(state, c, "*IDN?\n");
}
void BM_Idn_Vxi11(benchmark::State &state) {
  VisaClient c(Vxi11Resource(), false);
  RoundTrips(state, c, "*IDN?\n");
}

// A write followed by *STB? (two separate sends: Nagle's algorithm would
// hold the second one back without no-delay).
template <class Client>
void WriteThenStb(benchmark::State &state, Client &client) {
  Timed(state, [&] {
    client.Send("*CLS\n");
    client.Send("*STB?\n");
    benchmark::DoNotOptimize(client.Line());
  });
}

void BM_WriteStb_Raw(benchmark::State &state) {
  RawClient c;
  WriteThenStb(state, c);
}
void BM_WriteStb_Socket(benchmark::State &state) {
  VisaClient c(SocketResource(), true);
  WriteThenStb(state, c);
}
void BM_WriteStb_Vxi11(benchmark::State &state) {
  VisaClient c(Vxi11Resource(), false);
  WriteThenStb(state, c);
}
// The VXI-11 way: the status byte by device_readstb.
void BM_WriteReadStb_Vxi11(benchmark::State &state) {
  VisaClient c(Vxi11Resource(), false);
  Timed(state, [&] {
    c.Send("*CLS\n");
    ViUInt16 stb = 0;
    viReadSTB(c.vi(), &stb);
    benchmark::DoNotOptimize(stb);
  });
}

void BM_Block_Raw(benchmark::State &state) {
  RawClient c;
  ReadBlocks(state, c, kBlockSizes);
}
void BM_Block_Socket(benchmark::State &state) {
  VisaClient c(SocketResource(), true);
  ReadBlocks(state, c, kBlockSizes);
}
void BM_Block_Vxi11(benchmark::State &state) {
  VisaClient c(Vxi11Resource(), false);
  ReadBlocks(state, c, kBlockSizes);
}

BENCHMARK(BM_Idn_Raw);
BENCHMARK(BM_Idn_Socket);
BENCHMARK(BM_Idn_Vxi11);
BENCHMARK(BM_WriteStb_Raw);
BENCHMARK(BM_WriteStb_Socket);
BENCHMARK(BM_WriteStb_Vxi11);
BENCHMARK(BM_WriteReadStb_Vxi11);
BENCHMARK(BM_Block_Raw)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block_Socket)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block_Vxi11)->Arg(1)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
