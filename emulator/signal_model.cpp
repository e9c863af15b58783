// The signal model: generator modes into tones, routing into connectors.
#include "emulator/signal_model.h"

#include <cmath>
#include <iterator>

#include "emulator/tree_arb.h"
#include "emulator/tree_list.h"
#include "emulator/tree_routing.h"
#include "emulator/tree_sequencer.h"

namespace qxemu {
namespace {

constexpr int kGenerators = 32;
// Peak over RMS of the generator's baseband, as its peak envelope power tells.
constexpr double kCrestFactorDb = 3.0;
// The part of an ARB waveform's clock rate its signal occupies.
constexpr double kArbOccupiedBandwidth = 0.8;

// The settings the model reads, each by the key of its row.
#define QXEMU_SIGNAL_READS(X)                                 \
    X(kGeneratorState, "SOUR:MOLV:GEN<n>:STAT")               \
    X(kGeneratorFrequency, "SOUR:MOLV:GEN<n>:RFS:FREQ")       \
    X(kGeneratorLevel, "SOUR:MOLV:GEN<n>:RFS:LEV")            \
    X(kGeneratorAttenuation, "SOUR:MOLV:GEN<n>:RFS:EATT")     \
    X(kBasebandMode, "SOUR:MOLV:GEN<n>:BBM")                  \
    X(kDualToneOffset1, "SOUR:MOLV:GEN<n>:DTON:OFR1")         \
    X(kDualToneOffset2, "SOUR:MOLV:GEN<n>:DTON:OFR2")         \
    X(kDualToneRatio, "SOUR:MOLV:GEN<n>:DTON:RAT")            \
    X(kAnalyzerAttenuation, "CONF:MOLV:MEAS<n>:RFS:EATT")

enum SignalRead : size_t { QXEMU_SIGNAL_READS(QXEMU_TREE_READ_NAME) };
constexpr const char *kSignalReads[] = {QXEMU_SIGNAL_READS(QXEMU_TREE_READ_KEY)};
#undef QXEMU_SIGNAL_READS

std::string Text(const TreeCall &call, SignalRead read, int instance) {
    return call.Setting(TreeReadKey(kSignalReads[read], instance));
}

// The checked rows all have a *RST value, so the fallback never applies.
double Number(const TreeCall &call, SignalRead read, int instance) {
    return call.SettingNumber(TreeReadKey(kSignalReads[read], instance), std::nan(""));
}

double Milliwatts(double dbm) { return std::pow(10.0, dbm / 10.0); }
double Dbm(double milliwatts) { return 10.0 * std::log10(milliwatts); }

// Dual tone: two tones at their offsets from the carrier sharing the level in
// the ratio set (dB, tone 1 over tone 2).
void AddDualTone(const TreeCall &call, int g, const Tone &carrier, std::vector<Tone> *tones) {
    const double ratio = Number(call, kDualToneRatio, g);
    const double first = carrier.levelDbm - 10.0 * std::log10(1.0 + std::pow(10.0, -ratio / 10.0));
    Tone one = carrier, two = carrier;
    one.frequencyHz += Number(call, kDualToneOffset1, g);
    one.levelDbm = first;
    two.frequencyHz += Number(call, kDualToneOffset2, g);
    two.levelDbm = first - ratio;
    tones->push_back(one);
    tones->push_back(two);
}

// A waveform file played on the carrier at `frequencyHz`, `levelDbm` set:
// its RMS lies the file's level offset below that level, its peak the peak
// offset above it, and it occupies a part of its clock rate. `File` is the
// ARB's or the sequencer's view of the file.
template <typename File>
Tone WaveformTone(const Tone &carrier, double frequencyHz, double levelDbm, const File &file) {
    Tone wave = carrier;
    wave.frequencyHz = frequencyHz;
    wave.levelDbm = levelDbm - file.levelOffsetDb;
    wave.crestDb = file.peakOffsetDb + file.levelOffsetDb;
    wave.bandwidthHz = kArbOccupiedBandwidth * file.clockRateHz;
    return wave;
}

// ARB: the loaded waveform at its offset from the carrier, at the carrier's level.
void AddArb(const TreeCall &call, int g, const Tone &carrier, std::vector<Tone> *tones) {
    ArbPlayback playback;
    if (!ArbLoaded(call, g, &playback)) return;
    tones->push_back(
        WaveformTone(carrier, carrier.frequencyHz + playback.frequencyOffsetHz, carrier.levelDbm, playback));
}

// Sequencer: the entry playing now, its waveform at the entry's frequency
// and level; nothing while it waits for its trigger or lacks the waveform.
void AddSequencer(const TreeCall &call, int g, const Tone &carrier, std::vector<Tone> *tones) {
    SequencerPlay play;
    if (!SequencerPlaying(call, g, &play)) return;
    tones->push_back(WaveformTone(carrier, play.frequencyHz, play.levelDbm, play));
}

}  // namespace

std::vector<Tone> GeneratorTones(const TreeCall &call, int generator, int listStep) {
    std::vector<Tone> tones;
    if (Text(call, kGeneratorState, generator) != "ON") return tones;
    Tone carrier;
    carrier.generator = generator;
    carrier.frequencyHz = Number(call, kGeneratorFrequency, generator);
    carrier.levelDbm = Number(call, kGeneratorLevel, generator);
    carrier.crestDb = kCrestFactorDb;
    if (SequencerOn(call, generator)) {
        AddSequencer(call, generator, carrier, &tones);
        return tones;
    }
    bool modulated = true;
    if (ListModeOn(call, generator)) {
        const int index = listStep == kListNow ? ActiveListIndex(call, generator)
                                               : ListIndexAtStep(call, generator, listStep);
        const ListEntry entry = ListEntryAt(call, generator, index);
        carrier.frequencyHz = entry.frequencyHz;
        carrier.levelDbm = entry.levelDbm;
        modulated = entry.modulation;
    }
    const std::string mode = modulated ? Text(call, kBasebandMode, generator) : std::string("CW");
    if (mode == "DTON") {
        AddDualTone(call, generator, carrier, &tones);
    } else if (mode == "ARB") {
        AddArb(call, generator, carrier, &tones);
    } else {
        tones.push_back(carrier);
    }
    return tones;
}

std::vector<Tone> TonesOnConnector(const TreeCall &call, const std::string &connector, int listStep) {
    std::vector<Tone> tones;
    for (int g = 1; g <= kGenerators; ++g) {
        if (GeneratorScenarioConnector(call, g) != connector) continue;
        const double attenuation = Number(call, kGeneratorAttenuation, g);
        for (Tone tone : GeneratorTones(call, g, listStep)) {
            tone.levelDbm -= attenuation;
            tones.push_back(tone);
        }
    }
    return tones;
}

std::vector<Tone> TonesAtAnalyzer(const TreeCall &call, int analyzer, int listStep) {
    std::vector<Tone> tones = TonesOnConnector(call, AnalyzerScenarioConnector(call, analyzer), listStep);
    const double attenuation = Number(call, kAnalyzerAttenuation, analyzer);
    for (Tone &tone : tones) tone.levelDbm -= attenuation;
    return tones;
}

double PowerInBandDbm(const std::vector<Tone> &tones, double centreHz, double halfBandwidthHz, double floorDbm) {
    double milliwatts = Milliwatts(floorDbm);
    for (const Tone &tone : tones)
        if (std::fabs(tone.frequencyHz - centreHz) <= halfBandwidthHz) milliwatts += Milliwatts(tone.levelDbm);
    return Dbm(milliwatts);
}

double PeakInBandDbm(const std::vector<Tone> &tones, double centreHz, double halfBandwidthHz, double floorDbm) {
    double amplitude = 0;
    for (const Tone &tone : tones)
        if (std::fabs(tone.frequencyHz - centreHz) <= halfBandwidthHz)
            amplitude += std::sqrt(Milliwatts(tone.levelDbm + tone.crestDb));
    return Dbm(amplitude * amplitude + Milliwatts(floorDbm));
}

extern const TreeArea kTreeSignalModel = {"signal model", nullptr, 0, kSignalReads, std::size(kSignalReads)};

}  // namespace qxemu
