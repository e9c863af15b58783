// Conversions: a comma-separated response of 1,000,000 reals parsed into an
// array, beside a plain strtod loop and a std::from_chars loop over the same
// text; scalar parsing and "%.12G" formatting.
#include <benchmark/benchmark.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/vkcore.h"

namespace {

// Times number conversion alone, with no instrument session. Response builds one text of a million
// reals, which three benchmarks parse in turn: the VkCore converter, a strtod loop and a
// from_chars loop. The remaining benchmarks cycle through five fixed inputs to time single
// conversions, with snprintf as the yardstick for VkCore_FormatReal64.
constexpr int kValues = 1000000;

// Instrument-like values: "%.12G" of levels, frequencies and small offsets.
const std::string &Response() {
  // Built once, on the first call, which each benchmark makes before its timed loop. The fixed
  // seed gives every parser the same text.
  static const std::string text = [] {
    std::mt19937_64 rng(42);
    std::uniform_real_distribution<double> level(-130.0, 20.0), freq(70e6, 6e9), small(-1e-3, 1e-3);
    std::string out;
    out.reserve(kValues * 16);
    char buffer[64];
    for (int i = 0; i < kValues; ++i) {
      const double v = i % 3 == 0 ? level(rng) : i % 3 == 1 ? freq(rng) : small(rng);
      VkCore_FormatReal64(buffer, sizeof buffer, v);
      // No comma follows the last value, so the parsing loops end exactly at the end of the text.
      if (i) out += ',';
      out += buffer;
    }
    return out;
  }();
  return text;
}

void BM_CsvRealsToArray(benchmark::State &state) {
  const std::string &text = Response();
  for (auto _ : state) {
    ViReal64 *values = nullptr;
    ViInt32 count = 0;
    // The converter allocates the array and the caller frees it, so both costs are part of this
    // figure; the two loops below reuse one vector.
    Vk_ConvertCsvToViReal64Array(VI_NULL, text.data(), text.size(), &values, &count);
    benchmark::DoNotOptimize(values);
    std::free(values);
  }
  // Inverting the rate gives seconds per value: 50 ms for the million values is 5e-8, which the
  // console prints as 50n.
  state.counters["ns_per_value"] =
      benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CsvRealsToArray)->Unit(benchmark::kMillisecond);

void BM_StrtodLoop(benchmark::State &state) {
  // strtod follows the locale's decimal separator; under one that uses a comma, it would read
  // across the separators between values.
  std::setlocale(LC_ALL, "C");
  const std::string &text = Response();
  std::vector<double> values(kValues);
  for (auto _ : state) {
    const char *p = text.c_str();
    for (int i = 0; i < kValues; ++i) {
      char *end = nullptr;
      values[static_cast<size_t>(i)] = std::strtod(p, &end);
      // Steps over the comma, but stays on the terminating null after the last value.
      p = *end == ',' ? end + 1 : end;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["ns_per_value"] =
      benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StrtodLoop)->Unit(benchmark::kMillisecond);

void BM_FromCharsLoop(benchmark::State &state) {
  const std::string &text = Response();
  std::vector<double> values(kValues);
  for (auto _ : state) {
    const char *p = text.data(), *end = text.data() + text.size();
    for (int i = 0; i < kValues; ++i) {
      const auto r = std::from_chars(p, end, values[static_cast<size_t>(i)]);
      // from_chars needs no terminating null; after the last value r.ptr equals end and p stays
      // there.
      p = r.ptr < end ? r.ptr + 1 : end;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.counters["ns_per_value"] =
      benchmark::Counter(kValues, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FromCharsLoop)->Unit(benchmark::kMillisecond);

void BM_ParseReal64Scalar(benchmark::State &state) {
  // Covers an exponent, a plain decimal, a text that is not a number, a leading blank and a long
  // fraction.
  const char *texts[] = {"1.5E+09", "-30.25", "NAV", " 7", "0.000123456789012"};
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(VkCore_ParseReal64(texts[i++ % 5]));
}
BENCHMARK(BM_ParseReal64Scalar);

void BM_FormatReal64(benchmark::State &state) {
  // The fourth value has 15 digits, more than "%.12G" keeps, so in that format it becomes
  // 1.23456789012E+14.
  const double values[] = {1.5e9, -30.25, 9.91e37, 123456789012345.0, 0.000123456789012};
  char buffer[64];
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(VkCore_FormatReal64(buffer, sizeof buffer, values[i++ % 5]));
}
BENCHMARK(BM_FormatReal64);

void BM_SnprintfG12(benchmark::State &state) {
  // The same values as in BM_FormatReal64, so the two figures compare directly.
  const double values[] = {1.5e9, -30.25, 9.91e37, 123456789012345.0, 0.000123456789012};
  char buffer[64];
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.12G", values[i++ % 5]));
}
BENCHMARK(BM_SnprintfG12);

}  // namespace

BENCHMARK_MAIN();
