// The spectrum readers on the responses an instrument may give: traces longer
// and shorter than the caller's array, binary blocks, marker answers with too
// many or too few values, instrument errors, and simulation.
#include <cstring>
#include <string>
#include <vector>

#include "driver_spectrum/spectrum_support.h"
#include "emulator/scpi_errors.h"

namespace spectest {
namespace {

// A scripted answer is tied to its header, so these must match what the driver sends for the
// arguments in the fixture: detector 0 and statistic 0 give RMS:CURR here.
constexpr const char *kTrace = "FETC:MOLV:MEAS1:SPEC:RMS:CURR?";
constexpr const char *kReference = "FETC:MOLV:MEAS1:SPEC:REFM:SPE?";
constexpr const char *kMarker = "FETC:MOLV:MEAS1:SPEC:MARK1:NPE?";

// Builds the reliability 0 and `count` levels that repeat every 50: index 2 gives -102.25, index
// 99 gives -149.25. Quarters are exact in binary, so the tests can compare with EXPECT_EQ. A count
// of 0 leaves the reliability alone.
std::string Values(int count) {
  std::string text = "0";
  for (int i = 0; i < count; ++i) text += "," + std::to_string(-100 - i % 50) + ".25";
  return text;
}

// The reliability field, then a definite block of little-endian singles.
std::string SinglesBlock(const std::vector<float> &values) {
  std::string bytes(values.size() * 4, '\0');
  // Copies the floats in the host's byte order, so the block is little-endian only on a
  // little-endian host.
  std::memcpy(bytes.data(), values.data(), bytes.size());
  const std::string length = std::to_string(bytes.size());
  // The digit after # tells how many digits the length has. Three floats are 12 bytes, which gives
  // "0,#212" and then the data.
  return "0,#" + std::to_string(length.size()) + length + bytes;
}

class Responses : public SpectrumSession {
 protected:
  // `arraySize` is what the driver is told, not the real size of the buffer, and must not exceed
  // the 20000 values in `out_`.
  ViStatus Fetch(ViInt32 arraySize) {
    return quenrix_FetchSpectrumMeas(vi_, 1, 0, 0, arraySize, &out_.reliability, out_.values.data(), &out_.count);
  }
  ViStatus Reference() {
    return quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi_, 1, 2, 0, &out_.reliability, &out_.x, &out_.y);
  }
  // GoogleTest builds a new fixture for each test, so every test starts with the marked values and
  // can tell what the driver wrote.
  Out out_;
};

TEST_F(Responses, TraceLongerThanTheArrayFillsItAndCountsTheRest) {
  ScriptAnswer(kTrace, Values(10001));
  // When the array is too small, the status is the full number of values, not the number left out.
  // It is positive, so a caller must not take every non-zero status for a failure.
  EXPECT_EQ(Fetch(100), 10001);
  EXPECT_EQ(out_.count, 10001);
  EXPECT_EQ(out_.values[99], -149.25);
  // The value right after the last one allowed shows that the driver did not write past the array.
  EXPECT_EQ(out_.values[100], kUnwritten);
}

TEST_F(Responses, TraceShorterThanTheArray) {
  ScriptAnswer(kTrace, Values(3));
  // A trace that fits gives status 0, and the places behind it keep their old content.
  EXPECT_EQ(Fetch(20000), 0);
  EXPECT_EQ(out_.count, 3);
  EXPECT_EQ(out_.values[2], -102.25);
  EXPECT_EQ(out_.values[3], kUnwritten);
}

TEST_F(Responses, NegativeArraySizeWritesNothing) {
  ScriptAnswer(kTrace, Values(5));
  // A negative size counts as no room at all: the total is still reported, but no value is stored.
  EXPECT_EQ(Fetch(-1), 5);
  EXPECT_EQ(out_.count, 5);
  EXPECT_EQ(out_.values[0], kUnwritten);
}

TEST_F(Responses, TraceAsABinaryBlock) {
  // These levels are exact in single precision, so they stay equal after widening to ViReal64.
  ScriptAnswer(kTrace, SinglesBlock({-20.5f, -101.25f, -99.0f}));
  // The rule for short arrays is the same as for text: two values stored, three reported.
  EXPECT_EQ(Fetch(2), 3);
  EXPECT_EQ(out_.count, 3);
  EXPECT_EQ(out_.values[0], -20.5);
  EXPECT_EQ(out_.values[1], -101.25);
  EXPECT_EQ(out_.values[2], kUnwritten);
}

TEST_F(Responses, OverdrivenTracePassesTheIndicatorOn) {
  ScriptAnswer(kTrace, "3,-1.5,-2.5");
  // The leading 3 goes to the reliability output and does not affect the status.
  EXPECT_EQ(Fetch(10), 0);
  EXPECT_EQ(out_.reliability, 3);
}

TEST_F(Responses, InstrumentErrorAfterTheTraceLeavesTheOutputs) {
  ScriptError(kTrace, qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  EXPECT_EQ(Fetch(10), QUENRIX_ERROR_INSTRUMENT_STATUS);
  // On an instrument error the count and the array keep what the caller had in them.
  EXPECT_EQ(out_.count, kUntouched);
  EXPECT_EQ(out_.values[0], kUnwritten);
}

TEST_F(Responses, MarkerTakesTheFirstTwoValuesAndCountsMore) {
  ScriptAnswer(kReference, "0,1000000000,-20.5,7");
  // The status gives the number of values received, here 3, once there are more than the two
  // outputs can take.
  EXPECT_EQ(Reference(), 3);
  EXPECT_EQ(out_.x, 1e9);
  EXPECT_EQ(out_.y, -20.5);
}

TEST_F(Responses, MarkerWithOneValue) {
  ScriptAnswer(kReference, "0,1000000000");
  EXPECT_EQ(Reference(), 0);
  EXPECT_EQ(out_.x, 1e9);
  // A missing second value is set to 0.0 with status 0, so the status does not tell it from a real
  // level of 0.
  EXPECT_EQ(out_.y, 0.0);
}

TEST_F(Responses, MarkerWithoutValuesRecordsTheIncorrectResponse) {
  ScriptAnswer(kReference, "0");
  // The call itself returns 0. The incorrect response can only be seen by asking the session for
  // its error, as below.
  EXPECT_EQ(Reference(), 0);
  EXPECT_EQ(out_.x, 0.0);
  const ErrorReport report = GetError(vi_);
  EXPECT_EQ(report.code, QUENRIX_ERROR_RESPONSE_INCORRECT);
}

TEST_F(Responses, MarkerFailureLeavesTheOutputs) {
  ScriptError(kMarker, qxemu::kScpiExecutionError, "Execution error");
  EXPECT_EQ(quenrix_FetchSpectrumMeasMarkerNextPeak(vi_, 1, 1, 0, 0, &out_.reliability, &out_.x, &out_.y),
            QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(out_.x, kUnwritten);
  EXPECT_EQ(out_.y, kUnwritten);
}

TEST_F(Responses, MarkerNotAvailableWords) {
  ScriptAnswer(kReference, "0,NAV,INV");
  EXPECT_EQ(Reference(), 0);
  // Both words become the same kNotAvailable value, so the caller cannot tell NAV from INV.
  EXPECT_EQ(out_.x, kNotAvailable);
  EXPECT_EQ(out_.y, kNotAvailable);
}

TEST_F(Responses, ReadTimesOutAsTheSessionSays) {
  qxemu::Fault silence;
  // The emulator stays silent once, for this READ header only. The short timeout set below keeps
  // the wait at 200 ms.
  silence.kind = qxemu::FaultKind::NeverAnswer;
  silence.header = "READ:MOLV:MEAS1:SPEC:RMS:CURR?";
  silence.count = 1;
  qxemu::AddFault(emu_, silence);
  ASSERT_EQ(quenrix_SetVISATimeout(vi_, 200), 0);
  EXPECT_EQ(quenrix_ReadSpectrumMeas(vi_, 1, 0, 0, 10, &out_.reliability, out_.values.data(), &out_.count),
            VI_ERROR_TMO);
  EXPECT_EQ(out_.count, kUntouched);
}

// ---------------------------------------------------------------------------
// Simulation: nothing is sent; a trace is one value 0, the markers 0
// ---------------------------------------------------------------------------
class Simulated : public SpectrumSession {
 protected:
  // Opens the session itself in place of the inherited SetUp, because simulation has to be chosen
  // when the session is opened.
  void SetUp() override { Open("Simulate=1"); }
};

TEST_F(Simulated, ReadersGiveTheSimulatedAnswer) {
  Out out;
  EXPECT_EQ(quenrix_FetchSpectrumMeas(vi_, 1, 0, 0, 10, &out.reliability, out.values.data(), &out.count), 0);
  EXPECT_EQ(out.reliability, 0);
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.values[0], 0.0);
  // The simulated trace has one value, so the second place must stay as it was.
  EXPECT_EQ(out.values[1], kUnwritten);
  EXPECT_EQ(quenrix_FetchSpectrumMeasMarkerNextPeak(vi_, 1, 1, 5, 0, &out.reliability, &out.x, &out.y), 0);
  EXPECT_EQ(out.x, 0.0);
  EXPECT_EQ(out.y, 0.0);
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

TEST_F(Simulated, ConfigurationSucceedsAndAttributesGiveTheirDefaults) {
  EXPECT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi_, 1, VI_FALSE, 1e5), 0);
  EXPECT_EQ(quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi_, 1, 1, 3e7), 0);
  EXPECT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(vi_, 1), 0);
  EXPECT_EQ(quenrix_SpectrumMeasInit(vi_, 1), 0);
  // The variables start with values that differ from the expected defaults, so a call that writes
  // nothing is noticed.
  ViReal64 real = 0;
  EXPECT_EQ(quenrix_GetAttributeViReal64(vi_, Str("i2"), QUENRIX_ATTR_SPECTRUM_MEASUREMENT_FREQUENCY_SPAN, &real), 0);
  EXPECT_EQ(real, 3230000000.0);
  EXPECT_EQ(quenrix_GetAttributeViReal64(vi_, Str("i2"), QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_OFFSET, &real), 0);
  EXPECT_EQ(real, 1e-9);
  ViBoolean enabled = VI_FALSE;
  EXPECT_EQ(quenrix_GetAttributeViBoolean(vi_, Str("i2"), QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_TIMEOUT_ENABLED,
                                          &enabled),
            0);
  EXPECT_EQ(enabled, VI_TRUE);
  ViChar source[32] = {};
  EXPECT_EQ(quenrix_GetAttributeViString(vi_, Str("i2"), QUENRIX_ATTR_SPECTRUM_MEASUREMENT_TRIGGER_SOURCE,
                                         sizeof source, source),
            0);
  EXPECT_STREQ(source, "Free Run");
  // Neither the configuration calls nor the start of the measurement may reach the emulator.
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

}  // namespace
}  // namespace spectest
