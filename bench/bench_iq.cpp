// The IQ recorder's fetch of 1,000,000 I/Q pairs beside a raw client, both
// against the same recording of the in-process emulator in the same run:
//   - as a block of 32-bit reals ("FORMat REAL,32"): the driver's
//     quenrix_FetchIQRecorderMeasIQAmplitudes, and a raw client that reads the
//     response into a reused buffer and widens each real into its I or Q array;
//   - as text: the driver, and a raw client that reads the whole response and
//     parses it with std::from_chars.
// Throughput is in bytes of the response per second. The driver's runs also
// report the peak heap growth on the calling thread during the fetch, as a
// ratio to the two result arrays (16 MB), where the C library allows the count.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"

// ---------------------------------------------------------------------------
// Heap growth of the calling thread (glibc, no sanitizer): malloc and its
// kin are counted while a thread asks for it.
// ---------------------------------------------------------------------------
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#define QX_BENCH_COUNTS_HEAP 1
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void __libc_free(void *);
}
namespace {
thread_local bool tCounting = false;
thread_local long long tCurrent = 0;
thread_local long long tPeak = 0;
void Grew(long long bytes) {
  tCurrent += bytes;
  if (tCurrent > tPeak) tPeak = tCurrent;
}
}  // namespace
extern "C" {
void *malloc(size_t n) {
  void *p = __libc_malloc(n);
  if (p && tCounting) Grew(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void *calloc(size_t n, size_t size) {
  void *p = __libc_calloc(n, size);
  if (p && tCounting) Grew(static_cast<long long>(malloc_usable_size(p)));
  return p;
}
void *realloc(void *old, size_t n) {
  const long long before = old && tCounting ? static_cast<long long>(malloc_usable_size(old)) : 0;
  void *p = __libc_realloc(old, n);
  if (p && tCounting) Grew(static_cast<long long>(malloc_usable_size(p)) - before);
  return p;
}
void free(void *p) {
  if (p && tCounting) tCurrent -= static_cast<long long>(malloc_usable_size(p));
  __libc_free(p);
}
}
#endif

namespace {

constexpr ViInt32 kPairs = 1000000;
constexpr double kResultBytes = 2.0 * kPairs * sizeof(ViReal64);
constexpr const char *kQuery = "FETC:MOLV:MEAS1:IQR?\n";

void Tune(qxemu::Options &options) { options.operationMs = 1; }
qxemu::Emulator *Emu() { return qxbench::Emulator(Tune); }

using qxbench::Fail;

// One session, and one recording of a tone made once for every run.
ViSession Session() {
  static const ViSession vi = [] {
    const ViSession s = qxbench::Open(Emu());
    qxemu::Feed(Emu(), "SOUR:MOLV:GEN1:RFS:FREQ 1000010000;:SOUR:MOLV:GEN1:RFS:LEV -20;:SOUR:MOLV:GEN1:STAT ON");
    qxemu::Feed(Emu(), "CONF:MOLV:MEAS1:RFS:FREQ 1000000000;:CONF:MOLV:MEAS1:RFS:ENP -20");
    ViStatus status = quenrix_ConfigureIQRecorderMeasParameters(s, 1, kPairs / 2, kPairs / 2, const_cast<ViChar *>("bench.iq"));
    if (status >= 0) status = quenrix_ConfigureIQRecorderMeasSampleRate(s, 1, 10e6);
    if (status >= 0) status = quenrix_IQRecorderMeasInit(s, 1);
    if (status < 0) Fail("the recording", s, status);
    return s;
  }();
  return vi;
}

void Format(const char *command) {
  const ViStatus status = quenrix_WriteInstrData(Session(), const_cast<ViChar *>(command));
  if (status < 0) Fail(command, Session(), status);
}

struct Arrays {
  std::vector<ViReal64> i = std::vector<ViReal64>(kPairs);
  std::vector<ViReal64> q = std::vector<ViReal64>(kPairs);
};

Arrays &Results() {
  static Arrays arrays;
  return arrays;
}

// ---------------------------------------------------------------------------
// The raw client: a blocking socket, a reused buffer.
// ---------------------------------------------------------------------------
class RawClient : public RawConnection {
 public:
  RawClient() : RawConnection(qxemu::RawPort(Emu())) {}

  void Send(const char *text) { RawConnection::Send(text, std::strlen(text)); }
  // Reads until `total` bytes are in the buffer.
  void Fill(size_t total) {
    if (buffer_.size() < total) buffer_.resize(total);
    while (have_ < total) {
      const ssize_t n = recv(fd(), buffer_.data() + have_, buffer_.size() - have_, 0);
      if (n <= 0) std::abort();
      have_ += static_cast<size_t>(n);
    }
  }
  // Reads until a line feed; returns its position.
  size_t Line() {
    size_t scanned = 0;
    for (;;) {
      const void *lf = std::memchr(buffer_.data() + scanned, '\n', have_ - scanned);
      if (lf) return static_cast<size_t>(static_cast<const char *>(lf) - buffer_.data());
      scanned = have_;
      if (buffer_.size() - have_ < 65536) buffer_.resize(std::max<size_t>(buffer_.size() * 2, 1 << 20));
      const ssize_t n = recv(fd(), buffer_.data() + have_, buffer_.size() - have_, 0);
      if (n <= 0) std::abort();
      have_ += static_cast<size_t>(n);
    }
  }
  const char *Data() const { return buffer_.data(); }
  void Reset() { have_ = 0; }

 private:
  std::vector<char> buffer_;
  size_t have_ = 0;
};

// "<reliability>,#<n><length><reals>\n" into the two arrays; the response's size.
size_t RawBinaryFetch(RawClient &client, Arrays &out) {
  client.Reset();
  client.Send(kQuery);
  client.Fill(4);
  const char *p = static_cast<const char *>(std::memchr(client.Data(), '#', 4));
  if (p == nullptr) std::abort();
  const size_t start = static_cast<size_t>(p - client.Data());
  const size_t digits = static_cast<size_t>(p[1] - '0');
  client.Fill(start + 2 + digits);
  size_t length = 0;
  std::from_chars(client.Data() + start + 2, client.Data() + start + 2 + digits, length);
  const size_t data = start + 2 + digits;
  client.Fill(data + length + 1);
  const char *bytes = client.Data() + data;
  const size_t values = length / 4;
  for (size_t k = 0; k < values; ++k) {
    float f;
    std::memcpy(&f, bytes + 4 * k, 4);
    (k % 2 ? out.q : out.i)[k / 2] = f;
  }
  return data + length + 1;
}

// The text response into the two arrays with std::from_chars; the response's size.
size_t RawTextFetch(RawClient &client, Arrays &out) {
  client.Reset();
  client.Send(kQuery);
  const size_t end = client.Line();
  const char *p = static_cast<const char *>(std::memchr(client.Data(), ',', end)) + 1;
  const char *stop = client.Data() + end;
  for (size_t k = 0; p < stop; ++k) {
    double value = 0.0;
    const std::from_chars_result r = std::from_chars(p, stop, value);
    (k % 2 ? out.q : out.i)[k / 2] = value;
    p = r.ptr + 1;
  }
  return end + 1;
}

// ---------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------
void DriverFetch(benchmark::State &state, const char *format) {
  const ViSession vi = Session();
  Format(format);
  Arrays &out = Results();
  ViInt32 reliability = 0, count = 0;
  double peak = 0.0;
  for (auto _ : state) {
#ifdef QX_BENCH_COUNTS_HEAP
    tCurrent = tPeak = 0;
    tCounting = true;
#endif
    const ViStatus status =
        quenrix_FetchIQRecorderMeasIQAmplitudes(vi, 1, kPairs, &reliability, out.i.data(), out.q.data(), &count);
#ifdef QX_BENCH_COUNTS_HEAP
    tCounting = false;
    peak = std::max(peak, static_cast<double>(tPeak));
#endif
    if (status != 0 || count != 2 * kPairs) Fail("quenrix_FetchIQRecorderMeasIQAmplitudes", vi, status);
  }
#ifdef QX_BENCH_COUNTS_HEAP
  state.counters["peak_heap_MB"] = peak / 1e6;
  state.counters["peak_heap_ratio"] = peak / kResultBytes;
#endif
}

template <size_t (*Fetch)(RawClient &, Arrays &)>
void RawFetch(benchmark::State &state, const char *format) {
  Session();
  Format(format);
  RawClient client;
  Arrays &out = Results();
  size_t bytes = 0;
  for (auto _ : state) bytes = Fetch(client, out);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["response_MB"] = static_cast<double>(bytes) / 1e6;
}

// The response sizes, for the driver's throughput.
size_t ResponseBytes(const char *format) {
  Format(format);
  RawClient client;
  Arrays scratch;
  return std::strcmp(format, "FORM ASC") == 0 ? RawTextFetch(client, scratch) : RawBinaryFetch(client, scratch);
}

void BM_FetchBinary_Driver(benchmark::State &state) {
  const size_t bytes = ResponseBytes("FORM REAL,32");
  DriverFetch(state, "FORM REAL,32");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FetchBinary_Driver)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FetchBinary_Raw(benchmark::State &state) { RawFetch<RawBinaryFetch>(state, "FORM REAL,32"); }
BENCHMARK(BM_FetchBinary_Raw)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FetchText_Driver(benchmark::State &state) {
  const size_t bytes = ResponseBytes("FORM ASC");
  DriverFetch(state, "FORM ASC");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FetchText_Driver)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_FetchText_Raw(benchmark::State &state) { RawFetch<RawTextFetch>(state, "FORM ASC"); }
BENCHMARK(BM_FetchText_Raw)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
