// The attribute rows of the IQ recorder, in table order, with the area's own
// tables. Data only; the exports are in area_iqrecorder.cpp and the
// measurement control in meas_common.cpp.
#ifndef QUENRIX_DRIVER_ATTRS_IQRECORDER_H
#define QUENRIX_DRIVER_ATTRS_IQRECORDER_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Describes the IQ recorder's file output, filter, trigger, list mode and control events as
// constant records. Entry arrays feed counted tables, the rows point to those tables, and
// kQxAttrAreas gathers the rows for the compile-time checks and for the run-time list. The two
// prefix macros exist only while the rows are being written and are undefined straight after them.
constexpr VkCoreDiscreteEntry kQxIqRecorderWriteModeValues[] = {{0, "OFF"}, {1, "ON"}, {2, "ONLY"}};
// Three states, so its row is an Int with a discrete table and not a Bool. The default 0 selects
// OFF.
constexpr VkCoreDiscreteTable kQxIqRecorderWriteMode = qxrow::Discrete(kQxIqRecorderWriteModeValues);
constexpr VkCoreDiscreteEntry kQxIqRecorderFormatValues[] = {{0, "IQ"}, {1, "RPHI"}};
constexpr VkCoreDiscreteTable kQxIqRecorderFormat = qxrow::Discrete(kQxIqRecorderFormatValues);
// Each choice has a bandwidth row of its own: GAUS goes with FILT:GAUS:BWID and
// kQxGaussBandwidths, BAND with FILT:BAND:BWID and the bandpass table below.
constexpr VkCoreDiscreteEntry kQxIqRecorderFilterTypeValues[] = {{0, "GAUS"}, {1, "BAND"}};
constexpr VkCoreDiscreteTable kQxIqRecorderFilterTypes = qxrow::Discrete(kQxIqRecorderFilterTypeValues);

// The ratio and the sample rate carry no unit label.
constexpr VkCoreRangeTable kQxIqRecorderRatioRange = {0.1, 1, ""};
// The row's default, 100000000, is the upper limit itself. RowSound compares only min with max and
// never looks at defaults, so lowering the limit means changing the default by hand too.
constexpr VkCoreRangeTable kQxIqRecorderSampleRateRange = {1920000, 100000000, ""};
constexpr VkCoreRangeTable kQxIqRecorderStepLengthRange = {0.0001, 0.1, "s"};
// Strictly ascending, as CoercedSound demands. The steps are uneven, tenfold up to 10000000 and
// then fourfold to 40000000; the default of 100000 is the third entry.
constexpr ViReal64 kQxIqRecorderBandpassBandwidthValues[] = {1000, 10000, 100000, 1000000, 10000000, 40000000};
constexpr VkCoreCoercedTable kQxIqRecorderBandpassBandwidths =
    qxrow::Coerced(kQxIqRecorderBandpassBandwidthValues, "Hz");

namespace qxrow {

// A macro rather than a constant, because only adjacent string literals are joined by the
// compiler. QX_IQR_CONF "FORM" becomes CONF:MOLV:MEAS{instance}:IQR:FORM, and Row finds the brace
// in the joined text and sets usercaps to 1.
#define QX_IQR_CONF "CONF:MOLV:MEAS{instance}:IQR:"
#define QX_IQR_TRIG "TRIG:MOLV:MEAS{instance}:IQR:"

// List steps need separate Set and Get rows because their commands differ in shape. The Set
// command ends in a comma after {Index}, leaving room for the value, while the Get command has its
// question mark before the index. RowSound accepts a question mark only in read-only rows and
// requires it there, so the two cannot merge into one kRW row. Both hold two placeholders, yet
// usercaps is still 1, since it records only that a brace is present. The INIT, ABOR, STOP and
// FETC commands are written out because neither prefix fits them.
constexpr VkCoreAttribute kIqRecorderRows[] = {
    Text(1150109, "IQ Recorder File Path", kRW, QX_IQR_CONF "IQF", "C:\\Temp\\IQRecorder\\Results\\IQSaveFile"),
    Int(1150236, "IQ Recorder Measurement Write Result To IQ File", kRW, QX_IQR_CONF "WTF", 0, &kQxIqRecorderWriteMode),
    Int(1150216, "IQ Recorder Measurement Format", kRW, QX_IQR_CONF "FORM", 0, &kQxIqRecorderFormat),
    Int(1150110, "IQ Recorder Measurement Filter Type", kRW, QX_IQR_CONF "FILT:TYPE", 0, &kQxIqRecorderFilterTypes),
    Real(1150111, "IQ Recorder Measurement Ratio", kRW, QX_IQR_CONF "RAT", 1, &kQxIqRecorderRatioRange),
    Real(1150217, "IQ Recorder Measurement Sample Rate", kRW, QX_IQR_CONF "IQS:SRAT", 100000000,
         &kQxIqRecorderSampleRateRange),
    Real(1150112, "IQ Recorder Measurement Gauss Bandwidth", kRW, QX_IQR_CONF "FILT:GAUS:BWID", 100000,
         &kQxGaussBandwidths),
    Real(1150113, "IQ Recorder Measurement Bandpass Bandwidth", kRW, QX_IQR_CONF "FILT:BAND:BWID", 100000,
         &kQxIqRecorderBandpassBandwidths),
    Text(1150114, "IQ Recorder Measurement Trigger Source", kRW, QX_IQR_TRIG "SOUR", "Free Run"),
    Int(1150115, "IQ Recorder Measurement Trigger Slope", kRW, QX_IQR_TRIG "SLOP", 0, &kQxSlope),
    Real(1150116, "IQ Recorder Measurement Trigger Threshold", kRW, QX_IQR_TRIG "THR", -30, &kQxTriggerThresholdRange),
    Real(1150117, "IQ Recorder Measurement Trigger Offset", kRW, QX_IQR_TRIG "OFFS", 0.0001, &kQxTriggerOffsetRange),
    Real(1150118, "IQ Recorder Measurement Trigger Timeout", kRW, QX_IQR_TRIG "TOUT", 0.5, &kQxTriggerTimeoutRange),
    Bool(1150227, "IQ Recorder Measurement Trigger Timeout Enabled", kRW, QX_IQR_TRIG "TOUT", VI_FALSE),
    Real(1150119, "IQ Recorder Measurement Trigger Gap", kRW, QX_IQR_TRIG "MGAP", 0, &kQxTriggerGapRange),
    Int(1150169, "IQ Recorder Measurement Timeout", kRW, QX_IQR_CONF "TOUT", 1),
    Int(1150120, "IQ Recorder Measurement List Start", kRW, QX_IQR_CONF "LIST:STAR", 0, &kQxIqListStepRange),
    Int(1150121, "IQ Recorder Measurement List Stop", kRW, QX_IQR_CONF "LIST:STOP", 0, &kQxIqListStepRange),
    Real(1150122, "IQ Recorder Measurement List Step Length", kRW, QX_IQR_CONF "LIST:SLEN", 0.0002,
         &kQxIqRecorderStepLengthRange),
    Bool(1150123, "IQ Recorder Measurement List Mode State", kRW, QX_IQR_CONF "LIST", VI_FALSE),
    Real(1150124, "Set IQ Recorder Measurement List Step Frequency", kW, QX_IQR_CONF "LIST:FREQ {Index},", 70000000,
         &kQxRfFrequencyRange),
    Real(1150125, "Get IQ Recorder Measurement List Step Frequency", kR, QX_IQR_CONF "LIST:FREQuency? {Index}", 0),
    Real(1150126, "Set IQ Recorder Measurement List Step Expected Nominal Power", kW, QX_IQR_CONF "LIST:ENP {Index},",
         0),
    Real(1150127, "Get IQ Recorder Measurement List Step Expected Nominal Power", kR,
         QX_IQR_CONF "LIST:ENPower? {Index}", 0),
    Int(1150175, "IQ Recorder Measurement Magnitude Unit", kRW, QX_IQR_CONF "MUN", 0, &kQxMagnitudeUnit),
    Int(1150128, "IQ Recorder Measurement List Length", kR, QX_IQR_CONF "LIST:COUNt?", 0),
    Event(1150129, "IQ Recorder Measurement Init", "INIT:MOLV:MEAS{instance}:IQR"),
    Event(1150130, "IQ Recorder Measurement Abort", "ABOR:MOLV:MEAS{instance}:IQR"),
    Event(1150131, "IQ Recorder Measurement Stop", "STOP:MOLV:MEAS{instance}:IQR"),
    Real(1150132, "IQ Recorder Sampling Rate", kR, "FETC:MOLV:MEAS{instance}:IQR:SRATe?", 0),
};

#undef QX_IQR_CONF
#undef QX_IQR_TRIG

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_IQRECORDER_H
