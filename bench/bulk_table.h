// bench_bulk's table: a reporter that keeps the median of every benchmark's
// interleaved rounds, and the figures as ratios to their limits with the
// targets they are held to.
#ifndef QUENRIX_BENCH_BULK_TABLE_H
#define QUENRIX_BENCH_BULK_TABLE_H

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace bulk {

// Keeps the median aggregates of a Google Benchmark run and prints them as a Markdown table of
// ratios. TableReporter files each median under its benchmark's name while the console output goes
// on as usual. After the run, PrintTable walks kRows: Find fetches both sides of a row, Value
// gives the numbers for the ratio and Shown the text of the cells. These helpers share one
// convention, the measure string, which selects real time, a throughput counter or a p50 counter.
// The benchmarks must have run before the table is printed, since a row without its medians is
// shown as not measured.
struct Median {
  double ns = 0;  // real time per iteration
  std::map<std::string, double> counters;
};

class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run &run : runs) {
      // Medians exist only when a benchmark runs with repetitions; single runs and the other
      // aggregates (mean, stddev) are passed over.
      if (run.error_occurred || run.aggregate_name != "median") continue;
      // The key has to be spelled as in kRows: function "BM_IqBlock_Socket" with args "1" gives
      // "BM_IqBlock_Socket/1". Other parts of the run name, such as a repetition count, stay out
      // of it.
      Median &m = medians[run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args)];
      // The adjusted time is in the run's own unit, so 2.5 ms becomes 2.5e6 ns and rows can be
      // compared whatever unit each benchmark chose.
      m.ns = run.GetAdjustedRealTime() * TimeUnitFactor(run.time_unit);
      for (const auto &[name, counter] : run.counters) m.counters[name] = counter.value;
    }
  }
  std::map<std::string, Median> medians;

 private:
  static double TimeUnitFactor(benchmark::TimeUnit unit) {
    switch (unit) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      // Nanoseconds, already the unit of Median::ns.
      default: return 1;
    }
  }
};

inline std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  std::string a, b, c;
  in >> a >> b >> c;
  return a + " " + b + " " + c;
}

struct Row {
  const char *figure;
  const char *ours;
  const char *limit;
  const char *measure;  // "time", "p50" or "throughput"
  double target;        // ratio ours/limit (time, p50: at most; throughput: at least)
};

// For time and throughput the two names are keys of TableReporter::medians; for p50 they are
// prefixes of counters. A target of 0 means the ratio is shown but not judged.
inline constexpr Row kRows[] = {
    {"SOCKET block into the caller's array, 1 MiB", "BM_IqBlock_Socket/1", "BM_IqBlock_Raw/1", "throughput", 0.9},
    {"SOCKET block into the caller's array, 16 MiB", "BM_IqBlock_Socket/16", "BM_IqBlock_Raw/16", "throughput", 0.9},
    {"SOCKET block into the caller's array, 256 MiB", "BM_IqBlock_Socket/256", "BM_IqBlock_Raw/256", "throughput", 0.9},
    {"SOCKET 15 MB text response received", "BM_Text15M_Socket", "BM_Text15M_Raw", "time", 1.3},
    {"SOCKET 1M CSV reals, query and parse", "BM_Csv1M_Socket", "BM_Csv1M_RawFromChars", "time", 1.2},
    {"VXI-11 block, 1 MiB (limit: liblxi)", "BM_IqBlock_Vxi11/1", "BM_IqBlock_LiblxiVxi11/1", "throughput", 1.2},
    {"VXI-11 block, 16 MiB (limit: liblxi)", "BM_IqBlock_Vxi11/16", "BM_IqBlock_LiblxiVxi11/16", "throughput", 1.2},
    {"VXI-11 *IDN? p50 (limit: liblxi)", "visa_vxi11", "liblxi_vxi11", "p50", 1.0},
    {"Emulator raw-port *IDN? p50 (limit: reference server)", "raw_emulator", "raw_reference", "p50", 1.5},
    {"SOCKET *IDN? p50, our VISA (limit: raw client; no target)", "visa_socket", "raw_emulator", "p50", 0},
};

// A p50 figure is a counter of the interleaved *IDN? benchmark, any other
// the median of the benchmark named.
inline bool Find(const TableReporter &reporter, const char *name, const char *measure, Median *out) {
  if (std::strcmp(measure, "p50") != 0) {
    const auto it = reporter.medians.find(name);
    if (it == reporter.medians.end()) return false;
    *out = it->second;
    return true;
  }
  const auto it = reporter.medians.find("BM_Idn_Interleaved");
  if (it == reporter.medians.end()) return false;
  // "visa_vxi11" looks for the counter "visa_vxi11_p50_us".
  const auto counter = it->second.counters.find(std::string(name) + "_p50_us");
  if (counter == it->second.counters.end()) return false;
  // Stored without the prefix, so that Shown and Value can read it without knowing whose figure it
  // is.
  out->counters["p50_us"] = counter->second;
  return true;
}

// Needs a Median that Find filled for the same measure: at() throws when the counter is absent. MB
// here are 10^6 bytes, not MiB.
inline std::string Shown(const Median &m, const char *measure) {
  char text[64];
  if (std::strcmp(measure, "p50") == 0) std::snprintf(text, sizeof text, "%.1f us", m.counters.at("p50_us"));
  else if (std::strcmp(measure, "time") == 0) std::snprintf(text, sizeof text, "%.2f ms", m.ns / 1e6);
  else std::snprintf(text, sizeof text, "%.0f MB/s", m.counters.at("bytes_per_second") / 1e6);
  return text;
}

inline double Value(const Median &m, const char *measure) {
  if (std::strcmp(measure, "p50") == 0) return m.counters.at("p50_us");
  if (std::strcmp(measure, "time") == 0) return m.ns;
  return m.counters.at("bytes_per_second");
}

inline void PrintTable(const TableReporter &reporter, double peakRatio, const std::string &loadBefore,
                       const std::string &placement) {
  std::printf("\nFigures (medians of interleaved rounds; load average before %s, after %s; %s)\n", loadBefore.c_str(),
              LoadAverage().c_str(), placement.c_str());
  std::printf("| Figure | Ours | Limit | Ratio | Target | Met |\n|---|---|---|---|---|---|\n");
  for (const Row &row : kRows) {
    Median ours, limit;
    if (!Find(reporter, row.ours, row.measure, &ours) || !Find(reporter, row.limit, row.measure, &limit)) {
      std::printf("| %s | - | - | - | - | not measured |\n", row.figure);
      continue;
    }
    // Always ours over limit, so the good direction depends on the measure: 950 against 1000 MB/s
    // gives 0.95 and meets ">= 0.9", 11 against 10 ms gives 1.1 and meets "<= 1.2".
    const double ratio = Value(ours, row.measure) / Value(limit, row.measure);
    const bool atLeast = std::strcmp(row.measure, "throughput") == 0;
    char target[32] = "-";
    if (row.target > 0) std::snprintf(target, sizeof target, "%s %.1fx", atLeast ? ">=" : "<=", row.target);
    // Judged on the unrounded ratio: 0.899 is printed as 0.90x and still misses a target of 0.9.
    const char *met = row.target == 0 ? "-" : (atLeast ? ratio >= row.target : ratio <= row.target) ? "yes" : "NO";
    std::printf("| %s | %s | %s | %.2fx | %s | %s |\n", row.figure, Shown(ours, row.measure).c_str(),
                Shown(limit, row.measure).c_str(), ratio, target, met);
  }
  // The ratio comes from the caller and is not in the medians; zero or a negative value counts as
  // not met.
  std::printf("| Peak memory of a 256 MiB block fetch / the caller's array | %.3fx | - | %.3fx | <= 1.1x | %s |\n",
              peakRatio, peakRatio, peakRatio > 0 && peakRatio <= 1.1 ? "yes" : "NO");
}

}  // namespace bulk

#endif  // QUENRIX_BENCH_BULK_TABLE_H
