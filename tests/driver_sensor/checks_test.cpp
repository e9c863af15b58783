// Parameter checks of the sensor and path-loss exports: the status, the
// position and display name of the report, and what (if anything) reached the
// instrument before the refusal. Then the same selectors with range checking
// off, where no table is read outside its bounds.
#include <string>
#include <vector>

#include "driver_sensor/sensor_support.h"
#include "common/command_cases.h"
#include "tests/common/test_names.h"

namespace sensortest {
namespace {

// Makes sensor and path-loss calls with unacceptable arguments and checks how they are refused.
// The tables hold one call per row with the expected status, position, display name and commands
// already sent; Refused runs a row through ExpectRefusal and then compares the emulator's log. The
// rows share this set of zeroed outputs, created anew for each run, so their calls can be plain
// functions without captures. The remaining tests use the session fixture directly for the
// secondary error, for selectors with range checking off and for an unknown session handle.
struct Buffers {
  ViInt32 n[3] = {};
  ViBoolean flag = VI_FALSE;
  ViReal64 values[8] = {};
  ViChar text[64] = {};
};

struct CheckCase {
  const char *name;
  // A plain function pointer, so a row's lambda must not capture anything. It works with the
  // session and buffers it is given and with objects at file level such as kFrequencies.
  ViStatus (*call)(ViSession, Buffers &);
  // Counted from 1 with the session as the first parameter, so the instance is 2.
  ViInt32 position;
  const char *displayName;
  // The default fits rows refused by the export's own parameter checks. Rows in which the
  // attribute refuses the value give kCoreRefusal instead.
  ViStatus status = QUENRIX_ERROR_INVALID_PARAMETER;
  // Compared in full and in order with the log. Left empty, it demands that nothing was sent
  // before the refusal.
  std::vector<std::string> sentBefore = {};  // the values set before the refused one
  const char *recorded = nullptr;            // what the refusing check recorded, after the parameter line
};

// The core's own refusal of a value set on an attribute.
constexpr ViStatus kCoreRefusal = QUENRIX_ERROR_INVALID_VALUE;

// GoogleTest finds this overload through the namespace of CheckCase and prints the row's name in a
// failure message.
void PrintTo(const CheckCase &c, std::ostream *os) { *os << c.name; }

// Two elements, matching the count of 2 in the rows that use it. Being at file level it is
// reachable from lambdas without captures.
ViReal64 kFrequencies[] = {1e9, 2e9};

// Mixes two kinds of refusal. A bad instance or null pointer is caught before anything is sent,
// while a value is refused when its attribute is set, after earlier values have gone out. For a
// count of 1001 the repetition has been sent as REP SING, then the limit 1..1000 stops the call at
// position 4. The recorded text keeps {instance} as a placeholder.
std::vector<CheckCase> SensorCases() {
  // Rows with two bad arguments fix the order of the checks: the identification query with size 0
  // and instance 99 must report the size, position 3. In the last row the null reliability and
  // count are not what is reported; the elapsed statistics at position 6 are.
  return {
      {"ConfigurePwrSensorStatistics instance 0",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrSensorStatistics(vi, 0, 0, 10); }, 2, "Instance"},
      {"ConfigurePwrSensorStatistics repetition 2",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrSensorStatistics(vi, 1, 2, 10); }, 3, "Repetition",
       kCoreRefusal},
      {"ConfigurePwrSensorStatistics count 1001",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrSensorStatistics(vi, 1, 0, 1001); },
       4,
       "Statistic Count",
       kCoreRefusal,
       {"CONF:MOLV:MEAS1:EPS:REP SING"},
       "Attribute 'Sensor Measurement Count', SCPI cmd 'CONF:MOLV:MEAS{instance}:EPS:SCO' - "
       "Entered value 1001 is out of allowed range 1..1000"},
      {"ConfigurePwrSensorFrequency instance 33",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrSensorFrequency(vi, 33, 1e9); }, 2, "Instance"},
      {"ConfigurePwrSensorAttenuation 60 dB after the state",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrSensorAttenuation(vi, 1, VI_FALSE, 60.0); },
       4,
       "Attenuation",
       kCoreRefusal,
       {"CONF:MOLV:MEAS1:EPS:ATT:STAT OFF"},
       "Attribute 'Sensor Measurement Attenuation', SCPI cmd 'CONF:MOLV:MEAS{instance}:EPS:ATT' - "
       "Entered value 60 is out of allowed range -50..50"},
      {"ConfigurePwrSensorAttenuation -50.5 dB",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrSensorAttenuation(vi, 1, VI_TRUE, -50.5); },
       4,
       "Attenuation",
       kCoreRefusal,
       {"CONF:MOLV:MEAS1:EPS:ATT:STAT ON"},
       "Attribute 'Sensor Measurement Attenuation', SCPI cmd 'CONF:MOLV:MEAS{instance}:EPS:ATT' - "
       "Entered value -50.5 is out of allowed range -50..50"},
      {"ConfigurePwrSensorResolution 4",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrSensorResolution(vi, 1, 4); }, 3, "Resolution",
       kCoreRefusal},
      {"ConfigurePwrSensorMeasTimeout instance -1",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePwrSensorMeasTimeout(vi, -1, 1); }, 2, "Instance"},
      {"QueryPwrSensorZeroingStatus instance 33",
       [](ViSession vi, Buffers &b) { return quenrix_QueryPwrSensorZeroingStatus(vi, 33, &b.n[0], &b.flag); }, 2,
       "Instance"},
      {"QueryPwrSensorZeroingStatus null status",
       [](ViSession vi, Buffers &b) { return quenrix_QueryPwrSensorZeroingStatus(vi, 1, &b.n[0], nullptr); }, 4,
       "Zeroing Status"},
      {"QueryPowerSensorIDN size 0 before instance 99",
       [](ViSession vi, Buffers &b) { return quenrix_QueryPowerSensorIDN(vi, 99, 0, b.text); }, 3, "Array Size"},
      {"QueryPowerSensorIDN instance 99",
       [](ViSession vi, Buffers &b) { return quenrix_QueryPowerSensorIDN(vi, 99, 8, b.text); }, 2, "Instance"},
      {"FetchPwrSensor instance 0",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrSensor(vi, 0, 4, &b.n[0], b.values, &b.n[1], &b.n[2]); },
       2, "Instance"},
      {"FetchPwrSensor null power",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrSensor(vi, 1, 4, &b.n[0], nullptr, &b.n[1], &b.n[2]); }, 5,
       "Power"},
      {"FetchPwrSensor null elapsed statistics",
       [](ViSession vi, Buffers &b) { return quenrix_FetchPwrSensor(vi, 1, 4, &b.n[0], b.values, nullptr, &b.n[2]); },
       6, "Elapsed Statistics"},
      {"ReadPwrSensor null power",
       [](ViSession vi, Buffers &b) { return quenrix_ReadPwrSensor(vi, 1, 4, &b.n[0], nullptr, &b.n[1], &b.n[2]); }, 5,
       "Power"},
      {"ReadPwrSensor null elapsed statistics",
       [](ViSession vi, Buffers &b) { return quenrix_ReadPwrSensor(vi, 1, 4, nullptr, b.values, nullptr, nullptr); }, 6,
       "Elapsed Statistics"},
  };
}

// The connector and the path are checked before the mode or measurement, although they come later
// in the signature. Init with mode 3 and connector 70 therefore reports position 4, and the mode
// is reported only once the other two are valid. The taps rows show the second kind of refusal:
// the trace mode is already sent when 22 or 0 falls outside 1..21.
std::vector<CheckCase> PathlossCases() {
  return {
      {"ConfigurePathlossMeas instance 33",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePathlossMeas(vi, 33, VI_TRUE, 11); }, 2, "Instance"},
      {"ConfigurePathlossMeas 22 taps after the trace mode",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePathlossMeas(vi, 1, VI_TRUE, 22); },
       4,
       "Average Filter Taps",
       kCoreRefusal,
       {"CONF:MOLV:MEAS1:PLOS:TRAC ON"},
       "Attribute 'Pathloss Average Filter Taps', SCPI cmd 'CONF:MOLV:MEAS{instance}:PLOS:VIEW:AFT' - "
       "Entered value 22 is out of allowed range 1..21"},
      {"ConfigurePathlossMeas 0 taps",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePathlossMeas(vi, 1, VI_FALSE, 0); },
       4,
       "Average Filter Taps",
       kCoreRefusal,
       {"CONF:MOLV:MEAS1:PLOS:TRAC OFF"},
       "Attribute 'Pathloss Average Filter Taps', SCPI cmd 'CONF:MOLV:MEAS{instance}:PLOS:VIEW:AFT' - "
       "Entered value 0 is out of allowed range 1..21"},
      {"ConfigurePathlossMeasFrequencyList connector 70",
       [](ViSession vi, Buffers &) {
         // Connectors are indexes into a table of 70 names, so 70 is the first value past the end.
         return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, 70, 1, 2, kFrequencies);
       },
       3, "Connector"},
      {"ConfigurePathlossMeasFrequencyList connector -1 on path 0",
       [](ViSession vi, Buffers &) {
         return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, -1, 0, 2, kFrequencies);
       },
       3, "Connector"},
      {"ConfigurePathlossMeasFrequencyList path 9",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, 0, 9, 2, kFrequencies); },
       4, "Path Index"},
      {"ConfigurePathlossMeasFrequencyList path -1",
       [](ViSession vi, Buffers &) {
         return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, 0, -1, 2, kFrequencies);
       },
       4, "Path Index"},
      {"ConfigurePathlossMeasFrequencyList more entries than a ViInt32",
       [](ViSession vi, Buffers &) {
         // 0x80000000 is 2147483648, one more than the largest ViInt32. The array has just two
         // elements, so the count must be refused before the frequencies are read.
         return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, 0, 1, 0x80000000u, kFrequencies);
       },
       5, "Number Of Entries"},
      {"ConfigurePathlossMeasFrequencyList null frequencies",
       [](ViSession vi, Buffers &) { return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, 0, 1, 2, nullptr); }, 6,
       "Frequencies"},
      {"PathlossMeasInit connector 70 before mode 3",
       [](ViSession vi, Buffers &) { return quenrix_PathlossMeasInit(vi, 1, 3, 70, 1); }, 4, "Connector"},
      {"PathlossMeasInit path 9 before mode 3",
       [](ViSession vi, Buffers &) { return quenrix_PathlossMeasInit(vi, 1, 3, 0, 9); }, 5, "Path Index"},
      {"PathlossMeasInit mode 3", [](ViSession vi, Buffers &) { return quenrix_PathlossMeasInit(vi, 1, 3, 0, 1); }, 3,
       "Measurement Mode"},
      {"PathlossMeasInit mode -1", [](ViSession vi, Buffers &) { return quenrix_PathlossMeasInit(vi, 1, -1, 0, 1); }, 3,
       "Measurement Mode"},
      {"FetchPathlossMeasurementResults connector 70 before measurement 9",
       [](ViSession vi, Buffers &b) {
         // Measurement 9 is out of range as well, but the connector is what gets reported. The
         // size 8 matches the values array in Buffers.
         return quenrix_FetchPathlossMeasurementResults(vi, 1, 9, 70, 1, 8, &b.n[0], b.values, &b.n[1]);
       },
       4, "Connector"},
      {"FetchPathlossMeasurementResults path 9",
       [](ViSession vi, Buffers &b) {
         return quenrix_FetchPathlossMeasurementResults(vi, 1, 0, 0, 9, 8, &b.n[0], b.values, &b.n[1]);
       },
       5, "Path Index"},
      {"FetchPathlossMeasurementResults measurement 4",
       [](ViSession vi, Buffers &b) {
         // With a valid connector and path the check reaches the measurement, and 4 is refused at
         // position 3.
         return quenrix_FetchPathlossMeasurementResults(vi, 1, 4, 0, 1, 8, &b.n[0], b.values, &b.n[1]);
       },
       3, "Measurement"},
      {"QueryPathlossMeasurementResultStatus connector 70",
       [](ViSession vi, Buffers &b) {
         return quenrix_QueryPathlossMeasurementResultStatus(vi, 1, 0, 70, 1, &b.n[0], &b.n[1]);
       },
       4, "Connector"},
      {"QueryPathlossMeasurementResultStatus path 9",
       [](ViSession vi, Buffers &b) {
         return quenrix_QueryPathlossMeasurementResultStatus(vi, 1, 0, 0, 9, &b.n[0], &b.n[1]);
       },
       5, "Path Index"},
      {"QueryPathlossMeasurementResultStatus mode 3",
       [](ViSession vi, Buffers &b) {
         // Mode 3 is refused here just as it is by the init call, again after a valid connector
         // and path.
         return quenrix_QueryPathlossMeasurementResultStatus(vi, 1, 3, 0, 1, &b.n[0], &b.n[1]);
       },
       3, "Measurement Mode"},
  };
}

// Joins the session fixture with a table row, so one test body serves both tables and a failing
// row shows up as a test of its own.
class Refused : public StationSession, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Refused, ReportsThePositionAndDisplayName) {
  const CheckCase &c = GetParam();
  Buffers buffers;
  // The expected text after the parameter line starts with a line break, followed by the recorded
  // detail if the row has one. Rows without it pass the line break alone.
  ExpectRefusal(vi_, c.call(vi_, buffers), c.status, c.position, c.displayName,
                std::string("\n") + (c.recorded ? c.recorded : ""));
  // Checked after the call, this catches both a command sent too early and an earlier value that
  // was not sent.
  EXPECT_EQ(Commands(), c.sentBefore);
}

// RowName() supplies the test names. GoogleTest needs them to be unique within an instantiation,
// so a new row needs a name of its own.
INSTANTIATE_TEST_SUITE_P(Sensor, Refused, ::testing::ValuesIn(SensorCases()), RowName());
INSTANTIATE_TEST_SUITE_P(Pathloss, Refused, ::testing::ValuesIn(PathlossCases()), RowName());

// The secondary error names the parameter, as quenrix_GetError shows it.
TEST_F(StationSession, TheRefusedParameterIsTheSecondaryError) {
  ViReal64 values[4] = {};
  ViInt32 n = 0;
  // Connector 70 is the one bad argument, the fourth parameter. The variable n can stand for both
  // integer outputs because the call is refused before there are results to store.
  EXPECT_EQ(quenrix_FetchPathlossMeasurementResults(vi_, 1, 0, 70, 1, 4, &n, values, &n),
            QUENRIX_ERROR_INVALID_PARAMETER);
  ViInt32 secondary = 0;
  ASSERT_EQ(quenrix_GetAttributeViInt32(vi_, Str(""), QUENRIX_ATTR_SECONDARY_ERROR, &secondary), 0);
  // The secondary error encodes the position, so a program can find the refused parameter without
  // parsing the report text.
  EXPECT_EQ(secondary, VI_ERROR_PARAMETER4);
}

// With range checking off the checks pass every value, but no mnemonic table
// is read outside its bounds: a connector, step or result kind outside its
// table is still refused and nothing is sent. Numbers that are no index (the
// path, the instance) go to the instrument as given.
TEST_F(StationSession, TablesStayInsideTheirBoundsWithRangeCheckingOff) {
  ASSERT_EQ(quenrix_ConfigureErrorChecking(vi_, VI_FALSE, VI_FALSE, VI_TRUE), 0);
  // Empties the log after the session setup, so that the check for no commands below covers just
  // the refused calls.
  qxemu::ClearLog(emu_);
  struct Refusal {
    const char *name;
    ViStatus (*call)(ViSession);
    // A fragment searched for in the report, made of the position and the display name.
    const char *expected;
  };
  const Refusal refusals[] = {
      {"init mode 3", [](ViSession vi) { return quenrix_PathlossMeasInit(vi, 1, 3, 0, 1); },
       "no. 3 - 'Measurement Mode'"},
      {"init connector 70", [](ViSession vi) { return quenrix_PathlossMeasInit(vi, 1, 0, 70, 1); },
       "no. 4 - 'Connector'"},
      {"fetch measurement 9",
       [](ViSession vi) {
         // The outputs are local to the lambda because these calls, unlike the table rows above,
         // receive only the session.
         ViReal64 values[4] = {};
         ViInt32 n[2] = {};
         return quenrix_FetchPathlossMeasurementResults(vi, 1, 9, 0, 1, 4, &n[0], values, &n[1]);
       },
       "no. 3 - 'Measurement'"},
      {"fetch connector -1",
       [](ViSession vi) {
         // Index -1 covers the lower end of the connector table, and the rows with 70 cover the
         // upper end.
         ViReal64 values[4] = {};
         ViInt32 n[2] = {};
         return quenrix_FetchPathlossMeasurementResults(vi, 1, 0, -1, 1, 4, &n[0], values, &n[1]);
       },
       "no. 4 - 'Connector'"},
      {"state mode 7",
       [](ViSession vi) {
         ViInt32 n[2] = {};
         return quenrix_QueryPathlossMeasurementResultStatus(vi, 1, 7, 0, 1, &n[0], &n[1]);
       },
       "no. 3 - 'Measurement Mode'"},
      {"list connector 70",
       [](ViSession vi) { return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, 70, 1, 2, kFrequencies); },
       "no. 3 - 'Connector'"},
  };
  for (const Refusal &r : refusals) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.call(vi_), QUENRIX_ERROR_INVALID_PARAMETER);
    // Read right after the call and inside the loop, so the report belongs to this row and not to
    // a later one.
    const ErrorReport report = GetError(vi_);
    EXPECT_NE(report.text.find(r.expected), std::string::npos) << report.text;
  }
  // One check after the loop covers all six refusals: a single command from any of them would fail
  // it.
  EXPECT_TRUE(Commands().empty());

  // The path is a number in the command; the instrument refuses P9.
  EXPECT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, 0, 9, 2, kFrequencies), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // A count beyond a ViInt32 arrives negative: no element is read (the array
  // is null here), the instrument refuses the count.
  EXPECT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, 0, 1, 0xFFFFFFFFu, nullptr),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  // 0xFFFFFFFF becomes -1 as a 32-bit signed number, and the command ends there with no frequency
  // after it. The first command carries P9 with its count 2 and both frequencies, and connector 0
  // appears as RF1C in both.
  EXPECT_EQ(Commands(), (std::vector<std::string>{"CONF:MOLV:MEAS1:PLOS:MPAT:LIST:FREQ RF1C,P9,2,1000000000,2000000000",
                                                  "CONF:MOLV:MEAS1:PLOS:MPAT:LIST:FREQ RF1C,P1,-1"}));
}

TEST_F(StationSession, UnknownSessionSendsNothing) {
  ViReal64 values[4] = {};
  ViInt32 n[3] = {};
  ViBoolean flag = VI_FALSE;
  ViChar text[16] = {};
  // 4242 stands for a handle that belongs to no open session. The other arguments are acceptable,
  // so the handle is the reason for the refusal, and any negative status will do.
  EXPECT_LT(quenrix_ConfigurePwrSensorStatistics(4242, 1, 0, 10), 0);
  EXPECT_LT(quenrix_ConfigurePwrSensorZeroing(4242, 1), 0);
  EXPECT_LT(quenrix_QueryPwrSensorZeroingStatus(4242, 1, &n[0], &flag), 0);
  EXPECT_LT(quenrix_QueryPowerSensorIDN(4242, 1, sizeof text, text), 0);
  EXPECT_LT(quenrix_FetchPwrSensor(4242, 1, 4, &n[0], values, &n[1], &n[2]), 0);
  EXPECT_LT(quenrix_ConfigurePathlossMeasFrequencyList(4242, 1, 0, 1, 2, kFrequencies), 0);
  EXPECT_LT(quenrix_PathlossMeasInit(4242, 1, 0, 0, 1), 0);
  EXPECT_LT(quenrix_FetchPathlossMeasurementResults(4242, 1, 0, 0, 1, 4, &n[0], values, &n[1]), 0);
  EXPECT_LT(quenrix_QueryPathlossMeasurementResultStatus(4242, 1, 0, 0, 1, &n[0], &n[1]), 0);
  // The fixture's own session is open meanwhile, so an empty log also shows that no call was
  // carried out on it by mistake.
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
}  // namespace sensortest
