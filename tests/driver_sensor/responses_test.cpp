// The sensor and path-loss exports on the answers an instrument may give:
// verdicts and states with and without their fields, unknown words, short and
// long result arrays, instrument errors after a command, a silent instrument,
// and simulation.
#include <string>
#include <vector>

#include "driver_sensor/sensor_support.h"
#include "emulator/scpi_errors.h"
#include "tests/common/test_names.h"

namespace sensortest {
namespace {

// Distinct from the reliabilities, counts, states and elapsed times scripted below. In the tables
// it also serves as an expected value, meaning that the export must leave that output alone.
constexpr ViInt32 kUntouched = 77;
constexpr ViBoolean kFlagUntouched = 7;

// ---------------------------------------------------------------------------
// The zeroing verdict
// ---------------------------------------------------------------------------
struct VerdictCase {
  // Doubles as the test name after TestName has converted it, so names have to stay unique within
  // a table.
  const char *name;
  const char *reply;
  ViStatus status;
  ViInt32 reliability;
  // The export reports failure, not success: VI_FALSE stands for a passed zeroing.
  ViBoolean failed;
};

// googletest finds this by argument-dependent lookup and prints the row's name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const VerdictCase &c, std::ostream *os) { *os << c.name; }

// The verdict is a pass when the second field begins with PASS in capitals, so "PASS" passes while
// "PAS" and "passed" count as failed with status 0. Fields are delivered as they are read: a lone
// "0" stores the reliability before the missing verdict is noticed, so the flag stays untouched.
// NAV in the first field becomes kNotANumber and does not stop the verdict from being read.
const VerdictCase kVerdicts[] = {
    {"passed", "0,PASSED", 0, 0, VI_FALSE},
    {"failed", "0,FAILED", 0, 0, VI_TRUE},
    {"four letters are enough", "3,PASS", 0, 3, VI_FALSE},
    {"three are not", "0,PAS", 0, 0, VI_TRUE},
    {"case counts", "0,passed", 0, 0, VI_TRUE},
    {"later fields are ignored", "0,PASSED,1.5", 0, 0, VI_FALSE},
    {"not-available indicator", "NAV,PASSED", 0, kNotANumber, VI_FALSE},
    {"indicator without verdict", "0", QUENRIX_ERROR_INV_RESPONSE, 0, kFlagUntouched},
    {"empty", "", QUENRIX_ERROR_RESPONSE_INCORRECT, kUntouched, kFlagUntouched},
};

class Verdict : public StationSession, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(Verdict, IsReadFromItsTwoFields) {
  const VerdictCase &c = GetParam();
  // Replaces the emulator's own answer to this query, so it has to be in place before the export
  // is called.
  ScriptAnswer("CAL:MOLV:MEAS1:EPS:ZERO?", c.reply);
  ViInt32 reliability = kUntouched;
  ViBoolean failed = kFlagUntouched;
  EXPECT_EQ(quenrix_QueryPwrSensorZeroingStatus(vi_, 1, &reliability, &failed), c.status);
  EXPECT_EQ(reliability, c.reliability);
  EXPECT_EQ(failed, c.failed);
  // Errors are negative, so only the failing rows look at the report. The text must quote the
  // reply, which lets a user see what the instrument really sent.
  if (c.status < 0) {
    const ErrorReport report = GetError(vi_);
    // A substring search, so the report may carry more text before and after this part.
    EXPECT_NE(report.text.find("quenrix_QueryPwrSensorZeroingStatus: unexpected response '" + std::string(c.reply)),
              std::string::npos)
        << report.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Zeroing, Verdict, ::testing::ValuesIn(kVerdicts),
                         [](const auto &info) { return qxtest::TestName(info.param.name); });

// The zeroing query returns its own status: an instrument error after it is
// not looked for.
TEST_F(StationSession, ZeroingVerdictIsNotFollowedByTheStatusCheck) {
  ScriptAnswer("CAL:MOLV:MEAS1:EPS:ZERO?", "0,PASSED");
  // The error is raised together with a good answer. An export that checked the instrument status
  // afterwards would return QUENRIX_ERROR_INSTRUMENT_STATUS here.
  ScriptError("CAL:MOLV:MEAS1:EPS:ZERO?", qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  ViBoolean failed = kFlagUntouched;
  EXPECT_EQ(quenrix_QueryPwrSensorZeroingStatus(vi_, 1, nullptr, &failed), 0);
  EXPECT_EQ(failed, VI_FALSE);
  const std::vector<std::string> received = qxemu::ReceivedMessages(emu_);
  // A status check would have been a second message. ASSERT is needed because the next line
  // indexes the vector.
  ASSERT_EQ(received.size(), 1u);
  // The log keeps messages as they were received, including the line feed that ends each one.
  EXPECT_EQ(received[0], "CAL:MOLV:MEAS1:EPS:ZERO?\n");
}

// ---------------------------------------------------------------------------
// The state of a path-loss step
// ---------------------------------------------------------------------------
struct StateCase {
  const char *name;
  const char *reply;
  ViStatus status;
  ViInt32 reliability;
  // -1 is a real result for a word the driver does not know, whereas kUntouched means that nothing
  // was written.
  ViInt32 state;
};

void PrintTo(const StateCase &c, std::ostream *os) { *os << c.name; }

// An unknown word is not an error: "0,XYZ" gives status 0 and state -1, so a caller has to test
// for -1. Only a missing field fails, and then the reliability already read is kept, as in "5",
// which delivers 5 and leaves the state alone.
const StateCase kStates[] = {
    {"not captured", "0,NCAP", 0, 0, QUENRIX_VAL_PATHLOSS_STATE_NCAP},
    {"pending", "0,PEND", 0, 0, QUENRIX_VAL_PATHLOSS_STATE_PEND},
    {"ready with an indicator", "2,RDY", 0, 2, QUENRIX_VAL_PATHLOSS_STATE_RDY},
    {"unknown word", "0,XYZ", 0, 0, -1},
    {"indicator without state", "5", QUENRIX_ERROR_INV_RESPONSE, 5, kUntouched},
    {"empty", "", QUENRIX_ERROR_RESPONSE_INCORRECT, kUntouched, kUntouched},
};

class StepState : public StationSession, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StepState, IsReadFromItsTwoFields) {
  const StateCase &c = GetParam();
  // Only the header is scripted. The export appends the connector and path as parameters, and the
  // answer applies whatever they are.
  ScriptAnswer("FETC:MOLV:MEAS1:PLOS:SHOR?", c.reply);
  ViInt32 reliability = kUntouched;
  ViInt32 state = kUntouched;
  EXPECT_EQ(
      quenrix_QueryPathlossMeasurementResultStatus(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 1, &reliability, &state),
      c.status);
  EXPECT_EQ(reliability, c.reliability);
  EXPECT_EQ(state, c.state);
}

INSTANTIATE_TEST_SUITE_P(Pathloss, StepState, ::testing::ValuesIn(kStates),
                         [](const auto &info) { return qxtest::TestName(info.param.name); });

// Unlike the zeroing verdict, this query is followed by the status check, and the check comes
// before delivery: a perfectly readable "0,RDY" is discarded once the instrument has reported an
// error.
TEST_F(StationSession, StepStateAfterAnInstrumentErrorLeavesTheOutputs) {
  ScriptAnswer("FETC:MOLV:MEAS1:PLOS:OPEN?", "0,RDY");
  ScriptError("FETC:MOLV:MEAS1:PLOS:OPEN?", qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  ViInt32 reliability = kUntouched;
  ViInt32 state = kUntouched;
  // The literal mode 0 is the open step, which is why the OPEN? header is the one scripted above.
  EXPECT_EQ(quenrix_QueryPathlossMeasurementResultStatus(vi_, 1, 0, 0, 1, &reliability, &state),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(reliability, kUntouched);
  EXPECT_EQ(state, kUntouched);
}

// ---------------------------------------------------------------------------
// Path-loss results
// ---------------------------------------------------------------------------
class PathlossResults : public StationSession {
 protected:
  // Results land in the members so that each test can inspect them after the call. arraySize is
  // only what the export is told; values_ really has 16 elements, so a test that passes a larger
  // size must not script more than 16 values.
  ViStatus Fetch(ViUInt32 arraySize) {
    return quenrix_FetchPathlossMeasurementResults(vi_, 1, QUENRIX_VAL_PATHLOSS_RESULT_GAIN, 0, 1, arraySize,
                                                   &reliability_, values_.data(), &count_);
  }
  ViInt32 reliability_ = kUntouched;
  ViInt32 count_ = kUntouched;
  // -1.0 marks elements that were not written, so a scripted answer should not use it as a gain.
  std::vector<ViReal64> values_ = std::vector<ViReal64>(16, -1.0);
};

// Without the connector and path parameters, because answers, errors and faults are all matched on
// the header.
constexpr const char *kGainQuery = "FETC:MOLV:MEAS1:PLOS:EVAL:GAIN?";

TEST_F(PathlossResults, AShortArrayGetsTheFirstValuesWithoutAPositiveStatus) {
  ScriptAnswer(kGainQuery, "0,-1.5,-2.5,-3.5,-4.5,-5.5");
  // Five values for two places is still plain success. The cut shows only in the count of 5, which
  // exceeds the size passed.
  EXPECT_EQ(Fetch(2), 0);
  EXPECT_EQ(count_, 5);
  EXPECT_EQ(values_[0], -1.5);
  EXPECT_EQ(values_[1], -2.5);
  EXPECT_EQ(values_[2], -1.0);
}

// The size parameter is unsigned. Squeezed into a ViInt32, 0xFFFFFFFF would become -1 and could be
// taken for no room at all, so this test requires all three values to arrive.
TEST_F(PathlossResults, AnArraySizeBeyondAViInt32TakesEveryValue) {
  ScriptAnswer(kGainQuery, "1,-1.5,-2.5,-3.5");
  EXPECT_EQ(Fetch(0xFFFFFFFFu), 0);
  EXPECT_EQ(reliability_, 1);
  EXPECT_EQ(count_, 3);
  EXPECT_EQ(values_[2], -3.5);
  // The huge size must not lead to writing beyond the three values received.
  EXPECT_EQ(values_[3], -1.0);
}

// The one case here where the return value and the recorded error disagree: the call succeeds with
// a count of 0, and the reason can be learned only by asking the session for its error.
TEST_F(PathlossResults, AnIndicatorAloneIsSuccessWithTheIncorrectResponseRecorded) {
  ScriptAnswer(kGainQuery, "0");
  EXPECT_EQ(Fetch(8), 0);
  EXPECT_EQ(count_, 0);
  const ErrorReport report = GetError(vi_);
  EXPECT_EQ(report.code, QUENRIX_ERROR_RESPONSE_INCORRECT);
  EXPECT_NE(report.text.find("Incorrect response to a measurement query"), std::string::npos) << report.text;
}

TEST_F(PathlossResults, AnInstrumentErrorIsTheResult) {
  ScriptError(kGainQuery, qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  EXPECT_EQ(Fetch(8), QUENRIX_ERROR_INSTRUMENT_STATUS);
}

TEST_F(PathlossResults, ASilentInstrumentTimesOut) {
  // Shortens the wait for the answer that never comes. ASSERT ends the test at once if the timeout
  // could not be set, since the rest would then wait for the previous one.
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 200), 0);
  qxemu::Fault fault;
  fault.kind = qxemu::FaultKind::NeverAnswer;
  fault.header = kGainQuery;
  fault.count = 1;
  qxemu::AddFault(emu_, fault);
  // The VISA timeout code reaches the caller unchanged and is not replaced by one of the driver's
  // own errors.
  EXPECT_EQ(Fetch(8), VI_ERROR_TMO);
  // The count is written only once an answer has been read, so a timeout leaves it alone.
  EXPECT_EQ(count_, kUntouched);
}

// ---------------------------------------------------------------------------
// Sensor results and the measurement control's reports
// ---------------------------------------------------------------------------
TEST_F(StationSession, SensorRecordThroughTheExport) {
  // The record is the reliability, then the powers, then the elapsed time. These six fields split
  // into 0, the four powers -10.5 to -10, and 17.
  ScriptAnswer("FETC:MOLV:MEAS1:EPS?", "0,-10.5,-10.25,-11,-10,17");
  ViInt32 reliability = kUntouched;
  ViInt32 elapsed = kUntouched;
  ViInt32 count = kUntouched;
  ViReal64 power[4] = {-1, -1, -1, -1};
  // With room for two, power[2] must keep its -1, yet the count is still 4, and the elapsed time
  // is taken from the end of the record, not from the field after the last copied power.
  EXPECT_EQ(quenrix_FetchPwrSensor(vi_, 1, 2, &reliability, power, &elapsed, &count), 0);
  EXPECT_EQ(power[0], -10.5);
  EXPECT_EQ(power[1], -10.25);
  EXPECT_EQ(power[2], -1.0);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(elapsed, 17);

  // One field short. The export must reject it instead of taking the last power, -10, for the
  // elapsed time.
  ScriptAnswer("FETC:MOLV:MEAS1:EPS?", "0,-10.5,-10.25,-11,-10");
  EXPECT_EQ(quenrix_FetchPwrSensor(vi_, 1, 4, &reliability, power, &elapsed, &count), QUENRIX_ERROR_INV_RESPONSE);
  ScriptAnswer("READ:MOLV:MEAS1:EPS?", "");
  EXPECT_EQ(quenrix_ReadPwrSensor(vi_, 1, 4, &reliability, power, &elapsed, &count), QUENRIX_ERROR_RESPONSE_INCORRECT);
  ScriptError("FETC:MOLV:MEAS1:EPS?", qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  EXPECT_EQ(quenrix_FetchPwrSensor(vi_, 1, 4, &reliability, power, &elapsed, &count), QUENRIX_ERROR_INSTRUMENT_STATUS);
}

// One action and one setting, to show that both kinds of sensor command go through the same
// reporting. The text has to name the parameter position as well as the attribute.
TEST_F(StationSession, SensorControlFailuresAreReportedAtPosition3) {
  ScriptError("INIT:MOLV:MEAS1:EPS", qxemu::kScpiExecutionError, "Execution error");
  EXPECT_EQ(quenrix_PwrSensorInit(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'Sensor Measurement Init'"), std::string::npos);
  ScriptError("CONF:MOLV:MEAS1:EPS:FREQ", qxemu::kScpiDataOutOfRange, "Data out of range");
  EXPECT_EQ(quenrix_ConfigurePwrSensorFrequency(vi_, 1, 1e9), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_NE(GetError(vi_).text.find("parameter no. 3 - 'Frequency'"), std::string::npos);
}

// The counterpart of the test above: these four also fail with the instrument's error, but their
// report names the attribute without blaming a parameter.
TEST_F(StationSession, ZeroingAndPathlossControlReportNoParameter) {
  const struct {
    const char *header;
    // The four exports share this signature of session and instance, which is what lets one loop
    // call them all.
    ViStatus (*call)(ViSession, ViInt32);
    const char *attribute;
  } cases[] = {
      {"CAL:MOLV:MEAS1:EPS:ZERO", quenrix_ConfigurePwrSensorZeroing, "Attribute 'Sensor Measurement Zeroing'"},
      {"ABOR:MOLV:MEAS1:PLOS", quenrix_PathlossMeasAbort, "Attribute 'Pathloss Abort'"},
      {"STOP:MOLV:MEAS1:PLOS", quenrix_PathlossMeasStop, "Attribute 'Pathloss Stop'"},
      {"INIT:MOLV:MEAS1:PLOS:CLE", quenrix_PathlossMeasClear, "Attribute 'Pathloss Clear'"},
  };
  for (const auto &c : cases) {
    // All cases run in one test, so the header is added to any failure message to show which of
    // them broke.
    SCOPED_TRACE(c.header);
    ScriptError(c.header, qxemu::kScpiExecutionError, "Execution error");
    EXPECT_EQ(c.call(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
    const ErrorReport report = GetError(vi_);
    EXPECT_EQ(report.text.find("Error related to function parameter"), std::string::npos) << report.text;
    EXPECT_NE(report.text.find(c.attribute), std::string::npos) << report.text;
  }
}

TEST_F(StationSession, PathlossCommandsEndWithTheStatusCheck) {
  ViReal64 frequencies[] = {1e9};
  // The MPAT header matches because the call below uses path 1; with path 0 the export would send
  // the other form and miss the scripted error.
  ScriptError("CONF:MOLV:MEAS1:PLOS:MPAT:LIST:FREQ", qxemu::kScpiDataOutOfRange, "Data out of range");
  EXPECT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, 0, 1, 1, frequencies), QUENRIX_ERROR_INSTRUMENT_STATUS);
  ScriptError("INIT:MOLV:MEAS1:PLOS:OPEN", qxemu::kScpiDataOutOfRange, "Data out of range");
  EXPECT_EQ(quenrix_PathlossMeasInit(vi_, 1, 0, 0, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
}

// ---------------------------------------------------------------------------
// Simulation: nothing is sent
// ---------------------------------------------------------------------------
class Simulated : public StationSession {
 protected:
  // Replaces the base SetUp instead of extending it, since the session has to be opened with the
  // simulation option from the start.
  void SetUp() override { OpenStation("Simulate=1", "", ""); }
};

TEST_F(Simulated, ConfigurationAndControlSucceed) {
  ViReal64 frequencies[] = {1e9, 2e9};
  EXPECT_EQ(quenrix_ConfigurePwrSensorStatistics(vi_, 1, 1, 20), 0);
  EXPECT_EQ(quenrix_ConfigurePwrSensorFrequency(vi_, 1, 1e9), 0);
  EXPECT_EQ(quenrix_ConfigurePwrSensorAttenuation(vi_, 1, VI_TRUE, 3.0), 0);
  EXPECT_EQ(quenrix_ConfigurePwrSensorResolution(vi_, 1, 0), 0);
  EXPECT_EQ(quenrix_ConfigurePwrSensorMeasTimeout(vi_, 1, 2), 0);
  EXPECT_EQ(quenrix_ConfigurePwrSensorZeroing(vi_, 1), 0);
  EXPECT_EQ(quenrix_PwrSensorInit(vi_, 1), 0);
  EXPECT_EQ(quenrix_PwrSensorAbort(vi_, 1), 0);
  EXPECT_EQ(quenrix_PwrSensorStop(vi_, 1), 0);
  EXPECT_EQ(quenrix_ConfigurePathlossMeas(vi_, 1, VI_TRUE, 21), 0);
  // Both forms of the list command are covered here, path 1 with MPAT and path 0 without.
  EXPECT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, 0, 1, 2, frequencies), 0);
  EXPECT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, 0, 0, 2, frequencies), 0);
  EXPECT_EQ(quenrix_PathlossMeasInit(vi_, 1, 2, 0, 1), 0);
  EXPECT_EQ(quenrix_PathlossMeasAbort(vi_, 1), 0);
  EXPECT_EQ(quenrix_PathlossMeasStop(vi_, 1), 0);
  EXPECT_EQ(quenrix_PathlossMeasClear(vi_, 1), 0);
  // The statuses alone would look the same against a willing emulator. The empty log is what
  // proves that simulation kept everything from being sent.
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

TEST_F(Simulated, QueriesGetTheSimulatedAnswers) {
  ViInt32 reliability = kUntouched;
  ViInt32 state = kUntouched;
  ViInt32 count = kUntouched;
  ViInt32 elapsed = kUntouched;
  ViBoolean failed = kFlagUntouched;
  ViReal64 values[4] = {-1, -1, -1, -1};
  ViChar idn[16] = {};
  ViInt32 states[3] = {};
  // The attribute's default.
  EXPECT_EQ(quenrix_QueryPowerSensorIDN(vi_, 1, sizeof idn, idn), 0);
  EXPECT_STREQ(idn, "idn");
  // "0": an indicator without a verdict.
  EXPECT_EQ(quenrix_QueryPwrSensorZeroingStatus(vi_, 1, &reliability, &failed), QUENRIX_ERROR_INV_RESPONSE);
  // Same path as the scripted lone "0": the reliability is stored first, then the missing verdict
  // ends the call.
  EXPECT_EQ(reliability, 0);
  EXPECT_EQ(failed, kFlagUntouched);
  // "0,0,0": too few fields for the sensor record; an unknown state word.
  EXPECT_EQ(quenrix_FetchPwrSensor(vi_, 1, 4, &reliability, values, &elapsed, &count), QUENRIX_ERROR_INV_RESPONSE);
  // READ shares the record rules of FETC, so the simulated answer is too short for it as well.
  EXPECT_EQ(quenrix_ReadPwrSensor(vi_, 1, 4, &reliability, values, &elapsed, &count), QUENRIX_ERROR_INV_RESPONSE);
  EXPECT_EQ(quenrix_QueryPathlossMeasurementResultStatus(vi_, 1, 0, 0, 1, &reliability, &state), 0);
  // The simulated "0" is a word like any other unknown one, so the call succeeds with state -1.
  EXPECT_EQ(state, -1);
  // One value 0.0.
  EXPECT_EQ(quenrix_FetchPathlossMeasurementResults(vi_, 1, 0, 0, 1, 4, &reliability, values, &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(values[0], 0.0);
  // "0" is no main state.
  EXPECT_EQ(quenrix_QueryPwrSensorStatus(vi_, 1, &states[0], &states[1], &states[2]), QUENRIX_ERROR_INCORRECT_STATE);
  // Measurement states are stricter than step states: an unrecognised main state is an error here,
  // where the step query above returned success with -1.
  EXPECT_EQ(quenrix_QueryPathlossMeasurementStatus(vi_, 1, &states[0], &states[1], &states[2]),
            QUENRIX_ERROR_INCORRECT_STATE);
  // The failing queries count too: their errors come from reading the simulated answers, not from
  // any exchange with the instrument.
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

}  // namespace
}  // namespace sensortest
