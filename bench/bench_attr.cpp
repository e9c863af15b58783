// Set and Get of a real attribute with a two-placeholder template: in
// simulation (calls per second on one core), and over a VISA SOCKET session to
// the emulator beside a raw client's write + "*STB?" pair in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "emulator/emulator.h"
#include "visa/visa.h"

namespace {

// Times writes and reads of one real attribute through the VkCore layer, first on simulated
// sessions and then over a socket to an emulator. MakeSession puts the session state together by
// hand; each simulated benchmark makes and frees its own session, while the socket benchmarks
// share the one held by TheSocket. The raw loop talks over the same VISA handle as that shared
// session, so it has to read each reply it asks for before anything else uses the connection.
constexpr ViUInt32 kOffset = 1190002;
const VkCoreRangeTable kOffsetRange = {-40e6, 40e6, "Hz"};
// The selector fills both placeholders: "i2,s2" gives SOUR:MOLV:GEN2:DTON:OFR2, the header that
// the raw benchmark writes out by hand.
const VkCoreAttribute kOffsetRow = {.id = kOffset, .name = "Dual Tone Offset Frequency", .access = VK_ATTR_READ_WRITE,
                                    .type = VK_VAL_REAL64, .range = &kOffsetRange,
                                    .command = "SOUR:MOLV:GEN{instance}:DTON:OFR{source}", .usercaps = 1};

// The comma goes before every element but the first: Join("i", 3) gives "i1,i2,i3" and Join("", 3)
// gives "1,2,3".
std::string Join(const char *prefix, int last) {
  std::string out;
  for (int i = 1; i <= last; ++i) out += (i > 1 ? "," : "") + std::string(prefix) + std::to_string(i);
  return out;
}
// kRepCaps below keeps pointers into these strings, so they must be defined before it and live as
// long as it does.
const std::string kSelectors = Join("i", 32), kCommands = Join("", 32);
const VkCoreRepCapDef kRepCaps[] = {{"instance", kSelectors.c_str(), kCommands.c_str()}, {"source", "s1,s2", "1,2"}};

// A session prepared as a session start would leave it.
ViSession MakeSession(ViSession external, bool simulate) {
  std::vector<const VkCoreAttribute *> list(VkCore_InherentAttributes,
                                            VkCore_InherentAttributes + VkCore_InherentAttributeCount);
  list.push_back(&kOffsetRow);
  // Passed by address: it goes in as the caller's handle, or 0 in simulation, and the calls below
  // use whatever value is left in it.
  ViSession vi = external;
  if (VkCore_CreateSession(simulate ? "SIM::BENCH" : "TCPIP::BENCH::SOCKET", list.data(),
                           static_cast<ViInt32>(list.size()), simulate, VI_FALSE, !simulate, &vi) < 0) {
    // 0 stands for no session; BM_SocketSetReal tests for it and skips.
    return 0;
  }
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi, &s);
  VkCore_ApplyAttributeDefaults(vi, VI_TRUE);
  VkCore_FindAttribute(vi, VK_ATTR_SIMULATE, &s->simulateAttr);
  VkCore_FindAttribute(vi, VK_ATTR_QUERY_INSTRUMENT_STATUS, &s->queryInstrStatusAttr);
  VkCore_FindAttribute(vi, VK_ATTR_RANGE_CHECK, &s->rangeCheckAttr);
  VkCore_FindAttribute(vi, VK_ATTR_OPTIONS_LIST, &s->optionsListAttr);
  VkCore_FindAttribute(vi, VK_ATTR_INSTRUMENT_MODEL, &s->instrumentModelAttr);
  VkCore_CopyString(s->driverPrefix, sizeof s->driverPrefix, "quenrix");
  // A raw socket carries no message boundaries, so a line feed has to mark the end of each
  // message.
  if (!simulate) {
    s->interfaceKind = VK_INTF_LAN_SOCKET;
    s->assureWriteWithLf = VI_TRUE;
    s->addTermCharToWriteBinBlock = VI_TRUE;
  }
  // Set after ApplyAttributeDefaults, so the defaults cannot replace these values.
  VkCore_SetAttributeViBoolean(vi, "", VK_ATTR_SIMULATE, 0, simulate ? VI_TRUE : VI_FALSE);
  VkCore_SetAttributeViInt32(vi, "", VK_ATTR_OPC_TIMEOUT, 0, 5000);
  VkCore_BuildRepCapTable(vi, kRepCaps, 2);
  return vi;
}

// The value climbs by 1 to 1000001 and then restarts at 0, which keeps it inside the range of 40e6
// either way. No call repeats the value of the call before it, so a cached value cannot stand in
// for a write.
void BM_SimulatedSetReal(benchmark::State &state) {
  const ViSession vi = MakeSession(0, true);
  double v = 0;
  for (auto _ : state) {
    v = v > 1e6 ? 0 : v + 1;
    benchmark::DoNotOptimize(VkCore_SetAttributeViReal64(vi, "i2,s2", kOffset, VK_DIRECT_CALL, v));
  }
  // The library multiplies the 1 by the iteration count and divides by the elapsed time, which
  // gives calls per second.
  state.counters["calls_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  VkCore_FreeSession(vi);
}
BENCHMARK(BM_SimulatedSetReal);

void BM_SimulatedGetReal(benchmark::State &state) {
  const ViSession vi = MakeSession(0, true);
  ViReal64 v = 0;
  for (auto _ : state) benchmark::DoNotOptimize(VkCore_GetAttributeViReal64(vi, "i2,s2", kOffset, VK_DIRECT_CALL, &v));
  state.counters["calls_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  VkCore_FreeSession(vi);
}
BENCHMARK(BM_SimulatedGetReal);

// One emulator and one VISA session shared by the socket benchmarks.
struct Socket {
  qxemu::Emulator *emu = nullptr;
  // Zero marks a handle that was never opened; the destructor relies on it when the constructor
  // returns early.
  ViSession rm = 0, instr = 0, vi = 0;
  Socket() {
    qxemu::Options options;
    options.vxiCorePort = -1;
    options.vxiAbortPort = -1;
    std::string error;
    emu = qxemu::Start(options, &error);
    if (!emu || viOpenDefaultRM(&rm) < VI_SUCCESS) return;
    const std::string resource = "TCPIP::127.0.0.1::" + std::to_string(qxemu::RawPort(emu)) + "::SOCKET";
    if (viOpen(rm, resource.c_str(), VI_NULL, 5000, &instr) < VI_SUCCESS) return;
    // Character 10 is the line feed; with it enabled, viRead returns at the end of a reply instead
    // of waiting for a full buffer or the timeout.
    viSetAttribute(instr, VI_ATTR_TERMCHAR, 10);
    viSetAttribute(instr, VI_ATTR_TERMCHAR_EN, VI_TRUE);
    viSetAttribute(instr, VI_ATTR_TMO_VALUE, 5000);
    vi = MakeSession(instr, false);
  }
  ~Socket() {
    // The driver session goes first because it works over instr; the emulator stops last, once
    // nothing is connected to it.
    if (vi) VkCore_FreeSession(vi);
    if (instr) viClose(instr);
    if (rm) viClose(rm);
    qxemu::Stop(emu);
  }
};

// Built on the first call, so the emulator starts only if a socket benchmark runs, and repeated
// runs reuse the connection.
Socket &TheSocket() {
  static Socket socket;
  return socket;
}

void BM_SocketSetReal(benchmark::State &state) {
  Socket &s = TheSocket();
  if (!s.vi) {
    state.SkipWithError("no emulator session");
    return;
  }
  double v = 0;
  for (auto _ : state) {
    v = v > 1e6 ? 0 : v + 1;
    if (VkCore_SetAttributeViReal64(s.vi, "i2,s2", kOffset, VK_DIRECT_CALL, v) != VI_SUCCESS) {
      state.SkipWithError("Set failed");
      break;
    }
  }
  state.counters["calls_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  // Done after the loop, so clearing the log is not timed.
  qxemu::ClearLog(s.emu);
}
BENCHMARK(BM_SocketSetReal)->UseRealTime();

// What a hand-written client does for the same command: write it, then ask for
// the status byte.
void BM_SocketRawWriteStbPair(benchmark::State &state) {
  Socket &s = TheSocket();
  if (!s.instr) {
    state.SkipWithError("no emulator session");
    return;
  }
  double v = 0;
  char command[64], answer[64];
  for (auto _ : state) {
    v = v > 1e6 ? 0 : v + 1;
    // The longest command is 33 characters (25 of header and space, 7 digits, the line feed), well
    // within the buffer.
    const int n = std::snprintf(command, sizeof command, "SOUR:MOLV:GEN2:DTON:OFR2 %.12G\n", v);
    ViUInt32 count = 0;
    viWrite(s.instr, reinterpret_cast<ViConstBuf>(command), static_cast<ViUInt32>(n), &count);
    viWrite(s.instr, reinterpret_cast<ViConstBuf>("*STB?\n"), 6, &count);
    // Waiting for the status byte makes each iteration a full round trip and leaves no reply
    // behind for the next one.
    if (viRead(s.instr, reinterpret_cast<ViBuf>(answer), sizeof answer, &count) < VI_SUCCESS) {
      state.SkipWithError("read failed");
      break;
    }
  }
  state.counters["calls_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  qxemu::ClearLog(s.emu);
}
BENCHMARK(BM_SocketRawWriteStbPair)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
