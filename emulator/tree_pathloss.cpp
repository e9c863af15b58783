// The path-loss area of the emulator's command tree: trace mode and
// averaging, the frequency list of each connector and path, the open, short
// and evaluation steps with their states and results, abort, stop and clear.
// The state query of the measurement is with the other kinds' in
// tree_power.cpp.
//
// The instrument measures a path by the power its own source gets back from
// the path's far end, left open and then shorted: twice the cable's loss
// (the station's --cable option; none: 0 dB), plus a mismatch ripple that
// the open and the short see with opposite signs, plus noise. The evaluation
// averages the two, so that the ripple cancels, and halves the round trip:
// its gain is minus the cable's loss at each frequency of the list. With the
// trace mode on, the evaluation also draws a trace of the gain across the
// list's span, smoothed over the average filter's taps.
//
// Each step takes the time of a measurement and queues behind a step still
// running; abort and stop end the running step, which then counts as not
// captured; clear forgets every result of the instance. A new frequency list
// forgets the results of its connector and path.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "emulator/meas_answer.h"
#include "emulator/scpi_errors.h"
#include "emulator/station.h"
#include "emulator/tree.h"
#include "emulator/tree_routing.h"

namespace qxemu {
namespace {

constexpr const char *kPaths = "P0|P1|P2|P3|P4|P5|P6|P7|P8";

constexpr int kMaxEntries = 1000;
constexpr int kTracePoints = 101;
constexpr double kRippleDb = 0.3;          // mismatch ripple of the open and the short
constexpr double kRipplePeriodHz = 173e6;  // its period over frequency
constexpr double kNoiseDb = 0.02;          // per captured point

#define QXEMU_PATHLOSS_READS(X)                           \
    X(kTraceMode, "CONF:MOLV:MEAS<n>:PLOS:TRAC")          \
    X(kFilterTaps, "CONF:MOLV:MEAS<n>:PLOS:VIEW:AFT")

enum PathlossRead : size_t { QXEMU_PATHLOSS_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kPathlossReads[] = {QXEMU_PATHLOSS_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_PATHLOSS_READS

// The checked rows all have a *RST value, so the fallback never applies.
double Number(const TreeCall &call, PathlossRead read) {
    return call.SettingNumber(TreeReadKey(kPathlossReads[read], call.Suffix(0)), std::nan(""));
}

bool TraceMode(const TreeCall &call) {
    return call.Setting(TreeReadKey(kPathlossReads[kTraceMode], call.Suffix(0))) == "ON";
}

// ---------------------------------------------------------------------------
// Where a path's data live in the settings store
// ---------------------------------------------------------------------------
// The steps and what each stores.
enum class Step { Open, Short, Evaluation };
constexpr const char *kStepNames[] = {"OPEN", "SHOR", "EVAL"};

std::string InstanceKey(const TreeCall &call, const char *rest) {
    return "CONF:MOLV:MEAS" + std::to_string(call.Suffix(0)) + ":PLOS#" + rest;
}

std::string Operation(const TreeCall &call) { return "MEAS" + std::to_string(call.Suffix(0)) + ":PLOS"; }

// The connector and path a command names: its first two parameters, or the
// connector alone (path 0) for the direct frequency list.
struct PathOf {
    std::string connector;
    std::string path;  // "P0".."P8"
};

PathOf PathParams(const TreeCall &call, bool withPath) {
    return {call.Param(0), withPath ? call.Param(1) : std::string("P0")};
}

// The frequency list is configuration and survives a clear; results live
// under the instance's current generation, which a clear moves on.
std::string ListKey(const TreeCall &call, const PathOf &p) {
    return InstanceKey(call, "LIST#") + p.connector + "," + p.path;
}

std::string ResultKey(const TreeCall &call, const PathOf &p, const char *what) {
    return InstanceKey(call, "G") + call.Setting(InstanceKey(call, "GEN")) + "#" + p.connector + "," + p.path + "#" +
           what;
}

std::vector<double> Values(const TreeCall &call, const std::string &key) {
    std::vector<double> values;
    const std::string text = call.Setting(key);
    const char *at = text.data();
    const char *end = text.data() + text.size();
    while (at < end) {
        double value = 0;
        const auto r = std::from_chars(at, end, value);
        if (r.ec != std::errc()) break;
        values.push_back(value);
        at = r.ptr < end && *r.ptr == ',' ? r.ptr + 1 : end;
    }
    return values;
}

void Store(TreeCall &call, const std::string &key, const std::vector<double> &values) {
    std::string text;
    char number[64];
    for (const double value : values) {
        if (!text.empty()) text.push_back(',');
        const auto r = std::to_chars(number, number + sizeof number, value);
        text.append(number, r.ptr);
    }
    call.SetSetting(key, text);
}

constexpr const char *kResultParts[] = {"OPEN", "SHOR", "EVAL", "EVAL:FREQ", "TRAC:GAIN", "TRAC:FREQ"};

void ForgetResults(TreeCall &call, const PathOf &p) {
    for (const char *part : kResultParts) call.SetSetting(ResultKey(call, p, part), "");
}

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------
// "<connector>[,P<n>],<count>,<frequency>...": the count must match.
template <bool WithPath>
int FrequencyList(TreeCall &call) {
    const size_t first = WithPath ? 3 : 2;
    const double count = call.Number(first - 1);
    const size_t given = call.ParamCount() - first;
    if (given < count) return kScpiMissingParameter;
    if (given > count) return kScpiParameterNotAllowed;
    const PathOf p = PathParams(call, WithPath);
    std::vector<double> frequencies;
    frequencies.reserve(given);
    for (size_t i = first; i < call.ParamCount(); ++i) frequencies.push_back(call.Number(i));
    Store(call, ListKey(call, p), frequencies);
    ForgetResults(call, p);
    return 0;
}

// ---------------------------------------------------------------------------
// The steps
// ---------------------------------------------------------------------------
double RippleDb(double hz) { return kRippleDb * std::sin(2.0 * std::numbers::pi * hz / kRipplePeriodHz); }

// What comes back from the open (+1) or shorted (-1) far end, in dB.
std::vector<double> Capture(TreeCall &call, const PathOf &p, const std::vector<double> &frequencies, double sign) {
    const int path = p.path[1] - '0';
    std::vector<double> values;
    values.reserve(frequencies.size());
    for (const double hz : frequencies)
        values.push_back(-2.0 * CableLossDb(call.Attached(), p.connector, path, hz) + sign * RippleDb(hz) +
                         kNoiseDb * call.Noise());
    return values;
}

// The gain at `hz` on the line through the evaluated points (sorted by frequency).
double Interpolated(const std::vector<std::pair<double, double>> &points, double hz) {
    if (points.size() == 1) return points[0].second;
    auto upper = std::upper_bound(points.begin(), points.end(), hz,
                                  [](double f, const std::pair<double, double> &point) { return f < point.first; });
    if (upper == points.begin()) ++upper;
    if (upper == points.end()) --upper;
    const auto &[f1, g1] = *(upper - 1);
    const auto &[f2, g2] = *upper;
    return f2 == f1 ? g1 : g1 + (g2 - g1) * (hz - f1) / (f2 - f1);
}

// The trace across the list's span, each point averaged with up to taps/2
// neighbours on either side (as many on each side near the ends, so that a
// straight line stays straight).
void DrawTrace(TreeCall &call, const PathOf &p, const std::vector<double> &frequencies,
               const std::vector<double> &gains) {
    std::vector<std::pair<double, double>> points;
    for (size_t i = 0; i < frequencies.size(); ++i) points.emplace_back(frequencies[i], gains[i]);
    std::sort(points.begin(), points.end());
    const size_t n = points.size() < 2 ? 1 : kTracePoints;
    const double low = points.front().first;
    const double span = points.back().first - low;
    std::vector<double> traceHz(n), raw(n), smoothed(n);
    for (size_t k = 0; k < n; ++k) {
        traceHz[k] = n == 1 ? low : low + span * static_cast<double>(k) / static_cast<double>(n - 1);
        raw[k] = Interpolated(points, traceHz[k]);
    }
    const size_t half = static_cast<size_t>(Number(call, kFilterTaps)) / 2;
    for (size_t k = 0; k < n; ++k) {
        const size_t reach = std::min({half, k, n - 1 - k});
        double sum = 0;
        for (size_t j = k - reach; j <= k + reach; ++j) sum += raw[j];
        smoothed[k] = sum / static_cast<double>(2 * reach + 1);
    }
    Store(call, ResultKey(call, p, "TRAC:FREQ"), traceHz);
    Store(call, ResultKey(call, p, "TRAC:GAIN"), smoothed);
}

// Half the mean of open and short: the ripple cancels, the round trip halves.
int Evaluate(TreeCall &call, const PathOf &p, const std::vector<double> &frequencies) {
    const std::vector<double> open = Values(call, ResultKey(call, p, "OPEN"));
    const std::vector<double> shorted = Values(call, ResultKey(call, p, "SHOR"));
    if (open.size() != frequencies.size() || shorted.size() != frequencies.size()) return kScpiSettingsConflict;
    std::vector<double> gains(frequencies.size());
    for (size_t i = 0; i < gains.size(); ++i) gains[i] = (open[i] + shorted[i]) / 4.0;
    Store(call, ResultKey(call, p, "EVAL"), gains);
    Store(call, ResultKey(call, p, "EVAL:FREQ"), frequencies);
    if (TraceMode(call)) DrawTrace(call, p, frequencies, gains);
    return 0;
}

// INIT of a step on a connector and path: waits for a step still running,
// needs a frequency list (and, to evaluate, an open and a short of it).
template <Step S>
int RunStep(TreeCall &call) {
    const std::string op = Operation(call);
    if (WaitWhileRunning(call, op)) return kTreeWait;
    const PathOf p = PathParams(call, true);
    const std::vector<double> frequencies = Values(call, ListKey(call, p));
    if (frequencies.empty()) return kScpiSettingsConflict;
    const char *name = kStepNames[static_cast<int>(S)];
    if constexpr (S == Step::Evaluation) {
        if (const int error = Evaluate(call, p, frequencies)) return error;
    } else {
        Store(call, ResultKey(call, p, name), Capture(call, p, frequencies, S == Step::Open ? 1.0 : -1.0));
        // A new capture makes the last evaluation stale.
        for (const char *part : {"EVAL", "EVAL:FREQ", "TRAC:GAIN", "TRAC:FREQ"})
            call.SetSetting(ResultKey(call, p, part), "");
    }
    call.SetSetting(InstanceKey(call, "RUN"), ResultKey(call, p, name));
    call.StartOperation(op);
    return 0;
}

// Abort and stop: the running step ends and counts as not captured.
int Halt(TreeCall &call) {
    const std::string op = Operation(call);
    const std::string running = call.Setting(InstanceKey(call, "RUN"));
    if (call.OperationRunning(op) && !running.empty()) call.SetSetting(running, "");
    call.StopOperation(op);
    return 0;
}

// Clear: every result of the instance is forgotten.
int Clear(TreeCall &call) {
    const std::string key = InstanceKey(call, "GEN");
    call.SetSetting(key, std::to_string(static_cast<long long>(call.SettingNumber(key, 0)) + 1));
    return 0;
}

// ---------------------------------------------------------------------------
// States and results
// ---------------------------------------------------------------------------
template <Step S>
int StepState(TreeCall &call) {
    const PathOf p = PathParams(call, true);
    const std::string key = ResultKey(call, p, kStepNames[static_cast<int>(S)]);
    const char *state = "RDY";
    if (call.Setting(key).empty())
        state = "NCAP";
    else if (call.OperationRunning(Operation(call)) && call.Setting(InstanceKey(call, "RUN")) == key)
        state = "PEND";
    call.AnswerInt(0);
    call.AnswerWord(state);
    return 0;
}

struct ResultPart {
    const char *stored;
};
constexpr ResultPart kGain = {"EVAL"};
constexpr ResultPart kGainTrace = {"TRAC:GAIN"};
constexpr ResultPart kFrequency = {"EVAL:FREQ"};
constexpr ResultPart kFrequencyTrace = {"TRAC:FREQ"};

// The evaluation's values once a step still running has ended; NAV before any.
template <const ResultPart &Part>
int Result(TreeCall &call) {
    const std::string op = Operation(call);
    if (WaitWhileRunning(call, op)) return kTreeWait;
    const std::vector<double> values = Values(call, ResultKey(call, PathParams(call, true), Part.stored));
    call.AnswerInt(0);
    if (values.empty()) call.AnswerWord("NAV");
    for (const double value : values) call.AnswerReal(value);
    return 0;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam kConnector = Choice(kRxConnectors);
constexpr TreeParam kPath = Choice(kPaths);
constexpr TreeParam kEntries = Int(1, kMaxEntries);
constexpr TreeParam kFrequencyHz = Real(70e6, 6e9);

#define QX_PATHLOSS "MOLV:MEASurement<1..32>:PLOSs"

constexpr TreeRow kRows[] = {
    {.header = "CONFigure:" QX_PATHLOSS ":TRACe", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_PATHLOSS ":VIEW:AFTaps", .params = {Int(1, 21)}, .rst = "11"},
    {.header = "CONFigure:" QX_PATHLOSS ":LIST:FREQuency", .form = TreeForm::Set,
     .params = {kConnector, kEntries, kFrequencyHz}, .repeatLast = true, .handler = FrequencyList<false>},
    {.header = "CONFigure:" QX_PATHLOSS ":MPATh:LIST:FREQuency", .form = TreeForm::Set,
     .params = {kConnector, kPath, kEntries, kFrequencyHz}, .repeatLast = true, .handler = FrequencyList<true>},
    {.header = "INITiate:" QX_PATHLOSS ":OPEN", .form = TreeForm::Set, .params = {kConnector, kPath},
     .handler = RunStep<Step::Open>},
    {.header = "INITiate:" QX_PATHLOSS ":SHORt", .form = TreeForm::Set, .params = {kConnector, kPath},
     .handler = RunStep<Step::Short>},
    {.header = "INITiate:" QX_PATHLOSS ":EVALuate", .form = TreeForm::Set, .params = {kConnector, kPath},
     .handler = RunStep<Step::Evaluation>},
    {.header = "INITiate:" QX_PATHLOSS ":CLEar", .form = TreeForm::Event, .handler = Clear},
    {.header = "ABORt:" QX_PATHLOSS, .form = TreeForm::Event, .handler = Halt},
    {.header = "STOP:" QX_PATHLOSS, .form = TreeForm::Event, .handler = Halt},
    {.header = "FETCh:" QX_PATHLOSS ":OPEN", .form = TreeForm::Query, .params = {kConnector, kPath},
     .handler = StepState<Step::Open>},
    {.header = "FETCh:" QX_PATHLOSS ":SHORt", .form = TreeForm::Query, .params = {kConnector, kPath},
     .handler = StepState<Step::Short>},
    {.header = "FETCh:" QX_PATHLOSS ":EVALuate:STATe", .form = TreeForm::Query, .params = {kConnector, kPath},
     .handler = StepState<Step::Evaluation>},
    {.header = "FETCh:" QX_PATHLOSS ":EVALuate:GAIN", .form = TreeForm::Query, .params = {kConnector, kPath},
     .handler = Result<kGain>},
    {.header = "FETCh:" QX_PATHLOSS ":EVALuate:TRACe:GAIN", .form = TreeForm::Query, .params = {kConnector, kPath},
     .handler = Result<kGainTrace>},
    {.header = "FETCh:" QX_PATHLOSS ":EVALuate:FREQuency", .form = TreeForm::Query, .params = {kConnector, kPath},
     .handler = Result<kFrequency>},
    {.header = "FETCh:" QX_PATHLOSS ":EVALuate:TRACe:FREQuency", .form = TreeForm::Query,
     .params = {kConnector, kPath}, .handler = Result<kFrequencyTrace>},
};
#undef QX_PATHLOSS
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreePathloss = {"path loss", kRows, std::size(kRows), kPathlossReads,
                                       std::size(kPathlossReads)};

}  // namespace qxemu
