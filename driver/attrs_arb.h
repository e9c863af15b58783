// The attribute rows of arbitrary waveform playback, in table order, with the
// area's own tables. Data only; the exports are in area_arb.cpp and
// area_arb_segments.cpp.
#ifndef QUENRIX_DRIVER_ATTRS_ARB_H
#define QUENRIX_DRIVER_ATTRS_ARB_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Whether the loaded file carries a checksum; NAV when no file is loaded.
constexpr VkCoreDiscreteEntry kQxArbCrcProtectionValues[] = {{0, "NO"}, {1, "YES"}, {-1, "NAV"}};
constexpr VkCoreDiscreteTable kQxArbCrcProtection = qxrow::Discrete(kQxArbCrcProtectionValues);
// How a multisegment file moves from one segment to the next.
constexpr VkCoreDiscreteEntry kQxArbSegmentModeValues[] = {{0, "CSE"}, {1, "CONT"}, {2, "AUTO"}};
constexpr VkCoreDiscreteTable kQxArbSegmentMode = qxrow::Discrete(kQxArbSegmentModeValues);

constexpr VkCoreRangeTable kQxArbCyclesRange = {1, 10000, ""};
// The waveform's offset from the carrier spans what the dual tones' offsets
// do; like the trigger delay it carries no unit label.
constexpr VkCoreRangeTable kQxArbFrequencyOffsetRange = {-40000000, 40000000, ""};
constexpr VkCoreRangeTable kQxArbTriggerDelayRange = {0, 100, ""};

namespace qxrow {

// The rows have internal linkage (not `inline`): GCC built with
// -fsanitize=undefined cannot compare an inline array's element address with
// null in a constant expression, which the compile-time checks of the export
// rows do.
constexpr VkCoreAttribute kArbRows[] = {
    Text(1150033, "ARB File", kRW, "SOUR:MOLV:GEN{instance}:ARB:FILE", "file"),
    Text(1150233, "ARB File Absolute Path", kR, "SOUR:MOLV:GEN{instance}:ARB:FILE? ABSP", "file"),
    Text(1150230, "ARB Get File With Abs Path", kR, "SOUR:MOLV:GEN{instance}:ARB:FILE?", "file"),
    Real(1150180, "ARB Frequency Offset", kRW, "SOUR:MOLV:GEN{instance}:ARB:FOFF", 0, &kQxArbFrequencyOffsetRange),
    Text(1150034, "ARB File Date", kR, "SOUR:MOLV:GEN{instance}:ARB:FILE:DATE?", "date"),
    Int(1150035, "ARB File Clock Rate", kR, "SOUR:MOLV:GEN{instance}:ARB:CRAT?", 0),
    Int(1150036, "ARB File Samples", kR, "SOUR:MOLV:GEN{instance}:ARB:SAMP?", 0),
    Real(1150037, "ARB File Level Offset", kR, "SOUR:MOLV:GEN{instance}:ARB:LOFF?", 0),
    Real(1150038, "ARB File Peak Offset", kR, "SOUR:MOLV:GEN{instance}:ARB:POFF?", 0),
    Int(1150181, "ARB File CRC Protection", kR, "SOUR:MOLV:GEN{instance}:ARB:CRCP?", 0, &kQxArbCrcProtection),
    Text(1150039, "ARB File Version", kR, "SOUR:MOLV:GEN{instance}:ARB:FILE:VERS?", "version"),
    Text(1150182, "ARB File Option", kR, "SOUR:MOLV:GEN{instance}:ARB:FILE:OPT?", "options"),
    Int(1150040, "ARB Repetition Mode", kRW, "SOUR:MOLV:GEN{instance}:ARB:REP", 1, &kQxRepetition),
    Int(1150041, "ARB Cycles", kRW, "SOUR:MOLV:GEN{instance}:ARB:CYCL", 1, &kQxArbCyclesRange),
    Int(1150042, "ARB Additional Samples", kRW, "SOUR:MOLV:GEN{instance}:ARB:ASAM", 0),
    Bool(1150043, "ARB Trigger State", kRW, "TRIG:MOLV:GEN{instance}:ARB:RETR", VI_TRUE),
    Bool(1150044, "ARB Trigger Automatic Download", kRW, "TRIG:MOLV:GEN{instance}:ARB:AUT", VI_TRUE),
    Text(1150234, "ARB Trigger Source", kRW, "TRIG:MOLV:GEN{instance}:ARB:SOUR", "Manual"),
    Int(1150229, "ARB Trigger Slope", kRW, "TRIG:MOLV:GEN{instance}:ARB:SLOP", 0, &kQxSlope),
    Real(1150183, "ARB Trigger Delay", kRW, "TRIG:MOLV:GEN{instance}:ARB:DEL", 0, &kQxArbTriggerDelayRange),
    Event(1150045, "ARB Trigger Execute", "TRIG:MOLV:GEN{instance}:ARB:MAN:EXEC"),
    Int(1150046, "ARB Trigger Mutlisegment Mode", kRW, "TRIG:MOLV:GEN{instance}:ARB:SEGM:MODE", 1, &kQxArbSegmentMode),
    Event(1150047, "ARB Trigger Segment Execute", "TRIG:MOLV:GEN{instance}:ARB:SEGM:MAN:EXEC"),
    Event(1150235, "ARB User Defined Marker Clear", "SOUR:MOLV:GEN{instance}:ARB:UDM:CLIS"),
    Int(1150048, "ARB Segment Next", kR, "SOUR:MOLV:GEN{instance}:ARB:SEGM:NEXT?", 0),
    Int(1150049, "ARB Multisegment Clock Rate", kR, "SOUR:MOLV:GEN{instance}:ARB:MSEG:CRAT?", 0),
    Real(1150050, "ARB Multisegment Duration", kR, "SOUR:MOLV:GEN{instance}:ARB:MSEG:DUR?", 0),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_ARB_H
