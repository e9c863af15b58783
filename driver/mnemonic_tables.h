// Mnemonic tables of the direct-command exports: fixed, ordered lists; the
// caller's integer is the index. Data only.
#ifndef QUENRIX_DRIVER_MNEMONIC_TABLES_H
#define QUENRIX_DRIVER_MNEMONIC_TABLES_H

#include "driver/shapes.h"

// TX connectors of the generator scenarios and the ZIZI usage, 0..56.
constexpr const char *kQxTxConnectorNames[] = {
    "RF1C", "RF2C", "RF3C", "RF4C", "RFAC", "RFBC", "RF1O", "RF2O", "RF3O", "RFAO",
    "IQ2O", "IQ4O", "IQ6O", "IQ8O", "R118", "R218", "R318", "RA18", "R214", "R258",
    "RB14", "R11", "R12", "R13", "R14", "R15", "R16", "R17", "R18", "R21",
    "R22", "R23", "R24", "R25", "R26", "R27", "R28", "R31", "R32", "R33",
    "R34", "R35", "R36", "R37", "R38", "RA1", "RA2", "RA3", "RA4", "RA5",
    "RA6", "RA7", "RA8", "RB1", "RB2", "RB3", "RB4",
};
constexpr QxMnemonics kQxTxConnectors = QxMnemonicTable(kQxTxConnectorNames);

// TX converters, 0..7.
constexpr const char *kQxTxConverterNames[] = {
    "TX1", "TX2", "TX3", "TX4", "ITX1", "ITX2", "ITX3", "ITX4",
};
constexpr QxMnemonics kQxTxConverters = QxMnemonicTable(kQxTxConverterNames);

// RX connectors of the analyzer stand-alone scenario, 0..69; the measurement
// exports take their connectors from the same table (power list mode, path loss).
constexpr const char *kQxRxConnectorNames[] = {
    "RF1C", "RF2C", "RF3C", "RF4C", "RFAC", "RFBC", "R11", "R12", "R13", "R14",
    "R15", "R16", "R17", "R18", "R21", "R22", "R23", "R24", "R25", "R26",
    "R27", "R28", "R31", "R32", "R33", "R34", "R35", "R36", "R37", "R38",
    "RA1", "RA2", "RA3", "RA4", "RA5", "RA6", "RA7", "RA8", "RB1", "RB2",
    "RB3", "RB4", "RB5", "RB6", "RB7", "RB8", "RC1", "RC2", "RC3", "RC4",
    "RC5", "RC6", "RC7", "RC8", "RD1", "RD2", "RD3", "RD4", "RD5", "RD6",
    "RD7", "RD8", "R41", "R42", "R43", "R44", "R45", "R46", "R47", "R48",
};
constexpr QxMnemonics kQxRxConnectors = QxMnemonicTable(kQxRxConnectorNames);

// RX converters, 0..3.
constexpr const char *kQxRxConverterNames[] = {
    "RX1", "RX2", "RX3", "RX4",
};
constexpr QxMnemonics kQxRxConverters = QxMnemonicTable(kQxRxConverterNames);

// Connectors of the measure-IQ-in scenario, 1..102; index 2 has no mnemonic.
constexpr const char *kQxIqInConnectorNames[] = {
    "IQ1I", "", "IQ3I", "RF1C", "RF2C", "RF2I", "RF3C", "RF4C", "RF4I", "IQ5I",
    "IQ7I", "R11", "R12", "R13", "R14", "R15", "R16", "R17", "R18", "R21",
    "R22", "R23", "R24", "R25", "R26", "R27", "R28", "R31", "R32", "R33",
    "R34", "R35", "R36", "R37", "R38", "R41", "R42", "R43", "R44", "R45",
    "R46", "R47", "R48", "R11C", "R12C", "R12I", "R13C", "R14C", "R14I", "I11I",
    "I13I", "I15I", "I17I", "R21C", "R22C", "R22I", "R23C", "R24C", "R24I", "I21I",
    "I23I", "I25I", "I27I", "R31C", "R32C", "R32I", "R33C", "R34C", "R34I", "I31I",
    "I33I", "I35I", "I37I", "R41C", "R42C", "R42I", "R43C", "R44C", "R44I", "I41I",
    "I43I", "I45I", "I47I", "RFAC", "RFBC", "RFBI", "RA1", "RA2", "RA3", "RA4",
    "RA5", "RA6", "RA7", "RA8", "RB1", "RB2", "RB3", "RB4", "RB5", "RB6",
    "RB7", "RB8",
};
constexpr QxMnemonics kQxIqInConnectors = QxMnemonicTable(kQxIqInConnectorNames, 1);

// Converters of the measure-IQ-in scenario, 1..40.
constexpr const char *kQxIqInConverterNames[] = {
    "IRX1", "IRX2", "IRX3", "IRX4", "RX1", "RX2", "RX3", "RX4", "RX11", "RX12",
    "RX13", "RX14", "IRX11", "IRX12", "IRX13", "IRX14", "RX21", "RX22", "RX23", "RX24",
    "IRX21", "IRX22", "IRX23", "IRX24", "RX31", "RX32", "RX33", "RX34", "IRX31", "IRX32",
    "IRX33", "RX41", "RX42", "RX43", "RX44", "IRX41", "IRX42", "IRX43", "IRX44", "IRX34",
};
constexpr QxMnemonics kQxIqInConverters = QxMnemonicTable(kQxIqInConverterNames, 1);

// Scenarios reported by the two routing queries.
constexpr const char *kQxScenarioNames[] = {
    "SAL", "CSP", "MAPR",
};
constexpr QxMnemonics kQxScenarios = QxMnemonicTable(kQxScenarioNames);

// The analyzer scenario query recognises only the first 42 RX connectors
// (RF1C .. RB4).
constexpr QxMnemonics kQxScenarioRxConnectors = {kQxRxConnectorNames, 0, 42};

static_assert(kQxTxConnectors.count == 57 && kQxTxConverters.count == 8);
static_assert(kQxRxConnectors.count == 70 && kQxRxConverters.count == 4);
static_assert(kQxIqInConnectors.first == 1 && kQxIqInConnectors.count == 102);
static_assert(kQxIqInConverters.first == 1 && kQxIqInConverters.count == 40);
static_assert(kQxScenarios.count == 3 && kQxScenarioRxConnectors.count <= kQxRxConnectors.count);

// Power results: the detector and the statistics trace by index. The list
// step's current result puts the detector as a prefix ("" for RMS).
constexpr const char *kQxDetectorNames[] = {"RMS", "MIN", "MAX"};
constexpr QxMnemonics kQxDetectors = QxMnemonicTable(kQxDetectorNames);
constexpr const char *kQxListDetectorPrefixes[] = {"", "MIN:", "MAX:"};
constexpr QxMnemonics kQxListDetectors = QxMnemonicTable(kQxListDetectorPrefixes);
constexpr const char *kQxStatisticsTraceNames[] = {"APD", "CCDF"};
constexpr QxMnemonics kQxStatisticsTraces = QxMnemonicTable(kQxStatisticsTraceNames);

// States of a path-loss step: not captured, pending, ready.
constexpr const char *kQxPathlossStateNames[] = {"NCAP", "PEND", "RDY"};
constexpr QxMnemonics kQxPathlossStates = QxMnemonicTable(kQxPathlossStateNames);

// Spectrum and FFT results. The spectrum's detectors (the trace exports take
// 0..4, the markers 0..5), the statistic of a trace shared with the FFT power
// traces, the FFT's peak-search results and its I and Q signals.
constexpr const char *kQxSpectrumDetectorNames[] = {"RMS", "MIN", "MAX", "AVER", "SAMP", "AUT"};
constexpr QxMnemonics kQxSpectrumDetectors = QxMnemonicTable(kQxSpectrumDetectorNames);
constexpr const char *kQxTraceStatisticNames[] = {"CURR", "AVER", "MAX", "MIN"};
constexpr QxMnemonics kQxTraceStatistics = QxMnemonicTable(kQxTraceStatisticNames);
constexpr const char *kQxPeakSearchResultNames[] = {"CURR", "AVER"};
constexpr QxMnemonics kQxPeakSearchResults = QxMnemonicTable(kQxPeakSearchResultNames);
constexpr const char *kQxIqSignalNames[] = {"I", "Q"};
constexpr QxMnemonics kQxIqSignals = QxMnemonicTable(kQxIqSignalNames);

// Sequencer list entries: what moves the sequencer on to the next entry
// (dwell time, ARB cycles, user, measurement, trigger), and when the move
// takes effect (at once, at the restart marker, at waveform marker 1..4).
constexpr const char *kQxSequencerIncrementNames[] = {"DTIM", "ACYC", "USER", "MEAS", "TRIG"};
constexpr QxMnemonics kQxSequencerIncrements = QxMnemonicTable(kQxSequencerIncrementNames);
constexpr const char *kQxSequencerTransitionNames[] = {"IMM", "RMAR", "WMA1", "WMA2", "WMA3", "WMA4"};
constexpr QxMnemonics kQxSequencerTransitions = QxMnemonicTable(kQxSequencerTransitionNames);

#endif  // QUENRIX_DRIVER_MNEMONIC_TABLES_H
