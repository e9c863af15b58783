// The one signal model of the emulator: what each generator sends and what
// arrives at each connector and analyzer. Every measurement computes its
// results from these tones and nothing else, so that what is measured always
// follows what the generators play. A generator mode (CW, dual tone, list,
// ARB, sequencer) is written once, in GeneratorTones.
#pragma once

#include <string>
#include <vector>

#include "emulator/tree.h"

namespace qxemu {

// One spectral component a generator sends.
struct Tone {
    int generator = 0;
    double frequencyHz = 0;  // centre frequency
    double levelDbm = 0;     // RMS power
    double crestDb = 0;      // peak power over RMS power
    double bandwidthHz = 0;  // 0 for a pure tone; the occupied bandwidth of a modulated signal
};

// Which entry a generator in list mode plays: the one playing now (by dwell
// time on the device clock), or the n-th step of its range (n >= 0), for a
// measurement that steps through its own list together with the generator's.
inline constexpr int kListNow = -1;

// What generator `generator` sends at its output connector, before its
// external attenuation; nothing while it is off. The carrier is the RF
// setting, or in list mode the list entry's frequency and level; on it the
// baseband: a continuous wave, two tones, or the loaded ARB waveform (its RMS
// the level minus the file's level offset, its peak the level plus the peak
// offset, its bandwidth from the clock rate; nothing without a file). A list
// entry without modulation is a plain carrier. A sequencer that is on plays
// its current entry's waveform at the entry's frequency and level, by the
// ARB's rule, whatever the other modes say.
std::vector<Tone> GeneratorTones(const TreeCall &call, int generator, int listStep = kListNow);

// Every tone arriving at `connector`: each generator routed there, after its
// external attenuation.
std::vector<Tone> TonesOnConnector(const TreeCall &call, const std::string &connector, int listStep = kListNow);

// What analyzer instance `analyzer` receives on the connector of its
// scenario, after its input attenuation.
std::vector<Tone> TonesAtAnalyzer(const TreeCall &call, int analyzer, int listStep = kListNow);

// The power in dBm of the tones within `halfBandwidthHz` of `centreHz`, on
// top of a floor of `floorDbm`.
double PowerInBandDbm(const std::vector<Tone> &tones, double centreHz, double halfBandwidthHz, double floorDbm);
// Their peak envelope power in dBm: the tones' peak amplitudes add up.
double PeakInBandDbm(const std::vector<Tone> &tones, double centreHz, double halfBandwidthHz, double floorDbm);

// The model's own settings reads (see tree.h, SETTINGS READ BY KEY); an area
// without rows, listed with the others so that its keys are checked too.
extern const TreeArea kTreeSignalModel;

}  // namespace qxemu
