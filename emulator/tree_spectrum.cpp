// The spectrum measurement area of the emulator's command tree: the sweep
// (start, stop, centre, span, which move together), the zero span, the
// bandwidths, the trigger, the traces by detector and statistic and the
// markers. INIT, ABORt, STOP and the state query are the measurement
// control rows of tree_power.cpp.
//
// The trace follows the generators (signal_model.h) through the swept
// analyzer of spectrum_trace.h. Its noise is fixed by the instance and the
// settings, so a trace fetched twice is the same trace, and the markers find
// the peaks of the trace the client read. Results of a measurement that
// never ran are NAV.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "emulator/meas_answer.h"
#include "emulator/scpi_errors.h"
#include "emulator/signal_model.h"
#include "emulator/spectrum_trace.h"
#include "emulator/tree.h"
#include "emulator/tree_index.h"

namespace qxemu {
namespace {

#define QXEMU_SPECTRUM_READS(X)                                   \
    X(kCount, "CONF:MOLV:MEAS<n>:SPEC:SCO")                       \
    X(kAveraging, "CONF:MOLV:MEAS<n>:SPEC:AMOD")                  \
    X(kStart, "CONF:MOLV:MEAS<n>:SPEC:FREQ:STAR")                 \
    X(kStop, "CONF:MOLV:MEAS<n>:SPEC:FREQ:STOP")                  \
    X(kCentre, "CONF:MOLV:MEAS<n>:SPEC:FREQ:CENT")                \
    X(kSpan, "CONF:MOLV:MEAS<n>:SPEC:FREQ:SPAN")                  \
    X(kSpanMode, "CONF:MOLV:MEAS<n>:SPEC:FREQ:SPAN:MODE")         \
    X(kSweepRbwAuto, "CONF:MOLV:MEAS<n>:SPEC:FSW:RBW:AUTO")       \
    X(kSweepRbw, "CONF:MOLV:MEAS<n>:SPEC:FSW:RBW")                \
    X(kSweepVbwAuto, "CONF:MOLV:MEAS<n>:SPEC:FSW:VBW:AUTO")       \
    X(kSweepVbw, "CONF:MOLV:MEAS<n>:SPEC:FSW:VBW")                \
    X(kZeroFilter, "CONF:MOLV:MEAS<n>:SPEC:ZSP:RBW:TYPE")         \
    X(kZeroGaussRbw, "CONF:MOLV:MEAS<n>:SPEC:ZSP:RBW:GAUS")       \
    X(kZeroBandRbw, "CONF:MOLV:MEAS<n>:SPEC:ZSP:RBW:BAND")        \
    X(kZeroVbwAuto, "CONF:MOLV:MEAS<n>:SPEC:ZSP:VBW:AUTO")        \
    X(kZeroVbw, "CONF:MOLV:MEAS<n>:SPEC:ZSP:VBW")                 \
    X(kZeroSweepTime, "CONF:MOLV:MEAS<n>:SPEC:ZSP:SWT")           \
    X(kPoints, "CONF:MOLV:MEAS<n>:SPEC:SWE:POIN")

enum SpectrumRead : size_t { QXEMU_SPECTRUM_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kSpectrumReads[] = {QXEMU_SPECTRUM_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_SPECTRUM_READS

constexpr double kMinFrequency = 70e6;
constexpr double kMaxFrequency = 6e9;
constexpr double kMinSpan = 1000;
constexpr double kMaxSpan = 5930001000;
constexpr double kMaxRbw = 10e6;
constexpr double kMaxBandRbw = 40e6;
constexpr double kMinAutoRbw = 10;
// The bandwidth settings reach down to -100 Hz (the band pass to -40 MHz);
// below 1 Hz the narrowest filter applies.
constexpr double kLowestBandwidth = -100;
constexpr double kNarrowestFilterHz = 1;
constexpr const char *kKind = "SPEC";

std::string Key(const TreeCall &call, SpectrumRead read) { return TreeReadKey(kSpectrumReads[read], call.Suffix(0)); }
std::string Text(const TreeCall &call, SpectrumRead read) { return call.Setting(Key(call, read)); }
// The read rows all have a *RST value, so the fallback never applies.
double Number(const TreeCall &call, SpectrumRead read) { return call.SettingNumber(Key(call, read), std::nan("")); }

// ---------------------------------------------------------------------------
// The sweep range: start and stop, or centre and span, always agree
// ---------------------------------------------------------------------------
void StoreRange(TreeCall &call, double start, double stop) {
    const double oldSpan = Number(call, kSpan);
    const double span = stop - start;
    call.SetSetting(Key(call, kStart), FormatReal(start));
    call.SetSetting(Key(call, kStop), FormatReal(stop));
    call.SetSetting(Key(call, kCentre), FormatReal((start + stop) / 2));
    call.SetSetting(Key(call, kSpan), FormatReal(span));
    // The span before the last change, for FREQ:LASP.
    if (span != oldSpan) call.SetSetting(Key(call, kSpan) + "#LAST", FormatReal(oldSpan));
}

// A span around a centre, as wide as the frequency range allows.
void StoreAround(TreeCall &call, double centre, double span) {
    span = std::min({span, 2 * (centre - kMinFrequency), 2 * (kMaxFrequency - centre)});
    span = std::max(span, kMinSpan);
    StoreRange(call, centre - span / 2, centre + span / 2);
}

int SetStart(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    double start = call.Number(0);
    double stop = std::max(Number(call, kStop), std::min(start + kMinSpan, kMaxFrequency));
    start = std::min(start, stop - kMinSpan);
    StoreRange(call, start, stop);
    return 0;
}

int SetStop(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    double stop = call.Number(0);
    double start = std::min(Number(call, kStart), std::max(stop - kMinSpan, kMinFrequency));
    stop = std::max(stop, start + kMinSpan);
    StoreRange(call, start, stop);
    return 0;
}

int SetCentre(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    StoreAround(call, call.Number(0), Number(call, kSpan));
    return 0;
}

int SetSpan(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    StoreAround(call, Number(call, kCentre), call.Number(0));
    return 0;
}

// The span before the last change comes back.
int LastSpan(TreeCall &call) {
    const double last = call.SettingNumber(Key(call, kSpan) + "#LAST", std::nan(""));
    if (!std::isnan(last)) StoreAround(call, Number(call, kCentre), last);
    return 0;
}

// ---------------------------------------------------------------------------
// The measurement's view of the signal
// ---------------------------------------------------------------------------
bool On(const TreeCall &call, SpectrumRead read) { return Text(call, read) == "ON"; }

// The automatic resolution bandwidth: a hundredth of the span, rounded down
// to 1 or 3 times a power of ten.
double AutoRbw(double span) {
    const double wanted = std::clamp(span / 100, kMinAutoRbw, kMaxRbw);
    const double decade = std::pow(10.0, std::floor(std::log10(wanted)));
    return wanted >= 3 * decade ? 3 * decade : decade;
}

SweepSetup Setup(const TreeCall &call) {
    SweepSetup s;
    s.zeroSpan = Text(call, kSpanMode) == "ZSP";
    s.startHz = Number(call, kStart);
    s.stopHz = Number(call, kStop);
    s.centreHz = Number(call, kCentre);
    s.points = static_cast<size_t>(Number(call, kPoints));
    if (s.zeroSpan) {
        s.bandPass = Text(call, kZeroFilter) == "BAND";
        s.rbwHz = std::max(Number(call, s.bandPass ? kZeroBandRbw : kZeroGaussRbw), kNarrowestFilterHz);
        s.vbwHz = On(call, kZeroVbwAuto) ? s.rbwHz : Number(call, kZeroVbw);
        s.sweepTimeS = Number(call, kZeroSweepTime);
    } else {
        s.rbwHz = On(call, kSweepRbwAuto) ? AutoRbw(s.stopHz - s.startHz)
                                          : std::max(Number(call, kSweepRbw), kNarrowestFilterHz);
        s.vbwHz = On(call, kSweepVbwAuto) ? s.rbwHz : Number(call, kSweepVbw);
    }
    s.statisticCount = static_cast<int>(Number(call, kCount));
    s.logAveraging = Text(call, kAveraging) == "LOG";
    s.seed = 7919u * static_cast<uint32_t>(call.Suffix(0));
    return s;
}

struct Measured {
    SweepSetup setup;
    std::vector<double> trace;
    int reliability = 0;
};

Measured Measure(const TreeCall &call, TraceDetector detector, TraceStatistic statistic) {
    const std::vector<Tone> tones = TonesAtAnalyzer(call, call.Suffix(0));
    Measured m;
    m.setup = Setup(call);
    m.trace = SweptTrace(tones, m.setup, detector, statistic);
    m.reliability = Reliability(call, call.Suffix(0), tones);
    return m;
}

// ---------------------------------------------------------------------------
// Traces
// ---------------------------------------------------------------------------
template <TraceDetector D, TraceStatistic S>
int TraceResult(TreeCall &call) {
    const std::string operation = MeasurementOperation(call.Suffix(0), kKind);
    if (MeasureFirst(call, operation)) return kTreeWait;
    if (!EverMeasured(call, operation)) {
        AnswerNotAvailable(call, Setup(call).points);
        return 0;
    }
    const Measured m = Measure(call, D, S);
    AnswerValues(call, m.reliability, m.trace);
    return 0;
}

// ---------------------------------------------------------------------------
// Markers: each remembers the point it stands on
// ---------------------------------------------------------------------------
struct MarkerPosition {
    double level = std::numeric_limits<double>::infinity();
    double x = -std::numeric_limits<double>::infinity();
    bool placed = false;
};

std::string MarkerKey(const TreeCall &call, const char *marker) {
    return "CONF:MOLV:MEAS" + std::to_string(call.Suffix(0)) + ":SPEC:" + marker;
}

// The position is kept exactly (shortest round-trip form): the next search
// compares it with the very values of the trace.
std::string Exact(double value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

MarkerPosition LoadMarker(const TreeCall &call, const char *marker) {
    MarkerPosition p;
    const double level = call.SettingNumber(MarkerKey(call, marker) + "#LEVEL", std::nan(""));
    const double x = call.SettingNumber(MarkerKey(call, marker) + "#X", std::nan(""));
    if (!std::isnan(level) && !std::isnan(x)) p = {level, x, true};
    return p;
}

void StoreMarker(TreeCall &call, const char *marker, const MarkerPosition &p) {
    call.SetSetting(MarkerKey(call, marker) + "#LEVEL", Exact(p.level));
    call.SetSetting(MarkerKey(call, marker) + "#X", Exact(p.x));
}

TraceDetector DetectorOf(const std::string &word) {
    if (word == "MIN") return TraceDetector::Min;
    if (word == "MAX") return TraceDetector::Max;
    if (word == "AVER") return TraceDetector::Average;
    if (word == "SAMP") return TraceDetector::Sample;
    if (word == "AUT") return TraceDetector::AutoPeak;
    return TraceDetector::Rms;
}

TraceStatistic StatisticOf(const std::string &word) {
    if (word == "AVER") return TraceStatistic::Average;
    if (word == "MAX") return TraceStatistic::Max;
    if (word == "MIN") return TraceStatistic::Min;
    return TraceStatistic::Current;
}

// Peak search (search true) moves `marker` to the highest peak; next peak
// moves it to the highest peak below `from`, and where there is none it stays
// (a marker not yet placed then stands at `from`). Without any peak the
// marker goes to the highest point. Answers where it stands.
int PlaceMarker(TreeCall &call, const char *marker, const MarkerPosition &from, bool search) {
    const std::string operation = MeasurementOperation(call.Suffix(0), kKind);
    if (MeasureFirst(call, operation)) return kTreeWait;
    if (!EverMeasured(call, operation)) {
        AnswerNotAvailable(call, 2);
        return 0;
    }
    const Measured m = Measure(call, DetectorOf(call.Param(0)), StatisticOf(call.Param(1)));
    if (m.trace.empty()) return kScpiExecutionError;
    const MarkerPosition own = LoadMarker(call, marker);
    MarkerPosition to = search ? MarkerPosition{} : own.placed ? own : from;
    for (const TracePeak &p : FindPeaks(m.trace)) {
        const double x = TraceX(m.setup, p.index);
        if (search || p.level < from.level || (p.level == from.level && x > from.x)) {
            to = {p.level, x, true};
            break;
        }
    }
    if (!to.placed) {
        const size_t top = static_cast<size_t>(std::max_element(m.trace.begin(), m.trace.end()) - m.trace.begin());
        to = {m.trace[top], TraceX(m.setup, top), true};
    }
    StoreMarker(call, marker, to);
    AnswerValues(call, m.reliability, {to.x, to.level});
    return 0;
}

int ReferenceSearchPeak(TreeCall &call) { return PlaceMarker(call, "REFM", MarkerPosition{}, true); }

int ReferenceNextPeak(TreeCall &call) { return PlaceMarker(call, "REFM", LoadMarker(call, "REFM"), false); }

// Markers 1 and 2 search below their own position, or below the reference
// marker before they stand anywhere.
int MarkerNextPeak(TreeCall &call) {
    const char *marker = call.Suffix(1) == 2 ? "MARK2" : "MARK1";
    MarkerPosition from = LoadMarker(call, marker);
    if (!from.placed) from = LoadMarker(call, "REFM");
    return PlaceMarker(call, marker, from, false);
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam kBandwidth = Real(kLowestBandwidth, kMaxRbw);
constexpr TreeParam kSweepTime = Real(0, 2000);
constexpr const char *kDetectors = "RMS|MINimum|MAXimum|AVERage|SAMPle|AUTopeak";
constexpr const char *kStatistics = "CURRent|AVERage|MAXimum|MINimum";

#define QX_SPEC "MOLV:MEASurement<1..32>:SPECtrum"

// The traces of one verb and detector: its four statistics.
#define QX_TRACE(verb, detector, D)                                                                         \
    {.header = verb ":" QX_SPEC ":" detector ":CURRent", .form = TreeForm::Query,                          \
     .handler = TraceResult<D, TraceStatistic::Current>},                                                   \
        {.header = verb ":" QX_SPEC ":" detector ":AVERage", .form = TreeForm::Query,                      \
         .handler = TraceResult<D, TraceStatistic::Average>},                                               \
        {.header = verb ":" QX_SPEC ":" detector ":MAXimum", .form = TreeForm::Query,                      \
         .handler = TraceResult<D, TraceStatistic::Max>},                                                   \
        {.header = verb ":" QX_SPEC ":" detector ":MINimum", .form = TreeForm::Query,                      \
         .handler = TraceResult<D, TraceStatistic::Min>}
#define QX_TRACES(verb)                                                                                     \
    QX_TRACE(verb, "RMS", TraceDetector::Rms), QX_TRACE(verb, "MINimum", TraceDetector::Min),                \
        QX_TRACE(verb, "MAXimum", TraceDetector::Max), QX_TRACE(verb, "AVERage", TraceDetector::Average),    \
        QX_TRACE(verb, "SAMPle", TraceDetector::Sample)

constexpr TreeRow kRows[] = {
    // Statistics
    {.header = "CONFigure:" QX_SPEC ":REPetition", .params = {Choice("SINGleshot|CONTinuous")}, .rst = "SING"},
    {.header = "CONFigure:" QX_SPEC ":SCOunt", .params = {Int(1, 1000)}, .rst = "10"},
    {.header = "CONFigure:" QX_SPEC ":TOUT", .params = {kIntAny}, .rst = "1"},
    {.header = "CONFigure:" QX_SPEC ":AMODe", .params = {Choice("LINear|LOGarithmic")}, .rst = "LIN"},
    // Frequency range and span mode
    {.header = "CONFigure:" QX_SPEC ":FREQuency:STARt", .params = {Real(kMinFrequency, kMaxFrequency)},
     .rst = "70000000", .handler = SetStart},
    {.header = "CONFigure:" QX_SPEC ":FREQuency:STOP", .params = {Real(kMinFrequency, kMaxFrequency)},
     .rst = "3300000000", .handler = SetStop},
    {.header = "CONFigure:" QX_SPEC ":FREQuency:CENTer", .params = {Real(kMinFrequency, kMaxFrequency)},
     .rst = "1685000000", .handler = SetCentre},
    {.header = "CONFigure:" QX_SPEC ":FREQuency:SPAN", .params = {Real(kMinSpan, kMaxSpan)}, .rst = "3230000000",
     .handler = SetSpan},
    {.header = "CONFigure:" QX_SPEC ":FREQuency:SPAN:MODE", .params = {Choice("FSWeep|ZSPan")}, .rst = "FSW"},
    {.header = "CONFigure:" QX_SPEC ":FREQuency:LASPan", .form = TreeForm::Set, .params = {kIntAny},
     .handler = LastSpan},
    // Frequency sweep: bandwidths, sweep time, points
    {.header = "CONFigure:" QX_SPEC ":FSWeep:RBW:AUTO", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_SPEC ":FSWeep:RBW", .params = {kBandwidth}, .rst = "10000000"},
    {.header = "CONFigure:" QX_SPEC ":FSWeep:VBW:AUTO", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_SPEC ":FSWeep:VBW", .params = {kBandwidth}, .rst = "10000000"},
    {.header = "CONFigure:" QX_SPEC ":FSWeep:SWT:AUTO", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_SPEC ":FSWeep:SWT", .params = {kSweepTime}, .rst = "0.0646"},
    {.header = "CONFigure:" QX_SPEC ":SWEep:POINts", .params = {Int(101, 100001)}, .rst = "1001"},
    // Zero span
    {.header = "CONFigure:" QX_SPEC ":ZSPan:RBW:TYPE", .params = {Choice("GAUSs|BANDpass")}, .rst = "GAUS"},
    {.header = "CONFigure:" QX_SPEC ":ZSPan:RBW:GAUSs", .params = {kBandwidth}, .rst = "10000000"},
    {.header = "CONFigure:" QX_SPEC ":ZSPan:RBW:BANDpass", .params = {Real(-kMaxBandRbw, kMaxBandRbw)},
     .rst = "40000000"},
    {.header = "CONFigure:" QX_SPEC ":ZSPan:VBW:AUTO", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_SPEC ":ZSPan:VBW", .params = {kBandwidth}, .rst = "10000000"},
    {.header = "CONFigure:" QX_SPEC ":ZSPan:SWT", .params = {kSweepTime}, .rst = "0.0646"},
    // Trigger
    {.header = "TRIGger:" QX_SPEC ":SOURce", .params = {kString}, .rst = "\"Free Run\""},
    {.header = "TRIGger:" QX_SPEC ":SLOPe", .params = {Choice("REDGe|FEDGe")}, .rst = "REDG"},
    {.header = "TRIGger:" QX_SPEC ":THReshold", .params = {Real(-50, 0)}, .rst = "-30"},
    {.header = "TRIGger:" QX_SPEC ":OFFSet", .params = {Real(-0.5, 0.5)}, .rst = "1E-09"},
    // a time or ON/OFF
    {.header = "TRIGger:" QX_SPEC ":TOUT", .params = {kText}, .rst = "1"},
    {.header = "TRIGger:" QX_SPEC ":MGAP", .params = {Real(0, 0.01)}, .rst = "0"},
    // Traces by detector and statistic
    QX_TRACES("FETCh"),
    QX_TRACES("READ"),
    // Markers
    {.header = "FETCh:" QX_SPEC ":MARKer<1..2>:NPEak", .form = TreeForm::Query,
     .params = {Choice(kDetectors), Choice(kStatistics)}, .handler = MarkerNextPeak},
    {.header = "FETCh:" QX_SPEC ":REFMarker:NPEak", .form = TreeForm::Query,
     .params = {Choice(kDetectors), Choice(kStatistics)}, .handler = ReferenceNextPeak},
    {.header = "FETCh:" QX_SPEC ":REFMarker:SPEak", .form = TreeForm::Query,
     .params = {Choice(kDetectors), Choice(kStatistics)}, .handler = ReferenceSearchPeak},
};
#undef QX_TRACES
#undef QX_TRACE
#undef QX_SPEC
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreeSpectrum = {"spectrum", kRows, std::size(kRows), kSpectrumReads, std::size(kSpectrumReads)};

}  // namespace qxemu
