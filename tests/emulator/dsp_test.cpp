// The emulator's IQ synthesis and FFT: a tone lands in its bin at its level,
// noise has the power asked for, equal seeds give equal samples.
#include <gtest/gtest.h>

#include <cmath>

#include "emulator/dsp.h"

namespace {

using namespace qxemu;

TEST(Dsp, ToneLandsInItsBinAtItsLevel) {
    const size_t n = 1024;
    const double rate = 1.024e6;  // 1 kHz per bin
    Tone tone;
    tone.frequencyHz = 1e9 + 10e3;
    tone.levelDbm = -20.0;
    std::vector<Sample> x = SynthesizeIq({tone}, {.centreHz = 1e9, .sampleRateHz = rate, .count = n,
                                                  .noiseFloorDbm = -140, .seed = 7});
    Fft(x);
    size_t peak = 0;
    for (size_t k = 1; k < n; ++k)
        if (std::abs(x[k]) > std::abs(x[peak])) peak = k;
    EXPECT_EQ(peak, 10u);
    EXPECT_NEAR(BinPowerDbm(x[peak], n), -20.0, 0.01);
}

TEST(Dsp, NoiseHasThePowerAskedForAndSeedsRepeat) {
    const IqCapture capture = {.centreHz = 0, .sampleRateHz = 1e6, .count = 1 << 16, .noiseFloorDbm = -50,
                               .seed = 3};
    const std::vector<Sample> a = SynthesizeIq({}, capture);
    double milliwatts = 0;
    for (const Sample &s : a) milliwatts += std::norm(s);
    EXPECT_NEAR(10.0 * std::log10(milliwatts / a.size()), -50.0, 0.1);
    EXPECT_EQ(a, SynthesizeIq({}, capture));
}

TEST(Dsp, TonesOutsideTheSampleRateAreFilteredOut) {
    Tone tone;
    tone.frequencyHz = 2e6;
    tone.levelDbm = 0;
    const std::vector<Sample> x = SynthesizeIq({tone}, {.sampleRateHz = 1e6, .count = 256, .noiseFloorDbm = -200});
    double milliwatts = 0;
    for (const Sample &s : x) milliwatts += std::norm(s);
    EXPECT_LT(milliwatts / x.size(), 1e-15);
}

}  // namespace
