// The core's I/O against the in-process emulator, beside a raw blocking-socket
// client on the same server in the same run: a definite block of 256 MB
// through ReadBinaryDataBlock and through QueryFloatArray (Double format, the
// block handed out as the array), a comma-separated response of 1,000,000
// reals through QueryFloatArray (ns per value), and a status check after a
// write. The raw client reads blocks into a reused buffer ("Raw") and into a
// new buffer per read as the core must hand one out ("RawNewBuffer").
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/vkcore.h"
#include "emulator/emulator.h"
#include "visa/visa.h"
#include "visa/visa_ext.h"
#include "bench/lan_clients.h"
#include "bench/raw_socket.h"

namespace {

using lanbench::Emu;
using lanbench::kMiB;

// 268435456 bytes: a nine-digit length, which the "#9" header in PrepareServer depends on, and a
// multiple of 8, so the block divides evenly into 33554432 doubles.
constexpr size_t kBlockBytes = 256 * kMiB;
constexpr int kCsvValues = 1000000;
constexpr const char *kBlockQuery = "MMEM:DATA? 'io_bench.bin'";
// The short form of the header that PrepareServer gives a canned answer, so this query returns
// CsvText() and not a version.
constexpr const char *kCsvQuery = "SYST:VERS?";

// The comma-separated answer: 1,000,000 reals of varied shape.
const std::string &CsvText() {
  // Built once and then shared, since both the emulator's answer and the byte count in PerValue
  // need the same text. The longest item, ",-1236.998763", takes 13 characters, so reserving 14
  // per value avoids any regrowth.
  static const std::string text = [] {
    std::string t;
    t.reserve(static_cast<size_t>(kCsvValues) * 14);
    char number[32];
    for (int i = 0; i < kCsvValues; ++i) {
      // The comma goes before every value but the first, so none trails at the end. Odd indices
      // are negative: 0 gives "0.000000", 1 gives ",-0.001237".
      const int n = std::snprintf(number, sizeof number, "%s%.6f", i ? "," : "", (i % 2 ? -1.0 : 1.0) * i * 0.001237);
      t.append(number, static_cast<size_t>(n));
    }
    return t;
  }();
  return text;
}

// Loads the block and the canned answer into the emulator. The static initializer does this once
// per process, however many benchmarks call it. A benchmark that sends kBlockQuery or kCsvQuery
// must call this before its loop, which also keeps the setup out of the timing.
void PrepareServer() {
  static bool done = [] {
    std::string block(kBlockBytes, '\0');
    // The product alone repeats every 256 bytes; the shifted term adds one per 4096 bytes, so
    // neighbouring 4 KiB stretches differ. Byte 0 is 0 and byte 4096 is 1.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + (i >> 12));
    qxemu::Feed(Emu(), "MMEM:DATA 'io_bench.bin',#9" + std::to_string(kBlockBytes) + block);
    qxemu::Fault answer;
    answer.kind = qxemu::FaultKind::AnswerText;
    answer.header = "SYSTem:VERSion?";
    answer.text = CsvText();
    qxemu::AddFault(Emu(), answer);
    return true;
  }();
  benchmark::DoNotOptimize(done);
}

// ---------------------------------------------------------------------------
// The raw client: a plain blocking TCP socket with no-delay.
// ---------------------------------------------------------------------------
class RawClient {
 public:
  RawClient() {
    fd_ = RawConnectLoopback(qxemu::RawPort(Emu()));
    if (fd_ < 0) std::abort();
  }
  ~RawClient() { close(fd_); }
  void Send(const std::string &text) {
    size_t done = 0;
    while (done < text.size()) done += static_cast<size_t>(send(fd_, text.data() + done, text.size() - done, 0));
  }
  // recv may deliver less than asked, so this loops until `size` bytes have arrived. A closed
  // connection or an error ends the process, and a size of 0 returns without reading.
  void RecvExact(char *dst, size_t size) {
    while (size > 0) {
      const ssize_t n = recv(fd_, dst, size, 0);
      if (n <= 0) std::abort();
      dst += n;
      size -= static_cast<size_t>(n);
    }
  }
  // "#<n><digits>", the data into `dst` (resized), then the line feed.
  size_t BlockHeader() {
    // Consumes only the header and returns the length; the data and line feed stay in the socket
    // for BlockInto, which has to follow. For "#9268435456" the second character says nine digits
    // follow, and they give 268435456. The zeroed array keeps up to nine digits terminated for
    // strtoul.
    char header[2];
    RecvExact(header, 2);
    char digits[10] = {};
    RecvExact(digits, static_cast<size_t>(header[1] - '0'));
    return std::strtoul(digits, nullptr, 10);
  }
  // The line feed after the data must be consumed too, or the next BlockHeader would take it for
  // the start of its header.
  void BlockInto(char *dst, size_t n) {
    RecvExact(dst, n);
    char lf;
    RecvExact(&lf, 1);
  }
  // A whole line into `text` (without the line feed).
  void Line(std::string *text) {
    text->clear();
    // Looks for the line feed only at the end of what each recv returned. That is enough because
    // one query is outstanding at a time, so nothing follows the line feed.
    for (;;) {
      const size_t old = text->size();
      text->resize(old + 65536);
      const ssize_t n = recv(fd_, text->data() + old, 65536, 0);
      if (n <= 0) std::abort();
      text->resize(old + static_cast<size_t>(n));
      if (text->back() == '\n') break;
    }
    text->pop_back();
  }

 private:
  int fd_ = -1;
};

// ---------------------------------------------------------------------------
// A core session over our VISA, set up as the session start would.
// ---------------------------------------------------------------------------
class CoreClient {
 public:
  // `socket` picks the raw socket resource, otherwise VXI-11. The message-end settings and the
  // termination character below must match that choice.
  explicit CoreClient(bool socket) {
    viOpenDefaultRM(&rm_);
    const std::string name = socket ? lanbench::SocketResource() : lanbench::Vxi11Resource();
    if (viOpen(rm_, name.c_str(), VI_NO_LOCK, 0, &visa_) != VI_SUCCESS) std::abort();
    for (ViInt32 i = 0; i < VkCore_InherentAttributeCount; ++i) attrs_.push_back(VkCore_InherentAttributes[i]);
    // VkCore_CreateSession takes vi_ by address, starting from the VISA session. visa_ keeps the
    // VISA handle for the attribute calls and for closing.
    vi_ = visa_;
    if (VkCore_CreateSession(name.c_str(), attrs_.data(), static_cast<ViInt32>(attrs_.size()), VI_FALSE, VI_FALSE,
                             VI_TRUE, &vi_) != VI_SUCCESS)
      std::abort();
    VkCoreSession *s = nullptr;
    VkCore_GetSession(vi_, &s);
    std::snprintf(s->driverPrefix, sizeof s->driverPrefix, "quenrix");
    // A raw TCP stream carries no end-of-message mark, so there a line feed ends messages; VXI-11
    // signals the end itself.
    s->hardwareMessageEnd = socket ? VI_FALSE : VI_TRUE;
    s->assureWriteWithLf = socket ? VI_TRUE : VI_FALSE;
    Set(VK_ATTR_SIMULATE, VI_FALSE, &s->simulateAttr);
    Set(VK_ATTR_QUERY_INSTRUMENT_STATUS, VI_TRUE, &s->queryInstrStatusAttr);
    s_ = s;
    // In milliseconds, to leave time for the large transfers.
    viSetAttribute(visa_, VI_ATTR_TMO_VALUE, 20000);
    viSetAttribute(visa_, VI_ATTR_TERMCHAR, 10);
    viSetAttribute(visa_, VI_ATTR_TERMCHAR_EN, socket ? VI_TRUE : VI_FALSE);
  }
  ~CoreClient() {
    // Reverse order of creation: the core session goes before the VISA session under it, and the
    // resource manager last.
    VkCore_FreeSession(vi_);
    viClose(visa_);
    viClose(rm_);
  }
  ViSession vi() const { return vi_; }
  VkCoreSession *s() const { return s_; }

 private:
  // Writes the value straight into the attribute's record and stores the record's address in the
  // session field. The attribute must hold a ViBoolean, as the cast does not check it.
  void Set(ViUInt32 id, ViBoolean value, VkCoreAttribute **field) {
    VkCoreAttribute *a = nullptr;
    if (VkCore_FindAttribute(vi_, id, &a) != VI_SUCCESS) std::abort();
    *static_cast<ViBoolean *>(a->value) = value;
    *field = a;
  }
  ViSession rm_ = 0;
  ViSession visa_ = 0;
  ViSession vi_ = 0;
  VkCoreSession *s_ = nullptr;
  // As a member it is destroyed only after the destructor's body, so the list outlasts the core
  // session created from it.
  std::vector<const VkCoreAttribute *> attrs_;
};

void Bytes(benchmark::State &state, size_t perIteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(perIteration));
}

// ---------------------------------------------------------------------------
// 256 MB definite block
// ---------------------------------------------------------------------------
void BM_Block256_Raw(benchmark::State &state) {
  PrepareServer();
  RawClient c;
  // Allocated and zero-filled before the loop, so the timed reads write to memory that is already
  // in place.
  std::vector<char> data(kBlockBytes);
  for (auto _ : state) {
    c.Send(std::string(kBlockQuery) + "\n");
    const size_t n = c.BlockHeader();
    if (n != kBlockBytes) state.SkipWithError("short block");
    c.BlockInto(data.data(), n);
    benchmark::DoNotOptimize(data.data());
  }
  Bytes(state, kBlockBytes);
}

void BM_Block256_RawNewBuffer(benchmark::State &state) {
  PrepareServer();
  RawClient c;
  for (auto _ : state) {
    c.Send(std::string(kBlockQuery) + "\n");
    const size_t n = c.BlockHeader();
    // Allocation and the first touch of the memory fall inside the timing here, the cost that
    // BM_Block256_Raw leaves out.
    char *data = static_cast<char *>(std::malloc(n + 1));
    c.BlockInto(data, n);
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
  Bytes(state, kBlockBytes);
}

void BM_Block256_ReadBinaryDataBlock(benchmark::State &state) {
  PrepareServer();
  CoreClient c(state.range(0) == 0);
  for (auto _ : state) {
    // The block is the caller's to free. Starting from null keeps the free below harmless if the
    // write fails, since SkipWithError does not leave the loop body.
    char *data = nullptr;
    ViInt32 kind = 0;
    ViInt64 length = 0;
    if (VkCore_Write(c.vi(), kBlockQuery) != VI_SUCCESS ||
        ReadBinaryDataBlock(c.vi(), VI_TRUE, &kind, &data, &length) != VI_SUCCESS ||
        length != static_cast<ViInt64>(kBlockBytes))
      state.SkipWithError("block read failed");
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
  Bytes(state, kBlockBytes);
}

void BM_Block256_QueryFloatArrayDouble(benchmark::State &state) {
  PrepareServer();
  CoreClient c(state.range(0) == 0);
  // Must be set before the query: the block is then taken as 8-byte reals, and the count checked
  // below is 33554432.
  c.s()->binaryRealFormat = 2;
  for (auto _ : state) {
    ViReal64 *array = nullptr;
    ViInt32 count = 0;
    if (QueryFloatArray(c.vi(), kBlockQuery, 0, ',', nullptr, &array, &count) != VI_SUCCESS ||
        count != static_cast<ViInt32>(kBlockBytes / 8))
      state.SkipWithError("array query failed");
    benchmark::DoNotOptimize(array);
    std::free(array);
  }
  Bytes(state, kBlockBytes);
}

// ---------------------------------------------------------------------------
// 1,000,000 comma-separated reals
// ---------------------------------------------------------------------------
using Clock = std::chrono::steady_clock;

// Call right after the loop, as the clock runs until this point. With 20 iterations in one second,
// the result is 1e9 / (20 * 1000000) = 50 ns per value. The extra byte is the line feed.
void PerValue(benchmark::State &state, Clock::time_point start) {
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  state.counters["ns_per_value"] = ns / (static_cast<double>(state.iterations()) * kCsvValues);
  Bytes(state, CsvText().size() + 1);
}

void BM_Csv1M_RawFromChars(benchmark::State &state) {
  PrepareServer();
  RawClient c;
  std::string text;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    c.Send(std::string(kCsvQuery) + "\n");
    c.Line(&text);
    // One slot more than expected: the loop below still stores a surplus value at index 1000000,
    // and n then becomes 1000001 and fails the count check.
    double *values = static_cast<double *>(std::malloc(sizeof(double) * (kCsvValues + 1)));
    const char *p = text.data();
    const char *end = p + text.size();
    int n = 0;
    while (p < end && n <= kCsvValues) {
      const std::from_chars_result r = std::from_chars(p, end, values[n++]);
      // Steps over the comma; after the last value r.ptr equals end, so it is not dereferenced and
      // the loop stops.
      p = r.ptr + (r.ptr < end && *r.ptr == ',' ? 1 : 0);
      if (r.ec != std::errc()) break;
    }
    if (n != kCsvValues) state.SkipWithError("short CSV");
    benchmark::DoNotOptimize(values);
    std::free(values);
  }
  PerValue(state, start);
}

void BM_Csv1M_QueryFloatArray(benchmark::State &state) {
  PrepareServer();
  // The socket, so that both CSV benchmarks use the same transport.
  CoreClient c(true);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    ViReal64 *array = nullptr;
    ViInt32 count = 0;
    if (QueryFloatArray(c.vi(), kCsvQuery, 0, ',', nullptr, &array, &count) != VI_SUCCESS || count != kCsvValues)
      state.SkipWithError("CSV query failed");
    benchmark::DoNotOptimize(array);
    std::free(array);
  }
  PerValue(state, start);
}

// ---------------------------------------------------------------------------
// A write, then the status check (one "*STB?" when all is well)
// ---------------------------------------------------------------------------
void BM_WriteStatusCheck_Raw(benchmark::State &state) {
  RawClient c;
  std::string line;
  for (auto _ : state) {
    // *CLS sends no reply, so the one line read below belongs to *STB?.
    c.Send("*CLS\n");
    c.Send("*STB?\n");
    c.Line(&line);
    benchmark::DoNotOptimize(line);
  }
}

void BM_WriteStatusCheck_Core(benchmark::State &state) {
  CoreClient c(state.range(0) == 0);
  for (auto _ : state) {
    if (VkCore_Write(c.vi(), "*CLS") != VI_SUCCESS || VkCore_CheckStatus(c.vi()) != VI_SUCCESS)
      state.SkipWithError("status check failed");
  }
}

// Real time, because the thread's CPU time would leave out its waits for the emulator.
BENCHMARK(BM_Block256_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block256_RawNewBuffer)->Unit(benchmark::kMillisecond)->UseRealTime();
// Argument 0 runs over the socket and 1 over VXI-11, matching the range(0) == 0 test that builds
// the CoreClient.
BENCHMARK(BM_Block256_ReadBinaryDataBlock)->ArgName("vxi11")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Block256_QueryFloatArrayDouble)->ArgName("vxi11")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Csv1M_RawFromChars)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Csv1M_QueryFloatArray)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteStatusCheck_Raw)->UseRealTime();
BENCHMARK(BM_WriteStatusCheck_Core)->ArgName("vxi11")->Arg(0)->Arg(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
