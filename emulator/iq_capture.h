// What the emulator's two IQ measurements (IQ versus slot, IQ recorder)
// share: the tones an analyzer instance sees behind its filter, the
// receiver's noise, the seed of one capture and the small conversions their
// answers need. The samples themselves come from SynthesizeIq (dsp.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/dsp.h"
#include "emulator/tree.h"

namespace qxemu {

enum class IqFilterShape : uint8_t {
    Gauss,  // attenuation by the offset from the centre, 3 dB at half the bandwidth
    Ideal,  // everything within half the bandwidth passes, nothing beyond
};

struct IqFilter {
    IqFilterShape shape = IqFilterShape::Ideal;
    double bandwidthHz = 0;
};

// `tones` as the analyzer sees them around `centreHz` behind `filter`.
std::vector<Tone> FilteredTones(const std::vector<Tone> &tones, double centreHz, const IqFilter &filter);

// The receiver's noise within `bandwidthHz`, in dBm.
double ReceiverNoiseDbm(double bandwidthHz);

// Volts per square root of a milliwatt into 50 ohms (the samples of
// SynthesizeIq are square roots of milliwatts).
inline constexpr double kVoltsPerRootMilliwatt = 0.22360679774997896;

// A seed for one capture, from the device's seeded noise: repeatable for a
// given device seed, different from capture to capture.
uint32_t CaptureSeed(TreeCall &call);

// A text setting as stored (in double quotes, quotes inside doubled) back to
// the text itself.
std::string Unquoted(std::string_view stored);

// "v1,v2,..." in the instrument's number format.
std::string JoinReals(const std::vector<double> &values);

}  // namespace qxemu
