// The IQ recorder area of the emulator's command tree: its configuration,
// trigger and list, its start, and the recording.
//
// A recording is made when the measurement starts (INIT, READ): the samples
// before and after the trigger, at the sample rate times the ratio, of the
// tones the analyzer receives behind the filter, plus the receiver's noise
// (SynthesizeIq); in list mode the recording steps through the list's
// frequencies, one step length each. The samples are kept as 32-bit reals in
// the magnitude unit (V into 50 ohms, or RAW: relative to the RMS amplitude
// of the expected nominal power plus the margin), I and Q alternately, and
// answered as text or, after "FORMat REAL", as a block of 32-bit (or, with
// "REAL,64", 64-bit) little-endian reals. With the write mode "ON" or "ONLY"
// the recording goes to the mass memory under the file path: format "IQ" as
// the same 32-bit pairs, "RPHI" as radius and phase (rad) pairs; with "ONLY"
// the fetch answers the reliability alone.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/device.h"
#include "emulator/iq_capture.h"
#include "emulator/mass_memory.h"
#include "emulator/meas_answer.h"
#include "emulator/meas_list.h"
#include "emulator/scpi_errors.h"
#include "emulator/signal_model.h"
#include "emulator/tree.h"
#include "emulator/tree_index.h"

namespace qxemu {
namespace {

constexpr int kMaxSamples = 4194304;

// The settings the recorder reads, each by the key of its row.
#define QXEMU_IQR_READS(X)                                        \
    X(kCentre, "CONF:MOLV:MEAS<n>:RFS:FREQ")                      \
    X(kExpectedPower, "CONF:MOLV:MEAS<n>:RFS:ENP")                \
    X(kUserMargin, "CONF:MOLV:MEAS<n>:RFS:UMAR")                  \
    X(kCapture, "CONF:MOLV:MEAS<n>:IQR:CAPT")                     \
    X(kFilePath, "CONF:MOLV:MEAS<n>:IQR:IQF")                     \
    X(kWriteMode, "CONF:MOLV:MEAS<n>:IQR:WTF")                    \
    X(kFileFormat, "CONF:MOLV:MEAS<n>:IQR:FORM")                  \
    X(kFilter, "CONF:MOLV:MEAS<n>:IQR:FILT:TYPE")                 \
    X(kRatio, "CONF:MOLV:MEAS<n>:IQR:RAT")                        \
    X(kSampleRate, "CONF:MOLV:MEAS<n>:IQR:IQS:SRAT")              \
    X(kGaussBandwidth, "CONF:MOLV:MEAS<n>:IQR:FILT:GAUS:BWID")    \
    X(kBandpassBandwidth, "CONF:MOLV:MEAS<n>:IQR:FILT:BAND:BWID") \
    X(kUnit, "CONF:MOLV:MEAS<n>:IQR:MUN")                         \
    X(kListMode, "CONF:MOLV:MEAS<n>:IQR:LIST")                    \
    X(kListStart, "CONF:MOLV:MEAS<n>:IQR:LIST:STAR")              \
    X(kListStop, "CONF:MOLV:MEAS<n>:IQR:LIST:STOP")               \
    X(kStepLength, "CONF:MOLV:MEAS<n>:IQR:LIST:SLEN")             \
    X(kTriggerOffset, "TRIG:MOLV:MEAS<n>:IQR:OFFS")               \
    X(kDataFormat, "FORM")

enum RecorderRead : size_t { QXEMU_IQR_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kReads[] = {QXEMU_IQR_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_IQR_READS

std::string Text(const TreeCall &call, RecorderRead read) {
    return call.Setting(TreeReadKey(kReads[read], call.Suffix(0)));
}

// The checked rows all have a *RST value, so the fallback never applies.
double Number(const TreeCall &call, RecorderRead read) {
    return call.SettingNumber(TreeReadKey(kReads[read], call.Suffix(0)), std::nan(""));
}

std::string RecordingKey(const TreeCall &call, const char *what) {
    return "MEAS" + std::to_string(call.Suffix(0)) + ":IQR#" + what;
}

double SamplingRate(const TreeCall &call) { return Number(call, kSampleRate) * Number(call, kRatio); }

IqFilter Filter(const TreeCall &call) {
    if (Text(call, kFilter) == "BAND") return {IqFilterShape::Ideal, Number(call, kBandpassBandwidth)};
    return {IqFilterShape::Gauss, Number(call, kGaussBandwidth)};
}

// ---------------------------------------------------------------------------
// List entries: frequency and expected nominal power per index
// ---------------------------------------------------------------------------
constexpr const char *kKind = "IQR";
constexpr MeasListLeaf kFrequencyStep = {kKind, "FREQ", 70e6};
constexpr MeasListLeaf kPowerStep = {kKind, "ENP", 0.0};

template <const MeasListLeaf &Step>
int StepValue(TreeCall &call) {
    MeasListStep(call, Step);
    return 0;
}

template <const MeasListLeaf &Step>
int StepList(TreeCall &call) {
    MeasListSetAll(call, Step);
    return 0;
}

int ListLength(TreeCall &call) {
    AnswerMeasListLength(call, kKind);
    return 0;
}

// A file path must name a file of the mass memory.
int FilePath(TreeCall &call) {
    if (!call.IsQuery() && !MassMemory::NameAllowed(call.Param(0))) return kScpiFileNameError;
    return kTreeDefault;
}

// ---------------------------------------------------------------------------
// The recording
// ---------------------------------------------------------------------------
struct Segment {
    double centreHz;
    double expectedDbm;
    size_t samples;
};

bool ListMode(const TreeCall &call) { return Text(call, kListMode) == "ON"; }

// The steps a recording goes through: the list's, or one.
long StepCount(const TreeCall &call) {
    if (!ListMode(call)) return 1;
    return std::max(0L, std::lround(Number(call, kListStop)) - std::lround(Number(call, kListStart))) + 1;
}

// The whole recording at the centre frequency, or the list's steps in turn.
std::vector<Segment> Segments(const TreeCall &call, size_t total, double rateHz) {
    std::vector<Segment> segments;
    if (!ListMode(call)) {
        segments.push_back({Number(call, kCentre), Number(call, kExpectedPower), total});
        return segments;
    }
    const long start = std::lround(Number(call, kListStart));
    const size_t perStep = static_cast<size_t>(std::max(1L, std::lround(Number(call, kStepLength) * rateHz)));
    for (size_t done = 0, k = 0; done < total; ++k) {
        const long step = start + static_cast<long>(k % static_cast<size_t>(StepCount(call)));
        const size_t n = std::min(perStep, total - done);
        segments.push_back({MeasListValue(call, kFrequencyStep, step), MeasListValue(call, kPowerStep, step), n});
        done += n;
    }
    return segments;
}

// Overdriven (3) or underdriven (4) against the expected power and the margin.
int Reliability(const TreeCall &call, double levelDbm, double expectedDbm) {
    if (levelDbm > expectedDbm + Number(call, kUserMargin) + 10.0) return 3;
    if (levelDbm < expectedDbm - 60.0) return 4;
    return 0;
}

void AppendFloat(std::string *bytes, double value) {
    const float f = static_cast<float>(value);
    char raw[4];
    std::memcpy(raw, &f, 4);
    bytes->append(raw, 4);
}

float FloatAt(const std::string &bytes, size_t index) {
    float f;
    std::memcpy(&f, bytes.data() + 4 * index, 4);
    return f;
}

// The file's contents: the pairs as recorded (IQ), or radius and phase.
std::string FileContents(const TreeCall &call, const std::string &samples) {
    if (Text(call, kFileFormat) != "RPHI") return samples;
    std::string polar;
    polar.reserve(samples.size());
    for (size_t k = 0; k + 1 < samples.size() / 4; k += 2) {
        const double i = FloatAt(samples, k), q = FloatAt(samples, k + 1);
        AppendFloat(&polar, std::hypot(i, q));
        AppendFloat(&polar, std::atan2(q, i));
    }
    return polar;
}

// Makes a recording and writes it to its file when the write mode says so;
// 0 or the SCPI error of the file.
int Record(TreeCall &call) {
    const double rateHz = SamplingRate(call);
    const std::string capture = Text(call, kCapture);
    const long before = std::clamp(std::atol(capture.c_str()), 1L, static_cast<long>(kMaxSamples));
    const size_t comma = capture.find(',');
    const long after = std::clamp(comma == std::string::npos ? 1L : std::atol(capture.c_str() + comma + 1), 1L,
                                  static_cast<long>(kMaxSamples));
    const IqFilter filter = Filter(call);
    const double scale = Text(call, kUnit) == "RAW"
                             ? 1.0 / std::sqrt(std::pow(10.0, (Number(call, kExpectedPower) + Number(call, kUserMargin)) / 10.0))
                             : kVoltsPerRootMilliwatt;
    const std::vector<Tone> tones = TonesAtAnalyzer(call, call.Suffix(0));
    const uint32_t seed = CaptureSeed(call);
    std::string samples;
    samples.reserve(static_cast<size_t>(before + after) * 8);
    std::string flags;
    int reliability = 0;
    size_t done = 0;
    const std::vector<Segment> segments = Segments(call, static_cast<size_t>(before + after), rateHz);
    for (size_t k = 0; k < segments.size(); ++k) {
        IqCapture c;
        c.centreHz = segments[k].centreHz;
        c.sampleRateHz = rateHz;
        c.count = segments[k].samples;
        c.noiseFloorDbm = ReceiverNoiseDbm(std::min(filter.bandwidthHz, rateHz));
        c.seed = seed + static_cast<uint32_t>(k);
        c.startS = Number(call, kTriggerOffset) + (static_cast<double>(done) - static_cast<double>(before)) / rateHz;
        const std::vector<Tone> seen = FilteredTones(tones, c.centreHz, filter);
        const int flag = Reliability(call, PowerInBandDbm(seen, c.centreHz, rateHz / 2.0, c.noiseFloorDbm),
                                     segments[k].expectedDbm);
        // One flag per step of the list (the first pass through it).
        if (k < static_cast<size_t>(StepCount(call))) {
            if (!flags.empty()) flags.push_back(',');
            flags += std::to_string(flag);
        }
        if (reliability == 0) reliability = flag;
        for (const Sample &s : SynthesizeIq(seen, c)) {
            AppendFloat(&samples, s.real() * scale);
            AppendFloat(&samples, s.imag() * scale);
        }
        done += c.count;
    }
    const std::string mode = Text(call, kWriteMode);
    call.SetSetting(RecordingKey(call, "DATA"), samples);
    call.SetSetting(RecordingKey(call, "TEXT"), "");
    call.SetSetting(RecordingKey(call, "REL"), std::to_string(reliability));
    call.SetSetting(RecordingKey(call, "FLAGS"), flags);
    call.SetSetting(RecordingKey(call, "SRAT"), FormatReal(rateHz));
    call.SetSetting(RecordingKey(call, "RETURNED"), mode == "ONLY" ? "0" : "1");
    if (mode == "OFF") return 0;
    return call.Internal().device.Memory().Write(Unquoted(Text(call, kFilePath)), FileContents(call, samples));
}

std::string Operation(const TreeCall &call) { return MeasurementOperation(call.Suffix(0), kKind); }

int Initiate(TreeCall &call) {
    const int rc = Record(call);
    call.StartOperation(Operation(call));
    return rc;
}

// READ records first and answers once the measurement has ended: a file that
// cannot be written is an error in the queue, the recording is answered all
// the same.
void RecordForRead(TreeCall &call) {
    const int rc = Record(call);
    if (rc != 0) call.Internal().device.PushError(rc);
}

// The recording as text, made once per recording.
const std::string &RecordingText(TreeCall &call, std::string *text) {
    *text = call.Setting(RecordingKey(call, "TEXT"));
    if (!text->empty()) return *text;
    const std::string samples = call.Setting(RecordingKey(call, "DATA"));
    text->reserve(samples.size() * 4);
    for (size_t k = 0; k < samples.size() / 4; ++k) {
        text->push_back(',');
        *text += FormatReal(FloatAt(samples, k));
    }
    call.SetSetting(RecordingKey(call, "TEXT"), *text);
    return *text;
}

// The reliability, then I and Q alternately.
int Recording(TreeCall &call) {
    if (MeasureFirst(call, Operation(call), RecordForRead)) return kTreeWait;
    const std::string reliability = call.Setting(RecordingKey(call, "REL"));
    if (reliability.empty()) {
        AnswerNotAvailable(call, 1);
        return 0;
    }
    call.AnswerRaw(reliability);
    if (call.Setting(RecordingKey(call, "RETURNED")) != "1") return 0;
    const std::string format = Text(call, kDataFormat);
    if (format.rfind("REAL", 0) != 0) {
        std::string text;
        call.AnswerRaw(RecordingText(call, &text));
    } else if (format == "REAL,64") {
        const std::string samples = call.Setting(RecordingKey(call, "DATA"));
        std::string wide;
        wide.reserve(samples.size() * 2);
        for (size_t k = 0; k < samples.size() / 4; ++k) {
            const double d = FloatAt(samples, k);
            char raw[8];
            std::memcpy(raw, &d, 8);
            wide.append(raw, 8);
        }
        call.AnswerBlock(wide);
    } else {
        call.AnswerBlock(call.Setting(RecordingKey(call, "DATA")));
    }
    return 0;
}

int ReliabilityFlags(TreeCall &call) {
    const std::string flags = call.Setting(RecordingKey(call, "FLAGS"));
    if (flags.empty()) call.AnswerWord("NAV");
    else call.AnswerRaw(flags);
    return 0;
}

int SamplingRateAnswer(TreeCall &call) {
    const std::string rate = call.Setting(RecordingKey(call, "SRAT"));
    if (rate.empty()) call.AnswerReal(SamplingRate(call));
    else call.AnswerRaw(rate);
    return 0;
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------
constexpr TreeParam kSamples = Int(1, kMaxSamples);
constexpr TreeParam kEntry = Int(0, 3999);

#define QX_IQR "MOLV:MEASurement<1..32>:IQRecorder"

constexpr TreeRow kRows[] = {
    {.header = "CONFigure:" QX_IQR ":CAPTure", .params = {kSamples, kSamples}, .rst = "1000,1000"},
    {.header = "CONFigure:" QX_IQR ":IQFile", .params = {kString}, .rst = "\"IQSaveFile\"", .handler = FilePath},
    {.header = "CONFigure:" QX_IQR ":WTFile", .params = {Choice("OFF|ON|ONLY")}, .rst = "OFF"},
    {.header = "CONFigure:" QX_IQR ":FORMat", .params = {Choice("IQ|RPHI")}, .rst = "IQ"},
    {.header = "CONFigure:" QX_IQR ":FILTer:TYPE", .params = {Choice("GAUSs|BANDpass")}, .rst = "GAUS"},
    {.header = "CONFigure:" QX_IQR ":RATio", .params = {Real(0.1, 1)}, .rst = "1"},
    {.header = "CONFigure:" QX_IQR ":IQSettings:SRATe", .params = {Real(1.92e6, 100e6)}, .rst = "100000000"},
    {.header = "CONFigure:" QX_IQR ":FILTer:GAUSs:BWIDth", .params = {Real(1000, 10e6)}, .rst = "100000"},
    {.header = "CONFigure:" QX_IQR ":FILTer:BANDpass:BWIDth", .params = {Real(1000, 40e6)}, .rst = "100000"},
    {.header = "CONFigure:" QX_IQR ":MUNit", .params = {Choice("VOLT|RAW")}, .rst = "VOLT"},
    {.header = "CONFigure:" QX_IQR ":TOUT", .params = {kIntAny}, .rst = "1"},
    {.header = "CONFigure:" QX_IQR ":LIST", .params = {kBool}, .rst = "OFF", .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_IQR ":LIST:STARt", .params = {Int(0, 149)}, .rst = "0"},
    {.header = "CONFigure:" QX_IQR ":LIST:STOP", .params = {Int(0, 149)}, .rst = "0"},
    {.header = "CONFigure:" QX_IQR ":LIST:SLENgth", .params = {Real(1e-4, 0.1)}, .rst = "0.0002"},
    {.header = "CONFigure:" QX_IQR ":LIST:COUNt", .form = TreeForm::Query, .handler = ListLength},
    {.header = "CONFigure:" QX_IQR ":LIST:FREQuency", .params = {kEntry, Real(70e6, 6e9)},
     .handler = StepValue<kFrequencyStep>},
    {.header = "CONFigure:" QX_IQR ":LIST:FREQuency:ALL", .form = TreeForm::Set, .params = {Real(70e6, 6e9)},
     .repeatLast = true, .handler = StepList<kFrequencyStep>},
    {.header = "CONFigure:" QX_IQR ":LIST:ENPower", .params = {kEntry, Real(-55, 55)},
     .handler = StepValue<kPowerStep>},
    {.header = "CONFigure:" QX_IQR ":LIST:ENPower:ALL", .form = TreeForm::Set, .params = {Real(-55, 55)},
     .repeatLast = true, .handler = StepList<kPowerStep>},
    // Trigger
    {.header = "TRIGger:" QX_IQR ":SOURce", .params = {kString}, .rst = "\"Free Run\""},
    {.header = "TRIGger:" QX_IQR ":SLOPe", .params = {Choice("REDGe|FEDGe")}, .rst = "REDG"},
    {.header = "TRIGger:" QX_IQR ":THReshold", .params = {Real(-50, 0)}, .rst = "-30"},
    {.header = "TRIGger:" QX_IQR ":OFFSet", .params = {Real(0, 1)}, .rst = "0.0001"},
    // a time or ON/OFF
    {.header = "TRIGger:" QX_IQR ":TOUT", .params = {kText}, .rst = "0.5"},
    {.header = "TRIGger:" QX_IQR ":MGAP", .params = {Real(0, 0.01)}, .rst = "0"},
    // The start, which makes the recording; abort, stop and the state query are
    // the control rows every kind shares (tree_power.cpp).
    {.header = "INITiate:" QX_IQR, .form = TreeForm::Event, .handler = Initiate},
    // The recording
    {.header = "FETCh:" QX_IQR, .form = TreeForm::Query, .handler = Recording},
    {.header = "READ:" QX_IQR, .form = TreeForm::Query, .handler = Recording},
    {.header = "FETCh:" QX_IQR ":RELiability", .form = TreeForm::Query, .handler = ReliabilityFlags},
    {.header = "FETCh:" QX_IQR ":SRATe", .form = TreeForm::Query, .handler = SamplingRateAnswer},
};
#undef QX_IQR
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreeIqRecorder = {"IQ recorder", kRows, std::size(kRows), kReads, std::size(kReads)};

}  // namespace qxemu
