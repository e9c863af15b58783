// The attribute rows of the power measurement, in table order, with the
// area's own tables. Data only; the exports are in area_power.cpp,
// meas_common.cpp and power_results.cpp.
#ifndef QUENRIX_DRIVER_ATTRS_POWER_H
#define QUENRIX_DRIVER_ATTRS_POWER_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Describes the power measurement as constant data: value lists that pair a number with an
// instrument keyword, numeric limits, and the rows that point to them. A row joins an attribute id
// to a command text with a default, and its table, if it has one, gives the permitted values or
// limits. Configuration goes through CONF commands, triggering mostly through TRIG, and the run
// itself through the INIT, ABOR and STOP events at the end of the array. Because the rows hold
// table addresses, a table has to be declared before the array.
constexpr VkCoreDiscreteEntry kQxPowerFilterTypeValues[] = {{0, "GAUS"}, {1, "BAND"}, {2, "WCDM"}, {3, "CDMA"}, {4, "TDSC"}};
// Of the five types only GAUS and BAND have a bandwidth row in this area; the other three are
// selected by keyword alone.
constexpr VkCoreDiscreteTable kQxPowerFilterTypes = qxrow::Discrete(kQxPowerFilterTypeValues);
// The number is what the attribute holds and the text is the instrument's keyword, so 1 stands for
// SWE. Reordering the numbers would change the meaning of values that callers already pass.
constexpr VkCoreDiscreteEntry kQxPowerTriggerModeValues[] = {{0, "ONCE"}, {1, "SWE"}, {2, "ALL"}, {3, "PRES"}};
constexpr VkCoreDiscreteTable kQxPowerTriggerMode = qxrow::Discrete(kQxPowerTriggerModeValues);
constexpr VkCoreDiscreteEntry kQxPowerTxIncrementTimingValues[] = {{0, "STEP"}, {1, "CENT"}};
// Shared by two rows, 1150218 and 1150223, which also share the LIST:TXIT command, so a change to
// the entries affects both attributes.
constexpr VkCoreDiscreteTable kQxPowerTxIncrementTiming = qxrow::Discrete(kQxPowerTxIncrementTimingValues);
constexpr VkCoreDiscreteEntry kQxPowerResultModeValues[] = {{0, "POW"}, {1, "STAT"}};
// The default 0 selects POW; 1 selects STAT.
constexpr VkCoreDiscreteTable kQxPowerResultMode = qxrow::Discrete(kQxPowerResultModeValues);

// From 50 microseconds to 1 s. The measurement length has no table of its own, so this limit does
// not cover it.
constexpr VkCoreRangeTable kQxPowerStepLengthRange = {5e-05, 1, "s"};
constexpr VkCoreRangeTable kQxPowerListStartRange = {0, 1999, ""};
// The stop index may go up to 3999, while the start index ends at 1999, hence two tables. With the
// defaults the list runs from 0 to 19.
constexpr VkCoreRangeTable kQxPowerListStopRange = {0, 3999, ""};
// Applies to the set form of the step's expected nominal power only; the get row names no table.
// The empty string leaves the values without a unit label.
constexpr VkCoreRangeTable kQxPowerStepPowerRange = {-55, 55, ""};
// The permitted bandwidths, ascending from 1 kHz to 40 MHz. The spacing is irregular, for example
// 1000000, 1080000, 2000000, 2700000, so a minimum and a maximum could not describe the set. The
// default of the bandpass row, 300000, is one of the entries.
constexpr ViReal64 kQxPowerBandpassBandwidthValues[] = {
    1000,    3000,    5000,    10000,   20000,    30000,    50000,    100000,   200000,
    300000,  500000,  1000000, 1080000, 2000000,  2700000,  3000000,  4500000,  5000000,
    9000000, 10000000, 13500000, 18000000, 20000000, 30000000, 40000000};
// A list of real values has no keywords to go with them, so it uses the coerced kind of table
// instead of the discrete kind used for the integer choices above.
constexpr VkCoreCoercedTable kQxPowerBandpassBandwidths = qxrow::Coerced(kQxPowerBandpassBandwidthValues, "Hz");

namespace qxrow {

// Two pairs of rows share a command. POW:TOUT under TRIG is a Real row for the timeout and a Bool
// row for its on/off state, so the row's type tells which of the two is meant; merging them would
// lose one. LIST:TXIT appears in two Int rows with the same table and default. Ids are not sorted:
// 1150238 stands between 1150063 and 1150064.
constexpr VkCoreAttribute kPowerRows[] = {
    Real(1150060, "Power Measurement Step Length", kRW, "CONF:MOLV:MEAS{instance}:POW:SLEN", 0.5769230769, &kQxPowerStepLengthRange),
    Real(1150061, "Power Measurement Measurement Length", kRW, "CONF:MOLV:MEAS{instance}:POW:MLEN", 0.0003),
    Int(1150062, "Power Measurement Repetition Mode", kRW, "CONF:MOLV:MEAS{instance}:POW:REP", 0, &kQxRepetition),
    Int(1150063, "Power Measurement Count", kRW, "CONF:MOLV:MEAS{instance}:POW:SCO", 10, &kQxStatisticCountRange),
    Text(1150238, "Power Measurement Predefined Set", kRW, "CONF:MOLV:MEAS{instance}:POW:PDEF", "Customized"),
    Int(1150064, "Power Measurement Filter Type", kRW, "CONF:MOLV:MEAS{instance}:POW:FILT:TYPE", 0, &kQxPowerFilterTypes),
    Real(1150065, "Power Measurement Gauss Bandwidth", kRW, "CONF:MOLV:MEAS{instance}:POW:FILT:GAUS:BWID", 100000, &kQxGaussBandwidths),
    Real(1150066, "Power Measurement Bandpass Bandwidth", kRW, "CONF:MOLV:MEAS{instance}:POW:FILT:BAND:BWID", 300000, &kQxPowerBandpassBandwidths),
    Int(1150166, "Power Measurement Timeout", kRW, "CONF:MOLV:MEAS{instance}:POW:TOUT", 1),
    Int(1150239, "Power Measurement ZIZI Connector Mode", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:ZIZI:CMOD", 0, &kQxGlobalOrList),
    Text(1150067, "Power Measurement Trigger Source", kRW, "TRIG:MOLV:MEAS{instance}:POW:SOUR", "IF Power"),
    Int(1150068, "Power Measurement Trigger Slope", kRW, "TRIG:MOLV:MEAS{instance}:POW:SLOP", 0, &kQxSlope),
    Real(1150069, "Power Measurement Trigger Threshold", kRW, "TRIG:MOLV:MEAS{instance}:POW:THR", -30, &kQxTriggerThresholdRange),
    Real(1150070, "Power Measurement Trigger Offset", kRW, "TRIG:MOLV:MEAS{instance}:POW:OFFS", 0.0001, &kQxTriggerOffsetRange),
    Real(1150071, "Power Measurement Trigger Timeout", kRW, "TRIG:MOLV:MEAS{instance}:POW:TOUT", 1, &kQxTriggerTimeoutRange),
    Bool(1150222, "Power Measurement Trigger Timeout Enabled", kRW, "TRIG:MOLV:MEAS{instance}:POW:TOUT", VI_FALSE),
    Int(1150072, "Power Measurement Trigger Mode", kRW, "TRIG:MOLV:MEAS{instance}:POW:MODE", 0, &kQxPowerTriggerMode),
    Real(1150073, "Power Measurement Trigger Gap", kRW, "TRIG:MOLV:MEAS{instance}:POW:MGAP", 0, &kQxTriggerGapRange),
    Int(1150218, "Power Measurement Trigger TX Increment Timing", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:TXIT", 0, &kQxPowerTxIncrementTiming),
    Bool(1150074, "Power Measurement List Mode State", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST", VI_FALSE),
    Int(1150075, "Power Measurement List Results Count", kR, "CONF:MOLV:MEAS{instance}:POW:LIST:COUN?", 0),
    Int(1150076, "Power Measurement List Start", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:STAR", 0, &kQxPowerListStartRange),
    Int(1150077, "Power Measurement List Stop", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:STOP", 19, &kQxPowerListStopRange),
    Int(1150223, "Power Measurement List TX Increment Timing", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:TXIT", 0, &kQxPowerTxIncrementTiming),
    Bool(1150172, "Power Measurement List IQ Data Capture", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:IQD:CAPT", VI_FALSE),
    Int(1150173, "Power Measurement List Magnitude Unit", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:MUN", 0, &kQxMagnitudeUnit),
    Int(1150174, "Power Measurement Parameter Set Mode", kRW, "CONF:MOLV:MEAS{instance}:POW:PSET", 0, &kQxGlobalOrList),
    Text(1150224, "Power Measurement Parameter Sets Catalog", kR, "CONF:MOLV:MEAS{instance}:POW:PSET:CAT:PDEF?", "list"),
    Real(1150078, "Set Power Measurement List Step Frequency", kW, "CONF:MOLV:MEAS{instance}:POW:LIST:FREQ {Index},", 70000000, &kQxRfFrequencyRange),
    Real(1150079, "Get Power Measurement List Step Frequency", kR, "CONF:MOLV:MEAS{instance}:POW:LIST:FREQ? {Index}", 70000000, &kQxRfFrequencyRange),
    Real(1150080, "Set Power Measurement List Step Expected Nominal Power", kW, "CONF:MOLV:MEAS{instance}:POW:LIST:ENP {Index},", 0, &kQxPowerStepPowerRange),
    Real(1150081, "Get Power Measurement List Step Expected Nominal Power", kR, "CONF:MOLV:MEAS{instance}:POW:LIST:ENP? {Index}", 0),
    Int(1150082, "Power Measurement List Length", kR, "CONF:MOLV:MEAS{instance}:POW:LIST:COUNt?", 0),
    Int(1150184, "Power Measurement Result Mode", kRW, "CONF:MOLV:MEAS{instance}:POW:MODE", 0, &kQxPowerResultMode),
    Event(1150083, "Power Measurement Init", "INIT:MOLV:MEAS{instance}:POW"),
    Event(1150084, "Power Measurement Abort", "ABOR:MOLV:MEAS{instance}:POW"),
    Event(1150085, "Power Measurement Stop", "STOP:MOLV:MEAS{instance}:POW"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_POWER_H
