// What a swept spectrum analyzer shows of the signal model's tones: a trace
// over a frequency range (or, in zero span, over time at one frequency) with
// a resolution filter, a video filter, a detector per point and a statistic
// over several sweeps, on top of the analyzer's noise floor. Pure functions
// of their inputs: equal inputs give equal traces, so a trace can be fetched
// again and its markers found on the very trace the caller read.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "emulator/signal_model.h"

namespace qxemu {

// The analyzer's noise: thermal noise density plus the noise figure of its
// input, so that the noise in a bandwidth B is -174 dBm + NF + 10 log10(B/Hz).
inline constexpr double kThermalNoiseDbmPerHz = -174.0;
inline constexpr double kNoiseFigureDb = 10.0;
double NoisePowerDbm(double bandwidthHz);

double MilliwattsOf(double dbm);
double DbmOf(double milliwatts);

// How a trace point is made from the samples that fall into it.
enum class TraceDetector : uint8_t { Rms, Min, Max, Average, Sample, AutoPeak };
// What the statistic over several sweeps keeps.
enum class TraceStatistic : uint8_t { Current, Average, Max, Min };

struct SweepSetup {
    bool zeroSpan = false;
    double startHz = 0;      // frequency sweep: first point
    double stopHz = 0;       // frequency sweep: last point
    double centreHz = 0;     // zero span: the frequency looked at
    double sweepTimeS = 0;   // zero span: the time the trace covers
    size_t points = 1001;
    double rbwHz = 1e6;      // 3 dB bandwidth of the resolution filter
    double vbwHz = 1e6;
    bool bandPass = false;   // zero span: a band-pass filter of rbwHz instead of the Gauss filter
    int statisticCount = 1;  // sweeps the statistic covers
    bool logAveraging = false;
    uint32_t seed = 1;       // of the noise
};

// The x value of a point: its frequency (Hz), in zero span its time (s).
double TraceX(const SweepSetup &setup, size_t point);

// The trace in dBm, setup.points values.
std::vector<double> SweptTrace(const std::vector<Tone> &tones, const SweepSetup &setup, TraceDetector detector,
                               TraceStatistic statistic);

// The statistic over `count` frames, each `frame(f)` a trace in dBm. At most
// kMaxSimulatedFrames frames are made; the current frame is the last of them,
// so that the minimum <= current <= maximum point by point.
inline constexpr int kMaxSimulatedFrames = 16;

template <typename Frame>
std::vector<double> FrameStatistic(int count, TraceStatistic statistic, bool logAveraging, Frame frame) {
    const int frames = std::clamp(count, 1, kMaxSimulatedFrames);
    std::vector<double> result = frame(frames - 1);
    if (statistic == TraceStatistic::Current || frames == 1) return result;
    const bool linear = statistic == TraceStatistic::Average && !logAveraging;
    if (linear)
        for (double &v : result) v = MilliwattsOf(v);
    for (int f = 0; f + 1 < frames; ++f) {
        const std::vector<double> next = frame(f);
        for (size_t i = 0; i < result.size() && i < next.size(); ++i) {
            switch (statistic) {
            case TraceStatistic::Max: result[i] = std::max(result[i], next[i]); break;
            case TraceStatistic::Min: result[i] = std::min(result[i], next[i]); break;
            default: result[i] += linear ? MilliwattsOf(next[i]) : next[i]; break;
            }
        }
    }
    if (statistic == TraceStatistic::Average)
        for (double &v : result) v = linear ? DbmOf(v / frames) : v / frames;
    return result;
}

// The peaks of a trace: maxima that stand at least `excursionDb` above the
// trace on both sides before it rises higher (a maximum at the end of the
// trace needs the rise before it only). Highest first; equal levels by index.
struct TracePeak {
    size_t index = 0;
    double level = 0;
};
inline constexpr double kPeakExcursionDb = 6.0;
std::vector<TracePeak> FindPeaks(const std::vector<double> &trace, double excursionDb = kPeakExcursionDb);

}  // namespace qxemu
