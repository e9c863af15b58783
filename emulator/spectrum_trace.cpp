// The swept spectrum: resolution filter responses, noise and detectors.
#include "emulator/spectrum_trace.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>

#include "emulator/trace_memo.h"

namespace qxemu {
namespace {

constexpr double kSqrt2Pi = 2.5066282746310002;
// Samples that fall into one trace point at most, and video averages per sample.
constexpr long kMaxSamplesPerPoint = 16;
constexpr long kMaxVideoAverages = 64;

double Phi(double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); }
double Density(double z) { return std::exp(-0.5 * z * z) / kSqrt2Pi; }

// The Gauss resolution filter: power response H(x) = exp(-x^2 / 2 sigma^2) at
// an offset x, 3 dB down at +-rbw/2. K and L are its first and second
// integrals, which give the mean response over a frequency range in closed form.
struct GaussFilter {
    double sigma;

    explicit GaussFilter(double rbwHz) : sigma(rbwHz / (2.0 * std::sqrt(2.0 * std::numbers::ln2))) {}
    double H(double x) const {
        const double z = x / sigma;
        return std::exp(-0.5 * z * z);
    }
    double K(double x) const { return sigma * kSqrt2Pi * Phi(x / sigma); }
    double L(double x) const {
        const double z = x / sigma;
        return sigma * sigma * kSqrt2Pi * (z * Phi(z) + Density(z));
    }
    double NoiseBandwidth() const { return sigma * kSqrt2Pi; }
    // The mean response over the points [a, b] to a signal spread evenly over
    // [c, d]; either range may be a single frequency.
    double Mean(double a, double b, double c, double d) const {
        const double bin = b - a, band = d - c, tiny = 1e-3 * sigma;
        double mean;
        if (bin < tiny && band < tiny) {
            mean = H((c + d) / 2 - (a + b) / 2);
        } else if (bin < tiny) {
            const double f = (a + b) / 2;
            mean = (K(d - f) - K(c - f)) / band;
        } else if (band < tiny) {
            const double tone = (c + d) / 2;
            mean = (K(tone - a) - K(tone - b)) / bin;
        } else {
            mean = (L(d - a) - L(d - b) - L(c - a) + L(c - b)) / (bin * band);
        }
        return std::max(mean, 0.0);  // the differences of the integrals may round below 0 far out
    }
};

// What one trace point receives: a steady part (pure tones, as the detector
// sees them over the point) and a noise-like part (thermal noise and
// modulated signals), whose samples fluctuate.
struct PointPower {
    std::vector<double> steadyMw;
    std::vector<double> noiseMw;
};

// A pure tone at `tone` over the frequencies [a, b] of one point.
double ToneResponse(const GaussFilter &filter, TraceDetector detector, double a, double b, double tone) {
    switch (detector) {
    case TraceDetector::Sample: return filter.H(tone - (a + b) / 2);
    case TraceDetector::Max:
    case TraceDetector::AutoPeak: return filter.H(tone - std::clamp(tone, a, b));
    case TraceDetector::Min: return filter.H(tone - (tone < (a + b) / 2 ? b : a));
    default: return filter.Mean(a, b, tone, tone);
    }
}

PointPower SweepPowers(const std::vector<Tone> &tones, const SweepSetup &setup, TraceDetector detector) {
    const GaussFilter filter(setup.rbwHz);
    const double bin = setup.points > 1 ? std::fabs(setup.stopHz - setup.startHz) / (setup.points - 1) : 0.0;
    const double noise = MilliwattsOf(NoisePowerDbm(filter.NoiseBandwidth()));
    PointPower p{std::vector<double>(setup.points, 0.0), std::vector<double>(setup.points, noise)};
    for (size_t i = 0; i < setup.points; ++i) {
        const double f = TraceX(setup, i);
        const double a = f - bin / 2, b = f + bin / 2;
        for (const Tone &tone : tones) {
            const double mw = MilliwattsOf(tone.levelDbm);
            if (tone.bandwidthHz > 0)
                p.noiseMw[i] += mw * filter.Mean(a, b, tone.frequencyHz - tone.bandwidthHz / 2,
                                                 tone.frequencyHz + tone.bandwidthHz / 2);
            else
                p.steadyMw[i] += mw * ToneResponse(filter, detector, a, b, tone.frequencyHz);
        }
    }
    return p;
}

// Zero span: every point looks at the centre frequency; the band-pass filter
// passes what lies within +-rbw/2 and nothing else.
PointPower ZeroSpanPowers(const std::vector<Tone> &tones, const SweepSetup &setup) {
    const GaussFilter filter(setup.rbwHz);
    const double half = setup.rbwHz / 2;
    const double fc = setup.centreHz;
    double steady = 0.0;
    double noise = MilliwattsOf(NoisePowerDbm(setup.bandPass ? setup.rbwHz : filter.NoiseBandwidth()));
    for (const Tone &tone : tones) {
        const double mw = MilliwattsOf(tone.levelDbm);
        const double c = tone.frequencyHz - tone.bandwidthHz / 2, d = tone.frequencyHz + tone.bandwidthHz / 2;
        if (tone.bandwidthHz > 0) {
            const double overlap = std::max(0.0, std::min(d, fc + half) - std::max(c, fc - half));
            noise += mw * (setup.bandPass ? overlap / tone.bandwidthHz : filter.Mean(fc, fc, c, d));
        } else {
            steady += mw * (setup.bandPass ? (std::fabs(tone.frequencyHz - fc) <= half ? 1.0 : 0.0)
                                           : filter.H(tone.frequencyHz - fc));
        }
    }
    return {std::vector<double>(setup.points, steady), std::vector<double>(setup.points, noise)};
}

// Independent samples per point: the resolution filter settles about once
// per rbw of frequency swept (or per 1/rbw of time in zero span).
long SamplesPerPoint(const SweepSetup &setup) {
    double n = 1.0;
    if (setup.points > 1) {
        n = setup.zeroSpan ? setup.rbwHz * setup.sweepTimeS / (setup.points - 1)
                           : 2.0 * std::fabs(setup.stopHz - setup.startHz) / (setup.points - 1) / setup.rbwHz;
    }
    return std::clamp(std::lround(n) + 1, 1L, kMaxSamplesPerPoint);
}

// A video filter narrower than the resolution filter averages the noise.
long VideoAverages(const SweepSetup &setup) {
    if (!(setup.vbwHz > 0)) return 1;
    return std::clamp(std::lround(setup.rbwHz / setup.vbwHz), 1L, kMaxVideoAverages);
}

// The detector over one point's samples, each relative to the mean noise power.
double Detect(TraceDetector detector, const double *samples, long n) {
    double result = samples[0];
    switch (detector) {
    case TraceDetector::Sample: break;
    case TraceDetector::Max:
    case TraceDetector::AutoPeak:
        for (long k = 1; k < n; ++k) result = std::max(result, samples[k]);
        break;
    case TraceDetector::Min:
        for (long k = 1; k < n; ++k) result = std::min(result, samples[k]);
        break;
    case TraceDetector::Rms:
        for (long k = 1; k < n; ++k) result += samples[k];
        result /= static_cast<double>(n);
        break;
    case TraceDetector::Average: {
        double amplitude = 0.0;  // the mean of the envelope, not of the power
        for (long k = 0; k < n; ++k) amplitude += std::sqrt(samples[k]);
        amplitude /= static_cast<double>(n);
        result = amplitude * amplitude;
        break;
    }
    }
    return result;
}

// One sweep: the noise-like part drawn anew, the same raw samples for every
// detector of the same frame.
std::vector<double> Frame(const PointPower &p, TraceDetector detector, long samplesPerPoint, long videoAverages,
                          uint32_t seed, int frame) {
    std::mt19937 random(seed * 2654435761u + static_cast<uint32_t>(frame) * 40503u + 1u);
    std::gamma_distribution<double> noise(static_cast<double>(videoAverages), 1.0 / static_cast<double>(videoAverages));
    std::vector<double> trace(p.noiseMw.size());
    double samples[kMaxSamplesPerPoint];
    for (size_t i = 0; i < trace.size(); ++i) {
        for (long k = 0; k < samplesPerPoint; ++k) samples[k] = noise(random);
        trace[i] = DbmOf(p.steadyMw[i] + p.noiseMw[i] * Detect(detector, samples, samplesPerPoint));
    }
    return trace;
}

}  // namespace

double MilliwattsOf(double dbm) { return std::pow(10.0, dbm / 10.0); }
double DbmOf(double milliwatts) { return 10.0 * std::log10(milliwatts > 0 ? milliwatts : 1e-300); }

double NoisePowerDbm(double bandwidthHz) {
    return kThermalNoiseDbmPerHz + kNoiseFigureDb + 10.0 * std::log10(std::max(bandwidthHz, 1e-3));
}

double TraceX(const SweepSetup &setup, size_t point) {
    if (setup.points < 2) return setup.zeroSpan ? 0.0 : setup.startHz;
    const double share = static_cast<double>(point) / static_cast<double>(setup.points - 1);
    return setup.zeroSpan ? share * setup.sweepTimeS : setup.startHz + share * (setup.stopHz - setup.startHz);
}

std::vector<double> SweptTrace(const std::vector<Tone> &tones, const SweepSetup &setup, TraceDetector detector,
                               TraceStatistic statistic) {
    if (setup.points == 0 || !(setup.rbwHz > 0)) return std::vector<double>(setup.points, DbmOf(0));
    std::string key;
    AppendTonesKey(&key, tones);
    for (double v : {setup.startHz, setup.stopHz, setup.centreHz, setup.sweepTimeS, setup.rbwHz, setup.vbwHz})
        AppendKey(&key, v);
    AppendKey(&key, setup.points);
    AppendKey(&key, setup.zeroSpan);
    AppendKey(&key, setup.bandPass);
    AppendKey(&key, setup.statisticCount);
    AppendKey(&key, setup.logAveraging);
    AppendKey(&key, setup.seed);
    AppendKey(&key, detector);
    AppendKey(&key, statistic);
    static TraceMemo<std::vector<double>> memo(16);
    return *memo.Get(key, [&] {
        const PointPower powers =
            setup.zeroSpan ? ZeroSpanPowers(tones, setup) : SweepPowers(tones, setup, detector);
        const long samples = SamplesPerPoint(setup);
        const long averages = VideoAverages(setup);
        return FrameStatistic(setup.statisticCount, statistic, setup.logAveraging, [&](int frame) {
            return Frame(powers, detector, samples, averages, setup.seed, frame);
        });
    });
}

std::vector<TracePeak> FindPeaks(const std::vector<double> &trace, double excursionDb) {
    std::vector<TracePeak> peaks;
    if (trace.empty()) return peaks;
    // Alternately: after a valley, wait for a rise by the excursion; then
    // follow the maximum until the trace falls the excursion below it.
    bool climbing = false;
    double valley = trace[0];
    TracePeak top;
    for (size_t i = 1; i < trace.size(); ++i) {
        const double v = trace[i];
        if (!climbing) {
            valley = std::min(valley, v);
            if (v >= valley + excursionDb) {
                climbing = true;
                top = {i, v};
            }
        } else if (v > top.level) {
            top = {i, v};
        } else if (v <= top.level - excursionDb) {
            peaks.push_back(top);
            climbing = false;
            valley = v;
        }
    }
    if (climbing) peaks.push_back(top);
    std::sort(peaks.begin(), peaks.end(), [](const TracePeak &x, const TracePeak &y) {
        return x.level != y.level ? x.level > y.level : x.index < y.index;
    });
    return peaks;
}

}  // namespace qxemu
