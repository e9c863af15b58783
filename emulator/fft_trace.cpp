// The FFT spectrum: captures, windowed spectra and their statistics.
#include "emulator/fft_trace.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "emulator/trace_memo.h"

namespace qxemu {
namespace {

// A flat-top window: a tone's level is read within a few hundredths of a dB
// wherever it falls between two bins.
constexpr double kFlatTop[] = {0.21557895, 0.41663158, 0.277263158, 0.083578947, 0.006947368};

// Uses the periodic form: dividing by n, not n - 1, makes the window repeat exactly with the FFT
// length. The signs alternate, so the terms nearly cancel at i = 0 (about -0.0004) and add up to 1
// at i = n / 2.
std::vector<double> FlatTopWindow(size_t n) {
    std::vector<double> w(n);
    for (size_t i = 0; i < n; ++i) {
        const double x = 2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n);
        double v = 0.0;
        for (size_t k = 0; k < std::size(kFlatTop); ++k)
            v += (k % 2 ? -1.0 : 1.0) * kFlatTop[k] * std::cos(static_cast<double>(k) * x);
        w[i] = v;
    }
    return w;
}

// One capture and its spectrum.
struct FftFrame {
    std::vector<Sample> samples;
    std::vector<double> powerDbm;  // bins from the lowest offset up
};

IqCapture CaptureOf(const FftSetup &setup, int frame) {
    IqCapture capture;
    capture.centreHz = setup.centreHz;
    capture.sampleRateHz = setup.spanHz;
    capture.count = setup.length;
    capture.noiseFloorDbm = NoisePowerDbm(setup.spanHz);
    // Each frame gets a seed of its own, so noise differs between captures yet repeats from run to
    // run. The unsigned arithmetic wraps, which is well defined.
    capture.seed = setup.seed * 2654435761u + static_cast<uint32_t>(frame) * 40503u + 1u;
    // Captures follow one another without a gap: with 2048 samples at 10 MHz, frame 1 starts at
    // 204.8 us.
    capture.startS = static_cast<double>(frame) * static_cast<double>(setup.length) / setup.spanHz;
    return capture;
}

FftFrame MakeFrame(const std::vector<Tone> &tones, const FftSetup &setup, int frame) {
    FftFrame result;
    result.samples = SynthesizeIq(tones, CaptureOf(setup, frame));
    const size_t n = result.samples.size();
    const std::vector<double> window = FlatTopWindow(n);
    // The sum of the weights is what the window leaves of a steady tone. For 2048 points it is
    // about 0.2156 * n, so the scale below is about 4.64.
    double gain = 0.0;
    for (double w : window) gain += w;
    std::vector<Sample> spectrum(n);
    for (size_t i = 0; i < n; ++i) spectrum[i] = result.samples[i] * window[i];
    Fft(spectrum);
    // The window's coherent gain taken out: a tone reads its own level.
    const double scale = gain > 0 ? static_cast<double>(n) / gain : 1.0;
    result.powerDbm.resize(n);
    // The FFT puts offset zero at index 0 and the negative offsets in the upper half; the rotation
    // by n / 2 puts the lowest first. With n = 8, j = 0 reads index 4 and j = 4 reads index 0.
    for (size_t j = 0; j < n; ++j) result.powerDbm[j] = BinPowerDbm(spectrum[(j + n / 2) % n] * scale, n);
    return result;
}

bool PowerOfTwo(size_t n) { return n >= 2 && (n & (n - 1)) == 0; }

// The frames of one configuration, kept while they are fetched.
TraceMemo<FftFrame> &Frames() {
    static TraceMemo<FftFrame> memo(2 * kMaxSimulatedFrames);
    return memo;
}

// The key holds every input MakeFrame uses. The statistic's count and averaging mode stay out
// because they only change how frames are combined. A new input to MakeFrame or CaptureOf must
// join the key, or an old frame comes back for it.
std::shared_ptr<const FftFrame> FrameOf(const std::vector<Tone> &tones, const FftSetup &setup, int frame) {
    std::string key;
    AppendTonesKey(&key, tones);
    AppendKey(&key, setup.centreHz);
    AppendKey(&key, setup.spanHz);
    AppendKey(&key, setup.length);
    AppendKey(&key, setup.seed);
    AppendKey(&key, frame);
    return Frames().Get(key, [&] { return MakeFrame(tones, setup, frame); });
}

// The last capture of the statistic is the current one: a count of 16 gives frame 15, and zero or
// a negative count gives frame 0.
int CurrentFrame(const FftSetup &setup) { return std::clamp(setup.statisticCount, 1, kMaxSimulatedFrames) - 1; }

}  // namespace

double FftBinOffset(const FftSetup &setup, size_t bin) {
    const double n = static_cast<double>(setup.length);
    return (static_cast<double>(bin) - n / 2) * setup.spanHz / n;
}

std::vector<double> FftPowerTrace(const std::vector<Tone> &tones, const FftSetup &setup, TraceStatistic statistic) {
    // Written as !(span > 0) so that a NaN span is refused too.
    if (!PowerOfTwo(setup.length) || !(setup.spanHz > 0)) return {};
    return FrameStatistic(setup.statisticCount, statistic, setup.logAveraging,
                          [&](int frame) { return FrameOf(tones, setup, frame)->powerDbm; });
}

std::vector<Sample> FftCurrentCapture(const std::vector<Tone> &tones, const FftSetup &setup) {
    if (!PowerOfTwo(setup.length) || !(setup.spanHz > 0)) return {};
    return FrameOf(tones, setup, CurrentFrame(setup))->samples;
}

FftPeak PeakInRange(const std::vector<double> &trace, const FftSetup &setup, const FftSearchRange &range) {
    if (trace.empty()) return {};
    size_t first = 0, last = trace.size() - 1;
    if (!range.fullSpan) {
        const double bin = setup.spanHz / static_cast<double>(setup.length);
        const double half = static_cast<double>(setup.length) / 2;
        // The inverse of FftBinOffset. With the default setup a bin is 4882.8125 Hz wide, so 10
        // kHz gives 1026.048 and thus bin 1026. Offsets outside the span land on the nearest edge
        // bin.
        auto index = [&](double offset) {
            double i = std::round(offset / bin + half);
            // std::clamp lets NaN through, and converting NaN to size_t is undefined.
            if (std::isnan(i)) i = 0;
            return static_cast<size_t>(std::clamp(i, 0.0, static_cast<double>(trace.size() - 1)));
        };
        first = index(std::min(range.fromHz, range.toHz));
        last = index(std::max(range.fromHz, range.toHz));
    }
    size_t best = first;
    // The strict comparison keeps the lowest offset when bins tie.
    for (size_t j = first + 1; j <= last; ++j)
        if (trace[j] > trace[best]) best = j;
    return {FftBinOffset(setup, best), trace[best]};
}

}  // namespace qxemu
