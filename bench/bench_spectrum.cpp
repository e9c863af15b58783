// Trace fetches beside a raw-socket client, both against the same in-process
// emulator over loopback:
//   - a 10,001-point spectrum trace (quenrix_FetchSpectrumMeas);
//   - a 16,384-point FFT power trace (quenrix_FetchFFTMeasPower);
// each as comma-separated text and as a binary block of singles (FORM REAL,32).
// The raw client replays the very messages the driver sent (recorded from the
// emulator's log in the same run) and parses the trace response itself, text
// with std::from_chars, the block by copying its singles; the status-check
// answers it reads and drops. The counter ns_per_value is the time of one
// fetch over the number of values.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_fixture.h"

namespace {

constexpr ViInt32 kSpectrumPoints = 10001;
constexpr ViInt32 kFftLength = 16384;

void Tune(qxemu::Options &options) { options.operationMs = 1; }
qxemu::Emulator *Emu() { return qxbench::Emulator(Tune); }

ViChar *Text(const char *text) { return const_cast<ViChar *>(text); }

// ---------------------------------------------------------------------------
// The two traces, fetched by the driver
// ---------------------------------------------------------------------------
struct Trace {
  const char *name;
  ViInt32 values;
  ViStatus (*fetch)(ViSession vi, ViReal64 *values, ViInt32 *count);
};

ViStatus FetchSpectrum(ViSession vi, ViReal64 *values, ViInt32 *count) {
  ViInt32 reliability = 0;
  return quenrix_FetchSpectrumMeas(vi, 1, QUENRIX_VAL_SPECTRUM_DETECTOR_RMS, QUENRIX_VAL_TRACE_STATISTIC_CURR,
                                   kSpectrumPoints, &reliability, values, count);
}

ViStatus FetchFft(ViSession vi, ViReal64 *values, ViInt32 *count) {
  ViInt32 reliability = 0;
  return quenrix_FetchFFTMeasPower(vi, 1, QUENRIX_VAL_TRACE_STATISTIC_CURR, kFftLength, &reliability, values, count);
}

constexpr Trace kSpectrum = {"spectrum", kSpectrumPoints, FetchSpectrum};
constexpr Trace kFft = {"FFT", kFftLength, FetchFft};

void FetchChecked(ViSession vi, const Trace &trace) {
  static std::vector<ViReal64> values(kFftLength);
  ViInt32 count = 0;
  CHECKED(vi, trace.fetch(vi, values.data(), &count));
  if (count != trace.values) {
    fprintf(stderr, "%s: expected %ld values, got %ld\n", trace.name, static_cast<long>(trace.values),
            static_cast<long>(count));
    std::exit(1);
  }
}

// A session with a dual tone on and both measurements run once.
ViSession Session() {
  const ViSession vi = qxbench::Open(Emu());
  CHECKED(vi, quenrix_ConfigureGeneratorFrequencyLevel(vi, 1, 1e9, -20.0));
  CHECKED(vi, quenrix_ConfigureGeneratorMode(vi, 1, QUENRIX_VAL_GENERATOR_MODE_DUAL_TONE));
  CHECKED(vi, quenrix_ConfigureGeneratorDualToneSignal(vi, 1, 1, -1e6, 3.0));
  CHECKED(vi, quenrix_ConfigureGeneratorDualToneSignal(vi, 1, 2, 1e6, 3.0));
  CHECKED(vi, quenrix_ConfigureGeneratorState(vi, 1, VI_TRUE));
  CHECKED(vi, quenrix_ConfigureAnalyzer(vi, 1, -20.0, 5.0, 1e9));
  CHECKED(vi, quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi, 1, 1e9, 10e6));
  CHECKED(vi, quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi, 1, VI_TRUE, 0.0));
  CHECKED(vi, quenrix_WriteInstrData(vi, Text("CONF:MOLV:MEAS1:SPEC:SWE:POIN 10001")));
  CHECKED(vi, quenrix_ConfigureFFTMeasControl(vi, 1, 10e6, kFftLength, QUENRIX_VAL_FFT_DETECTOR_PEAK));
  CHECKED(vi, quenrix_SpectrumMeasInit(vi, 1));
  CHECKED(vi, quenrix_FFTMeasInit(vi, 1));
  FetchChecked(vi, kSpectrum);
  FetchChecked(vi, kFft);
  return vi;
}

// The instrument's data format (a setting of the device, for every
// connection): text or a block of singles.
enum class Format { Text, Binary };

ViSession SessionIn(Format format) {
  static const ViSession vi = Session();
  CHECKED(vi, quenrix_WriteInstrData(vi, Text(format == Format::Binary ? "FORM REAL,32" : "FORM ASC")));
  return vi;
}

// ---------------------------------------------------------------------------
// The raw client: a blocking socket with no-delay and a buffered reader
// ---------------------------------------------------------------------------
class RawClient : public RawConnection {
 public:
  RawClient() : RawConnection(qxemu::RawPort(Emu())) {}

  // One response up to its line feed (a block's length is honoured), kept in line().
  void ReadResponse() {
    line_.swap(buffered_);
    buffered_.clear();
    size_t scanned = 0;
    size_t blockEnd = 0;
    for (;;) {
      if (blockEnd == 0) {
        const size_t hash = line_.find('#', scanned);
        if (hash != std::string::npos && hash < line_.find('\n', scanned)) blockEnd = BlockEnd(hash);
      }
      if (blockEnd > scanned) scanned = std::min(blockEnd, line_.size());
      if (scanned >= blockEnd) {
        const void *lf = std::memchr(line_.data() + scanned, '\n', line_.size() - scanned);
        if (lf != nullptr) {
          const size_t at = static_cast<size_t>(static_cast<const char *>(lf) - line_.data());
          buffered_.assign(line_, at + 1, std::string::npos);
          line_.resize(at);
          return;
        }
        scanned = line_.size();
      }
      Fill();
    }
  }
  const std::string &line() const { return line_; }

 private:
  // Where a definite block that starts at `at` ends, once its header is in.
  size_t BlockEnd(size_t at) {
    while (line_.size() < at + 2) Fill();
    const size_t digits = static_cast<size_t>(line_[at + 1] - '0');
    while (line_.size() < at + 2 + digits) Fill();
    size_t length = 0;
    std::from_chars(line_.data() + at + 2, line_.data() + at + 2 + digits, length);
    return at + 2 + digits + length;
  }
  void Fill() {
    char chunk[65536];
    const ssize_t n = recv(fd(), chunk, sizeof chunk, 0);
    if (n <= 0) std::abort();
    line_.append(chunk, static_cast<size_t>(n));
  }

  std::string line_;
  std::string buffered_;  // what came after the last response
};

// The reliability field, then the values: text through std::from_chars, or
// the block's singles.
size_t ParseTrace(const std::string &response, std::vector<double> *values) {
  const char *p = response.data();
  const char *end = p + response.size();
  int reliability = 0;
  p = std::from_chars(p, end, reliability).ptr;
  if (p < end && *p == ',') ++p;
  values->clear();
  if (p < end && *p == '#') {
    const size_t digits = static_cast<size_t>(p[1] - '0');
    size_t length = 0;
    std::from_chars(p + 2, p + 2 + digits, length);
    const char *data = p + 2 + digits;
    values->resize(length / 4);
    for (size_t i = 0; i < values->size(); ++i) {
      float v;
      std::memcpy(&v, data + 4 * i, 4);
      (*values)[i] = v;
    }
    return values->size();
  }
  while (p < end) {
    double v = 0;
    const auto r = std::from_chars(p, end, v);
    values->push_back(v);
    p = r.ptr;
    if (p < end && *p == ',') ++p;
    else break;
  }
  return values->size();
}

// The messages of one fetch (the format command before it may reach the log
// late, and is left out).
std::vector<std::string> Transcript(ViSession vi, const Trace &trace) {
  qxemu::ClearLog(Emu());
  FetchChecked(vi, trace);
  std::vector<std::string> messages;
  for (const std::string &m : qxemu::ReceivedMessages(Emu()))
    if (m.rfind("FORM", 0) != 0) messages.push_back(m);
  return messages;
}

bool IsQuery(const std::string &message) { return message.find('?') != std::string::npos; }

// ---------------------------------------------------------------------------
// Benchmarks
// ---------------------------------------------------------------------------
// Runs `fetch` in the benchmark loop and reports the wall time per value.
template <typename Fetch>
void PerValue(benchmark::State &state, ViInt32 values, Fetch fetch) {
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) fetch();
  const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
  state.counters["ns_per_value"] = ns / (static_cast<double>(state.iterations()) * values);
}

void Driver(benchmark::State &state, Format format, const Trace &trace) {
  const ViSession vi = SessionIn(format);
  PerValue(state, trace.values, [&] { FetchChecked(vi, trace); });
}

void Raw(benchmark::State &state, Format format, const Trace &trace) {
  const std::vector<std::string> transcript = Transcript(SessionIn(format), trace);
  RawClient client;
  std::vector<double> values;
  values.reserve(kFftLength);
  PerValue(state, trace.values, [&] {
    size_t parsed = 0;
    for (const std::string &message : transcript) {
      client.Send(message);
      if (!IsQuery(message)) continue;
      client.ReadResponse();
      if (message.rfind("FETC", 0) == 0) parsed = ParseTrace(client.line(), &values);
    }
    if (parsed != static_cast<size_t>(trace.values)) std::abort();
    benchmark::DoNotOptimize(values.data());
  });
  state.counters["messages"] = static_cast<double>(transcript.size());
}

void BM_Spectrum10001_Text_Driver(benchmark::State &state) { Driver(state, Format::Text, kSpectrum); }
void BM_Spectrum10001_Text_Raw(benchmark::State &state) { Raw(state, Format::Text, kSpectrum); }
void BM_Spectrum10001_Binary_Driver(benchmark::State &state) { Driver(state, Format::Binary, kSpectrum); }
void BM_Spectrum10001_Binary_Raw(benchmark::State &state) { Raw(state, Format::Binary, kSpectrum); }
void BM_Fft16384_Text_Driver(benchmark::State &state) { Driver(state, Format::Text, kFft); }
void BM_Fft16384_Text_Raw(benchmark::State &state) { Raw(state, Format::Text, kFft); }
void BM_Fft16384_Binary_Driver(benchmark::State &state) { Driver(state, Format::Binary, kFft); }
void BM_Fft16384_Binary_Raw(benchmark::State &state) { Raw(state, Format::Binary, kFft); }

BENCHMARK(BM_Spectrum10001_Text_Driver)->UseRealTime();
BENCHMARK(BM_Spectrum10001_Text_Raw)->UseRealTime();
BENCHMARK(BM_Spectrum10001_Binary_Driver)->UseRealTime();
BENCHMARK(BM_Spectrum10001_Binary_Raw)->UseRealTime();
BENCHMARK(BM_Fft16384_Text_Driver)->UseRealTime();
BENCHMARK(BM_Fft16384_Text_Raw)->UseRealTime();
BENCHMARK(BM_Fft16384_Binary_Driver)->UseRealTime();
BENCHMARK(BM_Fft16384_Binary_Raw)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
