// The signal model: generator modes into tones, routing into connectors.
#include "emulator/signal_model.h"

#include <cmath>
#include <iterator>

#include "emulator/tree_routing.h"

namespace qxemu {
namespace {

constexpr int kGenerators = 32;
// Peak over RMS of the generator's baseband, as its peak envelope power tells.
constexpr double kCrestFactorDb = 3.0;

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

}  // namespace

std::vector<Tone> GeneratorTones(const TreeCall &call, int generator) {
    std::vector<Tone> tones;
    if (Text(call, kGeneratorState, generator) != "ON") return tones;
    Tone carrier;
    carrier.generator = generator;
    carrier.frequencyHz = Number(call, kGeneratorFrequency, generator);
    carrier.levelDbm = Number(call, kGeneratorLevel, generator);
    carrier.crestDb = kCrestFactorDb;
    if (Text(call, kBasebandMode, generator) == "DTON") {
        AddDualTone(call, generator, carrier, &tones);
    } else {
        tones.push_back(carrier);
    }
    return tones;
}

std::vector<Tone> TonesOnConnector(const TreeCall &call, const std::string &connector) {
    std::vector<Tone> tones;
    for (int g = 1; g <= kGenerators; ++g) {
        if (GeneratorScenarioConnector(call, g) != connector) continue;
        const double attenuation = Number(call, kGeneratorAttenuation, g);
        for (Tone tone : GeneratorTones(call, g)) {
            tone.levelDbm -= attenuation;
            tones.push_back(tone);
        }
    }
    return tones;
}

std::vector<Tone> TonesAtAnalyzer(const TreeCall &call, int analyzer) {
    std::vector<Tone> tones = TonesOnConnector(call, AnalyzerScenarioConnector(call, analyzer));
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

extern const TreeArea kTreeSignalModel = {"signal model", nullptr, 0, kSignalReads, std::size(kSignalReads)};

}  // namespace qxemu
