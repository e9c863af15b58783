// What the emulated FFT analyzer makes of the generated signal, read through
// the driver: a tone at its offset and level, one bin per FFT point over the
// span, statistics in their order, the I and Q samples carrying the power,
// and the peak search finding the tones of its ranges.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "driver_fft/fft_support.h"

namespace ffttest {
namespace {

// Sends a tone into the emulated analyzer, runs one measurement and checks what the driver fetches
// from it. `Power` and `Amplitudes` fetch into oversized buffers and trim them to the reported
// count, and `Offset` turns a bin index into Hz from the centre frequency. A test sets up its
// signal before `Measure`, because the fetches read the finished measurement. Length, span and
// averaging mode may be changed after `Measure`: the next fetch must already follow them.
constexpr ViInt32 kCurrent = QUENRIX_VAL_TRACE_STATISTIC_CURR;

class Physics : public FftSession {
 protected:
  // The 20000 elements exceed the longest trace requested here, 16384. `reliability` starts at 99,
  // so the check for 0 also proves that it was written. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  std::vector<ViReal64> Power(ViInt32 statistic = kCurrent) {
    std::vector<ViReal64> trace(20000, kUnwritten);
    ViInt32 reliability = kUntouched, count = 0;
    EXPECT_EQ(quenrix_FetchFFTMeasPower(vi_, 1, statistic, static_cast<ViInt32>(trace.size()), &reliability,
                                        trace.data(), &count),
              0)
        << GetError(vi_).text;
    EXPECT_EQ(reliability, 0);
    // A negative count would turn into a huge size in the cast, so it is clamped to 0 first.
    trace.resize(static_cast<size_t>(std::max<ViInt32>(count, 0)));
    return trace;
  }
  std::vector<ViReal64> Amplitudes(ViInt32 signal) {
    std::vector<ViReal64> samples(20000, kUnwritten);
    ViInt32 reliability = kUntouched, count = 0;
    EXPECT_EQ(quenrix_FetchFFTMeasIQAmplitudes(vi_, 1, signal, static_cast<ViInt32>(samples.size()), &reliability,
                                               samples.data(), &count),
              0);
    samples.resize(static_cast<size_t>(std::max<ViInt32>(count, 0)));
    return samples;
  }
  static double Offset(size_t bin, size_t length, double span) {
    // Bin `length / 2` is the centre. With 2048 bins over 10 MHz a bin is 4882.8 Hz wide: bin 0
    // gives -5 MHz, bin 1024 gives 0.
    return (static_cast<double>(bin) - static_cast<double>(length) / 2) * span / static_cast<double>(length);
  }
};

TEST_F(Physics, ToneShowsAtItsOffsetAndLevel) {
  const double offsets[] = {1234567.0, -3e6, 2441.4};  // between bins, on a bin, within the first bin
  for (double offset : offsets) {
    SCOPED_TRACE(offset);
    SendTone(1e9 + offset, -20.0);
    Measure();
    const std::vector<ViReal64> trace = Power();
    ASSERT_EQ(trace.size(), 2048u);
    const size_t top = static_cast<size_t>(std::max_element(trace.begin(), trace.end()) - trace.begin());
    // One bin of tolerance allows either neighbour of a tone between bins. For 1234567 Hz, bin
    // 1276 (1230468.75 Hz) and bin 1277 (1235351.56 Hz) both pass.
    EXPECT_LE(std::fabs(Offset(top, 2048, 10e6) - offset), 10e6 / 2048);
    EXPECT_NEAR(trace[top], -20.0, 0.5);
  }
}

TEST_F(Physics, TheLengthAndSpanShapeTheTrace) {
  SendTone(1e9 + 15e6, -20.0);  // outside a 10 MHz span, inside 40 MHz
  ASSERT_EQ(quenrix_ConfigureFFTMeasControl(vi_, 1, 10e6, 16384, 0), 0);
  Measure();
  std::vector<ViReal64> trace = Power();
  ASSERT_EQ(trace.size(), 16384u);
  EXPECT_LT(*std::max_element(trace.begin(), trace.end()), -100.0);
  // No second `Measure` follows, so the next fetch has to apply the new span and length to the
  // measurement already made.
  ASSERT_EQ(quenrix_ConfigureFFTMeasControl(vi_, 1, 40e6, 1024, 0), 0);
  trace = Power();
  ASSERT_EQ(trace.size(), 1024u);
  const size_t top = static_cast<size_t>(std::max_element(trace.begin(), trace.end()) - trace.begin());
  // A bin is 39062.5 Hz wide here, so 15 MHz lies exactly 384 bins above the centre, at bin 896.
  EXPECT_LE(std::fabs(Offset(top, 1024, 40e6) - 15e6), 40e6 / 1024);
  EXPECT_NEAR(trace[top], -20.0, 0.5);
}

TEST_F(Physics, NoiseFloorFollowsTheBinWidth) {
  Measure();
  // The mean is taken in milliwatts, not in dB. For -100 and -90 dBm it is 5.5e-10 mW, or -92.6
  // dBm, whereas averaging the dB values would give -95.
  auto floor = [this] {
    const std::vector<ViReal64> t = Power(QUENRIX_VAL_TRACE_STATISTIC_AVER);
    double mw = 0;
    for (double v : t) mw += std::pow(10.0, v / 10.0) / t.size();
    return 10.0 * std::log10(mw);
  };
  ASSERT_EQ(quenrix_ConfigureFFTMeasAveragingMode(vi_, 1, QUENRIX_VAL_AVERAGING_MODE_LIN), 0);
  ASSERT_EQ(quenrix_ConfigureFFTMeasControl(vi_, 1, 2.5e6, 4096, 0), 0);
  const double narrow = floor();
  ASSERT_EQ(quenrix_ConfigureFFTMeasControl(vi_, 1, 40e6, 4096, 0), 0);
  const double wide = floor();
  // At 4096 bins the widths are 610.35 Hz and 9765.625 Hz. A bin 16 times as wide collects 16
  // times the noise power, 12.04 dB more.
  EXPECT_NEAR(wide - narrow, 10.0 * std::log10(16.0), 1.0);
}

TEST_F(Physics, StatisticsKeepTheirOrder) {
  SendTone(1e9 + 2e6, -40.0);
  ASSERT_EQ(quenrix_ConfigureFFTMeasStatistics(vi_, 1, 0, 8), 0);
  Measure();
  const std::vector<ViReal64> current = Power(QUENRIX_VAL_TRACE_STATISTIC_CURR);
  const std::vector<ViReal64> average = Power(QUENRIX_VAL_TRACE_STATISTIC_AVER);
  const std::vector<ViReal64> max = Power(QUENRIX_VAL_TRACE_STATISTIC_MAX);
  const std::vector<ViReal64> min = Power(QUENRIX_VAL_TRACE_STATISTIC_MIN);
  ASSERT_EQ(current.size(), 2048u);
  // Current and average must each lie between minimum and maximum, but neither has to exceed the
  // other. The 1e-9 only absorbs rounding.
  for (size_t i = 0; i < current.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(min[i], current[i] + 1e-9);
    EXPECT_LE(current[i], max[i] + 1e-9);
    EXPECT_LE(min[i], average[i] + 1e-9);
    EXPECT_LE(average[i], max[i] + 1e-9);
  }
}

// The samples carry the power of what lies within the span, in volts across 50 ohm.
TEST_F(Physics, IqAmplitudesCarryThePower) {
  SendTone(1e9 + 1e6, -20.0);
  Measure();
  const std::vector<ViReal64> i = Amplitudes(QUENRIX_VAL_IQ_SIGNAL_I);
  const std::vector<ViReal64> q = Amplitudes(QUENRIX_VAL_IQ_SIGNAL_Q);
  ASSERT_EQ(i.size(), 2048u);
  ASSERT_EQ(q.size(), 2048u);
  double watts = 0;
  // Mean of (I² + Q²) / R over the samples. -20 dBm is 1e-5 W, which across 50 ohm means I² + Q² =
  // 5e-4 V².
  for (size_t k = 0; k < i.size(); ++k) watts += (i[k] * i[k] + q[k] * q[k]) / 50.0 / i.size();
  EXPECT_NEAR(10.0 * std::log10(watts * 1000.0), -20.0, 0.5);
  // Equal first samples would hint that both calls returned the same signal.
  EXPECT_NE(i[0], q[0]);
}

TEST_F(Physics, PeakSearchFindsTheTonesOfItsRanges) {
  SendDualTone();
  // The three arrays are read by index, one range each. Range 2 sets the full-span flag, so its
  // zero limits do not matter.
  const ViBoolean fullSpan[] = {0, 0, 1, 0, 0};
  const ViReal64 from[] = {-2e6, 0, 0, 3e6, 0};
  const ViReal64 to[] = {-0.5e6, 2e6, 0, 4e6, 0};
  ASSERT_EQ(quenrix_ConfigureFFTMeasPeakSearch(vi_, 1, fullSpan, from, to), 0);
  // Four of the five ranges are in use, so four pairs come back and element 4 of the results keeps
  // its marker.
  ASSERT_EQ(quenrix_ConfigureFFTMeasPeakSearchMarkers(vi_, 1, 4), 0);
  Measure();
  std::vector<ViReal64> frequency(5, kUnwritten), power(5, kUnwritten);
  ViInt32 reliability = kUntouched, pairs = 0;
  ASSERT_EQ(quenrix_FetchFFTMeasPeakSearchResult(vi_, 1, QUENRIX_VAL_PEAK_SEARCH_RESULT_CURR, 5, &reliability,
                                                 frequency.data(), power.data(), &pairs),
            0);
  ASSERT_EQ(pairs, 4);
  const double bin = 10e6 / 2048;
  EXPECT_LE(std::fabs(frequency[0] + 1e6), bin);
  // The two tones share the -20 dBm: 0.00667 mW and 0.00334 mW add up to 0.01 mW.
  EXPECT_NEAR(power[0], -21.76, 0.5);
  EXPECT_LE(std::fabs(frequency[1] - 1e6), bin);
  EXPECT_NEAR(power[1], -24.76, 0.5);
  EXPECT_LE(std::fabs(frequency[2] + 1e6), bin);  // the whole span: the higher tone
  EXPECT_GE(frequency[3], 3e6 - bin);            // a range without a tone: its noise
  EXPECT_LE(frequency[3], 4e6 + bin);
  EXPECT_LT(power[3], -100.0);
  EXPECT_EQ(frequency[4], kUnwritten);
  // The averaged results find the same tones.
  ASSERT_EQ(quenrix_FetchFFTMeasPeakSearchResult(vi_, 1, QUENRIX_VAL_PEAK_SEARCH_RESULT_AVER, 5, &reliability,
                                                 frequency.data(), power.data(), &pairs),
            0);
  EXPECT_NEAR(power[1], -24.76, 0.5);
}

TEST_F(Physics, BinaryTraceIsTheTextTrace) {
  SendTone(1e9 + 1e6, -20.0);
  Measure();
  const std::vector<ViReal64> text = Power();
  ASSERT_EQ(quenrix_WriteInstrData(vi_, Str("FORM REAL,32")), 0);
  const std::vector<ViReal64> binary = Power();
  ASSERT_EQ(binary.size(), text.size());
  // The tolerance is relative, 0.002 dB at -20 dBm, because 32-bit floats and printed digits round
  // differently.
  for (size_t i = 0; i < text.size(); ++i) EXPECT_NEAR(binary[i], text[i], 1e-4 * std::fabs(text[i]));
  ASSERT_EQ(quenrix_WriteInstrData(vi_, Str("FORM ASC")), 0);
}

}  // namespace
}  // namespace ffttest
