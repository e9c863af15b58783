// What the emulated analyzer shows of the generated signal, read through the
// driver: a tone at its frequency and level, a noise floor that follows the
// resolution bandwidth, detectors and statistics in their order, the zero
// span, and markers on the real peaks.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "driver_spectrum/spectrum_support.h"

namespace spectest {
namespace {

constexpr double kCentre = 1e9;
constexpr double kSpan = 10e6;
constexpr size_t kPoints = 1001;
// The points include both edges of the span, so 1001 points leave 1000 steps between them: 10 MHz
// / 1000 = 10 kHz.
constexpr double kBin = kSpan / (kPoints - 1);
constexpr ViInt32 kRms = QUENRIX_VAL_SPECTRUM_DETECTOR_RMS;
constexpr ViInt32 kMin = QUENRIX_VAL_SPECTRUM_DETECTOR_MIN;
constexpr ViInt32 kMax = QUENRIX_VAL_SPECTRUM_DETECTOR_MAX;
constexpr ViInt32 kAver = QUENRIX_VAL_SPECTRUM_DETECTOR_AVER;
constexpr ViInt32 kSample = QUENRIX_VAL_SPECTRUM_DETECTOR_SAMP;
constexpr ViInt32 kCurrent = QUENRIX_VAL_TRACE_STATISTIC_CURR;

// The tests run one measurement, then change settings and fetch again without a second INIT. They
// rely on a fetch showing the settings in force at that moment.
class Physics : public SpectrumSession {
 protected:
  void SetUp() override {
    SpectrumSession::SetUp();
    ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi_, 1, kCentre, kSpan), 0);
    SetRbw(100e3);
  }
  // VI_FALSE fixes the resolution bandwidth at `rbw`, VI_TRUE lets the video bandwidth be chosen
  // automatically. A failed ASSERT leaves only this helper, not the test that called it.
  void SetRbw(double rbw) {
    ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi_, 1, VI_FALSE, rbw), 0);
    ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(vi_, 1, VI_TRUE, 0), 0);
  }
  // Fetches into an array larger than the longest trace used here (10001 points) and cuts it to
  // the count reported. The checks are EXPECT because ASSERT cannot be used in a function that
  // returns a value. After a failed fetch the result may therefore hold kUnwritten values or have
  // the wrong length, so check the size before indexing.
  std::vector<ViReal64> Trace(ViInt32 detector, ViInt32 statistic = kCurrent) {
    std::vector<ViReal64> trace(20000, kUnwritten);
    ViInt32 reliability = kUntouched, count = 0;
    EXPECT_EQ(quenrix_FetchSpectrumMeas(vi_, 1, detector, statistic, static_cast<ViInt32>(trace.size()), &reliability,
                                        trace.data(), &count),
              0)
        << GetError(vi_).text;
    EXPECT_EQ(reliability, 0);
    // A negative count would turn into a huge size_t, so it is raised to 0 first.
    trace.resize(static_cast<size_t>(std::max<ViInt32>(count, 0)));
    return trace;
  }
  // Gives the first of equal maxima, and 0 for an empty trace, so the trace must be known to hold
  // points before the index is used.
  static size_t Highest(const std::vector<ViReal64> &trace) {
    return static_cast<size_t>(std::max_element(trace.begin(), trace.end()) - trace.begin());
  }
};

TEST_F(Physics, ToneShowsAtItsFrequencyAndLevel) {
  // The tone lies 6.234567 MHz above the left edge, which is 623.4567 steps. Points 623 and 624
  // are 4567 Hz and 5433 Hz away, so either passes the one-step tolerance below.
  const double tone = kCentre + 1234567.0;  // between two points
  SendTone(tone, -20.0);
  Measure();
  for (ViInt32 detector : {kMax, kRms}) {
    SCOPED_TRACE(detector);
    const std::vector<ViReal64> trace = Trace(detector);
    ASSERT_EQ(trace.size(), kPoints);
    const size_t top = Highest(trace);
    // Point 0 is the left edge at 995 MHz, point 500 the centre and point 1000 the right edge at
    // 1005 MHz.
    const double frequency = kCentre - kSpan / 2 + static_cast<double>(top) * kBin;
    EXPECT_LE(std::fabs(frequency - tone), kBin);
    EXPECT_NEAR(trace[top], -20.0, 0.5);
  }
}

TEST_F(Physics, NoiseFloorFollowsTheResolutionBandwidth) {
  Measure();  // no generator on: noise only
  SetRbw(10e3);
  const double narrow = PowerMeanDbm(Trace(kRms), kPoints);
  SetRbw(100e3);
  const double wide = PowerMeanDbm(Trace(kRms), kPoints);
  // Noise power grows in proportion to the bandwidth: 100 kHz against 10 kHz is a factor of 10, or
  // 10 dB.
  EXPECT_NEAR(wide - narrow, 10.0, 1.0);
  // -174 dBm/Hz, the noise figure, and the Gauss filter's noise bandwidth.
  EXPECT_NEAR(narrow, -174.0 + 10.0 + 10.0 * std::log10(1.0645 * 10e3), 1.0);
}

TEST_F(Physics, DetectorsOfOneSweepKeepTheirOrder) {
  // The tone sits at point 500. The first 100 points, 995 to 995.99 MHz, stay free of it and serve
  // as noise in the last check.
  SendTone(kCentre, -40.0);
  SetRbw(10e3);  // several samples per point
  Measure();
  // The comparisons below hold only if all five fetches describe the same sweep, so nothing is
  // measured or set between them.
  const std::vector<ViReal64> rms = Trace(kRms), min = Trace(kMin), max = Trace(kMax), aver = Trace(kAver),
                              sample = Trace(kSample);
  ASSERT_EQ(rms.size(), kPoints);
  for (size_t i = 0; i < kPoints; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(min[i], sample[i] + 1e-9);
    EXPECT_LE(sample[i], max[i] + 1e-9);
    EXPECT_LE(min[i], aver[i] + 1e-9);
    // The average detector cannot exceed the rms one, because a mean of voltages or of dB values
    // is at most the power mean. The 1e-9 absorbs rounding where both are equal.
    EXPECT_LE(aver[i], rms[i] + 1e-9);
    EXPECT_LE(rms[i], max[i] + 1e-9);
  }
  // On the noise the peak detector stands well above the minimum.
  EXPECT_GT(PowerMeanDbm(max, 100) - PowerMeanDbm(min, 100), 5.0);
}

TEST_F(Physics, StatisticsOverSweepsKeepTheirOrderAndAveragingSmooths) {
  Measure();
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementStatistics(vi_, 1, 0, 10), 0);
  const std::vector<ViReal64> current = Trace(kRms, QUENRIX_VAL_TRACE_STATISTIC_CURR);
  const std::vector<ViReal64> average = Trace(kRms, QUENRIX_VAL_TRACE_STATISTIC_AVER);
  const std::vector<ViReal64> max = Trace(kRms, QUENRIX_VAL_TRACE_STATISTIC_MAX);
  const std::vector<ViReal64> min = Trace(kRms, QUENRIX_VAL_TRACE_STATISTIC_MIN);
  for (size_t i = 0; i < kPoints; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LE(min[i], current[i] + 1e-9);
    EXPECT_LE(current[i], max[i] + 1e-9);
    EXPECT_LE(min[i], average[i] + 1e-9);
    EXPECT_LE(average[i], max[i] + 1e-9);
  }
  // Standard deviation of the trace in dB. The mean must be complete before the second loop uses
  // it.
  auto spread = [](const std::vector<ViReal64> &t) {
    double mean = 0, square = 0;
    for (double v : t) mean += v / t.size();
    for (double v : t) square += (v - mean) * (v - mean) / t.size();
    return std::sqrt(square);
  };
  // Averaging ten independent sweeps narrows the spread by about the square root of 10, roughly
  // 3.2, so a factor of 2 leaves a margin.
  EXPECT_LT(spread(average), spread(current) / 2);
  // Logarithmic averaging of the noise reads lower than linear averaging.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementAveragingMode(vi_, 1, QUENRIX_VAL_AVERAGING_MODE_LOG), 0);
  // `average` was fetched before the mode changed and still holds the linear result. As an example
  // of the difference, 0 and -20 dBm average to about -3 dBm linearly but to -10 dBm
  // logarithmically.
  const std::vector<ViReal64> logAverage = Trace(kRms, QUENRIX_VAL_TRACE_STATISTIC_AVER);
  EXPECT_LT(PowerMeanDbm(logAverage, kPoints), PowerMeanDbm(average, kPoints) - 0.1);
}

TEST_F(Physics, NarrowVideoBandwidthSmoothsTheNoise) {
  Measure();
  auto spread = [this] {
    // Each call fetches a new trace, so the second call sees the changed video bandwidth. The
    // sample detector is used because it does not average within a point, which would hide the
    // filter's effect.
    const std::vector<ViReal64> t = Trace(kSample);
    double mean = 0, square = 0;
    for (double v : t) mean += v / t.size();
    for (double v : t) square += (v - mean) * (v - mean) / t.size();
    return std::sqrt(square);
  };
  const double wide = spread();
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(vi_, 1, VI_FALSE, 1e3), 0);
  // The video filter is now 100 times narrower than the 100 kHz resolution bandwidth. The spread
  // shrinks roughly with the square root of that ratio, so a third is a loose limit.
  EXPECT_LT(spread(), wide / 3);
}

// Bandwidth settings down to -100 Hz are taken; below 1 Hz the narrowest
// filter measures.
TEST_F(Physics, BandwidthBelowOneHertzMeasuresWithTheNarrowestFilter) {
  Measure();
  SetRbw(1);
  const std::vector<ViReal64> narrowest = Trace(kRms);
  ASSERT_EQ(narrowest.size(), kPoints);
  EXPECT_NEAR(PowerMeanDbm(narrowest, kPoints), -174.0 + 10.0 + 10.0 * std::log10(1.0645), 1.0);
  for (double rbw : {0.0, -100.0}) {
    SCOPED_TRACE(rbw);
    SetRbw(rbw);
    // The comparison is exact, so the noise must come out identical on every fetch after the one
    // measurement. A new Measure() in the loop could break that.
    EXPECT_EQ(Trace(kRms), narrowest);
  }
}

TEST_F(Physics, ToneOutsideTheSpanOrGeneratorOffShowsOnlyNoise) {
  // The span ends at 1005 MHz, so this tone lies 45 MHz beyond it.
  SendTone(kCentre + 50e6, -10.0);
  Measure();
  const std::vector<ViReal64> outside = Trace(kMax);
  // At 100 kHz the noise floor is near -114 dBm, which leaves the peaks of the max detector more
  // than 20 dB below the limit.
  EXPECT_LT(*std::max_element(outside.begin(), outside.end()), -90.0);
  SendTone(kCentre, -10.0);
  // The tone just set is in the middle of the span, so only the switched-off generator can explain
  // its absence. The order matters: SendTone also makes the generator transmit.
  Send("SOUR:MOLV:GEN1:STAT OFF");
  const std::vector<ViReal64> off = Trace(kMax);
  EXPECT_LT(*std::max_element(off.begin(), off.end()), -90.0);
}

TEST_F(Physics, ConfiguredPointsAreTheTraceLength) {
  Send("CONF:MOLV:MEAS1:SPEC:SWE:POIN 10001");
  Measure();
  EXPECT_EQ(Trace(kRms).size(), 10001u);
}

TEST_F(Physics, AutomaticBandwidthFollowsTheSpan) {
  // SetUp fixed the bandwidth at 100 kHz. Without this line the change of span would not move the
  // noise floor.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(vi_, 1, VI_TRUE, 0), 0);
  Measure();
  const double tenMegahertz = PowerMeanDbm(Trace(kRms), kPoints);  // 100 kHz
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(vi_, 1, kCentre, 1e6), 0);
  const double oneMegahertz = PowerMeanDbm(Trace(kRms), kPoints);  // 10 kHz
  EXPECT_NEAR(tenMegahertz - oneMegahertz, 10.0, 1.0);
}

TEST_F(Physics, OverdriveIsReported) {
  Send("CONF:MOLV:MEAS1:RFS:ENP -40");
  SendTone(kCentre, 0.0);
  Measure();
  ViInt32 reliability = kUntouched, count = 0;
  std::vector<ViReal64> trace(kPoints);
  // Called directly because Trace() expects a reliability of 0. The tone is 40 dB above the
  // configured -40, yet the status stays 0: only the indicator tells of the overdrive.
  EXPECT_EQ(quenrix_FetchSpectrumMeas(vi_, 1, kRms, kCurrent, kPoints, &reliability, trace.data(), &count), 0);
  EXPECT_EQ(reliability, 3);
}

// ---------------------------------------------------------------------------
// Zero span: the level at one frequency over time
// ---------------------------------------------------------------------------
TEST_F(Physics, ZeroSpanShowsTheLevelOverTime) {
  SendTone(kCentre, -30.0);
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySpanMode(vi_, 1, QUENRIX_VAL_SPAN_MODE_ZSP), 0);
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi_, 1, QUENRIX_VAL_ZERO_SPAN_FILTER_GAUS, 1e6), 0);
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementZeroSpanSweepTime(vi_, 1, 0.01), 0);
  Measure();
  const std::vector<ViReal64> trace = Trace(kRms);
  ASSERT_EQ(trace.size(), kPoints);
  for (double v : trace) EXPECT_NEAR(v, -30.0, 0.5);
  // The marker's x is a time within the sweep.
  ViInt32 reliability = 0;
  // The start values lie outside the accepted ranges, so a marker that is never written fails the
  // checks.
  ViReal64 x = -1, y = 0;
  ASSERT_EQ(quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi_, 1, kMax, kCurrent, &reliability, &x, &y), 0);
  EXPECT_GE(x, 0.0);
  EXPECT_LE(x, 0.01);
  EXPECT_NEAR(y, -30.0, 0.5);
}

TEST_F(Physics, ZeroSpanBandPassPassesOnlyWhatLiesWithinIt) {
  SendTone(kCentre + 3e6, -30.0);
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementFrequencySpanMode(vi_, 1, QUENRIX_VAL_SPAN_MODE_ZSP), 0);
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi_, 1, QUENRIX_VAL_ZERO_SPAN_FILTER_BAND, 8e6), 0);
  Measure();
  // A band of 8 MHz reaches 4 MHz to each side and lets the tone at 3 MHz through. The 2 MHz band
  // below reaches only 1 MHz and leaves noise.
  EXPECT_NEAR(PowerMeanDbm(Trace(kRms), kPoints), -30.0, 0.5);
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi_, 1, QUENRIX_VAL_ZERO_SPAN_FILTER_BAND, 2e6), 0);
  // The band pass counts with its full width, without the Gauss filter's factor 1.0645: -164 + 63
  // gives about -101 dBm.
  EXPECT_NEAR(PowerMeanDbm(Trace(kRms), kPoints), -174.0 + 10.0 + 10.0 * std::log10(2e6), 1.0);
  // The band pass at its lowest setting: the narrowest filter, which the
  // tone 3 MHz away does not pass.
  ASSERT_EQ(quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(vi_, 1, QUENRIX_VAL_ZERO_SPAN_FILTER_BAND, -40e6), 0);
  EXPECT_NEAR(PowerMeanDbm(Trace(kRms), kPoints), -174.0 + 10.0, 1.0);
}

// ---------------------------------------------------------------------------
// Markers
// ---------------------------------------------------------------------------
struct Reading {
  ViStatus status;
  ViReal64 x;
  ViReal64 y;
};

class Markers : public Physics {
 protected:
  // Puts the reference marker on the highest peak, wherever it stood before. The later next-peak
  // calls start from there.
  Reading SearchPeak() {
    Reading r{0, kUnwritten, kUnwritten};
    ViInt32 reliability = 0;
    r.status = quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(vi_, 1, kMax, kCurrent, &reliability, &r.x, &r.y);
    return r;
  }
  Reading ReferenceNext() {
    Reading r{0, kUnwritten, kUnwritten};
    ViInt32 reliability = 0;
    r.status = quenrix_FetchSpectrumMeasReferenceMarkerNextPeak(vi_, 1, kMax, kCurrent, &reliability, &r.x, &r.y);
    return r;
  }
  // Moves the numbered marker one peak down. Its first move starts from the reference marker if
  // that was placed; otherwise it goes to the highest peak.
  Reading Next(ViInt32 marker) {
    Reading r{0, kUnwritten, kUnwritten};
    ViInt32 reliability = 0;
    r.status = quenrix_FetchSpectrumMeasMarkerNextPeak(vi_, 1, marker, QUENRIX_VAL_SPECTRUM_DETECTOR_AUT, kCurrent,
                                                       &reliability, &r.x, &r.y);
    return r;
  }
};

TEST_F(Markers, FindTheTwoTonesOfADualTone) {
  SendDualTone(kCentre, -20.0);
  Measure();
  const Reading first = SearchPeak();
  ASSERT_EQ(first.status, 0) << GetError(vi_).text;
  EXPECT_LE(std::fabs(first.x - (kCentre - 1e6)), kBin);
  // The two tones share -20 dBm at 3 dB apart, so the first carries about two thirds of the power
  // (-1.76 dB) and the second one third (-4.76 dB).
  EXPECT_NEAR(first.y, -21.76, 0.5);
  const Reading second = Next(1);
  ASSERT_EQ(second.status, 0);
  EXPECT_LE(std::fabs(second.x - (kCentre + 1e6)), kBin);
  EXPECT_NEAR(second.y, -24.76, 0.5);
  // The reference marker's next peak is the second tone too; the search
  // brings it back to the first.
  const Reading again = ReferenceNext();
  EXPECT_EQ(again.x, second.x);
  EXPECT_EQ(SearchPeak().x, first.x);
}

TEST_F(Markers, NextPeakWalksDownThePeaksAndStaysAtTheLast) {
  SendDualTone(kCentre, -20.0);
  Measure();
  ASSERT_EQ(SearchPeak().status, 0);
  double level = 0;
  Reading previous = ReferenceNext();
  level = previous.y;
  // The limit ends the test if the marker never settles.
  for (int step = 0; step < 400; ++step) {
    const Reading next = ReferenceNext();
    ASSERT_EQ(next.status, 0);
    if (next.x == previous.x && next.y == previous.y) break;  // no lower peak: it stays
    // Equal levels are allowed, since two peaks may have the same height.
    EXPECT_LE(next.y, level);
    level = next.y;
    previous = next;
  }
  EXPECT_EQ(ReferenceNext().x, previous.x);
}

TEST_F(Markers, MarkerBeforeAnyReferenceFindsTheHighestPeak) {
  SendDualTone(kCentre, -20.0);
  Measure();
  const Reading two = Next(2);
  EXPECT_LE(std::fabs(two.x - (kCentre - 1e6)), kBin);
  // The same call gives another answer because the first one already moved marker 2 to the highest
  // peak.
  EXPECT_LE(std::fabs(Next(2).x - (kCentre + 1e6)), kBin);
}

}  // namespace
}  // namespace spectest
