// The external power sensor area of the emulator's command tree: its
// configuration, zeroing, identification and results. Starting, aborting,
// stopping and the state query of the sensor measurement are with the other
// kinds' in tree_power.cpp.
//
// The sensor sits at the end of one connector's path (the station's --sensor
// option) and reads what the generators send there (signal_model.h), less the
// loss of that path's cable: a broadband sensor, every tone counts. Its
// attenuation, while on, is added to the results, which are rounded to the
// resolution's decimal places. Zeroing takes the time of a measurement and
// fails while RF arrives at the sensor. Without a sensor the results carry
// the reliability indicator 27 ("No Sensor Connected") and zeroing is an
// execution error.
#include <cmath>
#include <iterator>
#include <string>

#include "emulator/meas_answer.h"
#include "emulator/scpi_errors.h"
#include "emulator/signal_model.h"
#include "emulator/station.h"
#include "emulator/tree.h"

namespace qxemu {
namespace {

constexpr int kNoSensor = 27;     // reliability indicator "No Sensor Connected"
constexpr double kFloorDbm = -70.0;
constexpr double kNoiseDb = 0.01;
// Zeroing needs the sensor dark: anything above this fails it.
constexpr double kZeroingLimitDbm = -60.0;
constexpr const char *kIdentity = "Velmora,ZPS-18,104211,1.4.0";

#define QXEMU_SENSOR_READS(X)                                    \
    X(kStatisticCount, "CONF:MOLV:MEAS<n>:EPS:SCO")              \
    X(kAttenuationState, "CONF:MOLV:MEAS<n>:EPS:ATT:STAT")       \
    X(kAttenuation, "CONF:MOLV:MEAS<n>:EPS:ATT")                 \
    X(kResolution, "CONF:MOLV:MEAS<n>:EPS:RES")

enum SensorRead : size_t { QXEMU_SENSOR_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kSensorReads[] = {QXEMU_SENSOR_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_SENSOR_READS

std::string Text(const TreeCall &call, SensorRead read) {
    return call.Setting(TreeReadKey(kSensorReads[read], call.Suffix(0)));
}

// The checked rows all have a *RST value, so the fallback never applies.
double Number(const TreeCall &call, SensorRead read) {
    return call.SettingNumber(TreeReadKey(kSensorReads[read], call.Suffix(0)), std::nan(""));
}

std::string Node(const TreeCall &call, const char *rest) {
    return "MEAS" + std::to_string(call.Suffix(0)) + rest;
}

std::string MeasurementOperation(const TreeCall &call) { return Node(call, ":EPS"); }
std::string ZeroingOperation(const TreeCall &call) { return Node(call, ":EPS:ZERO"); }
std::string ZeroingResultKey(const TreeCall &call) { return "CAL:MOLV:" + Node(call, ":EPS:ZERO#RESULT"); }

bool Attached(const TreeCall &call) { return !call.Attached().sensorConnector.empty(); }

// What arrives at the sensor: every tone on its connector, less the cable of its path.
double ArrivingDbm(const TreeCall &call) {
    const Station &station = call.Attached();
    double milliwatts = std::pow(10.0, kFloorDbm / 10.0);
    for (const Tone &tone : TonesOnConnector(call, station.sensorConnector)) {
        const double loss = CableLossDb(station, station.sensorConnector, station.sensorPath, tone.frequencyHz);
        milliwatts += std::pow(10.0, (tone.levelDbm - loss) / 10.0);
    }
    return 10.0 * std::log10(milliwatts);
}

// The reading as the sensor reports it: attenuation added while on, rounded
// to the resolution's decimal places ("PD0".."PD3").
double Reported(const TreeCall &call, double dbm) {
    if (Text(call, kAttenuationState) == "ON") dbm += Number(call, kAttenuation);
    const std::string resolution = Text(call, kResolution);
    const int places = resolution.size() == 3 ? resolution[2] - '0' : 2;
    const double scale = std::pow(10.0, places);
    return std::round(dbm * scale) / scale;
}

void AnswerNotAvailable(TreeCall &call, int reliability) {
    call.AnswerInt(reliability);
    for (int i = 0; i < 4; ++i) call.AnswerWord("NAV");
    call.AnswerInt(0);
}

// reliability, current, average, minimum and maximum power over the
// statistic count's readings, then the number of readings.
int Results(TreeCall &call) {
    if (!Attached(call)) {
        AnswerNotAvailable(call, kNoSensor);
        return 0;
    }
    if (MeasureFirst(call, MeasurementOperation(call))) return kTreeWait;
    if (!call.OperationEverRun(MeasurementOperation(call))) {
        AnswerNotAvailable(call, 0);
        return 0;
    }
    const double arriving = ArrivingDbm(call);
    const int count = static_cast<int>(Number(call, kStatisticCount));
    double current = arriving, sum = 0, minimum = INFINITY, maximum = -INFINITY;
    for (int i = 0; i < count; ++i) {
        current = arriving + kNoiseDb * call.Noise();
        sum += current;
        minimum = std::fmin(minimum, current);
        maximum = std::fmax(maximum, current);
    }
    call.AnswerInt(0);
    for (const double value : {current, sum / count, minimum, maximum}) call.AnswerReal(Reported(call, value));
    call.AnswerInt(count);
    return 0;
}

// The set starts zeroing; the query answers its verdict once it has ended.
int Zeroing(TreeCall &call) {
    const std::string op = ZeroingOperation(call);
    if (!call.IsQuery()) {
        if (!Attached(call)) return kScpiExecutionError;
        call.SetSetting(ZeroingResultKey(call), ArrivingDbm(call) > kZeroingLimitDbm ? "FAILED" : "PASSED");
        call.StartOperation(op);
        return 0;
    }
    if (!Attached(call)) {
        call.AnswerInt(kNoSensor);
        call.AnswerWord("FAILED");
        return 0;
    }
    if (WaitWhileRunning(call, op)) return kTreeWait;
    const std::string verdict = call.Setting(ZeroingResultKey(call));
    call.AnswerInt(0);
    call.AnswerWord(verdict.empty() ? "NONE" : verdict);
    return 0;
}

int Identification(TreeCall &call) {
    call.AnswerString(Attached(call) ? kIdentity : "");
    return 0;
}

#define QX_SENSOR "MOLV:MEASurement<1..32>:EPSensor"

constexpr TreeRow kRows[] = {
    {.header = "CONFigure:" QX_SENSOR ":REPetition", .params = {Choice("SINGleshot|CONTinuous")}, .rst = "SING"},
    {.header = "CONFigure:" QX_SENSOR ":SCOunt", .params = {Int(1, 1000)}, .rst = "10"},
    {.header = "CONFigure:" QX_SENSOR ":FREQuency", .params = {Real(10e6, 8e9)}, .rst = "800000000"},
    {.header = "CONFigure:" QX_SENSOR ":ATTenuation:STATe", .params = {kBool}, .rst = "OFF",
     .boolStyle = TreeBool::OnOff},
    {.header = "CONFigure:" QX_SENSOR ":ATTenuation", .params = {Real(-50, 50)}, .rst = "0"},
    {.header = "CONFigure:" QX_SENSOR ":RESolution", .params = {Choice("PD0|PD1|PD2|PD3")}, .rst = "PD2"},
    {.header = "CONFigure:" QX_SENSOR ":TOUT", .params = {Int(0, 3600)}, .rst = "1"},
    {.header = "CALibration:" QX_SENSOR ":ZERO", .handler = Zeroing},
    {.header = "FETCh:" QX_SENSOR, .form = TreeForm::Query, .handler = Results},
    {.header = "READ:" QX_SENSOR, .form = TreeForm::Query, .handler = Results},
    {.header = "FETCh:" QX_SENSOR ":IDN", .form = TreeForm::Query, .handler = Identification},
};
#undef QX_SENSOR
static_assert(TreeRowsValid(kRows));

}  // namespace

extern const TreeArea kTreeSensor = {"sensor", kRows, std::size(kRows), kSensorReads, std::size(kSensorReads)};

}  // namespace qxemu
