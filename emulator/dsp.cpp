// IQ synthesis and the FFT of the emulator's measurements.
#include "emulator/dsp.h"

#include <cmath>
#include <numbers>
#include <random>

namespace qxemu {
namespace {

// A modulated signal is modelled as this many equal tones over its bandwidth.
constexpr int kModulatedComponents = 16;

double Milliwatts(double dbm) { return std::pow(10.0, dbm / 10.0); }

// The components of a tone as pure tones: (offset from the tone's centre, power in mW).
struct Component {
    double offsetHz;
    double milliwatts;
};

std::vector<Component> Components(const Tone &tone) {
    // With no bandwidth the tone is a single component at its centre, carrying the full power.
    if (tone.bandwidthHz <= 0) return {{0.0, Milliwatts(tone.levelDbm)}};
    std::vector<Component> parts;
    const double each = Milliwatts(tone.levelDbm) / kModulatedComponents;
    // Each component sits in the middle of its slice: for 16 MHz they run from -7.5 to +7.5 MHz in
    // 1 MHz steps.
    for (int k = 0; k < kModulatedComponents; ++k)
        parts.push_back({tone.bandwidthHz * ((k + 0.5) / kModulatedComponents - 0.5), each});
    return parts;
}

}  // namespace

std::vector<Sample> SynthesizeIq(const std::vector<Tone> &tones, const IqCapture &capture) {
    std::vector<Sample> samples(capture.count);
    // The negated comparison also catches a NaN rate; the samples returned are then all zero,
    // without noise.
    if (capture.count == 0 || !(capture.sampleRateHz > 0)) return samples;
    // Phases and noise draw from this one generator in turn, so the order of the draws decides
    // what a given seed yields.
    std::mt19937 random(capture.seed);
    std::uniform_real_distribution<double> phase(0.0, 2.0 * std::numbers::pi);
    const double nyquist = capture.sampleRateHz / 2.0;
    for (const Tone &tone : tones) {
        for (const Component &c : Components(tone)) {
            const double offset = tone.frequencyHz + c.offsetHz - capture.centreHz;
            // A component at or beyond half the sample rate would alias to a wrong frequency, so
            // it is left out and draws no phase.
            if (std::fabs(offset) >= nyquist) continue;
            // Amplitude is the root of the power, so a sample's squared magnitude is in mW.
            const double amplitude = std::sqrt(c.milliwatts);
            const double start = phase(random);
            const double step = 2.0 * std::numbers::pi * offset / capture.sampleRateHz;
            // Advances the phase to the capture's start time, so captures with the same seed and
            // tones but different starts continue the same waves.
            const double t0 = 2.0 * std::numbers::pi * offset * capture.startS;
            for (size_t i = 0; i < capture.count; ++i)
                samples[i] += std::polar(amplitude, start + t0 + step * static_cast<double>(i));
        }
    }
    // Complex white noise: half the power in each of I and Q.
    std::normal_distribution<double> gauss(0.0, std::sqrt(Milliwatts(capture.noiseFloorDbm) / 2.0));
    for (Sample &s : samples) s += Sample(gauss(random), gauss(random));
    return samples;
}

// In-place, unscaled radix-2 transform; the size must be a power of two, and sizes 0 and 1 are
// left unchanged.
void Fft(std::vector<Sample> &x) {
    const size_t n = x.size();
    // j counts in bit-reversed order: for n = 8, i = 1, 2, 3 gives j = 4, 2, 6.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j keeps a pair from being swapped back.
        if (i < j) std::swap(x[i], x[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1) {
        const Sample root = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
        for (size_t start = 0; start < n; start += length) {
            Sample w(1.0, 0.0);
            for (size_t k = 0; k < length / 2; ++k) {
                const Sample even = x[start + k];
                const Sample odd = x[start + k + length / 2] * w;
                x[start + k] = even + odd;
                x[start + k + length / 2] = even - odd;
                w *= root;
            }
        }
    }
}

// Dividing by n undoes the transform's gain, so a tone of amplitude 1 centred on a bin reads 0
// dBm.
double BinPowerDbm(const Sample &bin, size_t n) {
    const double amplitude = std::abs(bin) / static_cast<double>(n);
    // The tiny addend keeps the logarithm finite: an empty bin reads -3000 dBm.
    return 10.0 * std::log10(amplitude * amplitude + 1e-300);
}

}  // namespace qxemu
