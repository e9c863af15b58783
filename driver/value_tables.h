// Range and value tables that several areas of the attribute table share,
// defined once. An area's own tables stay in its attrs_<area>.h.
#ifndef QUENRIX_DRIVER_VALUE_TABLES_H
#define QUENRIX_DRIVER_VALUE_TABLES_H

#include "driver/attr_rows.h"

// RF frequencies of generators, analyzers and list steps.
inline constexpr VkCoreRangeTable kQxRfFrequencyRange = {70000000, 6000000000, "Hz"};
// External attenuation at a generator output or an analyzer input.
inline constexpr VkCoreRangeTable kQxExternalAttenuationRange = {-50, 90, "dB"};
// Digital gain of a generator and of its list steps.
inline constexpr VkCoreRangeTable kQxDigitalGainRange = {-30, 0, "dB"};

// Single shot or continuous.
inline constexpr VkCoreDiscreteEntry kQxRepetitionValues[] = {{0, "SING"}, {1, "CONT"}};
inline constexpr VkCoreDiscreteTable kQxRepetition = qxrow::Discrete(kQxRepetitionValues);
// One setting for the whole list, or one per list entry.
inline constexpr VkCoreDiscreteEntry kQxGlobalOrListValues[] = {{0, "GLOB"}, {1, "LIST"}};
inline constexpr VkCoreDiscreteTable kQxGlobalOrList = qxrow::Discrete(kQxGlobalOrListValues);
// Trigger slope: rising or falling edge.
inline constexpr VkCoreDiscreteEntry kQxSlopeValues[] = {{0, "REDG"}, {1, "FEDG"}};
inline constexpr VkCoreDiscreteTable kQxSlope = qxrow::Discrete(kQxSlopeValues);

#endif  // QUENRIX_DRIVER_VALUE_TABLES_H
