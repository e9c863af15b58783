// The attribute rows of the spectrum measurement, in table order, with the
// area's own tables. Data only; the exports are in area_spectrum.cpp, the
// start, stop and state queries in meas_common.cpp.
#ifndef QUENRIX_DRIVER_ATTRS_SPECTRUM_H
#define QUENRIX_DRIVER_ATTRS_SPECTRUM_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Frequency sweep or zero span.
constexpr VkCoreDiscreteEntry kQxSpectrumSpanModeValues[] = {{0, "FSW"}, {1, "ZSP"}};
// The default 0 selects the frequency sweep. The choice decides which group of rows matters: those
// under SPEC:FSW or those under SPEC:ZSP.
constexpr VkCoreDiscreteTable kQxSpectrumSpanMode = qxrow::Discrete(kQxSpectrumSpanModeValues);
// The resolution filter of the zero span: Gaussian or band pass.
constexpr VkCoreDiscreteEntry kQxSpectrumZeroSpanFilterValues[] = {{0, "GAUS"}, {1, "BAND"}};
// Each filter type keeps its bandwidth in its own row, RBW:GAUS or RBW:BAND, with different
// limits, so the type and the matching bandwidth are set separately.
constexpr VkCoreDiscreteTable kQxSpectrumZeroSpanFilter = qxrow::Discrete(kQxSpectrumZeroSpanFilterValues);

// The limits are 5930000000 Hz apart, starting from a smallest span of 1 kHz. Only the span has
// this table; the start and stop frequencies use the common RF range and the center frequency
// names none.
constexpr VkCoreRangeTable kQxSpectrumSpanRange = {1000, 5930001000, "Hz"};
// The bandwidths, sweep times and the trigger offset carry no unit label.
constexpr VkCoreRangeTable kQxSpectrumBandwidthRange = {-100, 10000000, ""};
// Separate from the range above because the band-pass filter goes up to 40 MHz, where the other
// bandwidths end at 10 MHz. The default of the band-pass row is that upper limit.
constexpr VkCoreRangeTable kQxSpectrumBandRbwRange = {-40000000, 40000000, ""};
// Shared by the sweep time of the frequency sweep and that of the zero span, whose defaults are
// both 0.0646.
constexpr VkCoreRangeTable kQxSpectrumSweepTimeRange = {0, 2000, ""};
// Accepts offsets of either sign, up to 0.5 in size. The measurement has its own table here, while
// the power measurement uses the common trigger offset range.
constexpr VkCoreRangeTable kQxSpectrumTriggerOffsetRange = {-0.5, 0.5, ""};

namespace qxrow {

// The frequency defaults describe one and the same window and should be changed together: 70000000
// to 3300000000 gives a span of 3230000000 and a center of (70000000 + 3300000000) / 2 =
// 1685000000. In the frequency sweep the RBW, VBW and SWT each have a Bool row for automatic
// choice beside the Real row for the value; the zero span has such a switch only for its VBW. The
// trigger timeout and its enable state share one TOUT command and differ by row type. The
// last-span event carries its fixed argument 0 inside the command text, since an event row takes
// no value.
constexpr VkCoreAttribute kSpectrumRows[] = {
    Int(1150185, "Spectrum Measurement Repetition Mode", kRW, "CONF:MOLV:MEAS{instance}:SPEC:REP", 0, &kQxRepetition),
    Int(1150186, "Spectrum Measurement Statistic Count", kRW, "CONF:MOLV:MEAS{instance}:SPEC:SCO", 10, &kQxStatisticCountRange),
    Int(1150187, "Spectrum Measurement Timeout", kRW, "CONF:MOLV:MEAS{instance}:SPEC:TOUT", 1),
    Int(1150188, "Spectrum Measurement Averaging Mode", kRW, "CONF:MOLV:MEAS{instance}:SPEC:AMOD", 0, &kQxAveragingMode),
    Real(1150189, "Spectrum Measurement Frequency Start", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FREQ:STAR", 70000000, &kQxRfFrequencyRange),
    Real(1150190, "Spectrum Measurement Frequency Stop", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FREQ:STOP", 3300000000, &kQxRfFrequencyRange),
    Real(1150191, "Spectrum Measurement Frequency Center", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FREQ:CENT", 1685000000),
    Real(1150192, "Spectrum Measurement Frequency Span", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FREQ:SPAN", 3230000000, &kQxSpectrumSpanRange),
    Int(1150193, "Spectrum Measurement Frequency Span Mode", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FREQ:SPAN:MODE", 0, &kQxSpectrumSpanMode),
    Event(1150194, "Spectrum Measurement Frequency Last Span", "CONF:MOLV:MEAS{instance}:SPEC:FREQ:LASP 0"),
    Bool(1150195, "Spectrum Measurement Frequency Sweep RBW Auto", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FSW:RBW:AUTO", VI_FALSE),
    Real(1150196, "Spectrum Measurement Frequency Sweep RBW", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FSW:RBW", 10000000, &kQxSpectrumBandwidthRange),
    Bool(1150197, "Spectrum Measurement Frequency Sweep VBW Auto", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FSW:VBW:AUTO", VI_FALSE),
    Real(1150198, "Spectrum Measurement Frequency Sweep VBW", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FSW:VBW", 10000000, &kQxSpectrumBandwidthRange),
    Bool(1150199, "Spectrum Measurement Frequency Sweep SWT Auto", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FSW:SWT:AUTO", VI_FALSE),
    Real(1150200, "Spectrum Measurement Frequency Sweep SWT", kRW, "CONF:MOLV:MEAS{instance}:SPEC:FSW:SWT", 0.0646, &kQxSpectrumSweepTimeRange),
    Int(1150201, "Spectrum Measurement Zero Span RBW Type", kRW, "CONF:MOLV:MEAS{instance}:SPEC:ZSP:RBW:TYPE", 0, &kQxSpectrumZeroSpanFilter),
    Real(1150202, "Spectrum Measurement Zero Span GAUSS RBW", kRW, "CONF:MOLV:MEAS{instance}:SPEC:ZSP:RBW:GAUS", 10000000, &kQxSpectrumBandwidthRange),
    Real(1150203, "Spectrum Measurement Zero Span Band RBW", kRW, "CONF:MOLV:MEAS{instance}:SPEC:ZSP:RBW:BAND", 40000000, &kQxSpectrumBandRbwRange),
    Bool(1150204, "Spectrum Measurement Zero Span VBW Auto", kRW, "CONF:MOLV:MEAS{instance}:SPEC:ZSP:VBW:AUTO", VI_FALSE),
    Real(1150205, "Spectrum Measurement Zero Span VBW", kRW, "CONF:MOLV:MEAS{instance}:SPEC:ZSP:VBW", 10000000, &kQxSpectrumBandwidthRange),
    Real(1150206, "Spectrum Measurement Zero Span SWT", kRW, "CONF:MOLV:MEAS{instance}:SPEC:ZSP:SWT", 0.0646, &kQxSpectrumSweepTimeRange),
    Text(1150207, "Spectrum Measurement Trigger Source", kRW, "TRIG:MOLV:MEAS{instance}:SPEC:SOUR", "Free Run"),
    Int(1150208, "Spectrum Measurement Trigger Slope", kRW, "TRIG:MOLV:MEAS{instance}:SPEC:SLOP", 0, &kQxSlope),
    Real(1150209, "Spectrum Measurement Trigger Threshold", kRW, "TRIG:MOLV:MEAS{instance}:SPEC:THR", -30, &kQxTriggerThresholdRange),
    Real(1150210, "Spectrum Measurement Trigger Offset", kRW, "TRIG:MOLV:MEAS{instance}:SPEC:OFFS", 1e-09, &kQxSpectrumTriggerOffsetRange),
    Real(1150211, "Spectrum Measurement Trigger Timeout", kRW, "TRIG:MOLV:MEAS{instance}:SPEC:TOUT", 1, &kQxTriggerTimeoutRange),
    Bool(1150225, "Spectrum Measurement Trigger Timeout Enabled", kRW, "TRIG:MOLV:MEAS{instance}:SPEC:TOUT", VI_TRUE),
    Real(1150212, "Spectrum Measurement Trigger Min Gap", kRW, "TRIG:MOLV:MEAS{instance}:SPEC:MGAP", 0, &kQxTriggerGapRange),
    Event(1150213, "Spectrum Measurement Init", "INIT:MOLV:MEAS{instance}:SPEC"),
    Event(1150214, "Spectrum Measurement Abort", "ABOR:MOLV:MEAS{instance}:SPEC"),
    Event(1150215, "Spectrum Measurement Stop", "STOP:MOLV:MEAS{instance}:SPEC"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_SPECTRUM_H
