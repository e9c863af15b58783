// The IQ versus slot area of the emulator's command tree: its configuration,
// trigger and list, its start, and its results.
//
// A measurement evaluates steps: the statistic count of them at the
// analyzer's centre frequency, or in list mode the list's steps from start to
// stop, each at its own frequency. Step k begins k step lengths after the
// trigger offset; its measurement length of IQ samples (SynthesizeIq over the
// tones the analyzer receives, behind the filter) gives the step's level, its
// frequency error (the mean phase advance from sample to sample), and its
// complex amplitude once that error is taken out: the I and Q amplitudes and
// the phase. The overall frequency error is the mean over the steps; beyond
// the limit (the frequency error limit in dB relative to the carrier) its
// error code is ULEU above and ULEL below. Results are computed when the
// measurement starts (INIT, READ) and answered until the next start.
#include <algorithm>
#include <cmath>
#include <complex>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "emulator/iq_capture.h"
#include "emulator/meas_answer.h"
#include "emulator/meas_list.h"
#include "emulator/signal_model.h"
#include "emulator/tree.h"

namespace qxemu {
namespace {

constexpr double kSampleRateHz = 2e6;
constexpr int kMaxSteps = 3000;

// The settings the measurement reads, each by the key of its row.
#define QXEMU_IQVS_READS(X)                                  \
    X(kCentre, "CONF:MOLV:MEAS<n>:RFS:FREQ")                 \
    X(kExpectedPower, "CONF:MOLV:MEAS<n>:RFS:ENP")           \
    X(kUserMargin, "CONF:MOLV:MEAS<n>:RFS:UMAR")             \
    X(kStepLength, "CONF:MOLV:MEAS<n>:IQVS:SLEN")            \
    X(kMeasurementLength, "CONF:MOLV:MEAS<n>:IQVS:MLEN")     \
    X(kErrorLimit, "CONF:MOLV:MEAS<n>:IQVS:FEL")             \
    X(kCount, "CONF:MOLV:MEAS<n>:IQVS:SCO")                  \
    X(kFilter, "CONF:MOLV:MEAS<n>:IQVS:FTYP")                \
    X(kListMode, "CONF:MOLV:MEAS<n>:IQVS:LIST")              \
    X(kListStart, "CONF:MOLV:MEAS<n>:IQVS:LIST:STAR")        \
    X(kListStop, "CONF:MOLV:MEAS<n>:IQVS:LIST:STOP")         \
    X(kTriggerOffset, "TRIG:MOLV:MEAS<n>:IQVS:OFFS")

enum IqvsRead : size_t { QXEMU_IQVS_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kReads[] = {QXEMU_IQVS_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_IQVS_READS

std::string Text(const TreeCall &call, IqvsRead read) { return call.Setting(TreeReadKey(kReads[read], call.Suffix(0))); }

// The checked rows all have a *RST value, so the fallback never applies.
double Number(const TreeCall &call, IqvsRead read) {
    return call.SettingNumber(TreeReadKey(kReads[read], call.Suffix(0)), std::nan(""));
}

// The filters: a Gauss filter, a Nyquist filter of a GSM channel's width and
// one of 1 MHz.
IqFilter Filter(const TreeCall &call) {
    const std::string type = Text(call, kFilter);
    if (type == "NYQ") return {IqFilterShape::Ideal, 270833.0};
    if (type == "NY1M") return {IqFilterShape::Ideal, 1e6};
    return {IqFilterShape::Gauss, 1e6};
}

// ---------------------------------------------------------------------------
// List steps: frequency, expected nominal power and retrigger flag per index
// ---------------------------------------------------------------------------
constexpr const char *kKind = "IQVS";
constexpr MeasListLeaf kFrequencyStep = {kKind, "FREQ", 70e6};
constexpr MeasListLeaf kPowerStep = {kKind, "ENP", 0.0};

// A set also grows the list to hold the step.
template <const MeasListLeaf &Step>
int StepValue(TreeCall &call) {
    const long step = MeasListStep(call, Step);
    if (call.IsQuery()) return 0;
    const std::string count = MeasListCountKey(call, kKind);
    if (step + 1 > call.SettingNumber(count, 0)) call.SetSetting(count, std::to_string(step + 1));
    return 0;
}

int ListLength(TreeCall &call) {
    AnswerMeasListLength(call, kKind);
    return 0;
}

int Retrigger(TreeCall &call) {
    call.SetSetting(MeasListKey(call, kKind, "RETR", std::lround(call.Number(0))), call.Param(1));
    return 0;
}

int RetriggerAll(TreeCall &call) {
    for (size_t i = 0; i < call.ParamCount(); ++i)
        call.SetSetting(MeasListKey(call, kKind, "RETR", static_cast<long>(i)), call.Param(i));
    return 0;
}

// ---------------------------------------------------------------------------
// The measurement
// ---------------------------------------------------------------------------
struct Step {
    double centreHz;
    double expectedDbm;
};

std::vector<Step> Steps(const TreeCall &call) {
    std::vector<Step> steps;
    if (Text(call, kListMode) == "ON") {
        const long start = std::lround(Number(call, kListStart));
        const long stop = std::max(start, std::lround(Number(call, kListStop)));
        for (long s = start; s <= stop; ++s)
            steps.push_back({MeasListValue(call, kFrequencyStep, s), MeasListValue(call, kPowerStep, s)});
    } else {
        const long count = std::clamp(std::lround(Number(call, kCount)), 1L, static_cast<long>(kMaxSteps));
        steps.assign(static_cast<size_t>(count), {Number(call, kCentre), Number(call, kExpectedPower)});
    }
    return steps;
}

struct StepResults {
    std::vector<double> i, q, level, phase, frequencyError;
};

// One step's samples evaluated.
void Evaluate(const std::vector<Sample> &x, StepResults *out) {
    Sample advance(0.0, 0.0), power(0.0, 0.0);
    double milliwatts = 0.0;
    for (size_t k = 0; k < x.size(); ++k) {
        milliwatts += std::norm(x[k]);
        if (k > 0) advance += x[k] * std::conj(x[k - 1]);
    }
    const double n = static_cast<double>(x.size());
    const double radiansPerSample = std::arg(advance);
    Sample amplitude(0.0, 0.0);
    for (size_t k = 0; k < x.size(); ++k) amplitude += x[k] * std::polar(1.0, -radiansPerSample * static_cast<double>(k));
    amplitude /= n;
    power = amplitude * kVoltsPerRootMilliwatt;
    out->i.push_back(power.real());
    out->q.push_back(power.imag());
    out->level.push_back(10.0 * std::log10(milliwatts / n + 1e-30));
    out->phase.push_back(std::arg(amplitude) * 180.0 / std::numbers::pi);
    out->frequencyError.push_back(radiansPerSample * kSampleRateHz / (2.0 * std::numbers::pi));
}

// Overdriven (3) or underdriven (4) against the expected power and the margin.
int Reliability(const TreeCall &call, double levelDbm, double expectedDbm) {
    if (levelDbm > expectedDbm + Number(call, kUserMargin) + 10.0) return 3;
    if (levelDbm < expectedDbm - 60.0) return 4;
    return 0;
}

std::string ResultKey(const TreeCall &call, const char *what) {
    return "MEAS" + std::to_string(call.Suffix(0)) + ":IQVS#" + what;
}

void Measure(TreeCall &call) {
    const IqFilter filter = Filter(call);
    const std::vector<Tone> tones = TonesAtAnalyzer(call, call.Suffix(0));
    const double stepLength = Number(call, kStepLength);
    IqCapture capture;
    capture.sampleRateHz = kSampleRateHz;
    capture.count = static_cast<size_t>(std::max(2L, std::lround(Number(call, kMeasurementLength) * kSampleRateHz)));
    capture.noiseFloorDbm = ReceiverNoiseDbm(filter.bandwidthHz);
    capture.seed = CaptureSeed(call);
    StepResults results;
    int reliability = 0;
    double carrierHz = 0.0;
    const std::vector<Step> steps = Steps(call);
    for (size_t k = 0; k < steps.size(); ++k) {
        capture.centreHz = steps[k].centreHz;
        capture.startS = Number(call, kTriggerOffset) + stepLength * static_cast<double>(k);
        Evaluate(SynthesizeIq(FilteredTones(tones, capture.centreHz, filter), capture), &results);
        if (reliability == 0) reliability = Reliability(call, results.level.back(), steps[k].expectedDbm);
        carrierHz += steps[k].centreHz / static_cast<double>(steps.size());
    }
    double overall = 0.0;
    for (double e : results.frequencyError) overall += e / static_cast<double>(steps.size());
    const double limitHz = carrierHz * std::pow(10.0, Number(call, kErrorLimit) / 20.0);
    const char *code = reliability == 4 ? "INV" : overall > limitHz ? "ULEU" : overall < -limitHz ? "ULEL" : "OK";
    call.SetSetting(ResultKey(call, "REL"), std::to_string(reliability));
    call.SetSetting(ResultKey(call, "I"), JoinReals(results.i));
    call.SetSetting(ResultKey(call, "Q"), JoinReals(results.q));
    call.SetSetting(ResultKey(call, "LEV"), JoinReals(results.level));
    call.SetSetting(ResultKey(call, "PHAS"), JoinReals(results.phase));
    call.SetSetting(ResultKey(call, "FERR"), JoinReals(results.frequencyError));
    call.SetSetting(ResultKey(call, "OFER"), JoinReals({overall}));
    call.SetSetting(ResultKey(call, "CODE"), code);
}

std::string Operation(const TreeCall &call) { return MeasurementOperation(call.Suffix(0), kKind); }

int Initiate(TreeCall &call) {
    Measure(call);
    call.StartOperation(Operation(call));
    return 0;
}

// The reliability, then the stored values; NAV before any measurement.
template <const char *What>
int Results(TreeCall &call) {
    if (MeasureFirst(call, Operation(call), Measure)) return kTreeWait;
    const std::string values = call.Setting(ResultKey(call, What));
    if (values.empty()) {
        AnswerNotAvailable(call, 1);
        return 0;
    }
    call.AnswerRaw(call.Setting(ResultKey(call, "REL")) + "," + values);
    return 0;
}

int OverallErrorCode(TreeCall &call) {
    const std::string code = call.Setting(ResultKey(call, "CODE"));
    call.AnswerWord(code.empty() ? "NAV" : code);
    return 0;
}

constexpr char kI[] = "I";
constexpr char kQ[] = "Q";
constexpr char kLevel[] = "LEV";
constexpr char kPhase[] = "PHAS";
constexpr char kFrequencyError[] = "FERR";
constexpr char kOverall[] = "OFER";

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam kListIndex = Int(0, 1999);

#define QX_IQVS "MOLV:MEASurement<1..32>:IQVSlot"

constexpr TreeRow kRows[] = {
    {.header = "CONFigure:" QX_IQVS ":SLENgth", .params = {Real(5e-5, 0.005)}, .rst = "0.001"},
    {.header = "CONFigure:" QX_IQVS ":MLENgth", .params = {Real(1e-5, 0.001)}, .rst = "0.0008"},
    {.header = "CONFigure:" QX_IQVS ":FELimit", .params = {Real(-100, -30)}, .rst = "-100"},
    {.header = "CONFigure:" QX_IQVS ":REPetition", .params = {Choice("SINGleshot|CONTinuous")}, .rst = "SING"},
    {.header = "CONFigure:" QX_IQVS ":SCOunt", .params = {Int(1, kMaxSteps)}, .rst = "1"},
    {.header = "CONFigure:" QX_IQVS ":FTYPe", .params = {Choice("GAUSs|NYQuist|NY1Mhz")}, .rst = "GAUS"},
    {.header = "CONFigure:" QX_IQVS ":TOUT", .params = {kIntAny}, .rst = "1"},
    {.header = "CONFigure:" QX_IQVS ":LIST", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_IQVS ":LIST:STARt", .params = {Int(0, 149)}, .rst = "0"},
    {.header = "CONFigure:" QX_IQVS ":LIST:STOP", .params = {Int(0, 149)}, .rst = "0"},
    {.header = "CONFigure:" QX_IQVS ":LIST:COUNt", .form = TreeForm::Query, .handler = ListLength},
    {.header = "CONFigure:" QX_IQVS ":LIST:FREQuency", .params = {kListIndex, Real(70e6, 6e9)},
     .handler = StepValue<kFrequencyStep>},
    {.header = "CONFigure:" QX_IQVS ":LIST:ENPower", .params = {kListIndex, Real(-55, 55)},
     .handler = StepValue<kPowerStep>},
    {.header = "CONFigure:" QX_IQVS ":LIST:RETRigger", .form = TreeForm::Set, .params = {Int(0, 3999), kBool},
     .handler = Retrigger},
    {.header = "CONFigure:" QX_IQVS ":LIST:RETRigger:ALL", .form = TreeForm::Set, .params = {kBool},
     .repeatLast = true, .handler = RetriggerAll},
    // Trigger
    {.header = "TRIGger:" QX_IQVS ":SOURce", .params = {kString}, .rst = "\"IF Power\""},
    {.header = "TRIGger:" QX_IQVS ":SLOPe", .params = {Choice("REDGe|FEDGe")}, .rst = "REDG"},
    {.header = "TRIGger:" QX_IQVS ":THReshold", .params = {Real(-50, 0)}, .rst = "-30"},
    {.header = "TRIGger:" QX_IQVS ":OFFSet", .params = {Real(0, 1)}, .rst = "0.1"},
    // a time or ON/OFF
    {.header = "TRIGger:" QX_IQVS ":TOUT", .params = {kText}, .rst = "0.5"},
    {.header = "TRIGger:" QX_IQVS ":MGAP", .params = {Real(0, 0.01)}, .rst = "0"},
    {.header = "TRIGger:" QX_IQVS ":MODE", .params = {Choice("ONCE|PRESelect")}, .rst = "ONCE"},
    // The start, which makes the results; abort, stop and the state query are
    // the control rows every kind shares (tree_power.cpp).
    {.header = "INITiate:" QX_IQVS, .form = TreeForm::Event, .handler = Initiate},
    // Results
    {.header = "FETCh:" QX_IQVS ":I", .form = TreeForm::Query, .handler = Results<kI>},
    {.header = "FETCh:" QX_IQVS ":Q", .form = TreeForm::Query, .handler = Results<kQ>},
    {.header = "FETCh:" QX_IQVS ":LEVel", .form = TreeForm::Query, .handler = Results<kLevel>},
    {.header = "FETCh:" QX_IQVS ":PHASe", .form = TreeForm::Query, .handler = Results<kPhase>},
    {.header = "FETCh:" QX_IQVS ":FERRor", .form = TreeForm::Query, .handler = Results<kFrequencyError>},
    {.header = "FETCh:" QX_IQVS ":OFERror", .form = TreeForm::Query, .handler = Results<kOverall>},
    {.header = "READ:" QX_IQVS ":I", .form = TreeForm::Query, .handler = Results<kI>},
    {.header = "READ:" QX_IQVS ":Q", .form = TreeForm::Query, .handler = Results<kQ>},
    {.header = "READ:" QX_IQVS ":LEVel", .form = TreeForm::Query, .handler = Results<kLevel>},
    {.header = "READ:" QX_IQVS ":PHASe", .form = TreeForm::Query, .handler = Results<kPhase>},
    {.header = "READ:" QX_IQVS ":FERRor", .form = TreeForm::Query, .handler = Results<kFrequencyError>},
    {.header = "READ:" QX_IQVS ":OFERror", .form = TreeForm::Query, .handler = Results<kOverall>},
    {.header = "CALCulate:" QX_IQVS ":OFERror", .form = TreeForm::Query, .handler = OverallErrorCode},
};
#undef QX_IQVS
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreeIqvsSlot = {"IQ versus slot", kRows, std::size(kRows), kReads, std::size(kReads)};

}  // namespace qxemu
