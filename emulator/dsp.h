// Signal processing the emulator's measurements share: complex baseband
// samples of the signal model's tones as an analyzer sees them, and a
// discrete Fourier transform of them. Samples are in units of the square root
// of a milliwatt: the mean of |x|^2 is the power in mW.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "emulator/signal_model.h"

namespace qxemu {

using Sample = std::complex<double>;

struct IqCapture {
    double centreHz = 0;       // the analyzer's centre frequency
    double sampleRateHz = 0;   // samples per second; tones beyond +-half of it are filtered out
    size_t count = 0;          // samples
    double noiseFloorDbm = -174;  // total noise power within the sample rate
    uint32_t seed = 1;         // of the noise and the phases: equal seeds give equal samples
    double startS = 0;         // time of the first sample
};

// Each tone at its offset from the centre, with a phase from the seed; a
// modulated tone (bandwidth above 0) spread evenly over its bandwidth; plus
// white Gaussian noise.
std::vector<Sample> SynthesizeIq(const std::vector<Tone> &tones, const IqCapture &capture);

// In place, size a power of two; forward transform without scaling.
void Fft(std::vector<Sample> &x);

// Power in dBm of bin k of an FFT of n samples (as SynthesizeIq scales them),
// for a tone that falls exactly on the bin.
double BinPowerDbm(const Sample &bin, size_t n);

}  // namespace qxemu
