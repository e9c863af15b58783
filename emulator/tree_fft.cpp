// The FFT spectrum measurement area of the emulator's command tree: the
// capture (span and FFT length, each snapped to the values the instrument
// has), detector and averaging, the trigger and its offsets, the five
// peak-search ranges, and the power traces, I and Q amplitudes and
// peak-search results. INIT, ABORt, STOP and the state query are the
// measurement control rows of tree_power.cpp.
//
// The spectra are those of IQ samples synthesised from the tones arriving at
// the analyzer instance (signal_model.h, dsp.h) around its centre frequency,
// sampled at the span (fft_trace.h); the I and Q amplitudes are those samples
// in volts. Results of a measurement that never ran are NAV.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/fft_trace.h"
#include "emulator/meas_answer.h"
#include "emulator/scpi_errors.h"
#include "emulator/signal_model.h"
#include "emulator/tree.h"
#include "emulator/tree_index.h"

namespace qxemu {
namespace {

#define QXEMU_FFT_READS(X)                                    \
    X(kCentre, "CONF:MOLV:MEAS<n>:RFS:FREQ")                  \
    X(kCount, "CONF:MOLV:MEAS<n>:FFTS:SCO")                   \
    X(kSpan, "CONF:MOLV:MEAS<n>:FFTS:FSP")                    \
    X(kLength, "CONF:MOLV:MEAS<n>:FFTS:FFTL")                 \
    X(kAveraging, "CONF:MOLV:MEAS<n>:FFTS:AMOD")              \
    X(kRanges, "CONF:MOLV:MEAS<n>:FFTS:PSE")                  \
    X(kMarkers, "CONF:MOLV:MEAS<n>:FFTS:PSE:NOAM")

enum FftRead : size_t { QXEMU_FFT_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kFftReads[] = {QXEMU_FFT_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_FFT_READS

constexpr const char *kKind = "FFTS";
constexpr double kSpans[] = {1.25e6, 2.5e6, 5e6, 10e6, 20e6, 40e6};
constexpr double kLengths[] = {1024, 2048, 4096, 8192, 16384};
constexpr int kRangeCount = 5;
constexpr size_t kRangeFields = 3;  // full span ON/OFF, from, to
// Volts of a sample (square root of a milliwatt) across 50 ohm.
const double kVoltsPerSample = std::sqrt(0.05);

std::string Key(const TreeCall &call, FftRead read) { return TreeReadKey(kFftReads[read], call.Suffix(0)); }
// The read rows all have a *RST value, so the fallback never applies.
double Number(const TreeCall &call, FftRead read) { return call.SettingNumber(Key(call, read), std::nan("")); }

// ---------------------------------------------------------------------------
// Settings the instrument snaps to its own values
// ---------------------------------------------------------------------------
// The nearest table value; on a tie the smaller.
template <size_t N>
double Nearest(const double (&table)[N], double value) {
    double best = table[0];
    for (double v : table)
        if (std::fabs(v - value) < std::fabs(best - value)) best = v;
    return best;
}

template <const auto &Table>
int Snapped(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    call.SetSetting(call.Key(), FormatReal(Nearest(Table, call.Number(0))));
    return 0;
}

// The five ranges as "ON|OFF,<from>,<to>" each, kept in the answer's form.
bool ParseOnOff(const std::string &word, bool *on) {
    if (word == "ON" || word == "1") *on = true;
    else if (word == "OFF" || word == "0") *on = false;
    else return false;
    return true;
}

bool ParseNumber(const std::string &text, double *value) {
    const char *end = text.data() + text.size();
    const auto r = std::from_chars(text.data(), end, *value);
    return r.ec == std::errc() && r.ptr == end && std::isfinite(*value);
}

int PeakRanges(TreeCall &call) {
    if (call.IsQuery()) return kTreeDefault;
    if (call.ParamCount() < kRangeCount * kRangeFields) return kScpiMissingParameter;
    if (call.ParamCount() > kRangeCount * kRangeFields) return kScpiParameterNotAllowed;
    std::string stored;
    for (size_t i = 0; i < call.ParamCount(); ++i) {
        if (i > 0) stored += ',';
        if (i % kRangeFields == 0) {
            bool on = false;
            if (!ParseOnOff(call.Param(i), &on)) return kScpiIllegalParameterValue;
            stored += on ? "ON" : "OFF";
        } else {
            double value = 0;
            if (!ParseNumber(call.Param(i), &value)) return kScpiDataTypeError;
            stored += FormatReal(value);
        }
    }
    call.SetSetting(call.Key(), stored);
    return 0;
}

std::vector<FftSearchRange> SearchRanges(const TreeCall &call) {
    std::vector<std::string> fields;
    const std::string text = call.Setting(Key(call, kRanges));
    for (size_t at = 0; at <= text.size();) {
        const size_t comma = std::min(text.find(',', at), text.size());
        fields.push_back(text.substr(at, comma - at));
        at = comma + 1;
    }
    std::vector<FftSearchRange> ranges;
    for (size_t k = 0; k + kRangeFields <= fields.size(); k += kRangeFields) {
        FftSearchRange range;
        ParseOnOff(fields[k], &range.fullSpan);
        ParseNumber(fields[k + 1], &range.fromHz);
        ParseNumber(fields[k + 2], &range.toHz);
        ranges.push_back(range);
    }
    return ranges;
}

// ---------------------------------------------------------------------------
// The measurement's view of the signal
// ---------------------------------------------------------------------------
FftSetup Setup(const TreeCall &call) {
    FftSetup s;
    s.centreHz = Number(call, kCentre);
    s.spanHz = Number(call, kSpan);
    s.length = static_cast<size_t>(Number(call, kLength));
    s.statisticCount = static_cast<int>(Number(call, kCount));
    s.logAveraging = call.Setting(Key(call, kAveraging)) == "LOG";
    s.seed = 104729u * static_cast<uint32_t>(call.Suffix(0));
    return s;
}

// Whether a result can be answered: the handler waits for the measurement,
// or has answered NAV because it never ran, or answers the measured values.
enum class Ready { Wait, NotAvailable, Measured };

Ready Prepare(TreeCall &call, size_t values) {
    const std::string operation = MeasurementOperation(call.Suffix(0), kKind);
    if (MeasureFirst(call, operation)) return Ready::Wait;
    if (EverMeasured(call, operation)) return Ready::Measured;
    AnswerNotAvailable(call, values);
    return Ready::NotAvailable;
}

int Outcome(Ready ready) { return ready == Ready::Wait ? kTreeWait : 0; }

template <TraceStatistic S>
int PowerTrace(TreeCall &call) {
    const Ready ready = Prepare(call, Setup(call).length);
    if (ready != Ready::Measured) return Outcome(ready);
    const std::vector<Tone> tones = TonesAtAnalyzer(call, call.Suffix(0));
    AnswerValues(call, Reliability(call, call.Suffix(0), tones), FftPowerTrace(tones, Setup(call), S));
    return 0;
}

// The I (Q false) or Q amplitudes of the capture behind the current spectrum.
template <bool Q>
int Amplitudes(TreeCall &call) {
    const Ready ready = Prepare(call, Setup(call).length);
    if (ready != Ready::Measured) return Outcome(ready);
    const std::vector<Tone> tones = TonesAtAnalyzer(call, call.Suffix(0));
    const std::vector<Sample> samples = FftCurrentCapture(tones, Setup(call));
    std::vector<double> volts(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) volts[i] = (Q ? samples[i].imag() : samples[i].real()) * kVoltsPerSample;
    AnswerValues(call, Reliability(call, call.Suffix(0), tones), volts);
    return 0;
}

// Frequency offset and power of the peak of each searched range, for as many
// ranges as there are peak-search markers.
template <TraceStatistic S>
int PeakSearch(TreeCall &call) {
    const size_t markers = static_cast<size_t>(std::clamp(Number(call, kMarkers), 0.0, double(kRangeCount)));
    const Ready ready = Prepare(call, 2 * markers);
    if (ready != Ready::Measured) return Outcome(ready);
    const std::vector<Tone> tones = TonesAtAnalyzer(call, call.Suffix(0));
    const FftSetup setup = Setup(call);
    const std::vector<double> trace = FftPowerTrace(tones, setup, S);
    const std::vector<FftSearchRange> ranges = SearchRanges(call);
    std::vector<double> values;
    for (size_t k = 0; k < markers && k < ranges.size(); ++k) {
        const FftPeak peak = PeakInRange(trace, setup, ranges[k]);
        values.push_back(peak.offsetHz);
        values.push_back(peak.levelDbm);
    }
    AnswerValues(call, Reliability(call, call.Suffix(0), tones), values);
    return 0;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam kOffset = Real(-0.15, 0.15);

#define QX_FFT "MOLV:MEASurement<1..32>:FFTSanalyzer"

#define QX_RESULTS(verb)                                                                                        \
    {.header = verb ":" QX_FFT ":POWer:CURRent", .form = TreeForm::Query,                                      \
     .handler = PowerTrace<TraceStatistic::Current>},                                                           \
        {.header = verb ":" QX_FFT ":POWer:AVERage", .form = TreeForm::Query,                                  \
         .handler = PowerTrace<TraceStatistic::Average>},                                                       \
        {.header = verb ":" QX_FFT ":POWer:MAXimum", .form = TreeForm::Query,                                  \
         .handler = PowerTrace<TraceStatistic::Max>},                                                           \
        {.header = verb ":" QX_FFT ":POWer:MINimum", .form = TreeForm::Query,                                  \
         .handler = PowerTrace<TraceStatistic::Min>},                                                           \
        {.header = verb ":" QX_FFT ":I", .form = TreeForm::Query, .handler = Amplitudes<false>},               \
        {.header = verb ":" QX_FFT ":Q", .form = TreeForm::Query, .handler = Amplitudes<true>},                \
        {.header = verb ":" QX_FFT ":PEAKs:CURRent", .form = TreeForm::Query,                                  \
         .handler = PeakSearch<TraceStatistic::Current>},                                                       \
        {.header = verb ":" QX_FFT ":PEAKs:AVERage", .form = TreeForm::Query,                                  \
         .handler = PeakSearch<TraceStatistic::Average>}

constexpr TreeRow kRows[] = {
    // Statistics, capture, averaging
    {.header = "CONFigure:" QX_FFT ":REPetition", .params = {Choice("SINGleshot|CONTinuous")}, .rst = "SING"},
    {.header = "CONFigure:" QX_FFT ":TOUT", .params = {kIntAny}, .rst = "1"},
    {.header = "CONFigure:" QX_FFT ":SCOunt", .params = {Int(1, 1000)}, .rst = "10"},
    {.header = "CONFigure:" QX_FFT ":MOEXception", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_FFT ":FSPan", .params = {Real(1e6, 40e6)}, .rst = "10000000",
     .handler = Snapped<kSpans>},
    {.header = "CONFigure:" QX_FFT ":FFTLength", .params = {Int(1024, 16384)}, .rst = "2048",
     .handler = Snapped<kLengths>},
    {.header = "CONFigure:" QX_FFT ":DETector", .params = {Choice("PEAK|RMS")}, .rst = "PEAK"},
    {.header = "CONFigure:" QX_FFT ":AMODe", .params = {Choice("LINear|LOGarithmic")}, .rst = "LOG"},
    // Peak search: five ranges of ON|OFF (the whole span), from, to
    {.header = "CONFigure:" QX_FFT ":PSEarch", .params = {kText}, .repeatLast = true,
     .rst = "ON,0,0,OFF,0,0,OFF,0,0,OFF,0,0,OFF,0,0", .handler = PeakRanges},
    {.header = "CONFigure:" QX_FFT ":PSEarch:NOAMarkers", .params = {Int(0, kRangeCount)}, .rst = "1"},
    // Trigger
    {.header = "TRIGger:" QX_FFT ":SOURce", .params = {kString}, .rst = "\"Free Run\""},
    {.header = "TRIGger:" QX_FFT ":SLOPe", .params = {Choice("REDGe|FEDGe")}, .rst = "REDG"},
    {.header = "TRIGger:" QX_FFT ":THReshold", .params = {Real(-50, 0)}, .rst = "-30"},
    {.header = "TRIGger:" QX_FFT ":OFFSet", .params = {kOffset}, .rst = "0"},
    {.header = "TRIGger:" QX_FFT ":OMODe", .params = {Choice("FIXed|VARiable")}, .rst = "FIX"},
    {.header = "TRIGger:" QX_FFT ":OSSTop", .params = {kOffset, kOffset}, .rst = "0,0"},
    // a time or ON/OFF
    {.header = "TRIGger:" QX_FFT ":TOUT", .params = {kText}, .rst = "1"},
    {.header = "TRIGger:" QX_FFT ":MGAP", .params = {Real(0, 0.01)}, .rst = "0"},
    // Results
    QX_RESULTS("FETCh"),
    QX_RESULTS("READ"),
};
#undef QX_RESULTS
#undef QX_FFT
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreeFft = {"FFT spectrum", kRows, std::size(kRows), kFftReads, std::size(kFftReads)};

}  // namespace qxemu
