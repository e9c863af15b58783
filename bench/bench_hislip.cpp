// HiSLIP beside the raw blocking-socket client and VXI-11, in one run
// against the same in-process emulator: *IDN? round trips; the status byte
// by viReadSTB (AsyncStatusQuery, no trip through the parser) against a
// *STB? query over the raw socket and device_readstb; and definite blocks of
// 16 and 256 MiB read back with MMEM:DATA?, with the default maximum message
// size (1 MiB) and a raised one (64 MiB).
#include "bench/lan_clients.h"

namespace {

using namespace lanbench;

const std::vector<size_t> kBlockSizes = {16 * kMiB, 256 * kMiB};
constexpr ViUInt32 kLargeMessageKb = 64 * 1024;

void BM_Idn_Raw(benchmark::State &state) {
  RawClient c;
  RoundTrips(state, c, "*IDN?\n");
}
void BM_Idn_Vxi11(benchmark::State &state) {
  VisaClient c(Vxi11Resource(), false);
  RoundTrips(state, c, "*IDN?\n");
}
void BM_Idn_Hislip(benchmark::State &state) {
  VisaClient c(HislipResource(), false);
  RoundTrips(state, c, "*IDN?\n");
}

// The status byte: a query through the instrument's parser over the raw
// socket, the protocols' own way over VXI-11 and HiSLIP.
void BM_Stb_RawQuery(benchmark::State &state) {
  RawClient c;
  RoundTrips(state, c, "*STB?\n");
}
void ReadStb(benchmark::State &state, VisaClient &c) {
  Timed(state, [&] {
    ViUInt16 stb = 0;
    if (viReadSTB(c.vi(), &stb) != VI_SUCCESS) Fail("viReadSTB", 0);
    benchmark::DoNotOptimize(stb);
  });
}
void BM_Stb_Vxi11ReadStb(benchmark::State &state) {
  VisaClient c(Vxi11Resource(), false);
  ReadStb(state, c);
}
void BM_Stb_HislipReadStb(benchmark::State &state) {
  VisaClient c(HislipResource(), false);
  ReadStb(state, c);
}

void BM_Block_Raw(benchmark::State &state) {
  RawClient c;
  ReadBlocks(state, c, kBlockSizes);
}
void BM_Block_Vxi11(benchmark::State &state) {
  VisaClient c(Vxi11Resource(), false);
  ReadBlocks(state, c, kBlockSizes);
}
void BM_Block_Hislip(benchmark::State &state) {
  VisaClient c(HislipResource(), false);
  ReadBlocks(state, c, kBlockSizes);
}
void BM_Block_HislipLargeMessages(benchmark::State &state) {
  VisaClient c(HislipResource(), false);
  viSetAttribute(c.vi(), VI_ATTR_TCPIP_HISLIP_MAX_MESSAGE_KB, kLargeMessageKb);
  ReadBlocks(state, c, kBlockSizes);
}

BENCHMARK(BM_Idn_Raw);
BENCHMARK(BM_Idn_Vxi11);
BENCHMARK(BM_Idn_Hislip);
BENCHMARK(BM_Stb_RawQuery);
BENCHMARK(BM_Stb_Vxi11ReadStb);
BENCHMARK(BM_Stb_HislipReadStb);
BENCHMARK(BM_Block_Raw)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block_Vxi11)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block_Hislip)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block_HislipLargeMessages)->Arg(16)->Arg(256)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
