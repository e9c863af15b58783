// Every measurement export against the emulator over loopback: one row per
// representative call with the exact commands the instrument receives, the
// status and what the call delivered.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "driver_meas/meas_support.h"
#include "common/command_cases.h"

namespace meastest {
namespace {

// Three tables drive the parameterised tests: each row pairs a lambda that calls one export with
// the literal command strings expected from it, and optionally a status and a check on what was
// written to Out. Control and configuration rows run in Sent, on the session as MeasSession
// provides it. Result rows run in Results, whose SetUp first completes a power measurement and
// then clears the emulator log, so that the set-up traffic stays out of the comparison. A last
// test stands apart from the tables: it calls the control exports through function pointers with
// an instance out of range and expects a refusal with no command sent.
constexpr ViInt32 kUntouched = 99;
// Capacity of the two large arrays in Out, and also the array size that rows hand to the exports.
// The two uses must stay equal, or an export could write past the array. The longest reply checked
// here is the APD trace with 100 values.
constexpr ViInt32 kValues = 2000;

// Everything an export may write; each starts with a recognisable value.
struct Out {
  // The status checks expect 0, 1 and 2 and the list length check expects 2, so an output that the
  // export leaves at 99 fails them.
  ViInt32 n[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
  // Must not start at 0, because 0 is what the checks accept as reliable; a reliability that was
  // never written then shows up as 99.
  ViInt32 reliability = kUntouched;
  ViInt32 count = kUntouched;
  // Far outside the ranges checked, which lie around -20 and -17, so an unwritten result cannot
  // pass as a measured level.
  ViReal64 r[4] = {-999.0, -999.0, -999.0, -999.0};
  // Zero rather than -999 marks an unwritten element here: the short array row tells written from
  // untouched elements by comparing with 0.0.
  ViReal64 values[kValues] = {};
  ViInt32 ints[kValues] = {};
  // The initialiser fills the rest of the 512 characters with zeros. Rows pass sizeof o.text as
  // the buffer size, which is the full length because text is an array member and not a pointer.
  ViChar text[512] = "keep";
};

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;


// Serves as frequencies in the list rows and as bandwidths in the filter rows. The values must go
// out as plain digits, 1e9 as 1000000000, not in exponent form.
const ViReal64 kTwoReals[] = {1e9, 1.5e9};
// A negative whole number and a fraction, expected on the wire as -10,0.5 with no padding zeros.
const ViReal64 kTwoPowers[] = {-10.0, 0.5};
// Passed for three different parameters in the same call, so in that row only the command headers
// tell step length, measurement length and offset apart.
const ViReal64 kTwoTimes[] = {0.001, 0.0005};
// Becomes GAUS,BAND in the parameter set row, the same coding as the single filter calls use.
const ViInt32 kFilterTypes[] = {0, 1};
// Deliberately not in ascending order: 0, 69 and 41 must come out as RF1C,R48,RB4, which shows
// that names are looked up per element and the caller's order is kept.
const ViInt32 kConnectors[] = {0, 69, 41};
// The 2 probes a value that is neither true nor false. In an array it is sent as OFF, giving
// ON,OFF,OFF, whereas the row that enables IQ data for a single step passes 2 and expects ON. The
// retrigger row takes only the first two elements.
const ViBoolean kBooleans[] = {1, 0, 2};
const ViInt32 kRepetitions[] = {1, 10000};
const ViInt32 kSets[] = {0, 31};

// Common check for result rows where the number of values and their size are not the point: the
// result is flagged reliable and at least one value arrived. It has the signature of a row's
// check, so rows can name it directly instead of wrapping it in a lambda.
void Received(const Out &o) {
  EXPECT_EQ(o.reliability, 0);
  EXPECT_GE(o.count, 1);
}

// Covers start, abort, stop, the state queries and the trigger source catalogues. The fields of a
// row are name, call, expected commands, expected status and check; the last two may be left out.
// Instances vary between rows, for example 3 becomes MEAS3 and 32 becomes MEAS32, so a fixed
// channel number in an export would be noticed.
std::vector<CommandCase> ControlCases() {
  return {
      {"PwrMeasInit", [](ViSession vi, Out &) { return quenrix_PwrMeasInit(vi, 3); }, {"INIT:MOLV:MEAS3:POW"}},
      {"PwrMeasAbort", [](ViSession vi, Out &) { return quenrix_PwrMeasAbort(vi, 1); }, {"ABOR:MOLV:MEAS1:POW"}},
      {"PwrMeasStop", [](ViSession vi, Out &) { return quenrix_PwrMeasStop(vi, 32); }, {"STOP:MOLV:MEAS32:POW"}},
      {"QueryPwrMeasurementStatus",
       [](ViSession vi, Out &o) { return quenrix_QueryPwrMeasurementStatus(vi, 2, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS2:POW:STAT:ALL?"},
       0,
       [](const Out &o) {
         // The three outputs expect three different numbers, so exchanging two of the pointers or
         // two fields of the reply fails the row.
         EXPECT_EQ(o.n[0], 0);  // OFF
         EXPECT_EQ(o.n[1], 1);  // ADJ
         EXPECT_EQ(o.n[2], 2);  // INV
       }},
      {"QuerySpectrumMeasurementStatus",
       [](ViSession vi, Out &o) { return quenrix_QuerySpectrumMeasurementStatus(vi, 1, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS1:SPEC:STAT:ALL?"}},
      {"QueryFFTMeasurementStatus",
       [](ViSession vi, Out &o) { return quenrix_QueryFFTMeasurementStatus(vi, 1, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS1:FFTS:STAT:ALL?"}},
      {"QueryIQvsSlotMeasurementStatus",
       [](ViSession vi, Out &o) { return quenrix_QueryIQvsSlotMeasurementStatus(vi, 1, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS1:IQVSlot:STAT:ALL?"}},
      {"QueryIQRecorderMeasurementStatus",
       [](ViSession vi, Out &o) {
         // This command is expected in the longer mixed-case spelling, FETCh with STATe, unlike
         // the neighbouring queries. The strings are literal, so do not shorten them to match the
         // others; the same goes for IQVSlot and for COUNt? in the list length row.
         return quenrix_QueryIQRecorderMeasurementStatus(vi, 4, &o.n[0], &o.n[1], &o.n[2]);
       },
       {"FETCh:MOLV:MEAS4:IQRecorder:STATe:ALL?"}},
      {"QueryPwrSensorStatus",
       [](ViSession vi, Out &o) { return quenrix_QueryPwrSensorStatus(vi, 1, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS1:EPS:STAT:ALL?"}},
      {"QueryPathlossMeasurementStatus",
       [](ViSession vi, Out &o) { return quenrix_QueryPathlossMeasurementStatus(vi, 1, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS1:PLOS:STAT:ALL?"}},
      {"QueryPwrMeasTriggerSourceCatalog",
       [](ViSession vi, Out &o) {
         // The check asks rfind to match at position 0 only, which makes it a starts-with test.
         // The catalogue may therefore list further sources after the first two without failing
         // the row.
         return quenrix_QueryPwrMeasTriggerSourceCatalog(vi, 1, sizeof o.text, o.text);
       },
       {"TRIG:MOLV:MEAS1:POW:CAT:SOUR?"},
       0,
       [](const Out &o) { EXPECT_EQ(std::string(o.text).rfind("\"IF Power\",\"Free Run\"", 0), 0u) << o.text; }},
      {"QuerySpectrumMeasTriggerSourceCatalog",
       [](ViSession vi, Out &o) {
         // Only the command is checked from here on for the other catalogues; instance 2 must turn
         // up as MEAS2.
         return quenrix_QuerySpectrumMeasTriggerSourceCatalog(vi, 2, sizeof o.text, o.text);
       },
       {"TRIG:MOLV:MEAS2:SPEC:CAT:SOUR?"}},
      {"QueryFFTMeasTriggerSourceCatalog",
       [](ViSession vi, Out &o) { return quenrix_QueryFFTMeasTriggerSourceCatalog(vi, 1, sizeof o.text, o.text); },
       {"TRIG:MOLV:MEAS1:FFTS:CAT:SOUR?"}},
      {"QueryIQvsSlotMeasTriggerSourceCatalog",
       [](ViSession vi, Out &o) {
         return quenrix_QueryIQvsSlotMeasTriggerSourceCatalog(vi, 1, sizeof o.text, o.text);
       },
       {"TRIG:MOLV:MEAS1:IQVS:CAT:SOUR?"}},
      {"QueryIQRecorderMeasTriggerSourceCatalog",
       [](ViSession vi, Out &o) {
         return quenrix_QueryIQRecorderMeasTriggerSourceCatalog(vi, 1, sizeof o.text, o.text);
       },
       {"TRIG:MOLV:MEAS1:IQR:CAT:SOUR?"}},
  };
}

// The commands in a row are listed in sending order, which need not be the order of the arguments:
// in the first row 0.0003 is the measurement length and 0.001 the step length, yet SLEN goes out
// before MLEN. Values can also change on the way. A bandpass width of 1.1e6 is sent as 1080000,
// and with filter type 2 the width 12345 is not sent at all.
std::vector<CommandCase> ConfigurationCases() {
  // Spacing is part of the expected text and differs between commands: FREQ 1999, 1000000000 and
  // IREP 0, 10000 have a blank after the comma, RETR 17,OFF has none. An array of length 0 sends
  // the bare header without a trailing blank, and the connector row shows that the pointer may
  // then be null.
  return {
      {"ConfigurePwrMeasParameters",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasParameters(vi, 1, 0.0003, 0.001); },
       {"CONF:MOLV:MEAS1:POW:SLEN 0.001", "CONF:MOLV:MEAS1:POW:MLEN 0.0003"}},
      {"ConfigurePwrMeasPredefinedSet",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasPredefinedSet(vi, 2, Str("GSM")); },
       {"CONF:MOLV:MEAS2:POW:PDEF 'GSM'"}},
      {"QueryPwrMeasPredefinedSetsCatalog",
       [](ViSession vi, Out &o) { return quenrix_QueryPwrMeasPredefinedSetsCatalog(vi, 1, sizeof o.text, o.text); },
       {"CONF:MOLV:MEAS1:POW:CAT:PDEF?"},
       0,
       [](const Out &o) { EXPECT_STREQ(o.text, "\"Customized\",\"GSM\",\"WCDMA\",\"LTE\",\"TDSCDMA\""); }},
      {"ConfigurePwrMeasStatistics",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasStatistics(vi, 1, 1, 100); },
       {"CONF:MOLV:MEAS1:POW:REP CONT", "CONF:MOLV:MEAS1:POW:SCO 100"}},
      {"ConfigurePwrMeasFilter Gauss",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasFilter(vi, 1, 0, 1e6); },
       {"CONF:MOLV:MEAS1:POW:FILT:TYPE GAUS", "CONF:MOLV:MEAS1:POW:FILT:GAUS:BWID 1000000"}},
      {"ConfigurePwrMeasFilter bandpass coerced",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasFilter(vi, 1, 1, 1.1e6); },
       {"CONF:MOLV:MEAS1:POW:FILT:TYPE BAND", "CONF:MOLV:MEAS1:POW:FILT:BAND:BWID 1080000"}},
      {"ConfigurePwrMeasFilter WCDMA has no bandwidth",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasFilter(vi, 1, 2, 12345.0); },
       {"CONF:MOLV:MEAS1:POW:FILT:TYPE WCDM"}},
      {"ConfigurePwrMeasTimeout", [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasTimeout(vi, 1, 5); },
       {"CONF:MOLV:MEAS1:POW:TOUT 5"}},
      {"ConfigurePwrMeasResultMode",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasResultMode(vi, 1, 1); },
       {"CONF:MOLV:MEAS1:POW:MODE STAT"}},
      {"ConfigurePwrMeasTrigger",
       [](ViSession vi, Out &) {
         // One call fans out into six commands, one per argument after the instance: slope 1
         // becomes FEDG, mode 3 becomes PRES, and 2.5 goes to TOUT as a number. The next row uses
         // the same TOUT header with ON, which switches the timeout instead of setting its length.
         return quenrix_ConfigurePwrMeasTrigger(vi, 1, Str("Free Run"), 1, -20.0, 0.002, 3, 2.5);
       },
       {"TRIG:MOLV:MEAS1:POW:SOUR 'Free Run'", "TRIG:MOLV:MEAS1:POW:SLOP FEDG", "TRIG:MOLV:MEAS1:POW:THR -20",
        "TRIG:MOLV:MEAS1:POW:OFFS 0.002", "TRIG:MOLV:MEAS1:POW:MODE PRES", "TRIG:MOLV:MEAS1:POW:TOUT 2.5"}},
      {"ConfigurePowerMeasTriggerTimeoutState",
       [](ViSession vi, Out &) { return quenrix_ConfigurePowerMeasTriggerTimeoutState(vi, 1, VI_TRUE); },
       {"TRIG:MOLV:MEAS1:POW:TOUT ON"}},
      {"ConfigurePwrMeasTriggerGap",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasTriggerGap(vi, 1, 0.005); },
       {"TRIG:MOLV:MEAS1:POW:MGAP 0.005"}},
      {"ConfigurePwrMeasTriggerTXIncrementTiming",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasTriggerTXIncrementTiming(vi, 1, 1); },
       {"CONF:MOLV:MEAS1:POW:LIST:TXIT CENT"}},
      {"ConfigurePwrMeasParameterSetMode",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasParameterSetMode(vi, 1, 1); },
       {"CONF:MOLV:MEAS1:POW:PSET LIST"}},
      {"ConfigurePwrMeasSingleParameterSet Gauss",
       [](ViSession vi, Out &) {
         // The set number 7 leads each argument list. Here the step length precedes the
         // measurement length, the reverse of ConfigurePwrMeasParameters, and the offset is sent
         // under TRIG instead of CONF.
         return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 1, 7, 0, 1e5, 0.001, 0.0005, 0.0001);
       },
       {"CONF:MOLV:MEAS1:POW:PSET:FILT:TYPE 7,GAUS", "CONF:MOLV:MEAS1:POW:PSET:FILT:GAUS:BWID 7,100000",
        "CONF:MOLV:MEAS1:POW:PSET:SLEN 7,0.001", "CONF:MOLV:MEAS1:POW:PSET:MLEN 7,0.0005",
        "TRIG:MOLV:MEAS1:POW:PSET:OFFS 7,0.0001"}},
      {"ConfigurePwrMeasSingleParameterSet CDMA sends four commands",
       [](ViSession vi, Out &) {
         // Filter type 3 takes no bandwidth, so the 1e5 passed here must not appear in any
         // command. An offset of 0.0 is sent as a bare 0.
         return quenrix_ConfigurePwrMeasSingleParameterSet(vi, 2, 31, 3, 1e5, 0.001, 0.0005, 0.0);
       },
       {"CONF:MOLV:MEAS2:POW:PSET:FILT:TYPE 31,CDMA", "CONF:MOLV:MEAS2:POW:PSET:SLEN 31,0.001",
        "CONF:MOLV:MEAS2:POW:PSET:MLEN 31,0.0005", "TRIG:MOLV:MEAS2:POW:PSET:OFFS 31,0"}},
      {"ConfigurePwrMeasParameterSet",
       [](ViSession vi, Out &) {
         // The count 2 applies to the four arrays together, so each must hold at least two
         // elements. Filter types 0 and 1 come out as GAUS,BAND.
         return quenrix_ConfigurePwrMeasParameterSet(vi, 1, 2, kFilterTypes, kTwoTimes, kTwoTimes, kTwoTimes);
       },
       {"CONF:MOLV:MEAS1:POW:PSET:FILT:TYPE:ALL GAUS,BAND", "CONF:MOLV:MEAS1:POW:PSET:SLEN:ALL 0.001,0.0005",
        "CONF:MOLV:MEAS1:POW:PSET:MLEN:ALL 0.001,0.0005", "TRIG:MOLV:MEAS1:POW:PSET:OFFS:ALL 0.001,0.0005"}},
      {"ConfigurePwrMeasParameterBandwidth Gauss",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasParameterBandwidth(vi, 1, 2, 0, kTwoReals); },
       {"CONF:MOLV:MEAS1:POW:PSET:FILT:GAUS:BWID:ALL 1000000000,1500000000"}},
      {"ConfigurePwrMeasParameterBandwidth bandpass",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasParameterBandwidth(vi, 3, 1, 1, kTwoReals); },
       {"CONF:MOLV:MEAS3:POW:PSET:FILT:BAND:BWID:ALL 1000000000"}},
      {"ConfigurePwrMeasParameterPredefinedSet",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasParameterPredefinedSet(vi, 1, 4, Str("LTE")); },
       {"CONF:MOLV:MEAS1:POW:PSET:PDEF 4,'LTE'"}},
      {"QueryPwrMeasParameterPredefinedSetsCatalog",
       [](ViSession vi, Out &o) {
         // Looks for one known name anywhere in the text, so the order of the catalogue and its
         // other entries stay open, unlike the exact comparison in
         // QueryPwrMeasPredefinedSetsCatalog.
         return quenrix_QueryPwrMeasParameterPredefinedSetsCatalog(vi, 1, sizeof o.text, o.text);
       },
       {"CONF:MOLV:MEAS1:POW:PSET:CAT:PDEF?"},
       0,
       [](const Out &o) { EXPECT_NE(std::string(o.text).find("GSM"), std::string::npos) << o.text; }},
      {"ConfigurePwrMeasListRange",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListRange(vi, 1, VI_TRUE, 3, 12); },
       {"CONF:MOLV:MEAS1:POW:LIST ON", "CONF:MOLV:MEAS1:POW:LIST:STAR 3", "CONF:MOLV:MEAS1:POW:LIST:STOP 12"}},
      {"ConfigurePwrMeasList",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasList(vi, 1, 2, kTwoReals, kTwoPowers); },
       {"CONF:MOLV:MEAS1:POW:LIST:FREQ:ALL 1000000000,1500000000", "CONF:MOLV:MEAS1:POW:LIST:ENP:ALL -10,0.5"}},
      {"QueryPowerMeasurementListLength",
       [](ViSession vi, Out &o) {
         // The list is written first so that the length to be read back is known to be 2. The
         // commands of both calls therefore belong to the expected sequence of this row.
         const ViStatus status = quenrix_ConfigurePwrMeasList(vi, 1, 2, kTwoReals, kTwoPowers);
         // VISA statuses below zero are errors. Returning the first one shows the row's real cause
         // of failure; zero and positive statuses go on to the query.
         return status < 0 ? status : quenrix_QueryPowerMeasurementListLength(vi, 1, &o.n[0]);
       },
       {"CONF:MOLV:MEAS1:POW:LIST:FREQ:ALL 1000000000,1500000000", "CONF:MOLV:MEAS1:POW:LIST:ENP:ALL -10,0.5",
        "CONF:MOLV:MEAS1:POW:LIST:COUNt?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], 2); }},
      {"ConfigurePwrMeasListTXIncrementTiming",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListTXIncrementTiming(vi, 1, 0); },
       {"CONF:MOLV:MEAS1:POW:LIST:TXIT STEP"}},
      {"ConfigurePwrMeasListIQDataCapture",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIQDataCapture(vi, 1, VI_TRUE); },
       {"CONF:MOLV:MEAS1:POW:LIST:IQD:CAPT ON"}},
      {"ConfigurePwrMeasListMagnitudeUnit",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListMagnitudeUnit(vi, 1, 1); },
       {"CONF:MOLV:MEAS1:POW:LIST:MUN RAW"}},
      {"ConfigurePwrMeasListIndexZIZIConnectorMode",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIndexZIZIConnectorMode(vi, 1, 1); },
       {"CONF:MOLV:MEAS1:POW:LIST:ZIZI:CMOD LIST"}},
      {"ConfigurePwrMeasListIndex last step",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIndex(vi, 1, 1999, 1e9, -10.0); },
       {"CONF:MOLV:MEAS1:POW:LIST:FREQ 1999, 1000000000", "CONF:MOLV:MEAS1:POW:LIST:ENP 1999, -10"}},
      {"ConfigurePwrMeasListIndexZIZIConnector",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIndexZIZIConnector(vi, 1, 3999, 41); },
       {"CONF:MOLV:MEAS1:POW:LIST:ZIZI:CONN 3999,RB4"}},
      {"ConfigurePwrMeasListIndexZIZIAllConnectors",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(vi, 1, 3, kConnectors); },
       {"CONF:MOLV:MEAS1:POW:LIST:ZIZI:CONN:ALL RF1C,R48,RB4"}},
      {"ConfigurePwrMeasListIndexZIZIAllConnectors empty",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(vi, 1, 0, nullptr); },
       {"CONF:MOLV:MEAS1:POW:LIST:ZIZI:CONN:ALL"}},
      {"ConfigurePwrMeasListSingleIQDataEnable",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListSingleIQDataEnable(vi, 1, 5, 2); },
       {"CONF:MOLV:MEAS1:POW:LIST:IQD 5, ON"}},
      {"ConfigurePwrMeasListIQDataEnable",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIQDataEnable(vi, 1, 3, kBooleans); },
       {"CONF:MOLV:MEAS1:POW:LIST:IQD:ALL ON,OFF,OFF"}},
      {"ConfigurePwrMeasListIQDataEnable empty",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIQDataEnable(vi, 1, 0, kBooleans); },
       {"CONF:MOLV:MEAS1:POW:LIST:IQD:ALL"}},
      {"ConfigurePwrMeasListSingleIndexRepetition",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListSingleIndexRepetition(vi, 1, 0, 10000); },
       {"CONF:MOLV:MEAS1:POW:LIST:IREP 0, 10000"}},
      {"ConfigurePwrMeasListIndexRepetition",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListIndexRepetition(vi, 1, 2, kRepetitions); },
       {"CONF:MOLV:MEAS1:POW:LIST:IREP:ALL 1,10000"}},
      {"ConfigurePwrMeasListSingleRetrigger",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListSingleRetrigger(vi, 1, 17, VI_FALSE); },
       {"CONF:MOLV:MEAS1:POW:LIST:RETR 17,OFF"}},
      {"ConfigurePwrMeasListRetrigger",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListRetrigger(vi, 1, 2, kBooleans); },
       {"CONF:MOLV:MEAS1:POW:LIST:RETR:ALL ON,OFF"}},
      {"ConfigurePwrMeasListSingleParameterSet",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListSingleParameterSet(vi, 1, 2, 31); },
       {"CONF:MOLV:MEAS1:POW:LIST:PSET 2,31"}},
      {"ConfigurePwrMeasListParameterSet",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrMeasListParameterSet(vi, 1, 2, kSets); },
       {"CONF:MOLV:MEAS1:POW:LIST:PSET:ALL 0,31"}},
  };
}

// Results: the measurement has run once with generator 1 on RF1C at the
// analyzer's frequency, so every result is valid.
std::vector<CommandCase> ResultCases() {
  // Where an export takes a kind and a detector, the kind is 0 for current, 1 for average and 2
  // for peak, and the detector is 0 for RMS, 1 for MIN and 2 for MAX. So 0,1 asks for MIN:CURR and
  // 2,2 for PEAK:MAX. With average the detector has no effect, which is why out-of-range values
  // such as 7 and 9 are passed there. In list mode the RMS detector leaves no trace in the header:
  // 0,0 sends LIST:CURR.
  return {
      {"FetchPwrMeas current RMS",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeas(vi, 1, 0, 0, kValues, &o.reliability, o.values, &o.count); },
       {"FETC:MOLV:MEAS1:POW:RMS:CURR?"},
       0,
       [](const Out &o) {
         Received(o);
         // The error code row for the current values expects the same 10, one code for each value.
         EXPECT_EQ(o.count, 10);
         // The level that SetUp gives the generator, with 0.5 allowed either way.
         EXPECT_NEAR(o.values[0], -20.0, 0.5);
       }},
      {"FetchPwrMeas current MIN",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeas(vi, 1, 0, 1, kValues, &o.reliability, o.values, &o.count); },
       {"FETC:MOLV:MEAS1:POW:MIN:CURR?"}, 0, Received},
      {"FetchPwrMeas average ignores the detector",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeas(vi, 1, 1, 7, kValues, &o.reliability, o.values, &o.count); },
       {"FETC:MOLV:MEAS1:POW:AVER:RMS?"}, 0, Received},
      {"FetchPwrMeas peak MAX",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeas(vi, 1, 2, 2, kValues, &o.reliability, o.values, &o.count); },
       {"FETC:MOLV:MEAS1:POW:PEAK:MAX?"}, 0, Received},
      {"ReadPwrMeas peak MIN",
       [](ViSession vi, Out &o) { return quenrix_ReadPwrMeas(vi, 1, 2, 1, kValues, &o.reliability, o.values, &o.count); },
       {"READ:MOLV:MEAS1:POW:PEAK:MIN?"}, 0, Received},
      {"FetchPwrMeas short array returns the count",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeas(vi, 1, 0, 0, 3, &o.reliability, o.values, &o.count); },
       {"FETC:MOLV:MEAS1:POW:RMS:CURR?"},
       10,
       [](const Out &o) {
         // With room for 3 of the 10 values, the count still reports what was available. The call
         // returns the same 10 as a positive status, so a caller can tell from either that the
         // array was too small.
         EXPECT_EQ(o.count, 10);
         // Index 2 is the last slot inside an array size of 3; it must be filled, so the cut comes
         // neither early nor late.
         EXPECT_NE(o.values[2], 0.0);
         EXPECT_EQ(o.values[3], 0.0);  // never written past arraySize
       }},
      {"FetchPwrMeasListMode current MAX",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeasListMode(vi, 1, 0, 2, 17, &o.reliability, &o.r[0]); },
       {"FETC:MOLV:MEAS1:POW:LIST:MAX:CURR? 17"},
       0,
       [](const Out &o) {
         EXPECT_EQ(o.reliability, 0);
         // The maximum is expected 0.2 above the generator level, which with the tolerance accepts
         // -20.3 to -19.3.
         EXPECT_NEAR(o.r[0], -19.8, 0.5);
       }},
      {"FetchPwrMeasListMode current RMS",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeasListMode(vi, 1, 0, 0, 3, &o.reliability, &o.r[0]); },
       {"FETC:MOLV:MEAS1:POW:LIST:CURR? 3"}},
      {"ReadPwrMeasListMode average",
       [](ViSession vi, Out &o) { return quenrix_ReadPwrMeasListMode(vi, 1, 1, 9, 4, &o.reliability, &o.r[0]); },
       {"READ:MOLV:MEAS1:POW:LIST:AVER? 4"}},
      {"ReadPwrMeasListMode peak",
       [](ViSession vi, Out &o) { return quenrix_ReadPwrMeasListMode(vi, 2, 2, 1, 4, &o.reliability, &o.r[0]); },
       {"READ:MOLV:MEAS2:POW:LIST:PEAK:MIN? 4"}},
      {"FetchPwrMeasStandardDeviation",
       [](ViSession vi, Out &o) {
         return quenrix_FetchPwrMeasStandardDeviation(vi, 1, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:POW:SDEV:CURR?"}, 0, Received},
      {"ReadPwrMeasStandardDeviation",
       [](ViSession vi, Out &o) {
         return quenrix_ReadPwrMeasStandardDeviation(vi, 1, kValues, &o.reliability, o.values, &o.count);
       },
       {"READ:MOLV:MEAS1:POW:SDEV:CURR?"}, 0, Received},
      {"FetchPwrMeasStandardDeviationListMode",
       [](ViSession vi, Out &o) {
         // In list mode the step number, here 6, follows the question mark, and one value comes
         // back into a plain variable, so there is neither an array size nor a count.
         return quenrix_FetchPwrMeasStandardDeviationListMode(vi, 1, 6, &o.reliability, &o.r[0]);
       },
       {"FETC:MOLV:MEAS1:POW:LIST:SDEV? 6"}},
      {"ReadPwrMeasStandardDeviationListMode",
       [](ViSession vi, Out &o) { return quenrix_ReadPwrMeasStandardDeviationListMode(vi, 1, 6, &o.reliability, &o.r[0]); },
       {"READ:MOLV:MEAS1:POW:LIST:SDEV? 6"}},
      {"PwrMeasErrorCodes",
       [](ViSession vi, Out &o) { return quenrix_PwrMeasErrorCodes(vi, 1, 0, 1, kValues, o.ints, &o.count); },
       {"CALC:MOLV:MEAS1:POW:MIN:CURR?"},
       0,
       [](const Out &o) {
         // Codes arrive as integers through CALC queries with the same kind and detector arguments
         // as the fetches. These exports have no reliability output, so only the array and the
         // count are looked at.
         EXPECT_EQ(o.count, 10);
         EXPECT_EQ(o.ints[0], 0);  // OK
       }},
      {"PwrMeasErrorCodes average",
       [](ViSession vi, Out &o) { return quenrix_PwrMeasErrorCodes(vi, 1, 1, 0, kValues, o.ints, &o.count); },
       {"CALC:MOLV:MEAS1:POW:AVER?"}},
      {"PwrMeasErrorCodes peak",
       [](ViSession vi, Out &o) { return quenrix_PwrMeasErrorCodes(vi, 1, 2, 2, kValues, o.ints, &o.count); },
       {"CALC:MOLV:MEAS1:POW:PEAK:MAX?"}},
      {"PowerMeasurementErrorCodesListMode",
       [](ViSession vi, Out &o) { return quenrix_PowerMeasurementErrorCodesListMode(vi, 1, 8, 0, 0, &o.n[0]); },
       {"CALC:MOLV:MEAS1:POW:LIST:CURR? 8"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], 0); }},
      {"PowerMeasurementErrorCodesListMode peak",
       [](ViSession vi, Out &o) { return quenrix_PowerMeasurementErrorCodesListMode(vi, 1, 8, 2, 1, &o.n[0]); },
       {"CALC:MOLV:MEAS1:POW:LIST:PEAK:MIN? 8"}},
      {"PwrMeasStandardDeviationErrorCodes",
       [](ViSession vi, Out &o) { return quenrix_PwrMeasStandardDeviationErrorCodes(vi, 1, kValues, o.ints, &o.count); },
       {"CALC:MOLV:MEAS1:POW:SDEV?"}},
      {"PwrMeasStandardDeviationErrorCodeListMode",
       [](ViSession vi, Out &o) { return quenrix_PwrMeasStandardDeviationErrorCodeListMode(vi, 1, 2, &o.n[0]); },
       {"CALC:MOLV:MEAS1:POW:LIST:SDEV? 2"}},
      {"FetchPwrMeasIQData",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeasIQData(vi, 1, 3999, kValues, &o.reliability, o.values, &o.count); },
       {"FETC:MOLV:MEAS1:POW:IQD? 3999"},
       0,
       [](const Out &o) { EXPECT_EQ(o.count, 64); }},
      {"ReadPwrMeasIQData",
       [](ViSession vi, Out &o) { return quenrix_ReadPwrMeasIQData(vi, 1, 0, kValues, &o.reliability, o.values, &o.count); },
       {"READ:MOLV:MEAS1:POW:IQD? 0"}},
      {"FetchPwrMeasIQDataParticular",
       [](ViSession vi, Out &o) {
         // The two indices go out in argument order, 2 before 3. They differ on purpose, since
         // exchanged equal numbers would go unnoticed.
         return quenrix_FetchPwrMeasIQDataParticular(vi, 1, 2, 3, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:POW:IQD? 2,3"}},
      {"ReadPwrMeasIQDataParticular",
       [](ViSession vi, Out &o) {
         return quenrix_ReadPwrMeasIQDataParticular(vi, 1, 2, 3, kValues, &o.reliability, o.values, &o.count);
       },
       {"READ:MOLV:MEAS1:POW:IQD? 2,3"}},
      {"FetchPwrMeasIQDataBin",
       [](ViSession vi, Out &o) { return quenrix_FetchPwrMeasIQDataBin(vi, 1, 1, kValues, &o.reliability, o.ints, &o.count); },
       {"FETC:MOLV:MEAS1:POW:IQD:BIN? 1"},
       0,
       [](const Out &o) {
         EXPECT_EQ(o.reliability, 0);
         // The same 64 as in the FetchPwrMeasIQData row: the binary transfer must deliver as many
         // values as the text one.
         EXPECT_EQ(o.count, 64);
         EXPECT_GT(o.ints[0], 1000);  // I of the first sample: the amplitude
         EXPECT_EQ(o.ints[1], 0);     // Q of the first sample
       }},
      {"FetchPwrMeasIQDataBinParticular",
       [](ViSession vi, Out &o) {
         return quenrix_FetchPwrMeasIQDataBinParticular(vi, 1, 1, 2, kValues, &o.reliability, o.ints, &o.count);
       },
       {"FETC:MOLV:MEAS1:POW:IQD:BIN? 1,2"}},
      {"FetchPwrMeasParameterSampleSet",
       [](ViSession vi, Out &o) {
         return quenrix_FetchPwrMeasParameterSampleSet(vi, 1, 4, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:POW:IQIN? 4"},
       0,
       [](const Out &o) { EXPECT_EQ(o.count, 4); }},
      {"FetchPwrMeasParameterSampleSetParticular",
       [](ViSession vi, Out &o) {
         return quenrix_FetchPwrMeasParameterSampleSetParticular(vi, 1, 4, 5, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:POW:IQIN? 4,5"}},
      {"FetchPwrMeasStatisticsTrace APD",
       [](ViSession vi, Out &o) {
         // Selector 0 asks for APD and 1 for CCDF. The trace holds 100 values, so the array size
         // passed must not drop below that.
         return quenrix_FetchPwrMeasStatisticsTrace(vi, 1, 0, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:POW:APD?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.count, 100); }},
      {"FetchPwrMeasStatisticsTrace CCDF",
       [](ViSession vi, Out &o) {
         return quenrix_FetchPwrMeasStatisticsTrace(vi, 1, 1, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:POW:CCDF?"}},
      {"FetchPwrMeasCCDFPercentiles",
       [](ViSession vi, Out &o) {
         return quenrix_FetchPwrMeasCCDFPercentiles(vi, 1, kValues, &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:POW:CCDF:PROB?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.count, 6); }},
      {"FetchPwrMeasCCDFStatisticResults",
       [](ViSession vi, Out &o) {
         // One reply is spread over variables of two types, three reals and then an integer, so
         // both the order of the pointers and the conversion of each field matter.
         return quenrix_FetchPwrMeasCCDFStatisticResults(vi, 1, &o.reliability, &o.r[0], &o.r[1], &o.r[2], &o.n[0]);
       },
       {"FETC:MOLV:MEAS1:POW:CCDF:POW?"},
       0,
       [](const Out &o) {
         EXPECT_NEAR(o.r[0], -20.0, 0.5);
         // -17 lies 3 above the -20 of the first value, and the third value must be exactly this
         // difference, 3.0.
         EXPECT_NEAR(o.r[1], -17.0, 0.5);
         EXPECT_EQ(o.r[2], 3.0);
         EXPECT_EQ(o.n[0], 5);
       }},
      {"FetchPwrMeasSampleStatisticCounters",
       [](ViSession vi, Out &o) {
         return quenrix_FetchPwrMeasSampleStatisticCounters(vi, 1, &o.reliability, &o.r[0], &o.r[1]);
       },
       {"FETC:MOLV:MEAS1:POW:CCDF:SAMP?"},
       0,
       [](const Out &o) {
         // Both numbers are delivered as reals, even the whole 10000, and are compared exactly:
         // they are read from the reply, not computed, so no tolerance is needed.
         EXPECT_EQ(o.r[0], 10000.0);
         EXPECT_EQ(o.r[1], 0.001);
       }},
  };
}

// Adds nothing to its base, but googletest binds tests and their tables to a fixture name. A class
// of its own keeps these rows away from the measurement that Results runs before each row.
class Sent : public CommandRows<MeasSession, Out> {};

// A single body serves both tables instantiated below; a new export needs a new row, not a new
// test.
TEST_P(Sent, ExactlyTheseCommands) { RunRow(); }

// Test names may contain only letters, digits and underscores, and row names such as
// ConfigurePwrMeasFilter Gauss contain blanks, so the index is used instead. Inserting a row
// renumbers those after it, which matters for saved test filters.
INSTANTIATE_TEST_SUITE_P(Control, Sent, ::testing::ValuesIn(ControlCases()),
                         [](const auto &info) { return "c" + std::to_string(info.index); });
// Starts again at c0; the prefix Configuration keeps these names apart from those under Control.
INSTANTIATE_TEST_SUITE_P(Configuration, Sent, ::testing::ValuesIn(ConfigurationCases()),
                         [](const auto &info) { return "c" + std::to_string(info.index); });

// The results of a measurement that has run, with generator 1 on RF1C at
// -20 dBm and the analyzer expecting it.
class Results : public CommandRows<MeasSession, Out> {
 protected:
  // Runs before each row, so no result row depends on what an earlier one left behind. The order
  // of the steps matters: configure the signal, measure, then clear the log.
  void SetUp() override {
    // Overriding SetUp replaces the inherited one, so it has to be called explicitly, and first,
    // because the steps below work on the session and the emulator.
    MeasSession::SetUp();
    // Several commands travel in one message. The colon after each semicolon returns to the root
    // of the command tree; without it the next header would be read relative to the previous one.
    Send("SOUR:MOLV:GEN1:RFS:FREQ 900000000;:SOUR:MOLV:GEN1:RFS:LEV -20;:SOUR:MOLV:GEN1:STAT ON");
    // Instance 2 is prepared as well, because the ReadPwrMeasListMode peak row addresses MEAS2.
    Send("CONF:MOLV:MEAS1:RFS:ENP -20;:CONF:MOLV:MEAS2:RFS:ENP -20");
    // *WAI holds back later commands until the pending operations are complete, so a fetch does
    // not overtake the measurement it reads from.
    Send("INIT:MOLV:MEAS1:POW;:INIT:MOLV:MEAS2:POW;*WAI");
    // Has to stay last: the set-up commands above would otherwise stand in the log ahead of the
    // row's own and break the exact comparison.
    qxemu::ClearLog(emu_);
  }
};

TEST_P(Results, SendsTheQueryAndDeliversTheValues) { RunRow(); }

// The r prefix sets these rows apart from the c rows of Sent in the test output.
INSTANTIATE_TEST_SUITE_P(Power, Results, ::testing::ValuesIn(ResultCases()),
                         [](const auto &info) { return "r" + std::to_string(info.index); });

// The other measurement kinds' control exports set event attributes of their
// own areas; their commands are as listed once those areas are in the table.
struct EventCase {
  // Goes into the trace, so that a failure inside the loop says which export it came from.
  const char *name;
  // The exports in the table share this signature, session and instance, so one loop can call them
  // without a lambda for each.
  ViStatus (*call)(ViSession, ViInt32);
  const char *command;
};

// The instance must be checked before anything is sent. The refusal is therefore tested on three
// points: the returned status, the error text and an empty command log.
TEST_F(MeasSession, ControlOfEveryKindRefusesABadInstanceFirst) {
  const EventCase cases[] = {
      {"PwrMeasInit", quenrix_PwrMeasInit, nullptr},
      {"SpectrumMeasInit", quenrix_SpectrumMeasInit, nullptr},
      {"SpectrumMeasAbort", quenrix_SpectrumMeasAbort, nullptr},
      {"SpectrumMeasStop", quenrix_SpectrumMeasStop, nullptr},
      {"FFTMeasInit", quenrix_FFTMeasInit, nullptr},
      {"FFTMeasAbort", quenrix_FFTMeasAbort, nullptr},
      {"FFTMeasStop", quenrix_FFTMeasStop, nullptr},
      {"IQvsSlotMeasInit", quenrix_IQvsSlotMeasInit, nullptr},
      {"IQvsSlotMeasAbort", quenrix_IQvsSlotMeasAbort, nullptr},
      {"IQvsSlotMeasStop", quenrix_IQvsSlotMeasStop, nullptr},
      {"IQRecorderMeasInit", quenrix_IQRecorderMeasInit, nullptr},
      {"IQRecorderMeasAbort", quenrix_IQRecorderMeasAbort, nullptr},
      {"IQRecorderMeasStop", quenrix_IQRecorderMeasStop, nullptr},
      {"PwrSensorInit", quenrix_PwrSensorInit, nullptr},
      {"PwrSensorAbort", quenrix_PwrSensorAbort, nullptr},
      {"PwrSensorStop", quenrix_PwrSensorStop, nullptr},
      {"PathlossMeasAbort", quenrix_PathlossMeasAbort, nullptr},
      {"PathlossMeasStop", quenrix_PathlossMeasStop, nullptr},
      {"PathlossMeasClear", quenrix_PathlossMeasClear, nullptr},
  };
  // The checks use EXPECT and not ASSERT, so one failing export does not hide the results of those
  // after it.
  for (const EventCase &c : cases) {
    SCOPED_TRACE(c.name);
    // 33 is the first value past the upper end; the PwrMeasStop row shows that 32 is still
    // accepted.
    EXPECT_EQ(c.call(vi_, 33), QUENRIX_ERROR_INVALID_PARAMETER);
    // Fetched inside the loop, right after the call, so that the text belongs to this export and
    // not to a later one.
    const ErrorReport report = GetError(vi_);
    // The session counts as parameter 1, which makes the instance number 2. Searching for the
    // sentence leaves room for other text around it in the report.
    EXPECT_NE(report.text.find("Error related to function parameter no. 2 - 'Instance'."), std::string::npos)
        << report.text;
  }
  // One look after the loop is enough for the 19 calls: a command sent by any of them would still
  // be in the log.
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace meastest
