// The driver against the emulator's test station: the sensor reads what the
// generators send to its connector less its path's cable, with attenuation
// and resolution applied; zeroing takes its time and fails with RF on; without
// a sensor the instrument says so. Path loss steps through its states and
// recovers the modelled cables; the calibration round trip closes the loop.
#include <cmath>
#include <string>
#include <vector>

#include "driver_sensor/sensor_support.h"

namespace sensortest {
namespace {

constexpr double kLevelDbm = -10.0;
// Used where a path loss result takes part; the tests of the sensor alone carry their own bounds.
constexpr double kTolerance = 0.1;  // dB

// The sensor's record read through the driver.
struct Reading {
  // The -1 values are there so that a field the driver leaves unwritten cannot pass for a success,
  // a good reliability or a count.
  ViStatus status = -1;
  ViInt32 reliability = -1;
  ViReal64 power[4] = {};  // current, average, minimum, maximum
  ViInt32 elapsed = -1;
};

class Station : public StationSession {
 protected:
  // Sets frequency and level before switching RF on, and leaves the generator on for the rest of
  // the test. The ASSERT macros need a void function and leave only this helper when they fail, so
  // the calling test goes on after a failure here.
  void Generator(ViInt32 generator, double hz, double dbm) {
    ASSERT_EQ(quenrix_ConfigureGeneratorFrequencyLevel(vi_, generator, hz, dbm), 0) << GetError(vi_).text;
    ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, generator, VI_TRUE), 0) << GetError(vi_).text;
  }

  // Hands the status back instead of asserting it, because a reading can succeed and still carry a
  // nonzero reliability, as WithoutSensor expects. The 4 is the capacity of Reading::power and has
  // to change with it.
  Reading Read() {
    Reading r;
    ViInt32 count = 0;
    r.status = quenrix_ReadPwrSensor(vi_, 1, 4, &r.reliability, r.power, &r.elapsed, &count);
    return r;
  }
};

// ---------------------------------------------------------------------------
// The sensor
// ---------------------------------------------------------------------------
class SensorThroughTheCable : public Station, public ::testing::WithParamInterface<double> {};

TEST_P(SensorThroughTheCable, ReadsTheLevelLessTheLoss) {
  const double hz = GetParam();
  Generator(1, hz, kLevelDbm);
  ASSERT_EQ(quenrix_ConfigurePwrSensorFrequency(vi_, 1, hz), 0);
  const Reading r = Read();
  ASSERT_EQ(r.status, 0) << GetError(vi_).text;
  EXPECT_EQ(r.reliability, 0);
  for (const ViReal64 p : r.power) EXPECT_NEAR(p, kLevelDbm - Rf1cPath1LossDb(hz), 0.05);
  // These two lines pin the order of the array: average at 1, minimum at 2, maximum at 3. Equality
  // is allowed because rounding can make them coincide.
  EXPECT_LE(r.power[2], r.power[1]);
  EXPECT_LE(r.power[1], r.power[3]);
  // No statistic count is configured in this test, so 10 is the count that applies without one.
  EXPECT_EQ(r.elapsed, 10);
}

// The name is the frequency in whole MHz, cut off by the cast: 1.8e9 gives "1800MHz". Test names
// have to be unique, so two frequencies within the same MHz would clash.
INSTANTIATE_TEST_SUITE_P(Frequencies, SensorThroughTheCable, ::testing::Values(7e8, 1e9, 1.8e9, 3.5e9, 5.9e9),
                         [](const auto &info) { return std::to_string(static_cast<long>(info.param / 1e6)) + "MHz"; });

// The attenuation is added to the reading to make up for what an attenuator ahead of the sensor
// takes away. At 2e9 the cable loses 2.04 dB, so -12.04 dBm arrives; 12.5 dB turns that into 0.46,
// and -50 dB into -62.04.
TEST_F(Station, AttenuationIsAddedWhileOn) {
  Generator(1, 2e9, kLevelDbm);
  const double arriving = kLevelDbm - Rf1cPath1LossDb(2e9);
  ASSERT_EQ(quenrix_ConfigurePwrSensorAttenuation(vi_, 1, VI_TRUE, 12.5), 0);
  EXPECT_NEAR(Read().power[1], arriving + 12.5, 0.05);
  // The same 12.5 is sent with the switch off, so the reading can go back only because of the
  // switch and not because of a changed value.
  ASSERT_EQ(quenrix_ConfigurePwrSensorAttenuation(vi_, 1, VI_FALSE, 12.5), 0);
  EXPECT_NEAR(Read().power[1], arriving, 0.05);
  ASSERT_EQ(quenrix_ConfigurePwrSensorAttenuation(vi_, 1, VI_TRUE, -50.0), 0);
  EXPECT_NEAR(Read().power[1], arriving - 50.0, 0.05);
}

// The odd level keeps the expected value off the coarse steps: the loss at 1.3e9 is 1.662 dB,
// which gives -9.432 dBm, to be read near -9, -9.4, -9.43 and -9.432 as the places go from 0 to 3.
TEST_F(Station, ResultsAreRoundedToTheResolution) {
  Generator(1, 1.3e9, -7.77);
  for (ViInt32 places = 0; places <= 3; ++places) {
    SCOPED_TRACE(places);
    ASSERT_EQ(quenrix_ConfigurePwrSensorResolution(vi_, 1, places), 0);
    const Reading r = Read();
    const double scale = std::pow(10.0, places);
    // Scaled by the power of ten, a rounded result is a whole number. The 1e-6 is needed because
    // most decimal fractions have no exact binary form.
    for (const ViReal64 p : r.power) EXPECT_NEAR(p * scale, std::round(p * scale), 1e-6) << p;
    // Rounding may move the value by half a step, 0.5 / scale, and 0.02 dB is left for the
    // sensor's own spread. With 0 places -9.432 reads as -9, which is 0.432 off and within 0.52.
    EXPECT_NEAR(r.power[1], -7.77 - Rf1cPath1LossDb(1.3e9), 0.5 / scale + 0.02);
  }
}

TEST_F(Station, EveryGeneratorOnTheConnectorCountsAndNoOther) {
  Generator(1, 1e9, kLevelDbm);
  Generator(2, 1e9, kLevelDbm);
  // Powers add in milliwatts, not in dB, so two equal signals give 10 * log10(2) = 3.01 dB more
  // than one: -10 - 1.5 + 3.01 = -8.49 dBm.
  EXPECT_NEAR(Read().power[1], kLevelDbm - Rf1cPath1LossDb(1e9) + 10.0 * std::log10(2.0), 0.05);
  // Generator 2 to RF2C: only generator 1 is left at the sensor.
  ASSERT_EQ(
      quenrix_ConfigureGeneratorStandAloneScenario(vi_, 2, QUENRIX_VAL_TX_CONNECTOR_RF2C, QUENRIX_VAL_TX_CONVERTER_TX2),
      0);
  EXPECT_NEAR(Read().power[1], kLevelDbm - Rf1cPath1LossDb(1e9), 0.05);
  // Both away: the sensor's floor.
  ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_FALSE), 0);
  // The floor is expected at -70 itself; the cable's 1.5 dB is not taken off it.
  EXPECT_NEAR(Read().power[1], -70.0, 0.05);
}

TEST_F(Station, StatisticCountIsTheElapsedCount) {
  Generator(1, 1e9, kLevelDbm);
  ASSERT_EQ(quenrix_ConfigurePwrSensorStatistics(vi_, 1, QUENRIX_VAL_REPETITION_SING, 3), 0);
  EXPECT_EQ(Read().elapsed, 3);
  // FETC gives the last results again, after INIT they are those of the new run.
  ASSERT_EQ(quenrix_ConfigurePwrSensorStatistics(vi_, 1, QUENRIX_VAL_REPETITION_SING, 1000), 0);
  // The run is started and fetched in separate calls here, unlike in Read(). The last results have
  // a count of 3, so the 1000 below can come only from the new run, and only once that run is
  // complete.
  ASSERT_EQ(quenrix_PwrSensorInit(vi_, 1), 0);
  Reading r;
  ViInt32 count = 0;
  r.status = quenrix_FetchPwrSensor(vi_, 1, 4, &r.reliability, r.power, &r.elapsed, &count);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.elapsed, 1000);
  ViInt32 states[3] = {};
  ASSERT_EQ(quenrix_QueryPwrSensorStatus(vi_, 1, &states[0], &states[1], &states[2]), 0);
  EXPECT_EQ(states[0], QUENRIX_VAL_MAIN_STATE_RDY);
}

TEST_F(Station, ZeroingWaitsForItsEndAndNeedsTheSensorDark) {
  ViInt32 reliability = -1;
  // 7 is neither VI_TRUE nor VI_FALSE, so a flag the driver never wrote fails either comparison.
  ViBoolean failed = 7;
  ASSERT_EQ(quenrix_ConfigurePwrSensorZeroing(vi_, 1), 0);
  // Asked at once, the answer comes when the zeroing has ended.
  ASSERT_EQ(quenrix_QueryPwrSensorZeroingStatus(vi_, 1, &reliability, &failed), 0);
  EXPECT_EQ(reliability, 0);
  EXPECT_EQ(failed, VI_FALSE);
  Generator(1, 1e9, kLevelDbm);
  // With RF on, the command itself is still accepted; the failure shows only in the status query,
  // in the flag and not in the return value.
  ASSERT_EQ(quenrix_ConfigurePwrSensorZeroing(vi_, 1), 0);
  ASSERT_EQ(quenrix_QueryPwrSensorZeroingStatus(vi_, 1, &reliability, &failed), 0);
  EXPECT_EQ(failed, VI_TRUE);
}

class WithoutSensor : public Station {
 protected:
  // Replaces the SetUp of StationSession instead of adding to it, so one session is opened. The
  // cables stay as they are, and the missing sensor is the only difference from the other tests.
  void SetUp() override { OpenStation("", "", kCables); }
};

TEST_F(WithoutSensor, TheInstrumentSaysNoSensorIsConnected) {
  Generator(1, 1e9, kLevelDbm);
  const Reading r = Read();
  // The missing sensor is no driver error: the read succeeds, and the reliability value tells that
  // the powers mean nothing. Code that looks at the status alone would miss it.
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.reliability, 27);
  EXPECT_EQ(r.power[0], kNotAvailable);
  EXPECT_EQ(r.elapsed, 0);
  ViChar text[128] = {};
  // For a nonzero reliability this function returns an error code by design, and it fills in the
  // text as well.
  EXPECT_EQ(quenrix_ReliabilityIndicator(vi_, r.reliability, text), QUENRIX_ERROR_RELIABILITY_INDICATOR);
  EXPECT_STREQ(text, "No Sensor Connected");

  // Unlike a read, zeroing without a sensor is refused at once. The driver reports only that the
  // instrument has an error; the code itself has to be fetched with quenrix_error_query.
  EXPECT_EQ(quenrix_ConfigurePwrSensorZeroing(vi_, 1), QUENRIX_ERROR_INSTRUMENT_STATUS);
  ViInt32 code = 0;
  ViChar message[1024] = {};
  ASSERT_EQ(quenrix_error_query(vi_, &code, message), 0);
  EXPECT_EQ(code, -200);
  ViInt32 reliability = -1;
  ViBoolean failed = 7;
  EXPECT_EQ(quenrix_QueryPwrSensorZeroingStatus(vi_, 1, &reliability, &failed), 0);
  EXPECT_EQ(reliability, 27);
  EXPECT_EQ(failed, VI_TRUE);
  // The buffer still holds the message from above, so the comparison after this call also shows
  // that the call wrote to it.
  EXPECT_EQ(quenrix_QueryPowerSensorIDN(vi_, 1, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
}

// ---------------------------------------------------------------------------
// Path loss
// ---------------------------------------------------------------------------
ViInt32 State(ViSession vi, ViInt32 mode, ViInt32 connector, ViInt32 path) {
  ViInt32 reliability = -1;
  ViInt32 state = -2;
  EXPECT_EQ(quenrix_QueryPathlossMeasurementResultStatus(vi, 1, mode, connector, path, &reliability, &state), 0);
  EXPECT_EQ(reliability, 0);
  return state;
}

// Frequencies travel as 12 significant digits.
void ExpectFrequencies(const std::vector<ViReal64> &received, const std::vector<ViReal64> &sent) {
  // Has to be an ASSERT, since the loop indexes both vectors by the size of one.
  ASSERT_EQ(received.size(), sent.size());
  // Spread can give endless fractions: the second of ten frequencies from 7e8 to 5.8e9 is
  // 1266666666.666... Hz and arrives as 1266666666.67, so an exact comparison would fail.
  for (size_t i = 0; i < sent.size(); ++i) EXPECT_NEAR(received[i], sent[i], 1.0) << i;
}

// Both ends are included: 1e9 to 2e9 with a count of 3 gives 1e9, 1.5e9 and 2e9. The count has to
// be at least 2, because 1 would divide zero by zero and yield NaN.
std::vector<ViReal64> Spread(double lowHz, double highHz, int count) {
  std::vector<ViReal64> frequencies;
  for (int i = 0; i < count; ++i) frequencies.push_back(lowHz + (highHz - lowHz) * i / (count - 1));
  return frequencies;
}

class Pathloss : public Station {
 protected:
  // Sends the list and starts the three steps on one connector and path. It does not ask whether
  // the last step has ended, so a caller that goes on to State() has to wait first.
  void Measure(ViInt32 connector, ViInt32 path, std::vector<ViReal64> frequencies) {
    ASSERT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, connector, path,
                                                         static_cast<ViUInt32>(frequencies.size()), frequencies.data()),
              0)
        << GetError(vi_).text;
    // The order matters: a new list drops the steps captured before it, the evaluation is refused
    // without a short, and an open taken after it makes it stale.
    for (ViInt32 mode :
         {QUENRIX_VAL_PATHLOSS_MODE_OPEN, QUENRIX_VAL_PATHLOSS_MODE_SHORT, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION})
      ASSERT_EQ(quenrix_PathlossMeasInit(vi_, 1, mode, connector, path), 0) << GetError(vi_).text;
  }

  std::vector<ViReal64> Results(ViInt32 measurement, ViInt32 connector, ViInt32 path) {
    // 512 is ample for the longest result read here, a trace of 101 values.
    std::vector<ViReal64> values(512);
    ViInt32 reliability = -1;
    ViInt32 count = 0;
    EXPECT_EQ(quenrix_FetchPathlossMeasurementResults(vi_, 1, measurement, connector, path,
                                                      static_cast<ViUInt32>(values.size()), &reliability, values.data(),
                                                      &count),
              0);
    EXPECT_EQ(reliability, 0);
    // Cuts the buffer to what was received. A missing result does not come back as an empty vector
    // but as the single value kNotAvailable.
    values.resize(static_cast<size_t>(count));
    return values;
  }
};

TEST_F(Pathloss, PathZeroUsesTheListWithoutPathField) {
  const std::vector<ViReal64> frequencies = Spread(7e8, 3e9, 5);
  Measure(QUENRIX_VAL_RX_CONNECTOR_RF2C, 0, frequencies);
  const std::vector<ViReal64> gains = Results(QUENRIX_VAL_PATHLOSS_RESULT_GAIN, QUENRIX_VAL_RX_CONNECTOR_RF2C, 0);
  ASSERT_EQ(gains.size(), frequencies.size());
  // Gain is the negative of loss: the cable's 0.8 dB at 7e8 has to come back as -0.8, and its 2.1
  // dB at 3e9 as -2.1.
  for (size_t i = 0; i < gains.size(); ++i) EXPECT_NEAR(gains[i], -Rf2cPath0LossDb(frequencies[i]), kTolerance) << i;
  ExpectFrequencies(Results(QUENRIX_VAL_PATHLOSS_RESULT_FREQUENCY, QUENRIX_VAL_RX_CONNECTOR_RF2C, 0), frequencies);
}

TEST_F(Pathloss, AnOpenOrAShortAloneIsNoLoss) {
  // Each alone carries the mismatch ripple; only their mean is the loss.
  ViReal64 frequencies[] = {1.05e9, 1.1e9};
  ASSERT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, 0, 1, 2, frequencies), 0);
  ASSERT_EQ(quenrix_PathlossMeasInit(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 1), 0);
  // No short yet: the instrument refuses to evaluate.
  EXPECT_EQ(quenrix_PathlossMeasInit(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION, 0, 1),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  ViInt32 code = 0;
  ViChar message[1024] = {};
  // The error is read here so that its code can be checked, before the queries below that expect
  // to succeed.
  ASSERT_EQ(quenrix_error_query(vi_, &code, message), 0);
  EXPECT_EQ(code, -221);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  // Only the short and the evaluation follow, so the open taken before the refused evaluation has
  // to be still valid.
  ASSERT_EQ(quenrix_PathlossMeasInit(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 1), 0);
  ASSERT_EQ(quenrix_PathlossMeasInit(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION, 0, 1), 0);
  const std::vector<ViReal64> gains = Results(QUENRIX_VAL_PATHLOSS_RESULT_GAIN, 0, 1);
  ASSERT_EQ(gains.size(), 2u);
  // The loss at 1.05e9 is 1.5 + 2.7 * 0.01 = 1.527 dB, so a gain near -1.527 is expected.
  EXPECT_NEAR(gains[0], -Rf1cPath1LossDb(1.05e9), kTolerance);
}

TEST_F(Pathloss, StatesOfTheStepsAndWhatForgetsThem) {
  Measure(0, 1, Spread(1e9, 2e9, 3));
  ViInt32 opc = 0;
  // Waits for the steps to end; without it State() could find one still pending.
  ASSERT_EQ(quenrix_QueryOPC(vi_, &opc), 0);
  for (ViInt32 mode = 0; mode <= 2; ++mode) EXPECT_EQ(State(vi_, mode, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_RDY) << mode;
  // Steps are kept per path: path 2 was never measured and stays uncaptured while path 1 is ready.
  EXPECT_EQ(State(vi_, 0, 0, 2), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  // A new open makes the evaluation stale.
  ASSERT_EQ(quenrix_PathlossMeasInit(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 1), 0);
  ASSERT_EQ(quenrix_QueryOPC(vi_, &opc), 0);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  EXPECT_EQ(Results(QUENRIX_VAL_PATHLOSS_RESULT_GAIN, 0, 1), std::vector<ViReal64>{kNotAvailable});
  // A new list forgets its path's steps.
  ViReal64 one[] = {1.5e9};
  ASSERT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, 0, 1, 1, one), 0);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  // Clear forgets every path's results, not the lists.
  Measure(0, 1, Spread(1e9, 2e9, 3));
  // A second connector is measured as well, so that the checks after the clear cover more than one
  // path.
  Measure(QUENRIX_VAL_RX_CONNECTOR_RF2C, 0, Spread(1e9, 2e9, 3));
  ASSERT_EQ(quenrix_PathlossMeasClear(vi_, 1), 0);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_EVALUATION, QUENRIX_VAL_RX_CONNECTOR_RF2C, 0),
            QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  // An open can start without a list being sent again, which shows that the clear kept the lists.
  EXPECT_EQ(quenrix_PathlossMeasInit(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 1), 0);
}

// A step that takes long enough to be seen running, and aborted.
class SlowPathloss : public Pathloss {
 protected:
  // A step would take a minute here, so the queries that follow find it running. Waiting for
  // completion in these tests would hold them up for that long.
  void SetUp() override { OpenStation("", "RF1C,1", kCables, 60000); }
};

TEST_F(SlowPathloss, ARunningStepIsPendingAndAnAbortedOneNotCaptured) {
  ViReal64 frequencies[] = {1e9, 2e9};
  ASSERT_EQ(quenrix_ConfigurePathlossMeasFrequencyList(vi_, 1, 0, 1, 2, frequencies), 0);
  ASSERT_EQ(quenrix_PathlossMeasInit(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 1), 0);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_PEND);
  // A running open leaves the short's state untouched.
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  ViInt32 states[3] = {};
  ASSERT_EQ(quenrix_QueryPathlossMeasurementStatus(vi_, 1, &states[0], &states[1], &states[2]), 0);
  EXPECT_EQ(states[0], QUENRIX_VAL_MAIN_STATE_RUN);
  ASSERT_EQ(quenrix_PathlossMeasAbort(vi_, 1), 0);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_OPEN, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
  ASSERT_EQ(quenrix_QueryPathlossMeasurementStatus(vi_, 1, &states[0], &states[1], &states[2]), 0);
  // The measurement as a whole is ready although the open was not captured: this state tells that
  // nothing is running, not that a result exists.
  EXPECT_EQ(states[0], QUENRIX_VAL_MAIN_STATE_RDY);
  // Stop ends a running step the same way.
  ASSERT_EQ(quenrix_PathlossMeasInit(vi_, 1, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 1), 0);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_PEND);
  ASSERT_EQ(quenrix_PathlossMeasStop(vi_, 1), 0);
  EXPECT_EQ(State(vi_, QUENRIX_VAL_PATHLOSS_MODE_SHORT, 0, 1), QUENRIX_VAL_PATHLOSS_STATE_NCAP);
}

TEST_F(Pathloss, TheTraceSpansTheListAndFollowsTheCable) {
  ASSERT_EQ(quenrix_ConfigurePathlossMeas(vi_, 1, VI_TRUE, 21), 0);
  Measure(0, 1, Spread(8e8, 5.8e9, 10));
  const std::vector<ViReal64> traceHz = Results(QUENRIX_VAL_PATHLOSS_RESULT_FREQUENCY_TRACE, 0, 1);
  const std::vector<ViReal64> trace = Results(QUENRIX_VAL_PATHLOSS_RESULT_GAIN_TRACE, 0, 1);
  // The trace is denser than the list, 101 points for ten frequencies, so the loop below also
  // checks the gain between the measured points.
  ASSERT_EQ(trace.size(), 101u);
  ASSERT_EQ(traceHz.size(), 101u);
  // The ends can be compared exactly, because 8e8 and 5.8e9 pass unchanged through the 12 digits.
  EXPECT_EQ(traceHz.front(), 8e8);
  EXPECT_EQ(traceHz.back(), 5.8e9);
  for (size_t k = 0; k < trace.size(); ++k) EXPECT_NEAR(trace[k], -Rf1cPath1LossDb(traceHz[k]), kTolerance) << k;
  // Without the trace mode the evaluation draws no trace.
  ASSERT_EQ(quenrix_ConfigurePathlossMeas(vi_, 1, VI_FALSE, 21), 0);
  // Measuring again sends the list anew and so drops the earlier steps; the trace of the first run
  // cannot answer the fetch below.
  Measure(0, 1, Spread(8e8, 5.8e9, 10));
  EXPECT_EQ(Results(QUENRIX_VAL_PATHLOSS_RESULT_GAIN_TRACE, 0, 1), std::vector<ViReal64>{kNotAvailable});
}

// The calibration a test station runs first: the path loss of RF1C path 1 at
// ten frequencies, then the generator at each frequency read back with the
// sensor at the end of that path: level plus gain.
TEST_F(Pathloss, CalibrationRoundTrip) {
  const std::vector<ViReal64> frequencies = Spread(7e8, 5.8e9, 10);
  Measure(QUENRIX_VAL_RX_CONNECTOR_RF1C, 1, frequencies);
  const std::vector<ViReal64> gains = Results(QUENRIX_VAL_PATHLOSS_RESULT_GAIN, QUENRIX_VAL_RX_CONNECTOR_RF1C, 1);
  ASSERT_EQ(gains.size(), frequencies.size());
  ExpectFrequencies(Results(QUENRIX_VAL_PATHLOSS_RESULT_FREQUENCY, QUENRIX_VAL_RX_CONNECTOR_RF1C, 1), frequencies);
  for (size_t i = 0; i < frequencies.size(); ++i) {
    SCOPED_TRACE(frequencies[i]);
    EXPECT_NEAR(gains[i], -Rf1cPath1LossDb(frequencies[i]), kTolerance);
    Generator(1, frequencies[i], kLevelDbm);
    ASSERT_EQ(quenrix_ConfigurePwrSensorFrequency(vi_, 1, frequencies[i]), 0);
    // Two separate measurements have to agree here. At 7e8 the gain is about -1.338 dB, so the
    // sensor should read -10 - 1.338 = -11.338 dBm.
    EXPECT_NEAR(Read().power[1], kLevelDbm + gains[i], kTolerance);
    // With the loss entered as the sensor's attenuation it reads the level.
    ASSERT_EQ(quenrix_ConfigurePwrSensorAttenuation(vi_, 1, VI_TRUE, -gains[i]), 0);
    EXPECT_NEAR(Read().power[1], kLevelDbm, kTolerance);
    // Has to be switched off before the next round, or its first reading would still have this
    // frequency's loss added.
    ASSERT_EQ(quenrix_ConfigurePwrSensorAttenuation(vi_, 1, VI_FALSE, 0.0), 0);
  }
  ASSERT_EQ(quenrix_ConfigureGeneratorState(vi_, 1, VI_FALSE), 0);
}

}  // namespace
}  // namespace sensortest
