// What the FFT spectrum analyzer makes of the signal model's tones: captures
// of IQ samples around the analyzer's centre frequency, sampled at the span,
// their windowed spectra as power traces, the statistic over several
// captures, and the peak of each search range. Pure functions of their
// inputs, like the swept spectrum (spectrum_trace.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "emulator/dsp.h"
#include "emulator/signal_model.h"
#include "emulator/spectrum_trace.h"

namespace qxemu {

struct FftSetup {
    double centreHz = 0;
    double spanHz = 10e6;    // the sample rate; the bins cover -span/2..+span/2
    size_t length = 2048;    // samples per capture and bins per spectrum, a power of two
    int statisticCount = 1;  // captures the statistic covers
    bool logAveraging = true;
    uint32_t seed = 1;       // of the noise and the tones' phases
};

// The offset from the centre frequency (Hz) of bin `bin` of a trace.
double FftBinOffset(const FftSetup &setup, size_t bin);

// The power trace in dBm, setup.length bins from the lowest offset up.
std::vector<double> FftPowerTrace(const std::vector<Tone> &tones, const FftSetup &setup, TraceStatistic statistic);

// The samples of the capture behind the current spectrum (in units of the
// square root of a milliwatt, see dsp.h).
std::vector<Sample> FftCurrentCapture(const std::vector<Tone> &tones, const FftSetup &setup);

// One peak-search range: the whole span, or the offsets from..to (Hz).
struct FftSearchRange {
    bool fullSpan = true;
    double fromHz = 0;
    double toHz = 0;
};

struct FftPeak {
    double offsetHz = 0;
    double levelDbm = 0;
};

// The highest bin of `trace` within the range (the bin nearest the range
// when the range falls between two bins).
FftPeak PeakInRange(const std::vector<double> &trace, const FftSetup &setup, const FftSearchRange &range);

}  // namespace qxemu
