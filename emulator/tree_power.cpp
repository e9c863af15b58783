// The power measurement area of the emulator's command tree: its
// configuration, parameter sets and list mode, its results, and the
// measurement control shared by every kind of measurement (INIT, ABORt, STOP,
// the state query and the trigger-source catalog of each kind; the IQ
// measurements have INIT rows of their own).
//
// The measured power follows the generators (signal_model.h): every tone
// arriving at the analyzer instance within 10 MHz of its centre frequency
// adds its level (and its peak to the peak results); the rest is a noise
// floor. In list mode each step measures at its own frequency while the
// generators in list mode step with it.
// Each value carries the seeded noise of the device. The reliability
// indicator is 0, or 3 (overdriven) / 4 (underdriven) when the power lies far
// off the analyzer's expected nominal power; results of a measurement that
// never ran are NAV with error code NAV.
#include <cmath>
#include <numbers>
#include <cstdint>
#include <limits>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/meas_answer.h"
#include "emulator/meas_list.h"
#include "emulator/tree.h"
#include "emulator/signal_model.h"
#include "emulator/tree_routing.h"

namespace qxemu {
namespace {

constexpr const char *kFilters = "GAUSs|BANDpass|WCDMa|CDMA|TDSCdma";

constexpr double kNoiseFloorDbm = -100.0;
constexpr double kCaptureBandwidthHz = 10e6;
constexpr double kNoiseDb = 0.05;
constexpr double kCrestFactorDb = 3.0;
constexpr int kMaxResults = 4000;
constexpr int kIqPairs = 32;
constexpr int kTracePoints = 100;

std::string Node(const char *prefix, int instance, const char *rest) {
    return std::string(prefix) + std::to_string(instance) + rest;
}

// The operation that INIT starts for a measurement kind: "MEAS3:POW".
std::string Operation(int instance, const std::string &kind) { return Node("MEAS", instance, ":") + kind; }

// The kind is the node after MEAS<n>: the fourth node of the expanded key.
std::string KindOf(const TreeCall &call) {
    const std::string &key = call.Key();
    size_t at = 0;
    for (int colon = 0; colon < 3 && at != std::string::npos; ++colon) {
        at = key.find(':', at);
        if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "POW";
    size_t end = key.find(':', at);
    return key.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// ---------------------------------------------------------------------------
// The power measurement's view of the signal
// ---------------------------------------------------------------------------
// The settings the measurement reads, each by the key of its row (see tree.h,
// SETTINGS READ BY KEY): before any set, the row's own *RST value applies.
#define QXEMU_MODEL_READS(X)                                          \
    X(kAnalyzerFrequency, "CONF:MOLV:MEAS<n>:RFS:FREQ")               \
    X(kExpectedPower, "CONF:MOLV:MEAS<n>:RFS:ENP")                    \
    X(kUserMargin, "CONF:MOLV:MEAS<n>:RFS:UMAR")                      \
    X(kStatisticCount, "CONF:MOLV:MEAS<n>:POW:SCO")                   \
    X(kListMode, "CONF:MOLV:MEAS<n>:POW:LIST")                        \
    X(kListStart, "CONF:MOLV:MEAS<n>:POW:LIST:STAR")                  \
    X(kListStop, "CONF:MOLV:MEAS<n>:POW:LIST:STOP")                   \
    X(kStepLength, "CONF:MOLV:MEAS<n>:POW:SLEN")                      \
    X(kMeasurementLength, "CONF:MOLV:MEAS<n>:POW:MLEN")               \
    X(kTriggerOffset, "TRIG:MOLV:MEAS<n>:POW:OFFS")

enum ModelRead : size_t { QXEMU_MODEL_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kModelReads[] = {QXEMU_MODEL_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_MODEL_READS

std::string Text(const TreeCall &call, ModelRead read, int instance) {
    return call.Setting(TreeReadKey(kModelReads[read], instance));
}

// The checked rows all have a *RST value, so the fallback never applies.
double Number(const TreeCall &call, ModelRead read, int instance) {
    return call.SettingNumber(TreeReadKey(kModelReads[read], instance), std::nan(""));
}

// The settings of the measurement instance of this call.
double Number(const TreeCall &call, ModelRead read) { return Number(call, read, call.Suffix(0)); }

// What the analyzer instance of this call receives around its centre
// frequency: RMS and peak power.
struct Received {
    double rmsDbm = kNoiseFloorDbm;
    double peakDbm = kNoiseFloorDbm;
    double crestDb = 0;  // of the signal alone, without the noise floor
};

bool ListMode(const TreeCall &call) { return Text(call, kListMode, call.Suffix(0)) == "ON"; }

// A step of the measurement's own list, or kListNow outside list mode.
constexpr int kNoStep = kListNow;

constexpr const char *kListKind = "POW";
constexpr MeasListLeaf kFrequencyStep = {kListKind, "FREQ", 70e6};
constexpr MeasListLeaf kPowerStep = {kListKind, "ENP", 0.0};

// In list mode each step measures at its own frequency (the analyzer's centre
// for a step never set) while the generators in list mode step with it: the
// measurement's n-th step sees each generator list's n-th step.
Received ReceivedAt(const TreeCall &call, int step) {
    const int instance = call.Suffix(0);
    double centre = Number(call, kAnalyzerFrequency);
    int generatorStep = kListNow;
    if (step != kNoStep) {
        centre = call.SettingNumber(MeasListKey(call, kListKind, kFrequencyStep.leaf, step), centre);
        generatorStep = step - static_cast<int>(Number(call, kListStart));
        if (generatorStep < 0) generatorStep = 0;
    }
    const std::vector<Tone> tones = TonesAtAnalyzer(call, instance, generatorStep);
    Received r;
    r.rmsDbm = PowerInBandDbm(tones, centre, kCaptureBandwidthHz, kNoiseFloorDbm);
    r.peakDbm = PeakInBandDbm(tones, centre, kCaptureBandwidthHz, kNoiseFloorDbm);
    const double none = -std::numeric_limits<double>::infinity();
    const double signal = PowerInBandDbm(tones, centre, kCaptureBandwidthHz, none);
    if (std::isfinite(signal)) r.crestDb = PeakInBandDbm(tones, centre, kCaptureBandwidthHz, none) - signal;
    return r;
}

double ReceivedPowerDbm(TreeCall &call) { return ReceivedAt(call, kNoStep).rmsDbm; }

std::string PowerOperation(const TreeCall &call) { return Operation(call.Suffix(0), "POW"); }

int Reliability(TreeCall &call, double powerDbm, int step = kNoStep) {
    double expected = Number(call, kExpectedPower);
    if (step != kNoStep) expected = call.SettingNumber(MeasListKey(call, kListKind, kPowerStep.leaf, step), expected);
    const double margin = Number(call, kUserMargin);
    if (powerDbm > expected + margin + 10.0) return 3;
    if (powerDbm < expected - 60.0) return 4;
    return 0;
}

// Number of results: the steps of the list in list mode, else the statistic count.
int ResultCount(TreeCall &call) {
    int count = static_cast<int>(Number(call, kStatisticCount));
    if (ListMode(call)) {
        const int start = static_cast<int>(Number(call, kListStart));
        const int stop = static_cast<int>(Number(call, kListStop));
        count = stop - start + 1;
    }
    return count < 1 ? 1 : (count > kMaxResults ? kMaxResults : count);
}

// How a result is derived from the received power.
enum class Detector { Rms, Min, Max, Average, PeakMin, PeakMax, Deviation };

// The peak maximum is the signal's peak envelope power; the smallest peak of
// the steps lies a little below it.
double Value(TreeCall &call, const Received &received, Detector detector) {
    const double noise = kNoiseDb * call.Noise();
    const double power = received.rmsDbm;
    switch (detector) {
    case Detector::Rms: return power + noise;
    case Detector::Min: return power - 0.2 + noise;
    case Detector::Max: return power + 0.2 + noise;
    case Detector::Average: return power + noise / 10.0;
    case Detector::PeakMin: return received.peakDbm - 0.5 + noise;
    case Detector::PeakMax: return received.peakDbm + noise;
    case Detector::Deviation: return std::fabs(kNoiseDb + noise / 2.0);
    }
    return power;
}

double Value(TreeCall &call, double power, Detector detector) {
    Received received;
    received.rmsDbm = power;
    received.peakDbm = power + kCrestFactorDb;
    return Value(call, received, detector);
}

// The steps a result covers: `count` values, each of the list step `first`
// + its position in list mode, all of the same signal otherwise.
struct Steps {
    int first = kNoStep;
    int count = 1;
    int At(int i) const { return first == kNoStep ? kNoStep : first + i; }
};

// The whole measurement: its list steps in list mode, else the statistic count.
Steps WholeSteps(TreeCall &call) {
    Steps steps;
    steps.count = ResultCount(call);
    if (ListMode(call)) steps.first = static_cast<int>(Number(call, kListStart));
    return steps;
}

// The step a list-step query names.
Steps OneStep(TreeCall &call) {
    Steps steps;
    if (ListMode(call)) steps.first = static_cast<int>(std::lround(call.Number(0)));
    return steps;
}

// reliability (the first step's that is not 0), then one value per step (NAV
// before any measurement)
int AnswerResults(TreeCall &call, Detector detector, const Steps &steps) {
    if (MeasureFirst(call, PowerOperation(call))) return kTreeWait;
    const bool measured = EverMeasured(call, PowerOperation(call));
    std::vector<Received> received;
    received.reserve(static_cast<size_t>(steps.count));
    int reliability = 0;
    for (int i = 0; i < steps.count; ++i) {
        // Outside list mode every value is of the same signal.
        if (i == 0 || steps.first != kNoStep) received.push_back(ReceivedAt(call, steps.At(i)));
        if (reliability == 0) reliability = Reliability(call, received.back().rmsDbm, steps.At(i));
    }
    call.AnswerInt(measured ? reliability : 0);
    for (int i = 0; i < steps.count; ++i) {
        const Received &r = received[steps.first == kNoStep ? 0 : static_cast<size_t>(i)];
        if (measured) call.AnswerReal(Value(call, r, detector));
        else call.AnswerWord("NAV");
    }
    return 0;
}

const char *CodeOf(bool measured, int reliability) {
    if (!measured) return "NAV";
    return reliability == 3 ? "OFL" : reliability == 4 ? "UFL" : "OK";
}

// one error code per value
int AnswerCodes(TreeCall &call, const Steps &steps) {
    const bool measured = EverMeasured(call, PowerOperation(call));
    const char *code = "NAV";
    for (int i = 0; i < steps.count; ++i) {
        if (i == 0 || steps.first != kNoStep)
            code = CodeOf(measured, Reliability(call, ReceivedAt(call, steps.At(i)).rmsDbm, steps.At(i)));
        call.AnswerWord(code);
    }
    return 0;
}

template <Detector D>
int WholeResults(TreeCall &call) {
    return AnswerResults(call, D, WholeSteps(call));
}

template <Detector D>
int StepResult(TreeCall &call) {
    return AnswerResults(call, D, OneStep(call));
}

int WholeCodes(TreeCall &call) { return AnswerCodes(call, WholeSteps(call)); }
int StepCode(TreeCall &call) { return AnswerCodes(call, OneStep(call)); }

// IQ samples of a list step: I and Q alternating, in volts.
int IqData(TreeCall &call) {
    if (MeasureFirst(call, PowerOperation(call))) return kTreeWait;
    const double amplitude = std::sqrt(0.05 * std::pow(10.0, ReceivedPowerDbm(call) / 10.0));
    call.AnswerInt(0);
    for (int k = 0; k < kIqPairs; ++k) {
        const double phase = 2.0 * std::numbers::pi * k / kIqPairs;
        call.AnswerReal(amplitude * std::cos(phase) * (1.0 + 0.01 * call.Noise()));
        call.AnswerReal(amplitude * std::sin(phase) * (1.0 + 0.01 * call.Noise()));
    }
    return 0;
}

// The same samples as raw 32-bit integers in a binary block.
int IqDataBinary(TreeCall &call) {
    const double scale = std::pow(10.0, ReceivedPowerDbm(call) / 20.0) * (1 << 20);
    std::vector<int32_t> samples;
    samples.reserve(2 * kIqPairs);
    for (int k = 0; k < kIqPairs; ++k) {
        const double phase = 2.0 * std::numbers::pi * k / kIqPairs;
        samples.push_back(static_cast<int32_t>(scale * std::cos(phase)));
        samples.push_back(static_cast<int32_t>(scale * std::sin(phase)));
    }
    call.AnswerInt(0);
    call.AnswerInt32Block(samples.data(), samples.size());
    return 0;
}

// The parameters a list step was measured with: power, step length,
// measurement length, trigger offset.
int SampleSet(TreeCall &call) {
    call.AnswerInt(0);
    call.AnswerReal(Value(call, ReceivedPowerDbm(call), Detector::Rms));
    call.AnswerReal(Number(call, kStepLength));
    call.AnswerReal(Number(call, kMeasurementLength));
    call.AnswerReal(Number(call, kTriggerOffset));
    return 0;
}

// APD (probability density over level) and CCDF (probability over level above average).
int StatisticsTrace(TreeCall &call) {
    const bool ccdf = call.Key().size() >= 4 && call.Key().compare(call.Key().size() - 4, 4, "CCDF") == 0;
    call.AnswerInt(0);
    for (int i = 0; i < kTracePoints; ++i) {
        const double x = 0.1 * i;
        call.AnswerReal(ccdf ? std::exp(-x) : std::exp(-x) / 10.0);
    }
    return 0;
}

int CcdfPercentiles(TreeCall &call) {
    call.AnswerInt(0);
    for (double p : {10.0, 1.0, 0.1, 0.01, 0.001, 0.0001}) call.AnswerReal(-std::log(p / 100.0) / 2.3);
    return 0;
}

// average, maximum, peak-to-average ratio, index of the maximum
int CcdfPower(TreeCall &call) {
    const Received received = ReceivedAt(call, kNoStep);
    call.AnswerInt(0);
    call.AnswerReal(Value(call, received, Detector::Average));
    call.AnswerReal(received.peakDbm);
    call.AnswerReal(received.crestDb);
    call.AnswerInt(ResultCount(call) / 2);
    return 0;
}

// sample count, sampling time, and two reserved values
int SampleCounters(TreeCall &call) {
    const double count = ResultCount(call) * 1000.0;
    call.AnswerInt(0);
    call.AnswerReal(count);
    call.AnswerReal(count / 10e6);
    call.AnswerInt(0);
    call.AnswerInt(0);
    return 0;
}

// ---------------------------------------------------------------------------
// Measurement control of every kind
// ---------------------------------------------------------------------------
int Initiate(TreeCall &call) {
    call.StartOperation(Operation(call.Suffix(0), KindOf(call)));
    return 0;
}

int Halt(TreeCall &call) {
    call.StopOperation(Operation(call.Suffix(0), KindOf(call)));
    return 0;
}

// main state, sync state, resources state
int MeasurementState(TreeCall &call) {
    const std::string op = Operation(call.Suffix(0), KindOf(call));
    if (call.OperationRunning(op)) {
        call.AnswerWord("RUN");
        call.AnswerWord("ADJ");
        call.AnswerWord("ACT");
    } else {
        call.AnswerWord(call.OperationEverRun(op) ? "RDY" : "OFF");
        call.AnswerWord("ADJ");
        call.AnswerWord("INV");
    }
    return 0;
}

int TriggerSources(TreeCall &call) {
    for (const char *source : {"IF Power", "Free Run", "GEN1: Restart Marker", "GEN1: Marker 1", "Base1: External TRIG A"})
        call.AnswerString(source);
    return 0;
}

int PredefinedSets(TreeCall &call) {
    for (const char *set : {"Customized", "GSM", "WCDMA", "LTE", "TDSCDMA"}) call.AnswerString(set);
    return 0;
}

// ---------------------------------------------------------------------------
// List steps: one value per step, also set as a whole list
// ---------------------------------------------------------------------------
template <const MeasListLeaf &Step>
int StepValue(TreeCall &call) {
    MeasListStep(call, Step);
    return 0;
}

template <const MeasListLeaf &Step>
int StepList(TreeCall &call) {
    MeasListSetAll(call, Step);
    return kTreeDefault;
}

int ListLength(TreeCall &call) {
    AnswerMeasListLength(call, kListKind);
    return 0;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam kStep = Int(0, 3999);
constexpr TreeParam kSet = Int(0, 31);

#define QX_POWER "MOLV:MEASurement<1..32>:POWer"

constexpr TreeRow kRows[] = {
    // Measurement parameters, filter, statistics
    {.header = "CONFigure:" QX_POWER ":SLENgth", .params = {Real(5e-5, 1)}, .rst = "0.000576923077"},
    {.header = "CONFigure:" QX_POWER ":MLENgth", .params = {Real(1e-6, 1)}, .rst = "0.0003"},
    {.header = "CONFigure:" QX_POWER ":REPetition", .params = {Choice("SINGleshot|CONTinuous")}, .rst = "SING"},
    {.header = "CONFigure:" QX_POWER ":SCOunt", .params = {Int(1, 1000)}, .rst = "10"},
    {.header = "CONFigure:" QX_POWER ":PDEFset", .params = {kString}, .rst = "\"Customized\""},
    {.header = "CONFigure:" QX_POWER ":CATalog:PDEFset", .form = TreeForm::Query, .handler = PredefinedSets},
    {.header = "CONFigure:" QX_POWER ":FILTer:TYPE", .params = {Choice(kFilters)}, .rst = "GAUS"},
    {.header = "CONFigure:" QX_POWER ":FILTer:GAUSs:BWIDth", .params = {Real(1000, 10e6)}, .rst = "100000"},
    {.header = "CONFigure:" QX_POWER ":FILTer:BANDpass:BWIDth", .params = {Real(1000, 40e6)}, .rst = "300000"},
    {.header = "CONFigure:" QX_POWER ":TOUT", .params = {kIntAny}, .rst = "1"},
    {.header = "CONFigure:" QX_POWER ":MODE", .params = {Choice("POWer|STATistic")}, .rst = "POW"},
    // Trigger
    {.header = "TRIGger:" QX_POWER ":SOURce", .params = {kString}, .rst = "\"IF Power\""},
    {.header = "TRIGger:" QX_POWER ":SLOPe", .params = {Choice("REDGe|FEDGe")}, .rst = "REDG"},
    {.header = "TRIGger:" QX_POWER ":THReshold", .params = {Real(-50, 0)}, .rst = "-30"},
    {.header = "TRIGger:" QX_POWER ":OFFSet", .params = {Real(0, 1)}, .rst = "0.0001"},
    // a time or ON/OFF
    {.header = "TRIGger:" QX_POWER ":TOUT", .params = {kText}, .rst = "1"},
    {.header = "TRIGger:" QX_POWER ":MODE", .params = {Choice("ONCE|SWEep|ALL|PRESelect")}, .rst = "ONCE"},
    {.header = "TRIGger:" QX_POWER ":MGAP", .params = {Real(0, 0.01)}, .rst = "0"},
    {.header = "TRIGger:" QX_POWER ":CATalog:SOURce", .form = TreeForm::Query, .handler = TriggerSources},
    // Parameter sets
    {.header = "CONFigure:" QX_POWER ":PSET", .params = {Choice("GLOBal|LIST")}, .rst = "GLOB"},
    {.header = "CONFigure:" QX_POWER ":PSET:CATalog:PDEFset", .form = TreeForm::Query, .handler = PredefinedSets},
    {.header = "CONFigure:" QX_POWER ":PSET:PDEFset", .form = TreeForm::Set, .params = {kSet, kString}},
    {.header = "CONFigure:" QX_POWER ":PSET:FILTer:TYPE", .form = TreeForm::Set, .params = {kSet, Choice(kFilters)}},
    {.header = "CONFigure:" QX_POWER ":PSET:FILTer:TYPE:ALL", .form = TreeForm::Set, .params = {Choice(kFilters)},
     .repeatLast = true},
    {.header = "CONFigure:" QX_POWER ":PSET:FILTer:GAUSs:BWIDth", .form = TreeForm::Set, .params = {kSet, kRealAny}},
    {.header = "CONFigure:" QX_POWER ":PSET:FILTer:GAUSs:BWIDth:ALL", .form = TreeForm::Set, .params = {kRealAny},
     .repeatLast = true},
    {.header = "CONFigure:" QX_POWER ":PSET:FILTer:BANDpass:BWIDth", .form = TreeForm::Set,
     .params = {kSet, kRealAny}},
    {.header = "CONFigure:" QX_POWER ":PSET:FILTer:BANDpass:BWIDth:ALL", .form = TreeForm::Set,
     .params = {kRealAny}, .repeatLast = true},
    {.header = "CONFigure:" QX_POWER ":PSET:SLENgth", .form = TreeForm::Set, .params = {kSet, Real(5e-5, 1)}},
    {.header = "CONFigure:" QX_POWER ":PSET:SLENgth:ALL", .form = TreeForm::Set, .params = {kRealAny},
     .repeatLast = true},
    {.header = "CONFigure:" QX_POWER ":PSET:MLENgth", .form = TreeForm::Set, .params = {kSet, Real(1e-5, 1)}},
    {.header = "CONFigure:" QX_POWER ":PSET:MLENgth:ALL", .form = TreeForm::Set, .params = {kRealAny},
     .repeatLast = true},
    {.header = "TRIGger:" QX_POWER ":PSET:OFFSet", .form = TreeForm::Set, .params = {kSet, Real(0, 1)}},
    {.header = "TRIGger:" QX_POWER ":PSET:OFFSet:ALL", .form = TreeForm::Set, .params = {kRealAny},
     .repeatLast = true},
    // List mode
    {.header = "CONFigure:" QX_POWER ":LIST", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_POWER ":LIST:COUNt", .form = TreeForm::Query, .handler = ListLength},
    {.header = "CONFigure:" QX_POWER ":LIST:STARt", .params = {Int(0, 1999)}, .rst = "0"},
    {.header = "CONFigure:" QX_POWER ":LIST:STOP", .params = {Int(0, 3999)}, .rst = "19"},
    {.header = "CONFigure:" QX_POWER ":LIST:TXITiming", .params = {Choice("STEP|CENTer")}, .rst = "STEP"},
    {.header = "CONFigure:" QX_POWER ":LIST:IQData:CAPTure", .params = {kBool}, .rst = "OFF",
     .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_POWER ":LIST:MUNit", .params = {Choice("VOLT|RAW")}, .rst = "VOLT"},
    {.header = "CONFigure:" QX_POWER ":LIST:ZIZI:CMODe", .params = {Choice("GLOBal|LIST")}, .rst = "GLOB"},
    {.header = "CONFigure:" QX_POWER ":LIST:FREQuency", .params = {Int(0, 1999), Real(70e6, 6e9)},
     .handler = StepValue<kFrequencyStep>},
    {.header = "CONFigure:" QX_POWER ":LIST:FREQuency:ALL", .form = TreeForm::Set, .params = {Real(70e6, 6e9)},
     .repeatLast = true, .handler = StepList<kFrequencyStep>},
    {.header = "CONFigure:" QX_POWER ":LIST:ENPower", .params = {Int(0, 1999), Real(-55, 55)},
     .handler = StepValue<kPowerStep>},
    {.header = "CONFigure:" QX_POWER ":LIST:ENPower:ALL", .form = TreeForm::Set, .params = {Real(-55, 55)},
     .repeatLast = true, .handler = StepList<kPowerStep>},
    {.header = "CONFigure:" QX_POWER ":LIST:ZIZI:CONNector", .form = TreeForm::Set,
     .params = {kStep, Choice(kRxConnectors)}},
    {.header = "CONFigure:" QX_POWER ":LIST:ZIZI:CONNector:ALL", .form = TreeForm::Set,
     .params = {Choice(kRxConnectors)}, .repeatLast = true},
    {.header = "CONFigure:" QX_POWER ":LIST:IQData", .form = TreeForm::Set, .params = {kStep, kBool}},
    {.header = "CONFigure:" QX_POWER ":LIST:IQData:ALL", .form = TreeForm::Set, .params = {kBool},
     .repeatLast = true},
    {.header = "CONFigure:" QX_POWER ":LIST:IREPetition", .form = TreeForm::Set, .params = {kStep, Int(1, 10000)}},
    {.header = "CONFigure:" QX_POWER ":LIST:IREPetition:ALL", .form = TreeForm::Set, .params = {Int(1, 10000)},
     .repeatLast = true},
    {.header = "CONFigure:" QX_POWER ":LIST:RETRigger", .form = TreeForm::Set, .params = {kStep, kBool}},
    {.header = "CONFigure:" QX_POWER ":LIST:RETRigger:ALL", .form = TreeForm::Set, .params = {kBool},
     .repeatLast = true},
    {.header = "CONFigure:" QX_POWER ":LIST:PSET", .form = TreeForm::Set, .params = {kStep, kSet}},
    {.header = "CONFigure:" QX_POWER ":LIST:PSET:ALL", .form = TreeForm::Set, .params = {kSet}, .repeatLast = true},

    // Results of the whole measurement
    {.header = "FETCh:" QX_POWER ":RMS:CURRent", .form = TreeForm::Query, .handler = WholeResults<Detector::Rms>},
    {.header = "FETCh:" QX_POWER ":MINimum:CURRent", .form = TreeForm::Query, .handler = WholeResults<Detector::Min>},
    {.header = "FETCh:" QX_POWER ":MAXimum:CURRent", .form = TreeForm::Query, .handler = WholeResults<Detector::Max>},
    {.header = "FETCh:" QX_POWER ":AVERage:RMS", .form = TreeForm::Query, .handler = WholeResults<Detector::Average>},
    {.header = "FETCh:" QX_POWER ":PEAK:MINimum", .form = TreeForm::Query,
     .handler = WholeResults<Detector::PeakMin>},
    {.header = "FETCh:" QX_POWER ":PEAK:MAXimum", .form = TreeForm::Query,
     .handler = WholeResults<Detector::PeakMax>},
    {.header = "FETCh:" QX_POWER ":SDEViation:CURRent", .form = TreeForm::Query,
     .handler = WholeResults<Detector::Deviation>},
    {.header = "READ:" QX_POWER ":RMS:CURRent", .form = TreeForm::Query, .handler = WholeResults<Detector::Rms>},
    {.header = "READ:" QX_POWER ":MINimum:CURRent", .form = TreeForm::Query, .handler = WholeResults<Detector::Min>},
    {.header = "READ:" QX_POWER ":MAXimum:CURRent", .form = TreeForm::Query, .handler = WholeResults<Detector::Max>},
    {.header = "READ:" QX_POWER ":AVERage:RMS", .form = TreeForm::Query, .handler = WholeResults<Detector::Average>},
    {.header = "READ:" QX_POWER ":PEAK:MINimum", .form = TreeForm::Query, .handler = WholeResults<Detector::PeakMin>},
    {.header = "READ:" QX_POWER ":PEAK:MAXimum", .form = TreeForm::Query, .handler = WholeResults<Detector::PeakMax>},
    {.header = "READ:" QX_POWER ":SDEViation:CURRent", .form = TreeForm::Query,
     .handler = WholeResults<Detector::Deviation>},
    // Results of one list step
    {.header = "FETCh:" QX_POWER ":LIST:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Rms>},
    {.header = "FETCh:" QX_POWER ":LIST:MINimum:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Min>},
    {.header = "FETCh:" QX_POWER ":LIST:MAXimum:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Max>},
    {.header = "FETCh:" QX_POWER ":LIST:AVERage", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Average>},
    {.header = "FETCh:" QX_POWER ":LIST:PEAK:MINimum", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::PeakMin>},
    {.header = "FETCh:" QX_POWER ":LIST:PEAK:MAXimum", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::PeakMax>},
    {.header = "FETCh:" QX_POWER ":LIST:SDEViation", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Deviation>},
    {.header = "READ:" QX_POWER ":LIST:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Rms>},
    {.header = "READ:" QX_POWER ":LIST:MINimum:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Min>},
    {.header = "READ:" QX_POWER ":LIST:MAXimum:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Max>},
    {.header = "READ:" QX_POWER ":LIST:AVERage", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Average>},
    {.header = "READ:" QX_POWER ":LIST:PEAK:MINimum", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::PeakMin>},
    {.header = "READ:" QX_POWER ":LIST:PEAK:MAXimum", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::PeakMax>},
    {.header = "READ:" QX_POWER ":LIST:SDEViation", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepResult<Detector::Deviation>},
    // Error codes, one per value
    {.header = "CALCulate:" QX_POWER ":RMS:CURRent", .form = TreeForm::Query, .handler = WholeCodes},
    {.header = "CALCulate:" QX_POWER ":MINimum:CURRent", .form = TreeForm::Query, .handler = WholeCodes},
    {.header = "CALCulate:" QX_POWER ":MAXimum:CURRent", .form = TreeForm::Query, .handler = WholeCodes},
    {.header = "CALCulate:" QX_POWER ":AVERage", .form = TreeForm::Query, .handler = WholeCodes},
    {.header = "CALCulate:" QX_POWER ":PEAK:MINimum", .form = TreeForm::Query, .handler = WholeCodes},
    {.header = "CALCulate:" QX_POWER ":PEAK:MAXimum", .form = TreeForm::Query, .handler = WholeCodes},
    {.header = "CALCulate:" QX_POWER ":SDEViation", .form = TreeForm::Query, .handler = WholeCodes},
    {.header = "CALCulate:" QX_POWER ":LIST:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepCode},
    {.header = "CALCulate:" QX_POWER ":LIST:MINimum:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepCode},
    {.header = "CALCulate:" QX_POWER ":LIST:MAXimum:CURRent", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepCode},
    {.header = "CALCulate:" QX_POWER ":LIST:AVERage", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepCode},
    {.header = "CALCulate:" QX_POWER ":LIST:PEAK:MINimum", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepCode},
    {.header = "CALCulate:" QX_POWER ":LIST:PEAK:MAXimum", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepCode},
    {.header = "CALCulate:" QX_POWER ":LIST:SDEViation", .form = TreeForm::Query, .params = {kIntAny},
     .handler = StepCode},
    // IQ data, sample sets and statistics
    {.header = "FETCh:" QX_POWER ":IQData", .form = TreeForm::Query, .params = {kStep, kStep}, .repeatLast = true,
     .handler = IqData},
    {.header = "READ:" QX_POWER ":IQData", .form = TreeForm::Query, .params = {kStep, kStep}, .repeatLast = true,
     .handler = IqData},
    {.header = "FETCh:" QX_POWER ":IQData:BINary", .form = TreeForm::Query, .params = {kStep, kStep},
     .repeatLast = true, .handler = IqDataBinary},
    {.header = "FETCh:" QX_POWER ":IQIN", .form = TreeForm::Query, .params = {kStep, kStep}, .repeatLast = true,
     .handler = SampleSet},
    {.header = "FETCh:" QX_POWER ":APD", .form = TreeForm::Query, .handler = StatisticsTrace},
    {.header = "FETCh:" QX_POWER ":CCDF", .form = TreeForm::Query, .handler = StatisticsTrace},
    {.header = "FETCh:" QX_POWER ":CCDF:PROBability", .form = TreeForm::Query, .handler = CcdfPercentiles},
    {.header = "FETCh:" QX_POWER ":CCDF:POWer", .form = TreeForm::Query, .handler = CcdfPower},
    {.header = "FETCh:" QX_POWER ":CCDF:SAMPles", .form = TreeForm::Query, .handler = SampleCounters},

    // Measurement control of every kind: start, abort, stop, state, trigger
    // sources. The IQ measurements start in their own areas, which make their
    // results when they start.
#define QX_HALT(kind)                                                                                         \
    {.header = "ABORt:MOLV:MEASurement<1..32>:" kind, .form = TreeForm::Event, .handler = Halt},               \
        {.header = "STOP:MOLV:MEASurement<1..32>:" kind, .form = TreeForm::Event, .handler = Halt},            \
        {.header = "FETCh:MOLV:MEASurement<1..32>:" kind ":STATe:ALL", .form = TreeForm::Query,                \
         .handler = MeasurementState}
#define QX_CONTROL(kind) \
    {.header = "INITiate:MOLV:MEASurement<1..32>:" kind, .form = TreeForm::Event, .handler = Initiate}, QX_HALT(kind)
    QX_CONTROL("POWer"),
    QX_CONTROL("SPECtrum"),
    QX_CONTROL("FFTSanalyzer"),
    QX_HALT("IQVSlot"),
    QX_HALT("IQRecorder"),
    QX_CONTROL("EPSensor"),
    // path loss: its steps, abort, stop and clear are in tree_pathloss.cpp
    {.header = "FETCh:MOLV:MEASurement<1..32>:PLOSs:STATe:ALL", .form = TreeForm::Query, .handler = MeasurementState},
#undef QX_CONTROL
#undef QX_HALT
    {.header = "TRIGger:MOLV:MEASurement<1..32>:SPECtrum:CATalog:SOURce", .form = TreeForm::Query,
     .handler = TriggerSources},
    {.header = "TRIGger:MOLV:MEASurement<1..32>:FFTSanalyzer:CATalog:SOURce", .form = TreeForm::Query,
     .handler = TriggerSources},
    {.header = "TRIGger:MOLV:MEASurement<1..32>:IQVSlot:CATalog:SOURce", .form = TreeForm::Query,
     .handler = TriggerSources},
    {.header = "TRIGger:MOLV:MEASurement<1..32>:IQRecorder:CATalog:SOURce", .form = TreeForm::Query,
     .handler = TriggerSources},
};
#undef QX_POWER
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreePower = {"power", kRows, std::size(kRows), kModelReads, std::size(kModelReads)};

}  // namespace qxemu
