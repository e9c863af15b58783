// The attribute rows of the sequencer, in table order: its control and
// waveform pool, then its list, with the area's own tables. Data only; the
// exports are in area_sequencer.cpp, area_sequencer_pool.cpp and
// area_sequencer_list.cpp.
#ifndef QUENRIX_DRIVER_ATTRS_SEQUENCER_H
#define QUENRIX_DRIVER_ATTRS_SEQUENCER_H

#include "driver/attr_rows.h"
#include "driver/attrs_arb.h"
#include "driver/attrs_list.h"
#include "driver/attrs_routing.h"
#include "driver/value_tables.h"

// Marker delays, s.
constexpr VkCoreRangeTable kQxSequencerMarkerDelayRange = {0, 0.1, "s"};
// Entries appended by one create; the instrument refuses what its list cannot hold.
constexpr VkCoreRangeTable kQxSequencerNewEntriesRange = {1, 2147483647, ""};
// Entries one fill computes.
constexpr VkCoreRangeTable kQxSequencerFillRange = {1, 2000, ""};

namespace qxrow {

// Tables shared by their values: the state query takes the generator's state
// table (attrs_routing.h); whether the pool is valid (fits the ARB RAM) or
// downloaded, NAV while it is empty, takes the values of the ARB file's CRC
// protection (attrs_arb.h); the fill start index spans the list indices of
// list mode (attrs_list.h).
constexpr VkCoreAttribute kSequencerRows[] = {
    // Control and waveform pool
    Int(1150240, "Sequencer ZIZI Connector", kRW, "SOUR:MOLV:GEN{instance}:SEQ:RFS:ZIZI:CSET", 0, &kQxGlobalOrList),
    Int(1150241, "Sequence Repetition", kRW, "SOUR:MOLV:GEN{instance}:SEQ:REP", 0, &kQxRepetition),
    Bool(1150242, "Sequencer State", kRW, "SOUR:MOLV:GEN{instance}:SEQ:STAT", VI_FALSE),
    Int(1150243, "Query Sequencer State", kR, "SOUR:MOLV:GEN{instance}:SEQ:STAT?", 0, &kQxGeneratorState),
    Bool(1150244, "Sequencer Signal", kR, "SOUR:MOLV:GEN{instance}:SEQ:SIGN?", VI_FALSE),
    Int(1150245, "Sequencer Index", kR, "SOUR:MOLV:GEN{instance}:SEQ:CENT?", 0),
    Text(1150246, "Sequencer Used Options", kR, "SOUR:MOLV:GEN{instance}:SEQ:UOPT?", "option1,option2"),
    Text(1150248, "Sequencer Add ARB File", kW, "SOUR:MOLV:GEN{instance}:SEQ:APO:FILE", "myARBfile.wv"),
    Event(1150249, "Sequencer Clear ARB Pool", "SOUR:MOLV:GEN{instance}:SEQ:APO:CLE"),
    Event(1150250, "Sequencer Download To ARB RAM", "SOUR:MOLV:GEN{instance}:SEQ:APO:DOWN"),
    Int(1150251, "Sequencer ARB File Pool Valid", kR, "SOUR:MOLV:GEN{instance}:SEQ:APO:VAL?", -1,
        &kQxArbCrcProtection),
    Int(1150252, "Sequencer ARB File Pool Downloaded", kR, "SOUR:MOLV:GEN{instance}:SEQ:APO:LOAD?", -1,
        &kQxArbCrcProtection),
    Int(1150253, "Sequencer ARB RAM Required", kR, "SOUR:MOLV:GEN{instance}:SEQ:APO:RREQ?", 1),
    Int(1150254, "Sequencer RAM Total", kR, "SOUR:MOLV:GEN{instance}:SEQ:APO:RTOT?", 1),
    Int(1150255, "Sequencer Maximum Index", kR, "SOUR:MOLV:GEN{instance}:SEQ:APO:MIND?", 0),
    Event(1150275, "Sequencer Trigger Manually", "TRIG:MOLV:GEN{instance}:SEQ:MAN:EXEC"),
    Text(1150276, "Sequencer Measurement For Triggering", kRW, "TRIG:MOLV:GEN{instance}:SEQ:ISM:SOUR", "source"),
    Text(1150277, "Sequencer Source For Triggering", kRW, "TRIG:MOLV:GEN{instance}:SEQ:ISTR:SOUR", "source"),
    Real(1150278, "Sequencer Trigger Timeout", kRW, "TRIG:MOLV:GEN{instance}:SEQ:TOUT", 1, &kQxTriggerTimeoutRange),
    Real(1150285, "Sequencer Restart Marker Delay", kRW, "SOUR:MOLV:GEN{instance}:SEQ:RMAR:DEL", 0,
         &kQxSequencerMarkerDelayRange),
    Real(1150286, "Sequencer Waveform Marker Delay", kRW, "SOUR:MOLV:GEN{instance}:SEQ:WMAR{WaveformMarker}:DEL", 0,
         &kQxSequencerMarkerDelayRange),
    // The list
    Int(1150256, "Sequencer List Current Index", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:IND", 0),
    Int(1150257, "Sequencer List Entry Insert", kW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:ENTR:INS", 1),
    Int(1150258, "Sequencer List Entry Delete", kW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:ENTR:DEL", 0),
    Int(1150259, "Sequencer List Entry Move Up", kW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:ENTR:MUP", 0),
    Int(1150260, "Sequencer List Entry Move Down", kW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:ENTR:MDOW", 0),
    Event(1150261, "Sequencer List Entry Clear", "SOUR:MOLV:GEN{instance}:SEQ:LIST:ENTR:CALL"),
    Int(1150262, "Sequencer List Entry Max Index", kR, "SOUR:MOLV:GEN{instance}:SEQ:LIST:MIND?", 1),
    Int(1150284, "Sequencer List Create New Entries", kW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:CRE", 1,
        &kQxSequencerNewEntriesRange),
    Int(1150263, "Sequencer List Filling Start Index", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:SIND", 1,
        &kQxListIndexRange),
    Int(1150264, "Sequencer List Filling Range", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:RANG", 5,
        &kQxSequencerFillRange),
    Bool(1150265, "Sequencer List Filling Frequency Keep", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:FREQ:KEEP",
         VI_FALSE),
    Real(1150266, "Sequencer List Filling Frequency Start Value", kRW,
         "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:FREQ:SVAL", 1200000000, &kQxRfFrequencyRange),
    Real(1150267, "Sequencer List Filling Frequency Increment", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:FREQ:INCR",
         0),
    Real(1150268, "Sequencer List Filling Digital Gain Start Value", kRW,
         "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:DGA:SVAL", 0, &kQxDigitalGainRange),
    Real(1150269, "Sequencer List Filling Digital Gain Increment", kRW,
         "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:DGA:INCR", 0),
    Bool(1150270, "Sequencer List Filling Digital Gain Keep", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:DGA:KEEP",
         VI_FALSE),
    Bool(1150271, "Sequencer List Filling Level Keep", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:LRMS:KEEP",
         VI_FALSE),
    Real(1150272, "Sequencer List Filling Level Start Value", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:LRMS:SVAL",
         -30),
    Real(1150273, "Sequencer List Filling Level Increment", kRW, "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:LRMS:INCR",
         0),
    Event(1150274, "Sequencer List Filling Apply", "SOUR:MOLV:GEN{instance}:SEQ:LIST:FILL:APPL"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_SEQUENCER_H
