// The attribute rows of the IQ versus slot measurement, in table order, with
// the area's own tables. Data only; the exports are in area_iqvsslot.cpp and
// the measurement control in meas_common.cpp.
#ifndef QUENRIX_DRIVER_ATTRS_IQVSSLOT_H
#define QUENRIX_DRIVER_ATTRS_IQVSSLOT_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Describes the IQ versus slot measurement's timing, filter, trigger, list mode and control events
// as constant records. The rows point to the tables defined before them and to others shared
// between areas, and kQxAttrAreas places them between the spectrum and IQ recorder rows. A
// malformed row, or an identifier or name repeated in another area, fails the static_assert in
// attr_list.cpp.
constexpr VkCoreDiscreteEntry kQxIqvsSlotFilterTypeValues[] = {{0, "GAUS"}, {1, "NYQ"}, {2, "NY1M"}};
constexpr VkCoreDiscreteTable kQxIqvsSlotFilterTypes = qxrow::Discrete(kQxIqvsSlotFilterTypeValues);
// Values must differ within a table, since DiscreteSound compares every pair; mnemonics only have
// to be non-null.
constexpr VkCoreDiscreteEntry kQxIqvsSlotTriggerModeValues[] = {{0, "ONCE"}, {1, "PRES"}};
constexpr VkCoreDiscreteTable kQxIqvsSlotTriggerMode = qxrow::Discrete(kQxIqvsSlotTriggerModeValues);

// Limits the step length alone. The default step of 0.001 s leaves room for the default
// measurement length of 0.0008 s, but no check here ties the two values together.
constexpr VkCoreRangeTable kQxIqvsSlotStepLengthRange = {5e-05, 0.005, "s"};
constexpr VkCoreRangeTable kQxIqvsSlotMeasurementLengthRange = {1e-05, 0.001, "s"};
// Both limits are negative, so the lower one is -100, not -30; swapping them would make min exceed
// max and fail RowSound. The default of -100 sits on the lower limit.
constexpr VkCoreRangeTable kQxIqvsSlotFrequencyErrorLimitRange = {-100, -30, "dB"};
// Starts at 1, which is also the default, so zero lies outside the range.
constexpr VkCoreRangeTable kQxIqvsSlotCountRange = {1, 3000, ""};

namespace qxrow {

// Ends in a colon so that a row adds only the last part: QX_IQVS_CONF "SLEN" gives
// CONF:MOLV:MEAS{instance}:IQVS:SLEN. The brace in the prefix gives each row built on it the
// repeated-capability flag.
#define QX_IQVS_CONF "CONF:MOLV:MEAS{instance}:IQVS:"
#define QX_IQVS_TRIG "TRIG:MOLV:MEAS{instance}:IQVS:"

// Array order is the order in which BuildList appends the rows, so moving one changes its position
// in the driver's list. The trigger timeout takes two rows on one TOUT command, 1150096 for the
// time and 1150226 for the on/off state, here with VI_TRUE as default. Event takes no access
// argument: it sets write-only itself, the one access RowSound allows for events.
constexpr VkCoreAttribute kIqvsSlotRows[] = {
    Real(1150086, "IQ vs Slot Measurement Step Length", kRW, QX_IQVS_CONF "SLEN", 0.001, &kQxIqvsSlotStepLengthRange),
    Real(1150087, "IQ vs Slot Measurement Measurement Length", kRW, QX_IQVS_CONF "MLEN", 0.0008,
         &kQxIqvsSlotMeasurementLengthRange),
    Real(1150088, "IQ vs Slot Measurement Frequency Error Limit", kRW, QX_IQVS_CONF "FEL", -100,
         &kQxIqvsSlotFrequencyErrorLimitRange),
    Int(1150089, "IQ vs Slot Measurement Repetition Mode", kRW, QX_IQVS_CONF "REP", 0, &kQxRepetition),
    Int(1150090, "IQ vs Slot Measurement Count", kRW, QX_IQVS_CONF "SCO", 1, &kQxIqvsSlotCountRange),
    Int(1150091, "IQ vs Slot Measurement Filter Type", kRW, QX_IQVS_CONF "FTYP", 0, &kQxIqvsSlotFilterTypes),
    Text(1150092, "IQ vs Slot Measurement Trigger Source", kRW, QX_IQVS_TRIG "SOUR", "IF Power"),
    Int(1150093, "IQ vs Slot Measurement Trigger Slope", kRW, QX_IQVS_TRIG "SLOP", 0, &kQxSlope),
    Real(1150094, "IQ vs Slot Measurement Trigger Threshold", kRW, QX_IQVS_TRIG "THR", -30, &kQxTriggerThresholdRange),
    Real(1150095, "IQ vs Slot Measurement Trigger Offset", kRW, QX_IQVS_TRIG "OFFS", 0.1, &kQxTriggerOffsetRange),
    Real(1150096, "IQ vs Slot Measurement Trigger Timeout", kRW, QX_IQVS_TRIG "TOUT", 0.5, &kQxTriggerTimeoutRange),
    Bool(1150226, "IQ vs Slot Measurement Trigger Timeout Enabled", kRW, QX_IQVS_TRIG "TOUT", VI_TRUE),
    Real(1150097, "IQ vs Slot Measurement Trigger Gap", kRW, QX_IQVS_TRIG "MGAP", 0, &kQxTriggerGapRange),
    Int(1150167, "IQ vs Slot Measurement Timeout", kRW, QX_IQVS_CONF "TOUT", 1),
    Int(1150168, "IQ vs Slot Measurement Trigger Mode", kRW, QX_IQVS_TRIG "MODE", 0, &kQxIqvsSlotTriggerMode),
    Int(1150098, "IQ vs Slot Measurement List Start", kRW, QX_IQVS_CONF "LIST:STAR", 0, &kQxIqListStepRange),
    Int(1150099, "IQ vs Slot Measurement List Stop", kRW, QX_IQVS_CONF "LIST:STOP", 0, &kQxIqListStepRange),
    Bool(1150100, "IQ vs Slot Measurement List Mode State", kRW, QX_IQVS_CONF "LIST", VI_FALSE),
    Real(1150101, "Set IQ vs Slot Measurement List Step Frequency", kW, QX_IQVS_CONF "LIST:FREQ {Index},", 70000000,
         &kQxRfFrequencyRange),
    Real(1150102, "Get IQ vs Slot Measurement List Step Frequency", kR, QX_IQVS_CONF "LIST:FREQuency? {Index}", 0),
    Real(1150103, "Set IQ vs Slot Measurement List Step Expected Nominal Power", kW, QX_IQVS_CONF "LIST:ENP {Index},",
         0),
    Real(1150104, "Get IQ vs Slot Measurement List Step Expected Nominal Power", kR,
         QX_IQVS_CONF "LIST:ENPower? {Index}", 0),
    Int(1150105, "IQ vs Slot Measurement List Length", kR, QX_IQVS_CONF "LIST:COUNt?", 0),
    Event(1150106, "IQ vs Slot Measurement Init", "INIT:MOLV:MEAS{instance}:IQVS"),
    Event(1150107, "IQ vs Slot Measurement Abort", "ABOR:MOLV:MEAS{instance}:IQVS"),
    Event(1150108, "IQ vs Slot Measurement Stop", "STOP:MOLV:MEAS{instance}:IQVS"),
};

#undef QX_IQVS_CONF
#undef QX_IQVS_TRIG

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_IQVSSLOT_H
