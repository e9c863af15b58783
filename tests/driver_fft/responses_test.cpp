// The FFT readers on the responses an instrument may give: peak-search pairs
// more or fewer than the caller's arrays (and than five), odd counts, power
// traces longer than the array, binary blocks, errors and simulation.
#include <cstring>
#include <string>
#include <vector>

#include "driver_fft/fft_support.h"
#include "emulator/scpi_errors.h"

namespace ffttest {
namespace {

// Scripts the instrument's answer to an FFT query, calls the driver's reader and checks the
// status, the count and which array elements were written. The marker values in `Out` show where a
// reader stopped, since an element it skips keeps its marker. `Pairs` builds the peak-search
// answers and `Peaks` makes the call. The simulated session scripts nothing and requires that the
// emulator received no message.
constexpr const char *kPeaks = "FETC:MOLV:MEAS1:FFTS:PEAK:CURR?";
constexpr const char *kPower = "FETC:MOLV:MEAS1:FFTS:POW:CURR?";

// "0" then `count` values: frequencies 1000 * k and powers -k, alternately.
std::string Pairs(int count) {
  // The leading "0" is the reliability, and `count` counts values, not pairs. `Pairs(6)` gives
  // "0,0,0,1000,-1,2000,-2", which is (0, 0), (1000, -1) and (2000, -2).
  std::string text = "0";
  for (int i = 0; i < count; ++i) text += "," + std::to_string(i % 2 ? -(i / 2) : 1000 * (i / 2));
  return text;
}

class Responses : public FftSession {
 protected:
  // `arraySize` is in pairs. It must not exceed 10, the length of both arrays in `out_`.
  ViStatus Peaks(ViInt32 arraySize) {
    return quenrix_FetchFFTMeasPeakSearchResult(vi_, 1, 0, arraySize, &out_.reliability, out_.frequency.data(),
                                                out_.power.data(), &out_.count);
  }
  // GoogleTest builds a new fixture for each test, so the markers are fresh every time.
  Out out_;
};

// Six values are three pairs; two fit the caller's arrays.
TEST_F(Responses, SixValuesIntoArraysOfTwo) {
  ScriptAnswer(kPeaks, Pairs(6));
  EXPECT_EQ(Peaks(2), 0);
  // The count tells how many pairs the response held, not how many were stored, so a caller can
  // notice the shortfall.
  EXPECT_EQ(out_.count, 3);
  EXPECT_EQ(out_.frequency[0], 0.0);
  EXPECT_EQ(out_.power[0], 0.0);
  EXPECT_EQ(out_.frequency[1], 1000.0);
  EXPECT_EQ(out_.power[1], -1.0);
  EXPECT_EQ(out_.frequency[2], kUnwritten);
  EXPECT_EQ(out_.power[2], kUnwritten);
}

// More than ten values: the count of the response is the status, five pairs
// are delivered at most.
TEST_F(Responses, MoreThanFivePairs) {
  ScriptAnswer(kPeaks, Pairs(14));
  // The status counts values (14) while `count` below counts pairs (7). The arrays have room for
  // ten pairs, yet index 5 stays unwritten.
  EXPECT_EQ(Peaks(10), 14);
  EXPECT_EQ(out_.count, 7);
  EXPECT_EQ(out_.frequency[4], 4000.0);
  EXPECT_EQ(out_.power[4], -4.0);
  EXPECT_EQ(out_.frequency[5], kUnwritten);
}

TEST_F(Responses, OddCountDropsTheHalfPair) {
  // The fifth value is the frequency 2000 without a power. 5 / 2 gives two pairs, and the lone
  // frequency is not stored either.
  ScriptAnswer(kPeaks, Pairs(5));
  EXPECT_EQ(Peaks(10), 0);
  EXPECT_EQ(out_.count, 2);
  EXPECT_EQ(out_.frequency[1], 1000.0);
  EXPECT_EQ(out_.frequency[2], kUnwritten);
}

TEST_F(Responses, NegativeArraySizeWritesNoPair) {
  ScriptAnswer(kPeaks, Pairs(4));
  // A negative size acts as no room at all: the call succeeds and still reports the two pairs.
  EXPECT_EQ(Peaks(-3), 0);
  EXPECT_EQ(out_.count, 2);
  EXPECT_EQ(out_.frequency[0], kUnwritten);
}

TEST_F(Responses, NoPairAtAll) {
  ScriptAnswer(kPeaks, "0");
  // The call returns 0 although the response holds no pair; the complaint is found only through
  // `GetError`.
  EXPECT_EQ(Peaks(5), 0);
  EXPECT_EQ(out_.count, 0);
  EXPECT_EQ(out_.frequency[0], kUnwritten);
  EXPECT_EQ(GetError(vi_).code, QUENRIX_ERROR_RESPONSE_INCORRECT);
}

TEST_F(Responses, PeakSearchFailureLeavesTheOutputs) {
  ScriptError(kPeaks, qxemu::kScpiDataCorruptOrStale, "Data corrupt or stale");
  EXPECT_EQ(Peaks(5), QUENRIX_ERROR_INSTRUMENT_STATUS);
  EXPECT_EQ(out_.count, kUntouched);
  EXPECT_EQ(out_.frequency[0], kUnwritten);
}

TEST_F(Responses, PowerTraceLongerThanTheArray) {
  std::string text = "0";
  // The values cycle from -10.5 to -19.5, so index 999 holds -19.5 (999 % 10 is 9).
  for (int i = 0; i < 16384; ++i) text += ",-1" + std::to_string(i % 10) + ".5";
  ScriptAnswer(kPower, text);
  EXPECT_EQ(quenrix_FetchFFTMeasPower(vi_, 1, 0, 1000, &out_.reliability, out_.values.data(), &out_.count), 16384);
  EXPECT_EQ(out_.count, 16384);
  EXPECT_EQ(out_.values[999], -19.5);
  EXPECT_EQ(out_.values[1000], kUnwritten);
}

TEST_F(Responses, AmplitudesAsABinaryBlock) {
  // Both numbers are exact in binary, so the comparisons below need no tolerance after widening to
  // double.
  const float samples[] = {0.125f, -0.25f};
  std::string bytes(sizeof samples, '\0');
  std::memcpy(bytes.data(), samples, sizeof samples);
  // The reliability stays text, then comes a definite-length block: "#", one length digit, length
  // 8 for two 4-byte floats.
  ScriptAnswer("FETC:MOLV:MEAS1:FFTS:Q?", "0,#18" + bytes);
  EXPECT_EQ(quenrix_FetchFFTMeasIQAmplitudes(vi_, 1, 1, 10, &out_.reliability, out_.values.data(), &out_.count), 0);
  EXPECT_EQ(out_.count, 2);
  EXPECT_EQ(out_.values[0], 0.125);
  EXPECT_EQ(out_.values[1], -0.25);
}

// ---------------------------------------------------------------------------
// Simulation: nothing is sent; a result is one value 0
// ---------------------------------------------------------------------------
class Simulated : public FftSession {
 protected:
  void SetUp() override { Open("Simulate=1"); }
};

TEST_F(Simulated, ReadersGiveTheSimulatedAnswer) {
  Out out;
  EXPECT_EQ(quenrix_FetchFFTMeasPower(vi_, 1, 0, 10, &out.reliability, out.values.data(), &out.count), 0);
  EXPECT_EQ(out.count, 1);
  EXPECT_EQ(out.values[0], 0.0);
  // One value is no pair.
  EXPECT_EQ(quenrix_FetchFFTMeasPeakSearchResult(vi_, 1, 0, 5, &out.reliability, out.frequency.data(),
                                                 out.power.data(), &out.count),
            0);
  EXPECT_EQ(out.count, 0);
  EXPECT_EQ(out.frequency[0], kUnwritten);
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

TEST_F(Simulated, ConfigurationSucceedsAndAttributesGiveTheirDefaults) {
  const ViBoolean flags[] = {0, 0, 0, 0, 0};
  const ViReal64 reals[] = {0, 0, 0, 0, 0};
  EXPECT_EQ(quenrix_ConfigureFFTMeasPeakSearch(vi_, 1, flags, reals, reals), 0);
  EXPECT_EQ(quenrix_ConfigureFFTMeasTriggerOffset(vi_, 1, 1, 0, -0.1, 0.1), 0);
  EXPECT_EQ(quenrix_ConfigureFFTMeasTrigger(vi_, 1, Str("Free Run"), 0, -30, 0, 1), 0);
  ViInt32 value = 0;
  // The calls above configured instance 1 and this selector reads instance 3, so the values are
  // defaults.
  EXPECT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i3"), QUENRIX_ATTR_FFT_MEASUREMENT_FFT_LENGTH, &value), 0);
  EXPECT_EQ(value, 2048);
  EXPECT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i3"), QUENRIX_ATTR_FFT_MEASUREMENT_AVERAGING_MODE, &value), 0);
  EXPECT_EQ(value, QUENRIX_VAL_AVERAGING_MODE_LOG);
  EXPECT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i3"), QUENRIX_ATTR_FFT_MEASUREMENT_PEAK_SEARCH_MARKERS, &value), 0);
  EXPECT_EQ(value, 1);
  ViReal64 span = 0;
  EXPECT_EQ(quenrix_GetAttributeViReal64(vi_, Str("i3"), QUENRIX_ATTR_FFT_MEASUREMENT_FREQUENCY_SPAN, &span), 0);
  EXPECT_EQ(span, 10e6);
  // A coerced value is stored as coerced.
  EXPECT_EQ(quenrix_ConfigureFFTMeasControl(vi_, 3, 3e6, 9000, 1), 0);
  EXPECT_EQ(quenrix_GetAttributeViInt32(vi_, Str("i3"), QUENRIX_ATTR_FFT_MEASUREMENT_FFT_LENGTH, &value), 0);
  // 9000 was requested; reading back 8192 shows that the driver keeps the adjusted length.
  EXPECT_EQ(value, 8192);
  EXPECT_TRUE(qxemu::ReceivedMessages(emu_).empty());
}

}  // namespace
}  // namespace ffttest
