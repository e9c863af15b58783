// Range and value tables that several areas of the attribute table share,
// defined once. An area's own tables stay in its attrs_<area>.h.
#ifndef QUENRIX_DRIVER_VALUE_TABLES_H
#define QUENRIX_DRIVER_VALUE_TABLES_H

#include "driver/attr_rows.h"

// RF frequencies of generators, analyzers and list steps.
constexpr VkCoreRangeTable kQxRfFrequencyRange = {70000000, 6000000000, "Hz"};
// External attenuation at a generator output or an analyzer input.
constexpr VkCoreRangeTable kQxExternalAttenuationRange = {-50, 90, "dB"};
// Digital gain of a generator and of its list steps.
constexpr VkCoreRangeTable kQxDigitalGainRange = {-30, 0, "dB"};
// Statistic count of a measurement: cycles per result.
constexpr VkCoreRangeTable kQxStatisticCountRange = {1, 1000, ""};

// Single shot or continuous.
constexpr VkCoreDiscreteEntry kQxRepetitionValues[] = {{0, "SING"}, {1, "CONT"}};
constexpr VkCoreDiscreteTable kQxRepetition = qxrow::Discrete(kQxRepetitionValues);
// One setting for the whole list, or one per list entry.
constexpr VkCoreDiscreteEntry kQxGlobalOrListValues[] = {{0, "GLOB"}, {1, "LIST"}};
constexpr VkCoreDiscreteTable kQxGlobalOrList = qxrow::Discrete(kQxGlobalOrListValues);
// Trigger slope: rising or falling edge.
constexpr VkCoreDiscreteEntry kQxSlopeValues[] = {{0, "REDG"}, {1, "FEDG"}};
constexpr VkCoreDiscreteTable kQxSlope = qxrow::Discrete(kQxSlopeValues);
// Averaging of the statistics: linear (powers) or logarithmic (dB values).
constexpr VkCoreDiscreteEntry kQxAveragingModeValues[] = {{0, "LIN"}, {1, "LOG"}};
constexpr VkCoreDiscreteTable kQxAveragingMode = qxrow::Discrete(kQxAveragingModeValues);

// Measurement triggers: the threshold, the offset after the trigger event, the
// trigger time-out and the minimum gap before it.
constexpr VkCoreRangeTable kQxTriggerThresholdRange = {-50, 0, "dB"};
constexpr VkCoreRangeTable kQxTriggerOffsetRange = {0, 1, "s"};
constexpr VkCoreRangeTable kQxTriggerTimeoutRange = {0.01, 300, "s"};
constexpr VkCoreRangeTable kQxTriggerGapRange = {0, 0.01, "s"};
// Magnitude unit of recorded IQ samples: volts or raw values.
constexpr VkCoreDiscreteEntry kQxMagnitudeUnitValues[] = {{0, "VOLT"}, {1, "RAW"}};
constexpr VkCoreDiscreteTable kQxMagnitudeUnit = qxrow::Discrete(kQxMagnitudeUnitValues);
// Bandwidths of the measurements' Gauss filters.
constexpr ViReal64 kQxGaussBandwidthValues[] = {1000, 10000, 100000, 1000000, 10000000};
constexpr VkCoreCoercedTable kQxGaussBandwidths = qxrow::Coerced(kQxGaussBandwidthValues, "Hz");
// First and last list step of the IQ measurements' lists.
constexpr VkCoreRangeTable kQxIqListStepRange = {0, 149, ""};

#endif  // QUENRIX_DRIVER_VALUE_TABLES_H
