// Waveforms for tests, examples and users, written in the project's waveform
// file format (waveform_file.h): a tone, a sum of tones, and multisegment
// files whose segments are such sums.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "emulator/waveform_file.h"

namespace qxwave {

// One tone of a waveform: its offset from the carrier and its level relative
// to the other tones.
struct TonePlan {
    double offsetHz = 0;
    double relativeDb = 0;
};

// `count` samples at `clockRateHz` of the sum of `tones`, scaled so that the
// peak lies `peakDbFs` (<= 0) below full scale. Tone k starts with the phase
// pi k^2 / n, which keeps the peak of equal tones low.
std::vector<IqSample> SynthesizeTones(uint32_t clockRateHz, uint32_t count, const std::vector<TonePlan> &tones,
                                      double peakDbFs = -1.0);

// What a file describes besides its samples.
struct FileText {
    std::string date = "2024-01-01";
    std::string version = "1.0";
    std::string options;
    bool crc = true;
};

struct SegmentPlan {
    std::string name;
    uint32_t samples = 0;
    std::vector<TonePlan> tones;
};

// Whole files; "" with *problem set when they cannot be written.
std::string ToneFile(uint32_t clockRateHz, uint32_t count, const std::vector<TonePlan> &tones, const FileText &text,
                     std::string *problem);
std::string MultisegmentFile(uint32_t clockRateHz, const std::vector<SegmentPlan> &segments, const FileText &text,
                             std::string *problem);

}  // namespace qxwave
