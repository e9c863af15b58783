// The filter, noise and answer helpers of the IQ measurements.
#include "emulator/iq_capture.h"

#include <cmath>

#include "emulator/tree_index.h"

namespace qxemu {
namespace {

// Noise density of the emulated receiver.
constexpr double kNoiseDensityDbmPerHz = -170.0;

}  // namespace

std::vector<Tone> FilteredTones(const std::vector<Tone> &tones, double centreHz, const IqFilter &filter) {
    std::vector<Tone> seen;
    const double half = filter.bandwidthHz / 2.0;
    for (Tone tone : tones) {
        const double offset = tone.frequencyHz - centreHz;
        if (filter.shape == IqFilterShape::Ideal) {
            // A tone exactly on the edge passes: with a bandwidth of 10 MHz, an offset of 5 MHz is
            // kept.
            if (std::fabs(offset) > half) continue;
        } else {
            // |H(f)|^2 = 2^-(f / half)^2: 3 dB down at half the bandwidth.
            const double ratio = offset / half;
            // The loss grows with the square of the offset: 3.01 dB at half the bandwidth, 12.04
            // dB at the full bandwidth.
            tone.levelDbm -= 10.0 * std::log10(2.0) * ratio * ratio;
            if (tone.levelDbm < -300.0) continue;
        }
        seen.push_back(tone);
    }
    return seen;
}

double ReceiverNoiseDbm(double bandwidthHz) {
    // Bandwidths of 1 Hz or less, and NaN, count as 1 Hz, which keeps the logarithm finite. For 10
    // MHz the result is -170 + 70 = -100 dBm.
    return kNoiseDensityDbmPerHz + 10.0 * std::log10(bandwidthHz > 1.0 ? bandwidthHz : 1.0);
}

uint32_t CaptureSeed(TreeCall &call) {
    // Maps noise of -1..1 onto 1..4294967295, so the seed is not 0. A value beyond that range
    // could overflow the conversion.
    return static_cast<uint32_t>((call.Noise() + 1.0) * 2147483647.0) + 1u;
}

std::string Unquoted(std::string_view stored) {
    // The outer quotes go only as a pair; a lone one stays.
    if (stored.size() >= 2 && stored.front() == '"' && stored.back() == '"') stored = stored.substr(1, stored.size() - 2);
    std::string text;
    text.reserve(stored.size());
    for (size_t i = 0; i < stored.size(); ++i) {
        text.push_back(stored[i]);
        // Skips the second of two adjacent quotes, so a stored "a""b" becomes a"b.
        if (stored[i] == '"' && i + 1 < stored.size() && stored[i + 1] == '"') ++i;
    }
    return text;
}

std::string JoinReals(const std::vector<double> &values) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text.push_back(',');
        text += FormatReal(values[i]);
    }
    return text;
}

}  // namespace qxemu
