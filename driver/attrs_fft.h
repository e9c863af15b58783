// The attribute rows of the FFT spectrum measurement, in table order, with
// the area's own tables. Data only; the exports are in area_fft.cpp, the
// start, stop and state queries in meas_common.cpp.
#ifndef QUENRIX_DRIVER_ATTRS_FFT_H
#define QUENRIX_DRIVER_ATTRS_FFT_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Describes the FFT measurement's settings, trigger and control events as constant records. The
// value tables come first because the rows store their addresses. QxAreaOf then adds the rows to
// kQxAttrAreas, the static_assert in attr_list.cpp checks them during compilation, and
// QxAttributeList hands out pointers to them at run time.
constexpr VkCoreDiscreteEntry kQxFftDetectorValues[] = {{0, "PEAK"}, {1, "RMS"}};
// Holds a pointer to the entries, not a copy, so the entry array must have static storage, as it
// has at namespace scope.
constexpr VkCoreDiscreteTable kQxFftDetector = qxrow::Discrete(kQxFftDetectorValues);
// The trigger offset: fixed, or variable between a start and a stop.
constexpr VkCoreDiscreteEntry kQxFftOffsetModeValues[] = {{0, "FIX"}, {1, "VAR"}};
constexpr VkCoreDiscreteTable kQxFftOffsetMode = qxrow::Discrete(kQxFftOffsetModeValues);

// Must stay strictly ascending: CoercedSound rejects a value that is equal to or below the one
// before it, which stops the build. The row's default of 10000000 is the fourth entry.
constexpr ViReal64 kQxFftSpanValues[] = {1250000, 2500000, 5000000, 10000000, 20000000, 40000000};
constexpr VkCoreCoercedTable kQxFftSpans = qxrow::Coerced(kQxFftSpanValues, "Hz");
// Stored as ViReal64 because a coerced table holds only that type, although the row using it is an
// Int. These powers of two are exact in floating point.
constexpr ViReal64 kQxFftLengthValues[] = {1024, 2048, 4096, 8192, 16384};
constexpr VkCoreCoercedTable kQxFftLengths = qxrow::Coerced(kQxFftLengthValues, "");
constexpr VkCoreRangeTable kQxFftTriggerOffsetRange = {-0.15, 0.15, "s"};
// Zero is within the range; the row's default is 1.
constexpr VkCoreRangeTable kQxFftPeakSearchMarkersRange = {0, 5, ""};

namespace qxrow {

// Rows 1150155 and 1150228 share one TOUT command on purpose of type: the first carries the time
// as a Real, the second the on/off state as a Bool. This passes the checks because only
// identifiers and names must be unique, not commands. Identifiers need not ascend either, since
// QxFindAttr scans linearly.
constexpr VkCoreAttribute kFftRows[] = {
    Int(1150143, "FFT Measurement Repetition Mode", kRW, "CONF:MOLV:MEAS{instance}:FFTS:REP", 0, &kQxRepetition),
    Int(1150171, "FFT Measurement Timeout", kRW, "CONF:MOLV:MEAS{instance}:FFTS:TOUT", 1),
    Int(1150144, "FFT Measurement Count", kRW, "CONF:MOLV:MEAS{instance}:FFTS:SCO", 10, &kQxStatisticCountRange),
    Bool(1150145, "FFT Measurement Results Rejection", kRW, "CONF:MOLV:MEAS{instance}:FFTS:MOEX", VI_FALSE),
    Real(1150146, "FFT Measurement Frequency Span", kRW, "CONF:MOLV:MEAS{instance}:FFTS:FSP", 10000000, &kQxFftSpans),
    Int(1150147, "FFT Measurement FFT Length", kRW, "CONF:MOLV:MEAS{instance}:FFTS:FFTL", 2048, &kQxFftLengths),
    Int(1150148, "FFT Measurement Detector", kRW, "CONF:MOLV:MEAS{instance}:FFTS:DET", 0, &kQxFftDetector),
    Int(1150149, "FFT Measurement Averaging Mode", kRW, "CONF:MOLV:MEAS{instance}:FFTS:AMOD", 1, &kQxAveragingMode),
    Text(1150150, "FFT Measurement Trigger Source", kRW, "TRIG:MOLV:MEAS{instance}:FFTS:SOUR", "Free Run"),
    Int(1150151, "FFT Measurement Trigger Slope", kRW, "TRIG:MOLV:MEAS{instance}:FFTS:SLOP", 0, &kQxSlope),
    Real(1150152, "FFT Measurement Trigger Threshold", kRW, "TRIG:MOLV:MEAS{instance}:FFTS:THR", -30, &kQxTriggerThresholdRange),
    Real(1150153, "FFT Measurement Trigger Offset", kRW, "TRIG:MOLV:MEAS{instance}:FFTS:OFFS", 0, &kQxFftTriggerOffsetRange),
    Int(1150154, "FFT Measurement Trigger Offset Mode", kRW, "TRIG:MOLV:MEAS{instance}:FFTS:OMOD", 0, &kQxFftOffsetMode),
    Real(1150155, "FFT Measurement Trigger Timeout", kRW, "TRIG:MOLV:MEAS{instance}:FFTS:TOUT", 1, &kQxTriggerTimeoutRange),
    Bool(1150228, "FFT Measurement Trigger Timeout Enabled", kRW, "TRIG:MOLV:MEAS{instance}:FFTS:TOUT", VI_FALSE),
    Real(1150156, "FFT Measurement Trigger Gap", kRW, "TRIG:MOLV:MEAS{instance}:FFTS:MGAP", 0, &kQxTriggerGapRange),
    Int(1150157, "FFT Measurement Peak Search Markers", kRW, "CONF:MOLV:MEAS{instance}:FFTS:PSE:NOAM", 1, &kQxFftPeakSearchMarkersRange),
    Event(1150158, "FFT Measurement Init", "INIT:MOLV:MEAS{instance}:FFTS"),
    Event(1150159, "FFT Measurement Abort", "ABOR:MOLV:MEAS{instance}:FFTS"),
    Event(1150160, "FFT Measurement Stop", "STOP:MOLV:MEAS{instance}:FFTS"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_FFT_H
