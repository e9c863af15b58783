// Every external-sensor and path-loss export against the emulator over
// loopback: one row per representative call with the exact commands the
// instrument receives, the status and what the call delivered.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "driver_sensor/sensor_support.h"
#include "common/command_cases.h"
#include "tests/common/test_names.h"

namespace sensortest {
namespace {

// 99 differs from the literal reliabilities, counts and elapsed times the rows expect (0, 1, 2, 4,
// 10 and 101), so an output the export never wrote fails its comparison instead of passing by
// luck.
constexpr ViInt32 kUntouched = 99;
// Passed as the array size wherever a row wants the full result. It must stay at or above the
// longest result expected here, the 101 trace points, or those rows would receive a cut trace.
constexpr ViInt32 kValues = 256;

// Everything an export may write; each starts with a recognisable value.
struct Out {
  // The status queries fill these in the order main, sync and resources state. The step-state rows
  // use n[0] alone.
  ViInt32 n[3] = {kUntouched, kUntouched, kUntouched};
  ViInt32 reliability = kUntouched;
  ViInt32 count = kUntouched;
  ViInt32 elapsed = kUntouched;
  // 7 is neither VI_TRUE nor VI_FALSE, so a check against either value also proves that the flag
  // was written.
  ViBoolean flag = 7;
  // Starts at 0.0 so that a row can see where writing stopped: values[1] after a one-value read
  // and values[3] after a three-value fetch must still be 0.0.
  ViReal64 values[kValues] = {};
  // Large enough for the whole identification. The row that passes 8 instead gets "Velmora", seven
  // characters plus the terminator, so the size given to the export includes the terminating zero.
  ViChar text[128] = "keep";
};

using CommandCase = qxareatest::CommandCase<Out>;
using Call = CommandCase::Call;
using Check = CommandCase::Check;


// Has namespace scope because the lambdas that use it capture nothing. The count passed beside it
// decides how many entries are sent, and 1e9 has to appear in the command as 1000000000, not in
// exponent form.
ViReal64 kThreeFrequencies[] = {1e9, 2e9, 3e9};

// ---------------------------------------------------------------------------
// External power sensor
// ---------------------------------------------------------------------------
std::vector<CommandCase> SensorCases() {
  // A row is positional: name, call, expected commands, then optionally the status and a check on
  // Out. A row with a check therefore has to spell out the status 0 before it. Arguments are
  // traced into the text: ConfigurePwrSensorStatistics(vi, 1, 1, 100) must give MEAS1, REP CONT
  // and SCO 100, in two commands and in that order.
  return {
      {"ConfigurePwrSensorStatistics",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrSensorStatistics(vi, 1, 1, 100); },
       {"CONF:MOLV:MEAS1:EPS:REP CONT", "CONF:MOLV:MEAS1:EPS:SCO 100"}},
      {"ConfigurePwrSensorFrequency",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrSensorFrequency(vi, 2, 1.8e9); },
       {"CONF:MOLV:MEAS2:EPS:FREQ 1800000000"}},
      {"ConfigurePwrSensorAttenuation on",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrSensorAttenuation(vi, 1, VI_TRUE, 10.5); },
       {"CONF:MOLV:MEAS1:EPS:ATT:STAT ON", "CONF:MOLV:MEAS1:EPS:ATT 10.5"}},
      {"ConfigurePwrSensorAttenuation off still writes the attenuation",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrSensorAttenuation(vi, 32, VI_FALSE, -3.0); },
       {"CONF:MOLV:MEAS32:EPS:ATT:STAT OFF", "CONF:MOLV:MEAS32:EPS:ATT -3"}},
      {"ConfigurePwrSensorResolution",
       [](ViSession vi, Out &) {
         // The export takes a numeric constant but the instrument takes a word, so this row pins
         // the translation to PD3.
         return quenrix_ConfigurePwrSensorResolution(vi, 1, QUENRIX_VAL_SENSOR_RESOLUTION_PD3);
       },
       {"CONF:MOLV:MEAS1:EPS:RES PD3"}},
      {"ConfigurePwrSensorMeasTimeout",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrSensorMeasTimeout(vi, 1, 5); },
       {"CONF:MOLV:MEAS1:EPS:TOUT 5"}},
      {"ConfigurePwrSensorZeroing",
       [](ViSession vi, Out &) { return quenrix_ConfigurePwrSensorZeroing(vi, 4); },
       {"CAL:MOLV:MEAS4:EPS:ZERO"}},
      {"QueryPwrSensorZeroingStatus before any zeroing",
       [](ViSession vi, Out &o) { return quenrix_QueryPwrSensorZeroingStatus(vi, 1, &o.reliability, &o.flag); },
       {"CAL:MOLV:MEAS1:EPS:ZERO?"},
       0,
       [](const Out &o) {
         // Reliability and verdict are independent: a reliability of 0 still comes with the flag
         // set, because a zeroing that never ran is not read as a pass.
         EXPECT_EQ(o.reliability, 0);
         EXPECT_EQ(o.flag, VI_TRUE);  // not passed
       }},
      {"QueryPwrSensorZeroingStatus without reliability",
       [](ViSession vi, Out &o) { return quenrix_QueryPwrSensorZeroingStatus(vi, 1, nullptr, &o.flag); },
       {"CAL:MOLV:MEAS1:EPS:ZERO?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.flag, VI_TRUE); }},
      {"QueryPowerSensorIDN",
       [](ViSession vi, Out &o) { return quenrix_QueryPowerSensorIDN(vi, 1, sizeof o.text, o.text); },
       {"FETC:MOLV:MEAS1:EPS:IDN?"},
       0,
       [](const Out &o) { EXPECT_STREQ(o.text, "Velmora,ZPS-18,104211,1.4.0"); }},
      {"QueryPowerSensorIDN cut to the buffer",
       [](ViSession vi, Out &o) { return quenrix_QueryPowerSensorIDN(vi, 1, 8, o.text); },
       {"FETC:MOLV:MEAS1:EPS:IDN?"},
       0,
       [](const Out &o) { EXPECT_STREQ(o.text, "Velmora"); }},
      {"FetchPwrSensor before any measurement",
       [](ViSession vi, Out &o) {
         // The sensor instance goes into the header as MEAS1. The 4 is the capacity of the array
         // and is not sent, as the expected command shows.
         return quenrix_FetchPwrSensor(vi, 1, 4, &o.reliability, o.values, &o.elapsed, &o.count);
       },
       {"FETC:MOLV:MEAS1:EPS?"},
       0,
       [](const Out &o) {
         // Fetching with no result is still a success: the status and the reliability are both 0,
         // so a caller can only tell from the values themselves that nothing was measured.
         EXPECT_EQ(o.reliability, 0);
         // Plain equality works because kNotAvailable is an ordinary number. A NaN would never
         // compare equal to itself.
         EXPECT_EQ(o.values[0], kNotAvailable);
         // The last of the four requested elements, which shows that the whole record was filled
         // and not just its first field.
         EXPECT_EQ(o.values[3], kNotAvailable);
         EXPECT_EQ(o.count, 4);
         EXPECT_EQ(o.elapsed, 0);
       }},
      {"ReadPwrSensor measures first",
       [](ViSession vi, Out &o) {
         // READ differs from FETC in that it runs a measurement before answering, so this row
         // needs no earlier PwrSensorInit.
         return quenrix_ReadPwrSensor(vi, 1, 4, &o.reliability, o.values, &o.elapsed, &o.count);
       },
       {"READ:MOLV:MEAS1:EPS?"},
       0,
       [](const Out &o) {
         EXPECT_EQ(o.reliability, 0);
         // The tolerance allows for small variation around the floor; an exact comparison would
         // tie the test to one particular reading.
         EXPECT_NEAR(o.values[1], -70.0, 0.05);  // the floor: nothing sent to RF1C
         EXPECT_EQ(o.count, 4);
         // A fetch without a measurement gives 0 here, so the 10 is further evidence that READ
         // really measured.
         EXPECT_EQ(o.elapsed, 10);
       }},
      {"ReadPwrSensor with optional outputs null",
       [](ViSession vi, Out &o) { return quenrix_ReadPwrSensor(vi, 1, 1, nullptr, o.values, &o.elapsed, nullptr); },
       {"READ:MOLV:MEAS1:EPS?"},
       0,
       [](const Out &o) {
         // Only one element was requested, and reliability and count were null. The export has to
         // skip those two outputs and still deliver the power and the elapsed time.
         EXPECT_NEAR(o.values[0], -70.0, 0.05);
         // Still the initial 0.0: the export must not write past the size of 1, although the
         // instrument's record holds more powers.
         EXPECT_EQ(o.values[1], 0.0);
         EXPECT_EQ(o.elapsed, 10);
       }},
      // The measurement control of the sensor, end to end.
      {"PwrSensorInit", [](ViSession vi, Out &) { return quenrix_PwrSensorInit(vi, 3); }, {"INIT:MOLV:MEAS3:EPS"}},
      {"PwrSensorAbort", [](ViSession vi, Out &) { return quenrix_PwrSensorAbort(vi, 1); }, {"ABOR:MOLV:MEAS1:EPS"}},
      {"PwrSensorStop", [](ViSession vi, Out &) { return quenrix_PwrSensorStop(vi, 32); }, {"STOP:MOLV:MEAS32:EPS"}},
      {"QueryPwrSensorStatus",
       [](ViSession vi, Out &o) { return quenrix_QueryPwrSensorStatus(vi, 2, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS2:EPS:STAT:ALL?"},
       0,
       [](const Out &o) {
         // The row starts nothing on instance 2, so these are the idle states. Each word of the
         // answer must land in its own output; swapped outputs would show up here.
         EXPECT_EQ(o.n[0], QUENRIX_VAL_MAIN_STATE_OFF);
         EXPECT_EQ(o.n[1], QUENRIX_VAL_SYNC_STATE_ADJ);
         EXPECT_EQ(o.n[2], QUENRIX_VAL_RESOURCES_STATE_INV);
       }},
  };
}

// Adds no preparation of its own, which the rows named "before any" depend on. A measurement or
// zeroing started in a SetUp here would change their answers.
class SensorSent : public CommandRows<StationSession, Out> {};

TEST_P(SensorSent, ExactlyTheseCommands) { RunRow(); }

// googletest accepts only unique test names made of letters, digits and underscores. The row names
// contain spaces and colons, so they go through RowName, and a new row needs a name that stays
// distinct within its list.
INSTANTIATE_TEST_SUITE_P(Sensor, SensorSent, ::testing::ValuesIn(SensorCases()), RowName());

// ---------------------------------------------------------------------------
// Path loss, with a frequency list on RF1C path 3 that has been opened,
// shorted and evaluated, and one on RF1C path 0.
// ---------------------------------------------------------------------------
void ExpectGains(const Out &o, ViInt32 count) {
  EXPECT_EQ(o.reliability, 0);
  // The loop below runs to the expected count, not to o.count. EXPECT_EQ does not stop the test,
  // so this keeps the indexing inside values even when the export reports a wrong number.
  EXPECT_EQ(o.count, count);
  // No cable on RF1C path 3: the gains are 0 dB.
  for (ViInt32 i = 0; i < count; ++i) EXPECT_NEAR(o.values[i], 0.0, 0.1) << i;
}

// The result and state rows rely on what PathlossSent::SetUp leaves on instance 1: paths 3 and 0
// both have the list 1e9, 2e9, but only path 3 has been measured. Changing that preparation
// changes the expected counts, frequencies and states below.
std::vector<CommandCase> PathlossCases() {
  return {
      {"ConfigurePathlossMeas",
       [](ViSession vi, Out &) { return quenrix_ConfigurePathlossMeas(vi, 1, VI_TRUE, 5); },
       {"CONF:MOLV:MEAS1:PLOS:TRAC ON", "CONF:MOLV:MEAS1:PLOS:VIEW:AFT 5"}},
      {"ConfigurePathlossMeasFrequencyList with a path",
       [](ViSession vi, Out &) {
         // A path other than 0 selects the MPAT form of the command and adds a path field:
         // connector 0 becomes RF1C and path 1 becomes P1.
         return quenrix_ConfigurePathlossMeasFrequencyList(vi, 3, 0, 1, 3, kThreeFrequencies);
       },
       {"CONF:MOLV:MEAS3:PLOS:MPAT:LIST:FREQ RF1C,P1,3,1000000000,2000000000,3000000000"}},
      {"ConfigurePathlossMeasFrequencyList path 0 has no path field",
       [](ViSession vi, Out &) {
         // Path 0 drops both the MPAT node and the path field. PathlossMeasInit and the result
         // queries make no such distinction and do write P0.
         return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, QUENRIX_VAL_RX_CONNECTOR_R48, 0, 3,
                                                           kThreeFrequencies);
       },
       {"CONF:MOLV:MEAS1:PLOS:LIST:FREQ R48,3,1000000000,2000000000,3000000000"}},
      {"ConfigurePathlossMeasFrequencyList sends the first entries only",
       [](ViSession vi, Out &) {
         // Connector 69 is written as R48, the same word the named constant gives in the row
         // above. With a count of 1, the second and third frequencies must not appear.
         return quenrix_ConfigurePathlossMeasFrequencyList(vi, 1, 69, 8, 1, kThreeFrequencies);
       },
       {"CONF:MOLV:MEAS1:PLOS:MPAT:LIST:FREQ R48,P8,1,1000000000"}},
      {"ConfigurePathlossMeasFrequencyList puts any instance in the command",
       [](ViSession vi, Out &) {
         // The driver does not limit the instance itself: 40 goes out as MEAS40, and it is the
         // instrument's refusal, found after the command, that becomes the returned status.
         return quenrix_ConfigurePathlossMeasFrequencyList(vi, 40, 0, 1, 3, kThreeFrequencies);
       },
       {"CONF:MOLV:MEAS40:PLOS:MPAT:LIST:FREQ RF1C,P1,3,1000000000,2000000000,3000000000"},
       QUENRIX_ERROR_INSTRUMENT_STATUS},
      {"PathlossMeasInit short",
       [](ViSession vi, Out &) { return quenrix_PathlossMeasInit(vi, 1, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 3); },
       {"INIT:MOLV:MEAS1:PLOS:SHOR RF1C,P3"}},
      {"PathlossMeasInit open",
       [](ViSession vi, Out &) { return quenrix_PathlossMeasInit(vi, 1, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 0); },
       {"INIT:MOLV:MEAS1:PLOS:OPEN RF1C,P0"}},
      {"PathlossMeasInit evaluation",
       [](ViSession vi, Out &) { return quenrix_PathlossMeasInit(vi, 1, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION, 0, 3); },
       {"INIT:MOLV:MEAS1:PLOS:EVAL RF1C,P3"}},
      {"PathlossMeasInit on a path without a list: the instrument refuses",
       [](ViSession vi, Out &) { return quenrix_PathlossMeasInit(vi, 1, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 5, 2); },
       {"INIT:MOLV:MEAS1:PLOS:OPEN RFBC,P2"},
       QUENRIX_ERROR_INSTRUMENT_STATUS},
      {"FetchPathlossMeasurementResults gain",
       [](ViSession vi, Out &o) {
         // Plain results hold one value per entry of the frequency list, so the two frequencies
         // set for path 3 give two gains.
         return quenrix_FetchPathlossMeasurementResults(vi, 1, QUENRIX_VAL_PATHLOSS_RESULT_GAIN, 0, 3, kValues,
                                                        &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:PLOS:EVAL:GAIN? RF1C,P3"},
       0,
       [](const Out &o) { ExpectGains(o, 2); }},
      {"FetchPathlossMeasurementResults gain trace",
       [](ViSession vi, Out &o) {
         // The trace has its own 101 points, independent of the length of the list. It also needs
         // the trace switched on, which SetUp does.
         return quenrix_FetchPathlossMeasurementResults(vi, 1, QUENRIX_VAL_PATHLOSS_RESULT_GAIN_TRACE, 0, 3, kValues,
                                                        &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:PLOS:EVAL:TRAC:GAIN? RF1C,P3"},
       0,
       [](const Out &o) { ExpectGains(o, 101); }},
      {"FetchPathlossMeasurementResults frequency",
       [](ViSession vi, Out &o) {
         return quenrix_FetchPathlossMeasurementResults(vi, 1, QUENRIX_VAL_PATHLOSS_RESULT_FREQUENCY, 0, 3, kValues,
                                                        &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:PLOS:EVAL:FREQ? RF1C,P3"},
       0,
       [](const Out &o) {
         EXPECT_EQ(o.count, 2);
         EXPECT_EQ(o.values[0], 1e9);
         EXPECT_EQ(o.values[1], 2e9);
       }},
      {"FetchPathlossMeasurementResults frequency trace into a short array",
       [](ViSession vi, Out &o) {
         // Room for 3 of the 101 points. The array behind it is larger, so a write past the limit
         // would be visible in values[3].
         return quenrix_FetchPathlossMeasurementResults(vi, 1, QUENRIX_VAL_PATHLOSS_RESULT_FREQUENCY_TRACE, 0, 3, 3,
                                                        &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS1:PLOS:EVAL:TRAC:FREQ? RF1C,P3"},
       0,  // not the count: a short array is not reported
       [](const Out &o) {
         // The count is what the instrument delivered, not what was copied, so a caller recognises
         // a cut result by a count above its array size. The points run from 1e9 to 2e9 in 100
         // steps of 1e7, hence 1.01e9 and 1.02e9.
         EXPECT_EQ(o.count, 101);
         EXPECT_EQ(o.values[0], 1e9);
         EXPECT_EQ(o.values[1], 1.01e9);
         EXPECT_EQ(o.values[2], 1.02e9);
         EXPECT_EQ(o.values[3], 0.0);
       }},
      {"FetchPathlossMeasurementResults before an evaluation",
       [](ViSession vi, Out &o) {
         // Instance 7 is not touched by SetUp, so it has no evaluation to report.
         return quenrix_FetchPathlossMeasurementResults(vi, 7, QUENRIX_VAL_PATHLOSS_RESULT_GAIN, 0, 3, kValues,
                                                        &o.reliability, o.values, &o.count);
       },
       {"FETC:MOLV:MEAS7:PLOS:EVAL:GAIN? RF1C,P3"},
       0,
       [](const Out &o) {
         // The answer is a single not-available value with status 0, not an error and not an empty
         // result.
         EXPECT_EQ(o.count, 1);
         EXPECT_EQ(o.values[0], kNotAvailable);
       }},
      {"QueryPathlossMeasurementResultStatus open",
       [](ViSession vi, Out &o) {
         return quenrix_QueryPathlossMeasurementResultStatus(vi, 1, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 3,
                                                             &o.reliability, &o.n[0]);
       },
       {"FETC:MOLV:MEAS1:PLOS:OPEN? RF1C,P3"},
       0,
       [](const Out &o) {
         EXPECT_EQ(o.reliability, 0);
         EXPECT_EQ(o.n[0], QUENRIX_VAL_PATHLOSS_STATE_RDY);
       }},
      {"QueryPathlossMeasurementResultStatus short",
       [](ViSession vi, Out &o) {
         // Path 0 has a frequency list but was never shorted, so its state is NCAP, while the
         // measured path 3 gives RDY.
         return quenrix_QueryPathlossMeasurementResultStatus(vi, 1, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 0,
                                                             &o.reliability, &o.n[0]);
       },
       {"FETC:MOLV:MEAS1:PLOS:SHOR? RF1C,P0"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], QUENRIX_VAL_PATHLOSS_STATE_NCAP); }},
      {"QueryPathlossMeasurementResultStatus evaluation",
       [](ViSession vi, Out &o) {
         // Open and short are queried on their own node, but the evaluation needs the extra STAT
         // node, because GAIN, FREQ and TRAC sit beside it under EVAL.
         return quenrix_QueryPathlossMeasurementResultStatus(vi, 1, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION, 0, 3,
                                                             &o.reliability, &o.n[0]);
       },
       {"FETC:MOLV:MEAS1:PLOS:EVAL:STAT? RF1C,P3"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], QUENRIX_VAL_PATHLOSS_STATE_RDY); }},
      {"QueryPathlossMeasurementResultStatus outputs may be null",
       [](ViSession vi, Out &) {
         // Null outputs only suppress delivery. The query itself is still sent and its status
         // still returned.
         return quenrix_QueryPathlossMeasurementResultStatus(vi, 1, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 3, nullptr,
                                                             nullptr);
       },
       {"FETC:MOLV:MEAS1:PLOS:OPEN? RF1C,P3"}},
      // The measurement control of path loss, end to end.
      {"PathlossMeasAbort",
       [](ViSession vi, Out &) { return quenrix_PathlossMeasAbort(vi, 1); },
       {"ABOR:MOLV:MEAS1:PLOS"}},
      {"PathlossMeasStop",
       [](ViSession vi, Out &) { return quenrix_PathlossMeasStop(vi, 2); },
       {"STOP:MOLV:MEAS2:PLOS"}},
      {"PathlossMeasClear",
       [](ViSession vi, Out &) { return quenrix_PathlossMeasClear(vi, 32); },
       {"INIT:MOLV:MEAS32:PLOS:CLE"}},
      {"QueryPathlossMeasurementStatus",
       [](ViSession vi, Out &o) { return quenrix_QueryPathlossMeasurementStatus(vi, 1, &o.n[0], &o.n[1], &o.n[2]); },
       {"FETC:MOLV:MEAS1:PLOS:STAT:ALL?"},
       0,
       [](const Out &o) { EXPECT_EQ(o.n[0], QUENRIX_VAL_MAIN_STATE_RDY); }},
  };
}

class PathlossSent : public CommandRows<StationSession, Out> {
 protected:
  void SetUp() override {
    // Must come first: Send and emu_ below need the session and the emulator that the base sets
    // up.
    StationSession::SetUp();
    // In SCPI a header after ";" continues from the previous node, so the leading colon in ";:" is
    // what returns the second command to the root.
    Send("CONF:MOLV:MEAS1:PLOS:TRAC ON;:CONF:MOLV:MEAS1:PLOS:MPAT:LIST:FREQ RF1C,P3,2,1e9,2e9");
    // The form without MPAT gives path 0 its list. No INIT follows for it, which keeps its steps
    // uncaptured.
    Send("CONF:MOLV:MEAS1:PLOS:LIST:FREQ RF1C,2,1e9,2e9");
    // SHOR and EVAL carry no colon and so continue under INIT:MOLV:MEAS1:PLOS. The evaluation
    // comes after the open and short steps it is based on, and *WAI holds back later commands
    // until all three are finished.
    Send("INIT:MOLV:MEAS1:PLOS:OPEN RF1C,P3;SHOR RF1C,P3;EVAL RF1C,P3;*WAI");
    // Has to be last, otherwise the preparation would be counted among the commands of the row
    // under test.
    qxemu::ClearLog(emu_);
  }
};

TEST_P(PathlossSent, ExactlyTheseCommands) { RunRow(); }

INSTANTIATE_TEST_SUITE_P(Pathloss, PathlossSent, ::testing::ValuesIn(PathlossCases()), RowName());

}  // namespace
}  // namespace sensortest
