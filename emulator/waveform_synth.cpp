// Tone and multi-tone waveforms (see waveform_synth.h).
#include "emulator/waveform_synth.h"

#include <cmath>
#include <complex>
#include <numbers>

namespace qxwave {

// Works in two passes: the tones are summed in double precision, then the whole sum is scaled by
// its measured peak. Only level differences between tones survive, so adding 6 dB to each tone
// changes nothing.
std::vector<IqSample> SynthesizeTones(uint32_t clockRateHz, uint32_t count, const std::vector<TonePlan> &tones,
                                      double peakDbFs) {
    std::vector<std::complex<double>> sum(count);
    const double n = static_cast<double>(tones.size());
    for (size_t k = 0; k < tones.size(); ++k) {
        const double amplitude = std::pow(10.0, tones[k].relativeDb / 20.0);
        // For three tones the starting phases are 0, pi/3 and 4pi/3.
        const double phase = std::numbers::pi * static_cast<double>(k * k) / (n > 0 ? n : 1.0);
        // Radians per sample: 1 MHz at a 10 MHz clock gives 0.2 pi, ten samples a turn; a negative
        // offset turns the other way. The clock must not be zero, which both file writers check
        // before calling.
        const double step = 2.0 * std::numbers::pi * tones[k].offsetHz / clockRateHz;
        for (uint32_t t = 0; t < count; ++t) sum[t] += std::polar(amplitude, phase + step * t);
    }
    double peak = 0;
    // The peak is the magnitude of the I/Q pair, so after scaling neither component can exceed it.
    for (const auto &s : sum) peak = std::fmax(peak, std::abs(s));
    // A positive peakDbFs counts as 0; -1 dB gives about 0.891 of full scale. Without tones the
    // peak is 0, and the zero scale yields silence instead of a division by zero.
    const double scale = peak > 0 ? kFullScale * std::pow(10.0, std::fmin(peakDbFs, 0.0) / 20.0) / peak : 0.0;
    std::vector<IqSample> samples(count);
    for (uint32_t t = 0; t < count; ++t) {
        samples[t].i = static_cast<int16_t>(std::lround(sum[t].real() * scale));
        samples[t].q = static_cast<int16_t>(std::lround(sum[t].imag() * scale));
    }
    return samples;
}

namespace {

Header HeaderOf(uint32_t clockRateHz, const FileText &text) {
    Header header;
    header.clockRateHz = clockRateHz;
    header.date = text.date;
    header.version = text.version;
    header.options = text.options;
    header.crc = text.crc;
    return header;
}

}  // namespace

std::string ToneFile(uint32_t clockRateHz, uint32_t count, const std::vector<TonePlan> &tones, const FileText &text,
                     std::string *problem) {
    if (clockRateHz == 0 || count == 0) {
        if (problem) *problem = "a waveform needs a clock rate and samples";
        return {};
    }
    return WriteFile(HeaderOf(clockRateHz, text), SynthesizeTones(clockRateHz, count, tones), problem);
}

std::string MultisegmentFile(uint32_t clockRateHz, const std::vector<SegmentPlan> &segments, const FileText &text,
                             std::string *problem) {
    Header header = HeaderOf(clockRateHz, text);
    std::vector<IqSample> samples;
    for (const SegmentPlan &plan : segments) {
        if (clockRateHz == 0 || plan.samples == 0) {
            if (problem) *problem = "every segment needs samples";
            return {};
        }
        // Each segment is scaled to its own peak, so levels do not compare across segments: a lone
        // tone at -20 dB comes out as strong as one at 0 dB.
        const std::vector<IqSample> part = SynthesizeTones(clockRateHz, plan.samples, plan.tones);
        samples.insert(samples.end(), part.begin(), part.end());
        Segment segment;
        segment.name = plan.name;
        segment.samples = plan.samples;
        header.segments.push_back(segment);
    }
    return WriteFile(header, samples, problem);
}

}  // namespace qxwave
