// Every IQ versus slot and IQ recorder export against the emulator over
// loopback: one row per representative call with the exact commands the
// instrument receives, the status and what the call delivered.
#include <string>
#include <vector>

#include "driver_iq/iq_support.h"
#include "common/command_cases.h"
#include "tests/common/test_names.h"

namespace iqtest {
namespace {

// A value the checks can tell from a real result: a reliability that the call never wrote stays 99
// and fails the comparison with 0.
constexpr ViInt32 kUntouched = 99;
// The array size passed by the rows that want everything. It is well above the ten samples and two
// steps the measurements deliver, so those calls return 0 and not a shortfall.
constexpr ViInt32 kValues = 64;

// Everything an export may write; each starts with a recognisable value.
struct Out {
  // Holds list lengths, error codes and the three states of a status query.
  ViInt32 n[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  ViInt32 reliability = kUntouched;
  ViInt32 count = kUntouched;
  // Far from both expected results, about 0 for the frequency error and 50e6 for the sampling
  // rate, so an unwritten value cannot pass.
  ViReal64 r = -999.0;
  // Zero is the marker in the arrays: the short-array rows look for a 0.0 just past the size they
  // passed.
  ViReal64 values[kValues] = {};
  ViReal64 values2[kValues] = {};
  ViInt32 flags[QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS] = {};
  // Its size goes to the catalog query as sizeof o.text, so text must remain an array; for a
  // pointer the same expression would give the pointer's size.
  ViChar text[512] = "keep";
};

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;


// Serves the configuration and the result suites alike. Row names contain spaces and commas, which
// GoogleTest does not allow in a test name, so they are converted.
std::string CaseName(const ::testing::TestParamInfo<CommandCase> &info) { return qxtest::TestName(info.param.name); }

// Chosen to show how numbers are written: 1.5e9 goes out as 1500000000, without an exponent.
const ViReal64 kThreeFrequencies[] = {1e9, 1.5e9, 2e9};
// A negative, a fractional and a whole number, sent as -10, 0.5 and 3: the fraction is kept and no
// trailing zeros are added.
const ViReal64 kThreePowers[] = {-10.0, 0.5, 3.0};
// The 2 tests a flag that is neither 0 nor 1. In the list call it comes out as OFF, giving
// ON,OFF,OFF, while the single-index row passes 2 and expects ON.
const ViBoolean kFlags[] = {1, 0, 2};

// The least that holds for a successful result call: reliability 0 and at least one value. Rows
// that know the exact count or value check those in addition.
void Received(const Out &o) {
  EXPECT_EQ(o.reliability, 0);
  EXPECT_GE(o.count, 1);
}

// A row gives the name, the call and the exact commands, then, where needed, the status and a
// check of the outputs. Slot lists are written step by step, frequency and power in turn, so an
// empty list sends nothing at all. The retrigger flags go out as one list instead, so a length of
// -4 still sends the bare header. Instances 1 to 4 and 32 are used to show that the number reaches
// the MEAS suffix.
std::vector<CommandCase> SlotConfigurationCases() {
  return {
      {"ConfigureIQvsSlotMeasParameters",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasParameters(vi, 1, 0.0005, 0.001, -80.0); },
       {"CONF:MOLV:MEAS1:IQVS:MLEN 0.0005", "CONF:MOLV:MEAS1:IQVS:SLEN 0.001", "CONF:MOLV:MEAS1:IQVS:FEL -80"}},
      {"ConfigureIQvsSlotMeasStatistics",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasStatistics(vi, 2, 1, 3000); },
       {"CONF:MOLV:MEAS2:IQVS:REP CONT", "CONF:MOLV:MEAS2:IQVS:SCO 3000"}},
      {"ConfigureIQvsSlotMeasFilter",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasFilter(vi, 32, QUENRIX_VAL_IQVS_FILTER_NY1M); },
       {"CONF:MOLV:MEAS32:IQVS:FTYP NY1M"}},
      {"ConfigureIQvsSlotMeasTimeout",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasTimeout(vi, 1, 5); },
       {"CONF:MOLV:MEAS1:IQVS:TOUT 5"}},
      {"ConfigureIQvsSlotMeasTrigger",
       [](ViSession vi, Out &) {
         // All values are in range, so all six writes appear. The same order, cut short, is what
         // the refusal rows for this function expect.
         return quenrix_ConfigureIQvsSlotMeasTrigger(vi, 1, Str("Free Run"), 1, -20.0, 0.002, 3.0, 0.005);
       },
       {"TRIG:MOLV:MEAS1:IQVS:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:IQVS:SLOP FEDG", "TRIG:MOLV:MEAS1:IQVS:THR -20",
        "TRIG:MOLV:MEAS1:IQVS:OFFS 0.002", "TRIG:MOLV:MEAS1:IQVS:TOUT 3", "TRIG:MOLV:MEAS1:IQVS:MGAP 0.005"}},
      {"ConfigureIQvsSlotMeasTriggerTimeoutState",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasTriggerTimeoutState(vi, 1, VI_FALSE); },
       {"TRIG:MOLV:MEAS1:IQVS:TOUT OFF"}},
      {"ConfigureIQvsSlotMeasTriggerMode",
       [](ViSession vi, Out &) {
         return quenrix_ConfigureIQvsSlotMeasTriggerMode(vi, 1, QUENRIX_VAL_IQVS_TRIGGER_MODE_PRES);
       },
       {"TRIG:MOLV:MEAS1:IQVS:MODE PRES"}},
      {"ConfigureIQvsSlotMeasListRange state first",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasListRange(vi, 1, VI_TRUE, 2, 149); },
       {"CONF:MOLV:MEAS1:IQVS:LIST ON", "CONF:MOLV:MEAS1:IQVS:LIST:STAR 2", "CONF:MOLV:MEAS1:IQVS:LIST:STOP 149"}},
      {"ConfigureIQvsSlotMeasList step by step",
       [](ViSession vi, Out &) {
         // The step index counts from 0, so three steps are sent as 0, 1 and 2, each with its
         // frequency before its power.
         return quenrix_ConfigureIQvsSlotMeasList(vi, 1, 3, kThreeFrequencies, kThreePowers);
       },
       {"CONF:MOLV:MEAS1:IQVS:LIST:FREQ 0, 1000000000", "CONF:MOLV:MEAS1:IQVS:LIST:ENP 0, -10",
        "CONF:MOLV:MEAS1:IQVS:LIST:FREQ 1, 1500000000", "CONF:MOLV:MEAS1:IQVS:LIST:ENP 1, 0.5",
        "CONF:MOLV:MEAS1:IQVS:LIST:FREQ 2, 2000000000", "CONF:MOLV:MEAS1:IQVS:LIST:ENP 2, 3"}},
      {"ConfigureIQvsSlotMeasList empty sends nothing",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasList(vi, 1, 0, nullptr, nullptr); },
       {}},
      {"QueryIQvsSlotMeasurementListLength",
       [](ViSession vi, Out &o) {
         // The length is that of the list held by the instrument, so the row writes one first. Two
         // of the three array elements are passed, and the query must return 2.
         const ViStatus status = quenrix_ConfigureIQvsSlotMeasList(vi, 3, 2, kThreeFrequencies, kThreePowers);
         // Only a negative status ends the row early; a warning, which is positive, lets the query
         // go ahead.
         return status < 0 ? status : quenrix_QueryIQvsSlotMeasurementListLength(vi, 3, &o.n[0]);
       },
       {"CONF:MOLV:MEAS3:IQVS:LIST:FREQ 0, 1000000000", "CONF:MOLV:MEAS3:IQVS:LIST:ENP 0, -10",
        "CONF:MOLV:MEAS3:IQVS:LIST:FREQ 1, 1500000000", "CONF:MOLV:MEAS3:IQVS:LIST:ENP 1, 0.5",
        "CONF:MOLV:MEAS3:IQVS:LIST:COUNt?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], 2); }},
      {"ConfigureIQvsSlotMeasSingleIndexRetrigger",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasSingleIndexRetrigger(vi, 1, 3999, 2); },
       {"CONF:MOLV:MEAS1:IQVS:LIST:RETR 3999, ON"}},
      {"ConfigureIQvsSlotMeasRetrigger",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasRetrigger(vi, 1, 3, kFlags); },
       {"CONF:MOLV:MEAS1:IQVS:LIST:RETR:ALL ON,OFF,OFF"}},
      {"ConfigureIQvsSlotMeasRetrigger negative length sends no flag",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQvsSlotMeasRetrigger(vi, 1, -4, kFlags); },
       {"CONF:MOLV:MEAS1:IQVS:LIST:RETR:ALL"}},
      {"IQvsSlotMeasInit", [](ViSession vi, Out &) { return quenrix_IQvsSlotMeasInit(vi, 4); },
       {"INIT:MOLV:MEAS4:IQVS"}},
      {"IQvsSlotMeasAbort", [](ViSession vi, Out &) { return quenrix_IQvsSlotMeasAbort(vi, 4); },
       {"ABOR:MOLV:MEAS4:IQVS"}},
      {"IQvsSlotMeasStop", [](ViSession vi, Out &) { return quenrix_IQvsSlotMeasStop(vi, 4); },
       {"STOP:MOLV:MEAS4:IQVS"}},
  };
}

// Lists go out whole here, one command for the frequencies and one for the powers, so an empty
// list still sends two bare headers. The samples share one capture command, and 4194304 is the
// largest count accepted after the trigger. A Gauss bandwidth of 40 MHz is not refused but lowered
// to 10 MHz, while the same value passes unchanged for the bandpass. The list range sends the stop
// first and the state last, and a start of 10 with a stop of 5 goes through, as the two are not
// compared.
std::vector<CommandCase> RecorderConfigurationCases() {
  return {
      {"ConfigureIQRecorderMeasParameters",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasParameters(vi, 1, 100, 4194304, Str("a.iq")); },
       {"CONFigure:MOLV:MEAS1:IQRecorder:CAPTure 100, 4194304", "CONF:MOLV:MEAS1:IQR:IQF 'a.iq'"}},
      {"ConfigureIQRecorderMeasFormatWriteResultsToIQFile",
       [](ViSession vi, Out &) {
         return quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile(vi, 2, QUENRIX_VAL_IQR_WRITE_TO_FILE_ONLY);
       },
       {"CONF:MOLV:MEAS2:IQR:WTF ONLY"}},
      {"ConfigureIQRecorderMeasFormat",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasFormat(vi, 1, QUENRIX_VAL_IQR_FORMAT_RPHI); },
       {"CONF:MOLV:MEAS1:IQR:FORM RPHI"}},
      {"ConfigureIQRecorderMeasFilter bandpass 40 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasFilter(vi, 1, QUENRIX_VAL_IQR_FILTER_BAND, 40e6); },
       {"CONF:MOLV:MEAS1:IQR:FILT:TYPE BAND", "CONF:MOLV:MEAS1:IQR:FILT:BAND:BWID 40000000"}},
      {"ConfigureIQRecorderMeasFilter Gauss 40 MHz coerced to 10 MHz",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasFilter(vi, 1, QUENRIX_VAL_IQR_FILTER_GAUS, 40e6); },
       {"CONF:MOLV:MEAS1:IQR:FILT:TYPE GAUS", "CONF:MOLV:MEAS1:IQR:FILT:GAUS:BWID 10000000"}},
      {"ConfigureIQRecorderMeasRatio", [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasRatio(vi, 1, 0.5); },
       {"CONF:MOLV:MEAS1:IQR:RAT 0.5"}},
      {"ConfigureIQRecorderMeasSampleRate",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasSampleRate(vi, 1, 1.92e6); },
       {"CONF:MOLV:MEAS1:IQR:IQS:SRAT 1920000"}},
      {"ConfigureIQRecorderMeasMagnitudeUnit",
       [](ViSession vi, Out &) {
         return quenrix_ConfigureIQRecorderMeasMagnitudeUnit(vi, 1, QUENRIX_VAL_MAGNITUDE_UNIT_RAW);
       },
       {"CONF:MOLV:MEAS1:IQR:MUN RAW"}},
      {"ConfigureIQRecorderMeasTimeout",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasTimeout(vi, 1, 7); },
       {"CONF:MOLV:MEAS1:IQR:TOUT 7"}},
      {"ConfigureIQRecorderMeasTrigger",
       [](ViSession vi, Out &) {
         // A gap of 0.0 is still sent, as MGAP 0; zero does not mean that the setting is skipped.
         return quenrix_ConfigureIQRecorderMeasTrigger(vi, 1, Str("IF Power"), 0, -10.0, 0.5, 10.0, 0.0);
       },
       {"TRIG:MOLV:MEAS1:IQR:SOUR 'IF Power'", "TRIG:MOLV:MEAS1:IQR:SLOP REDG", "TRIG:MOLV:MEAS1:IQR:THR -10",
        "TRIG:MOLV:MEAS1:IQR:OFFS 0.5", "TRIG:MOLV:MEAS1:IQR:TOUT 10", "TRIG:MOLV:MEAS1:IQR:MGAP 0"}},
      {"ConfigureIQRecorderMeasTriggerTimeoutState",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasTriggerTimeoutState(vi, 1, VI_TRUE); },
       {"TRIG:MOLV:MEAS1:IQR:TOUT ON"}},
      {"ConfigureIQRecorderMeasListRange stop first, state last",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasListRange(vi, 1, VI_TRUE, 10, 5, 0.001); },
       {"CONF:MOLV:MEAS1:IQR:LIST:STOP 5", "CONF:MOLV:MEAS1:IQR:LIST:STAR 10", "CONF:MOLV:MEAS1:IQR:LIST:SLEN 0.001",
        "CONF:MOLV:MEAS1:IQR:LIST ON"}},
      {"ConfigureIQRecorderMeasList",
       [](ViSession vi, Out &) {
         // Each array becomes one comma-separated argument, without spaces after the commas.
         return quenrix_ConfigureIQRecorderMeasList(vi, 1, 3, kThreeFrequencies, kThreePowers);
       },
       {"CONF:MOLV:MEAS1:IQR:LIST:FREQ:ALL 1000000000,1500000000,2000000000",
        "CONF:MOLV:MEAS1:IQR:LIST:ENP:ALL -10,0.5,3"}},
      {"ConfigureIQRecorderMeasList empty",
       [](ViSession vi, Out &) { return quenrix_ConfigureIQRecorderMeasList(vi, 1, 0, nullptr, nullptr); },
       {"CONF:MOLV:MEAS1:IQR:LIST:FREQ:ALL", "CONF:MOLV:MEAS1:IQR:LIST:ENP:ALL"}},
      {"QueryIQRecorderMeasurementListLength",
       [](ViSession vi, Out &o) {
         // Both lists are written before the count is asked for, so the expected commands hold all
         // three lines and the length must be 3.
         const ViStatus status = quenrix_ConfigureIQRecorderMeasList(vi, 1, 3, kThreeFrequencies, kThreePowers);
         return status < 0 ? status : quenrix_QueryIQRecorderMeasurementListLength(vi, 1, &o.n[0]);
       },
       {"CONF:MOLV:MEAS1:IQR:LIST:FREQ:ALL 1000000000,1500000000,2000000000",
        "CONF:MOLV:MEAS1:IQR:LIST:ENP:ALL -10,0.5,3", "CONF:MOLV:MEAS1:IQR:LIST:COUNt?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], 3); }},
      {"IQRecorderMeasInit", [](ViSession vi, Out &) { return quenrix_IQRecorderMeasInit(vi, 5); },
       {"INIT:MOLV:MEAS5:IQR"}},
      {"IQRecorderMeasAbort", [](ViSession vi, Out &) { return quenrix_IQRecorderMeasAbort(vi, 5); },
       {"ABOR:MOLV:MEAS5:IQR"}},
      {"IQRecorderMeasStop", [](ViSession vi, Out &) { return quenrix_IQRecorderMeasStop(vi, 5); },
       {"STOP:MOLV:MEAS5:IQR"}},
      {"QueryIQRecorderMeasTriggerSourceCatalog",
       [](ViSession vi, Out &o) {
         // The reply is searched for a single entry, so other sources in the catalog do not
         // disturb the row. The entry comes in double quotes, while the trigger commands send the
         // name in single ones.
         return quenrix_QueryIQRecorderMeasTriggerSourceCatalog(vi, 1, sizeof o.text, o.text);
       },
       {"TRIG:MOLV:MEAS1:IQR:CAT:SOUR?"},
       0,
       [](const Out &o) { EXPECT_NE(std::string(o.text).find("\"Free Run\""), std::string::npos) << o.text; }},
  };
}

// Results of measurements that have run with generator 1 on the analyzers' frequency.
std::vector<CommandCase> ResultCases() {
  // The expected numbers come from Results::SetUp and have to change with it. Fetch rows expect
  // FETC or FETCh, Read rows READ. The status tells whether the array was large enough: 0 if
  // everything fitted, otherwise the number of values available, such as 2 for the level and 20
  // for the recorder.
  return {
      {"FetchIQvsSlotMeasAmplitude I",
       [](ViSession vi, Out &o) {
         return quenrix_FetchIQvsSlotMeasAmplitude(vi, 1, 0, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETCh:MOLV:MEAS1:IQVSlot:I?"}, 0, Received},
      {"FetchIQvsSlotMeasAmplitude Q",
       [](ViSession vi, Out &o) {
         // Signal 1 selects the Q query; apart from that the call equals the one above.
         return quenrix_FetchIQvsSlotMeasAmplitude(vi, 1, 1, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETCh:MOLV:MEAS1:IQVSlot:Q?"}, 0, Received},
      {"ReadIQvsSlotMeasAmplitude I",
       [](ViSession vi, Out &o) {
         return quenrix_ReadIQvsSlotMeasAmplitude(vi, 1, 0, kValues, &o.reliability, o.values, &o.count);
       },
       {"READ:MOLV:MEAS1:IQVSlot:I?"}, 0, Received},
      {"ReadIQvsSlotMeasAmplitude Q",
       [](ViSession vi, Out &o) {
         return quenrix_ReadIQvsSlotMeasAmplitude(vi, 1, 1, kValues, &o.reliability, o.values, &o.count);
       },
       {"READ:MOLV:MEAS1:IQVSlot:Q?"}, 0, Received},
      {"FetchIQvsSlotMeasLevel",
       [](ViSession vi, Out &o) { return quenrix_FetchIQvsSlotMeasLevel(vi, 1, kValues, &o.reliability, o.values, &o.count); },
       {"FETCh:MOLV:MEAS1:IQVSlot:LEVel?"},
       0,
       [](const Out &o) {
         Received(o);
         // Set through SCO 2 in SetUp, one value for each step.
         EXPECT_EQ(o.count, 2);  // the statistic count
         // The level of the tone switched on in SetUp, with a small margin for the measurement.
         EXPECT_NEAR(o.values[0], -20.0, 0.1);
       }},
      {"ReadIQvsSlotMeasLevel",
       [](ViSession vi, Out &o) { return quenrix_ReadIQvsSlotMeasLevel(vi, 1, kValues, &o.reliability, o.values, &o.count); },
       {"READ:MOLV:MEAS1:IQVSlot:LEVel?"}, 0, Received},
      {"FetchIQvsSlotMeasLevel short array",
       [](ViSession vi, Out &o) { return quenrix_FetchIQvsSlotMeasLevel(vi, 1, 1, &o.reliability, o.values, &o.count); },
       {"FETCh:MOLV:MEAS1:IQVSlot:LEVel?"},
       2,
       [](const Out &o) {
         // The count still gives all values available, although the array had room for one.
         // Together with the status of 2 it tells a caller how large the array must be.
         EXPECT_EQ(o.count, 2);
         EXPECT_EQ(o.values[1], 0.0);  // never written past arraySize
       }},
      {"FetchIQvsSlotMeasPhase",
       [](ViSession vi, Out &o) { return quenrix_FetchIQvsSlotMeasPhase(vi, 1, kValues, &o.reliability, o.values, &o.count); },
       {"FETCh:MOLV:MEAS1:IQVSlot:PHASe?"}, 0, Received},
      {"ReadIQvsSlotMeasPhase",
       [](ViSession vi, Out &o) { return quenrix_ReadIQvsSlotMeasPhase(vi, 1, kValues, &o.reliability, o.values, &o.count); },
       {"READ:MOLV:MEAS1:IQVSlot:PHASe?"}, 0, Received},
      {"FetchIQvsSlotMeasFrequencyError",
       [](ViSession vi, Out &o) {
         return quenrix_FetchIQvsSlotMeasFrequencyError(vi, 1, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETCh:MOLV:MEAS1:IQVSlot:FERRor?"},
       0,
       [](const Out &o) {
         Received(o);
         // The tone lies on the analyzer's frequency, so the error has to be close to zero.
         EXPECT_NEAR(o.values[0], 0.0, 1.0);
       }},
      {"ReadIQvsSlotMeasFrequencyError",
       [](ViSession vi, Out &o) {
         return quenrix_ReadIQvsSlotMeasFrequencyError(vi, 1, kValues, &o.reliability, o.values, &o.count);
       },
       {"READ:MOLV:MEAS1:IQVSlot:FERRor?"}, 0, Received},
      {"FetchIQvsSlotMeasOverallFrequencyError",
       [](ViSession vi, Out &o) { return quenrix_FetchIQvsSlotMeasOverallFrequencyError(vi, 1, &o.reliability, &o.r); },
       {"FETCh:MOLV:MEAS1:IQVSlot:OFERror?"},
       0,
       [](const Out &o) {
         // Received would not fit here: this call delivers one number and no count, so count would
         // keep its starting value.
         EXPECT_EQ(o.reliability, 0);
         EXPECT_NEAR(o.r, 0.0, 1.0);
       }},
      {"ReadIQvsSlotMeasOverallFrequencyError",
       [](ViSession vi, Out &o) { return quenrix_ReadIQvsSlotMeasOverallFrequencyError(vi, 1, &o.reliability, &o.r); },
       {"READ:MOLV:MEAS1:IQVSlot:OFERror?"}},
      {"IQvsSlotMeasOverallFrequencyErrorErroCodes",
       [](ViSession vi, Out &o) { return quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(vi, 1, &o.n[0]); },
       {"CALC:MOLV:MEAS1:IQVS:OFER?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], QUENRIX_VAL_ERROR_CODE_OK); }},
      {"QueryIQvsSlotMeasurementStatus",
       [](ViSession vi, Out &o) { return quenrix_QueryIQvsSlotMeasurementStatus(vi, 1, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS1:IQVSlot:STAT:ALL?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], QUENRIX_VAL_MAIN_STATE_RDY); }},
      {"FetchIQRecorderMeasIQAmplitudes",
       [](ViSession vi, Out &o) {
         return quenrix_FetchIQRecorderMeasIQAmplitudes(vi, 1, kValues, &o.reliability, o.values, o.values2, &o.count);
       },
       {"FETC:MOLV:MEAS1:IQR?"},
       0,
       [](const Out &o) {
         Received(o);
         EXPECT_EQ(o.count, 20);  // 10 samples, I and Q counted apart
         // Index 9 is the last of the ten samples (4 before the trigger and 6 after it), so a
         // non-zero value there shows that the array was filled to the end.
         EXPECT_NE(o.values[9], 0.0);
         EXPECT_NE(o.values2[9], 0.0);
         EXPECT_EQ(o.values[10], 0.0);  // beyond the samples
       }},
      {"ReadIQRecorderMeasIQAmplitudes short arrays",
       [](ViSession vi, Out &o) {
         // Room for 4 of the 10 samples in each array. The status and the count both report the
         // full 20.
         return quenrix_ReadIQRecorderMeasIQAmplitudes(vi, 1, 4, &o.reliability, o.values, o.values2, &o.count);
       },
       {"READ:MOLV:MEAS1:IQRecorder?"},
       20,
       [](const Out &o) {
         EXPECT_EQ(o.count, 20);
         // Index 3 is the last element that fits, so Q is delivered up to the limit.
         EXPECT_NE(o.values2[3], 0.0);
         EXPECT_EQ(o.values[4], 0.0);  // never written past arraySize
       }},
      {"FetchIQRecorderMeasReliability",
       [](ViSession vi, Out &o) { return quenrix_FetchIQRecorderMeasReliability(vi, 1, o.flags); },
       {"FETC:MOLV:MEAS1:IQR:REL?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.flags[0], 0); }},
      {"FetchIQRecorderMeasSamplingRate",
       [](ViSession vi, Out &o) { return quenrix_FetchIQRecorderMeasSamplingRate(vi, 1, &o.r); },
       {"FETC:MOLV:MEAS1:IQR:SRATe?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.r, 50e6); }},
      {"QueryIQRecorderMeasurementStatus",
       [](ViSession vi, Out &o) {
         // The row checks only the main state, which must be ready as the measurement has ended;
         // the two other states are fetched without being compared.
         return quenrix_QueryIQRecorderMeasurementStatus(vi, 1, &o.n[0], &o.n[1], &o.n[2]);
       },
       {"FETCh:MOLV:MEAS1:IQRecorder:STATe:ALL?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], QUENRIX_VAL_MAIN_STATE_RDY); }},
  };
}

// Starts from a plain session, without a tone or a finished measurement, because the configuration
// rows need no results.
class Sent : public CommandRows<IqSession, Out> {};

// RunRow of the shared base makes the call and compares, so a new export is covered by adding a
// row.
TEST_P(Sent, ExactlyTheseCommands) { RunRow(); }

// Slot and Recorder become part of the test names, so either area can be run alone with a filter.
INSTANTIATE_TEST_SUITE_P(Slot, Sent, ::testing::ValuesIn(SlotConfigurationCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Recorder, Sent, ::testing::ValuesIn(RecorderConfigurationCases()), CaseName);

// Both measurements have run once: two steps, ten samples at half of 100 MHz.
class Results : public CommandRows<IqSession, Out> {
 protected:
  // Runs before every row, so each one finds a measurement that has just finished, whatever a Read
  // row did before.
  void SetUp() override {
    IqSession::SetUp();
    // The tone has to be on before the INIT below, since the measurements take their level and
    // frequency error from it.
    Tone(900e6, 0, -20.0);
    // Two slot steps, 4 + 6 = 10 recorder samples, and a ratio of 0.5, which turns the 100 MHz
    // rate into the 50e6 that the sampling rate row expects. The colon after each semicolon starts
    // again at the root of the command tree; without it the next header would be read relative to
    // the previous one.
    Send("CONF:MOLV:MEAS1:IQVS:SCO 2;:CONF:MOLV:MEAS1:IQR:CAPT 4,6;:CONF:MOLV:MEAS1:IQR:RAT 0.5");
    // *WAI holds back further commands until the started measurements are done, so that a Fetch
    // row finds results.
    Send("INIT:MOLV:MEAS1:IQVS;:INIT:MOLV:MEAS1:IQR;*WAI");
    // Must stay last: the rows compare the complete log, and the setup commands would otherwise
    // count as theirs.
    qxemu::ClearLog(emu_);
  }
};

// Uses the same RunRow as the configuration rows; only the prepared fixture differs.
TEST_P(Results, SendsTheQueryAndDeliversTheValues) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Iq, Results, ::testing::ValuesIn(ResultCases()), CaseName);

}  // namespace
}  // namespace iqtest
