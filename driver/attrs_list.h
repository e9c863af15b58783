// The attribute rows of the generator's list mode, in table order. The
// per-step rows carry {Index}; their set forms end with "{Index}," so that the
// value follows the index after a comma. Data only.
#ifndef QUENRIX_DRIVER_ATTRS_LIST_H
#define QUENRIX_DRIVER_ATTRS_LIST_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Describes the generator's list mode as constant data: limit tables first, then one array whose
// rows tie an attribute id to its command text, default and, where there is one, its limit table.
// Settings of the whole list are single read-write rows, while each per-step value is split into a
// write-only row and a read-only row with separate ids. The index limits 0 to 1999 span 2000
// values and also bound the sequencer's fill start index, so a change here reaches that area too.
constexpr VkCoreRangeTable kQxListIndexRange = {0, 1999, ""};
// Shifted up by one against the index range: 1 to 2000 instead of 0 to 1999. The row's default of
// 1 is the lower limit, so the two tables cannot stand in for each other.
constexpr VkCoreRangeTable kQxListSecondStartRange = {1, 2000, ""};
// Reaches 13 dBm, where the generator's base level in attrs_routing.h ends at 0 dBm, so the two
// levels need separate tables.
constexpr VkCoreRangeTable kQxListLevelRange = {-130, 13, "dBm"};
// From 200 microseconds to 20 s; the set and the get row share it.
constexpr VkCoreRangeTable kQxDwellTimeRange = {0.0002, 20, "s"};

namespace qxrow {

// The ids do not ascend along the array: 1150219 stands between 1150014 and 1150015, so a lookup
// must not assume sorted rows.
constexpr VkCoreAttribute kListRows[] = {
    Bool(1150013, "List Mode State", kRW, "SOUR:MOLV:GEN{instance}:LIST", VI_FALSE),
    Int(1150014, "List Mode List Length", kR, "SOUR:MOLV:GEN{instance}:LIST:COUNt?", 0),
    Int(1150219, "List Mode Active List Index", kR, "SOUR:MOLV:GEN{instance}:LIST:AIND?", 0),
    Int(1150015, "List Mode Start", kRW, "SOUR:MOLV:GEN{instance}:LIST:STAR", 0, &kQxListIndexRange),
    Int(1150016, "List Mode Stop", kRW, "SOUR:MOLV:GEN{instance}:LIST:STOP", 19, &kQxListIndexRange),
    Real(1150017, "Set List Step Frequency", kW, "SOUR:MOLV:GEN{instance}:LIST:FREQ {Index},", 70000000, &kQxRfFrequencyRange),
    Real(1150018, "Get List Step Frequency", kR, "SOUR:MOLV:GEN{instance}:LIST:FREQ? {Index}", 0, &kQxRfFrequencyRange),
    Real(1150019, "Set List Step Level", kW, "SOUR:MOLV:GEN{instance}:LIST:RFL {Index},", 0, &kQxListLevelRange),
    Real(1150020, "Get List Step Level", kR, "SOUR:MOLV:GEN{instance}:LIST:RFL? {Index}", 0, &kQxListLevelRange),
    Real(1150021, "Set List Step Digital Gain", kW, "SOUR:MOLV:GEN{instance}:LIST:DGA {Index},", 0, &kQxDigitalGainRange),
    Real(1150022, "Get List Step Digital Gain", kR, "SOUR:MOLV:GEN{instance}:LIST:DGA? {Index}", 0, &kQxDigitalGainRange),
    Real(1150023, "Set List Step Dwell Time", kW, "SOUR:MOLV:GEN{instance}:LIST:DTIM {Index},", 0.5, &kQxDwellTimeRange),
    Real(1150024, "Get List Step Dwell Time", kR, "SOUR:MOLV:GEN{instance}:LIST:DTIM? {Index}", 0.5, &kQxDwellTimeRange),
    Bool(1150025, "Set List Step Modulation", kW, "SOUR:MOLV:GEN{instance}:LIST:MODulation {Index},", VI_TRUE),
    Bool(1150026, "Get List Step Modulation", kR, "SOUR:MOLV:GEN{instance}:LIST:MODulation? {Index}", VI_TRUE),
    Int(1150027, "List Mode Second Start Index", kRW, "SOUR:MOLV:GEN{instance}:LIST:GOTO", 1, &kQxListSecondStartRange),
    Int(1150028, "List Mode Repetition", kRW, "SOUR:MOLV:GEN{instance}:LIST:REP", 1, &kQxRepetition),
    Text(1150029, "List Mode Increment Mode", kRW, "SOUR:MOLV:GEN{instance}:LIST:INCR", "Dwell Time"),
    Int(1150232, "List Mode ZIZI Connector Set", kRW, "SOUR:MOLV:GEN{instance}:LIST:ZIZI:CSET", 0, &kQxGlobalOrList),
    Text(1150030, "List Mode Initial Trigger Condition", kRW, "SOUR:MOLV:GEN{instance}:LIST:INCR:ENAB", "Immediate"),
    Event(1150031, "List Mode Single Cycle", "SOUR:MOLV:GEN{instance}:LIST:ESIN"),
    Event(1150220, "List Mode Cycling", "SOUR:MOLV:GEN{instance}:LIST:SLIS"),
    Event(1150032, "List Mode Restart", "SOUR:MOLV:GEN{instance}:LIST:RLIS"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_LIST_H
