// The attribute rows of the generator RF, IQ, dual-tone, analyzer front-end and
// scenario area, in table order, with the area's own tables. Data only.
#ifndef QUENRIX_DRIVER_ATTRS_ROUTING_H
#define QUENRIX_DRIVER_ATTRS_ROUTING_H

#include "driver/attr_rows.h"
#include "driver/value_tables.h"

// Describes the signal routing and RF settings of the generator and the analyzer as constant data.
// Keyword lists and numeric limits come first, and the row array then links attribute ids to
// commands, defaults and those tables. Generator settings mostly use SOUR commands, analyzer
// settings mostly CONF, and the connectors of both ROUT. The definitions are inline, so the
// translation units that include them share one object for each, with one address. The generator
// state table is also used by the sequencer's state query.
inline constexpr VkCoreDiscreteEntry kQxGeneratorStateValues[] = {
    {0, "OFF"}, {1, "ON"}, {2, "PEND"}, {3, "ADJ"}, {4, "AUT"}, {5, "COUP"}, {6, "INV"},
};
// Serves the query only. The generator is switched by a Bool row, but its answer can also be PEND,
// ADJ or another of the seven keywords, which a boolean could not hold; that is why the state has
// a write-only and a read-only row.
inline constexpr VkCoreDiscreteTable kQxGeneratorState = qxrow::Discrete(kQxGeneratorStateValues);
// Numbers run from 0 to 61 without a gap, and the row's default of 1 selects RF1C. They are not
// interchangeable with the input connector numbers below: RF3C is 3 here but 4 there, and RFAC is
// 56 here but 83 there.
inline constexpr VkCoreDiscreteEntry kQxOutputConnectorValues[] = {
    {0, "RF1O"}, {1, "RF1C"}, {2, "RF2C"}, {3, "RF3C"}, {4, "RF3O"}, {5, "RF4C"}, {6, "IQ2O"}, {7, "IQ4O"},
    {8, "IQ6O"}, {9, "IQ8O"}, {10, "R118"}, {11, "R218"}, {12, "R214"}, {13, "R258"}, {14, "R318"}, {15, "R418"},
    {16, "R11C"}, {17, "R11O"}, {18, "R12C"}, {19, "R13C"}, {20, "R13O"}, {21, "R14C"}, {22, "I12O"}, {23, "I14O"},
    {24, "I16O"}, {25, "I18O"}, {26, "R21C"}, {27, "R21O"}, {28, "R22C"}, {29, "R23C"}, {30, "R23O"}, {31, "R24C"},
    {32, "I22O"}, {33, "I24O"}, {34, "I26O"}, {35, "I28O"}, {36, "R31C"}, {37, "R31O"}, {38, "R32C"}, {39, "R33C"},
    {40, "R33O"}, {41, "R34C"}, {42, "I32O"}, {43, "I34O"}, {44, "I36O"}, {45, "I38O"}, {46, "R41C"}, {47, "R41O"},
    {48, "R42C"}, {49, "R43C"}, {50, "R43O"}, {51, "R44C"}, {52, "I42O"}, {53, "I44O"}, {54, "I46O"}, {55, "I48O"},
    {56, "RFAC"}, {57, "RFAO"}, {58, "RFBC"}, {59, "RA18"}, {60, "RB14"}, {61, "RB18"},
};
inline constexpr VkCoreDiscreteTable kQxOutputConnector = qxrow::Discrete(kQxOutputConnectorValues);
inline constexpr VkCoreDiscreteEntry kQxIqTransferModeValues[] = {
    {0, "ENAB"}, {1, "REQ"},
};
// The default 0 selects ENAB.
inline constexpr VkCoreDiscreteTable kQxIqTransferMode = qxrow::Discrete(kQxIqTransferModeValues);
inline constexpr VkCoreDiscreteEntry kQxBasebandModeValues[] = {
    {0, "CW"}, {1, "DTON"}, {2, "ARB"},
};
// DTON is also the keyword under which the dual-tone rows keep their frequency, ratio and level.
inline constexpr VkCoreDiscreteTable kQxBasebandMode = qxrow::Discrete(kQxBasebandModeValues);
inline constexpr VkCoreDiscreteEntry kQxAnalyzerScenarioValues[] = {
    {0, "STAN"}, {1, "CSP"},
};
// Holds only the two scenarios that are chosen by value. The MAPR scenario has no number here and
// is reached through its own event row, and the text that belongs to CSP has a separate row as
// well.
inline constexpr VkCoreDiscreteTable kQxAnalyzerScenario = qxrow::Discrete(kQxAnalyzerScenarioValues);
inline constexpr VkCoreDiscreteEntry kQxDisplayedMeasurementValues[] = {
    {0, "POW"}, {1, "SPEC"}, {2, "FFTS"}, {3, "IQR"}, {4, "IQVS"}, {5, "EPS"},
};
// POW, SPEC and EPS are the same keywords that the power, spectrum and sensor rows use in their
// own commands.
inline constexpr VkCoreDiscreteTable kQxDisplayedMeasurement = qxrow::Discrete(kQxDisplayedMeasurementValues);
// Numbering starts at 1, so an entry's number is its array position plus one: position 0 holds
// RF1C. A lookup has to compare the number field and not index the array, and 0 is not a valid
// choice. Keywords must be matched whole, because some begin with another one: a prefix comparison
// would stop at R11, number 11, when the text is R11C, number 43.
inline constexpr VkCoreDiscreteEntry kQxInputConnectorValues[] = {
    {1, "RF1C"}, {2, "RF2C"}, {3, "RF2I"}, {4, "RF3C"}, {5, "RF4C"}, {6, "RF4I"}, {7, "IQ1I"}, {8, "IQ3I"},
    {9, "IQ5I"}, {10, "IQ7I"}, {11, "R11"}, {12, "R12"}, {13, "R13"}, {14, "R14"}, {15, "R15"}, {16, "R16"},
    {17, "R17"}, {18, "R18"}, {19, "R21"}, {20, "R22"}, {21, "R23"}, {22, "R24"}, {23, "R25"}, {24, "R26"},
    {25, "R27"}, {26, "R28"}, {27, "R31"}, {28, "R32"}, {29, "R33"}, {30, "R34"}, {31, "R35"}, {32, "R36"},
    {33, "R37"}, {34, "R38"}, {35, "R41"}, {36, "R42"}, {37, "R43"}, {38, "R44"}, {39, "R45"}, {40, "R46"},
    {41, "R47"}, {42, "R48"}, {43, "R11C"}, {44, "R12C"}, {45, "R12I"}, {46, "R13C"}, {47, "R14C"}, {48, "R14I"},
    {49, "I11I"}, {50, "I13I"}, {51, "I15I"}, {52, "I17I"}, {53, "R21C"}, {54, "R22C"}, {55, "R22I"}, {56, "R23C"},
    {57, "R24C"}, {58, "R24I"}, {59, "I21I"}, {60, "I23I"}, {61, "I25I"}, {62, "I27I"}, {63, "R31C"}, {64, "R32C"},
    {65, "R32I"}, {66, "R33C"}, {67, "R34C"}, {68, "R34I"}, {69, "I31I"}, {70, "I33I"}, {71, "I35I"}, {72, "I37I"},
    {73, "R41C"}, {74, "R42C"}, {75, "R42I"}, {76, "R43C"}, {77, "R44C"}, {78, "R44I"}, {79, "I41I"}, {80, "I43I"},
    {81, "I45I"}, {82, "I47I"}, {83, "RFAC"}, {84, "RFBC"}, {85, "RFBI"}, {86, "RA1"}, {87, "RA2"}, {88, "RA3"},
    {89, "RA4"}, {90, "RA5"}, {91, "RA6"}, {92, "RA7"}, {93, "RA8"}, {94, "RB1"}, {95, "RB2"}, {96, "RB3"},
    {97, "RB4"}, {98, "RB5"}, {99, "RB6"}, {100, "RB7"}, {101, "RB8"},
};
inline constexpr VkCoreDiscreteTable kQxInputConnector = qxrow::Discrete(kQxInputConnectorValues);

// Ends at 0 dBm; the list steps have their own table, which goes up to 13 dBm.
inline constexpr VkCoreRangeTable kQxBaseLevelRange = {-130, 0, "dBm"};
// Symmetric around zero, 40 MHz to either side, so a tone can lie below or above the reference.
inline constexpr VkCoreRangeTable kQxDualToneOffsetRange = {-40000000, 40000000, "Hz"};
inline constexpr VkCoreRangeTable kQxDualToneRatioRange = {0, 30, "dB"};
// Not symmetric: down to -10 dB but up to 16 dB.
inline constexpr VkCoreRangeTable kQxMixerLevelOffsetRange = {-10, 16, "dB"};
// 100 kHz to either side, far narrower than the dual-tone offset, so the two Hz tables must not be
// mixed up.
inline constexpr VkCoreRangeTable kQxAnalyzerFrequencyOffsetRange = {-100000, 100000, "Hz"};
// The permitted sample rates in ascending order; the row's default of 100000000 is the last entry.
// As with the power bandwidths, the steps are uneven and need a list.
inline constexpr ViReal64 kQxIqSampleRateValues[] = {1920000, 3840000, 7680000, 9600000, 15360000, 19200000, 30720000, 100000000};
inline constexpr VkCoreCoercedTable kQxIqSampleRates = qxrow::Coerced(kQxIqSampleRateValues, "Hz");

namespace qxrow {

// Besides {instance}, some rows carry a second placeholder that must be filled before the command
// is usable. {source} is a suffix that picks one tone of the dual-tone signal, as in OFR{source},
// while {IQResult} replaces a whole keyword, so one row serves several readings. Rows without a
// table, such as the expected nominal power and the user margin, state no limits here. Read-only
// rows include the question mark in their text; read-write rows hold the bare command.
inline constexpr VkCoreAttribute kRoutingRows[] = {
    Bool(1150001, "Generator State", kW, "SOUR:MOLV:GEN{instance}:STAT", VI_FALSE),
    Int(1150002, "Query Generator State", kR, "SOUR:MOLV:GEN{instance}:STAT?", 0, &kQxGeneratorState),
    Int(1150003, "Generator Output Connector", kRW, "ROUT:MOLV:GEN{instance}:RFS:CONN", 1, &kQxOutputConnector),
    Real(1150004, "Generator External Attenutation", kRW, "SOUR:MOLV:GEN{instance}:RFS:EATT", 0, &kQxExternalAttenuationRange),
    Real(1150005, "Generator Frequency", kRW, "SOUR:MOLV:GEN{instance}:RFS:FREQ", 1200000000, &kQxRfFrequencyRange),
    Real(1150006, "Generator Base Level", kRW, "SOUR:MOLV:GEN{instance}:RFS:LEV", -30, &kQxBaseLevelRange),
    Real(1150007, "Generator Peak Envelope Power", kR, "SOUR:MOLV:GEN{instance}:RFS:PEP?", 0),
    Real(1150008, "Generator Digital Gain", kRW, "SOUR:MOLV:GEN{instance}:RFS:DGA", 0, &kQxDigitalGainRange),
    Real(1150177, "Digital IQ Sample Rate", kRW, "SOUR:MOLV:GEN{instance}:IQS:SRAT", 100000000, &kQxIqSampleRates),
    Int(1150178, "Digital IQ Transfer Mode", kRW, "SOUR:MOLV:GEN{instance}:IQS:TMOD", 0, &kQxIqTransferMode),
    Real(1150179, "Digital IQ Signal Values", kR, "SOUR:MOLV:GEN{instance}:IQS:{IQResult}?", 0),
    Int(1150009, "Baseband Mode", kRW, "SOUR:MOLV:GEN{instance}:BBM", 0, &kQxBasebandMode),
    Real(1150010, "Dual Tone Frequency", kRW, "SOUR:MOLV:GEN{instance}:DTON:OFR{source}", 0, &kQxDualToneOffsetRange),
    Real(1150011, "Dual Tone Ratio", kRW, "SOUR:MOLV:GEN{instance}:DTON:RAT", 0, &kQxDualToneRatioRange),
    Real(1150012, "Dual Tone Level", kR, "SOUR:MOLV:GEN{instance}:DTON:LEV{source}?", 0),
    Int(1150051, "Analyzer Scenario", kRW, "CONF:MOLV:MEAS{instance}:SCEN", 0, &kQxAnalyzerScenario),
    Int(1150231, "Analyzer Displayed Measurement", kRW, "CONF:MOLV:MEAS{instance}:DISP", 0, &kQxDisplayedMeasurement),
    Real(1150052, "Analyzer Expected Nominal Power", kRW, "CONF:MOLV:MEAS{instance}:RFS:ENP", 0),
    Real(1150053, "Analyzer User Margin", kRW, "CONF:MOLV:MEAS{instance}:RFS:UMAR", 0),
    Real(1150054, "Analyzer Center Frequency", kRW, "CONF:MOLV:MEAS{instance}:RFS:FREQ", 900000000, &kQxRfFrequencyRange),
    Real(1150055, "Analyzer Mixer Level Offset", kRW, "CONF:MOLV:MEAS{instance}:RFS:MLOF", 0, &kQxMixerLevelOffsetRange),
    Real(1150221, "Analyzer Frequency Offset", kRW, "CONF:MOLV:MEAS{instance}:RFS:FOFF", 0, &kQxAnalyzerFrequencyOffsetRange),
    Int(1150056, "Input Connector", kRW, "ROUT:MOLV:MEAS{instance}:RFS:CONN", 1, &kQxInputConnector),
    Real(1150057, "Input External Attenutation", kRW, "CONF:MOLV:MEAS{instance}:RFS:EATT", 0, &kQxExternalAttenuationRange),
    Text(1150058, "Analyzer Combined Signal Path Scenario", kRW, "ROUT:MOLV:MEAS{instance}:SCEN:CSP", ""),
    Event(1150059, "Measure Protocol Scenario", "ROUT:MOLV:MEAS{instance}:SCEN:MAPR"),
};

}  // namespace qxrow

#endif  // QUENRIX_DRIVER_ATTRS_ROUTING_H
