// What the ARB area tells the signal model (tree_arb.cpp): the waveform a
// generator plays when its baseband mode is ARB.
#pragma once

#include "emulator/tree.h"

namespace qxemu {

struct ArbPlayback {
    double clockRateHz = 0;
    double levelOffsetDb = 0;  // RMS below full scale (of the current segment, for a multisegment file)
    double peakOffsetDb = 0;   // peak relative to full scale
    double frequencyOffsetHz = 0;
};

// False when no waveform file has been loaded for the generator.
bool ArbLoaded(const TreeCall &call, int generator, ArbPlayback *playback);

}  // namespace qxemu
