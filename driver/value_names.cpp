// The value tables behind the header's QUENRIX_VAL_ constants.
#include "driver/value_names.h"

#include <iterator>

#include "driver/attr_table.h"
#include "driver/meas_common.h"
#include "driver/mnemonic_tables.h"

namespace {

// Result types of the power results: current, average and peak values.
constexpr QxNamedValue kResultTypes[] = {{0, "CURRENT"}, {1, "AVERAGE"}, {2, "PEAK"}};
// Modes of quenrix_ConfigureGeneratorMode: the baseband modes, then list mode.
constexpr QxNamedValue kGeneratorModes[] = {{0, "CW"}, {1, "DUAL_TONE"}, {2, "ARB"}, {3, "LIST"}};
// Steps of the path-loss measurement (init and result state).
constexpr QxNamedValue kPathlossModes[] = {{0, "OPEN"}, {1, "SHORT"}, {2, "EVALUATION"}};
// Results of the path-loss evaluation.
constexpr QxNamedValue kPathlossResults[] = {
    {0, "GAIN"}, {1, "GAIN_TRACE"}, {2, "FREQUENCY"}, {3, "FREQUENCY_TRACE"}};
// The played part of an ARB file (quenrix_ConfigureGeneratorARBFileSamplesSubrange).
constexpr QxNamedValue kArbSampleRanges[] = {{0, "FULL"}, {1, "SUB"}};
// The form of quenrix_QueryGeneratorARBFilePath: as selected, or with its absolute path.
constexpr QxNamedValue kArbPathTypes[] = {{0, "FILE"}, {1, "ABSOLUTE"}};
// The signal of quenrix_FetchIQvsSlotMeasAmplitude: the I or the Q amplitude.
constexpr QxNamedValue kIqvsSlotSignals[] = {{0, "I"}, {1, "Q"}};

// Wraps a table in which every entry carries its own value, so the values need not be consecutive.
// Being consteval, the call must be a constant expression, which requires a table with static
// storage: the row keeps its address and does not copy it.
consteval QxValueSet Discrete(const char *prefix, const char *what, const VkCoreDiscreteTable &table) {
  // The members not named here keep their defaults of null and 0. QxForEachNamedValue relies on
  // that, because it tests each form in turn and walks every one that is set.
  return {.prefix = prefix, .what = what, .discrete = &table};
}
// Wraps a table that stores names only; a value is the table's first number plus the entry's
// index. With a first number of -1, entry 0 stands for -1 and entry 1 for 0. Inserting an entry in
// the middle of such a table therefore shifts the value of each one after it.
consteval QxValueSet Index(const char *prefix, const char *what, const QxMnemonics &table) {
  // Only the table's address is kept, so the row follows the table's own count and first number,
  // and adding a name there needs no change here.
  return {.prefix = prefix, .what = what, .mnemonics = &table};
}
// Wraps one of the explicit lists above. Taking the array by reference lets the compiler deduce N,
// so the length cannot drift from the list: kPathlossResults gives 4 and kArbPathTypes gives 2. A
// plain pointer would not match this parameter.
template <size_t N>
consteval QxValueSet Named(const char *prefix, const char *what, const QxNamedValue (&values)[N]) {
  // The count travels with the pointer because these lists have no end marker. In rows of the
  // other forms it stays 0, which makes the last loop of QxForEachNamedValue do nothing.
  return {.prefix = prefix, .what = what, .named = values, .namedCount = N};
}

}  // namespace

// Each row fills exactly one of the four forms; a row with two would have both walked. The prefix
// and the names form public constants, so changing either renames them: in GENERATOR_MODE, the
// entry 1, DUAL_TONE, gives QUENRIX_VAL_GENERATOR_MODE_DUAL_TONE. One table may serve several
// prefixes, as kQxArbCrcProtection does for the ARB checksum and the sequencer pool, so an edit to
// it reaches both. The last four rows set their word lists directly: values count up from 0, and
// the list must end with null. The header's extern declaration gives this const array external
// linkage.
const QxValueSet QxValueSets[] = {
    // Generator, routing and analyzer front end (attribute values)
    Discrete("GENERATOR_STATE", "state of a generator (\"Query Generator State\")", kQxGeneratorState),
    Discrete("OUTPUT_CONNECTOR", "generator output connector (\"Generator Output Connector\")", kQxOutputConnector),
    Discrete("IQ_TRANSFER_MODE", "digital IQ transfer mode (quenrix_ConfigureGeneratorIQTransferMode)",
             kQxIqTransferMode),
    Discrete("BASEBAND_MODE", "baseband mode (\"Baseband Mode\")", kQxBasebandMode),
    Discrete("ANALYZER_SCENARIO", "analyzer scenario (\"Analyzer Scenario\")", kQxAnalyzerScenario),
    Discrete("DISPLAYED_MEASUREMENT", "measurement on the display (quenrix_ConfigureAnalyzerDisplay)",
             kQxDisplayedMeasurement),
    Discrete("INPUT_CONNECTOR", "analyzer input connector (\"Input Connector\")", kQxInputConnector),
    Named("GENERATOR_MODE", "generator mode (quenrix_ConfigureGeneratorMode)", kGeneratorModes),
    // Routing and scenario commands (index tables)
    Index("TX_CONNECTOR", "TX connector of the generator scenarios and the ZIZI usage", kQxTxConnectors),
    Index("TX_CONVERTER", "TX converter of the generator scenarios", kQxTxConverters),
    Index("RX_CONNECTOR", "RX connector of the analyzer scenario, and the connector of the measurement exports",
          kQxRxConnectors),
    Index("RX_CONVERTER", "RX converter of the analyzer scenario", kQxRxConverters),
    Index("IQ_IN_CONNECTOR", "connector of the measure-IQ-in scenario", kQxIqInConnectors),
    Index("IQ_IN_CONVERTER", "converter of the measure-IQ-in scenario", kQxIqInConverters),
    Index("SCENARIO", "scenario reported by the routing queries", kQxScenarios),
    // Shared attribute values
    Discrete("REPETITION", "single shot or continuous", kQxRepetition),
    Discrete("GLOBAL_OR_LIST", "one setting for the whole list, or one per entry", kQxGlobalOrList),
    Discrete("SLOPE", "trigger slope", kQxSlope),
    Discrete("AVERAGING_MODE", "averaging of the statistics: linear (powers) or logarithmic (dB values)",
             kQxAveragingMode),
    // Arbitrary waveform playback
    Discrete("ARB_CRC_PROTECTION", "whether the ARB file carries a checksum (quenrix_QueryGeneratorARBCRCProtection)",
             kQxArbCrcProtection),
    Discrete("ARB_SEGMENT_MODE", "trigger mode of a multisegment ARB file", kQxArbSegmentMode),
    Named("ARB_SAMPLE_RANGE", "played part of an ARB file (quenrix_ConfigureGeneratorARBFileSamplesSubrange)",
          kArbSampleRanges),
    Named("ARB_PATH_TYPE", "form of the ARB file path (quenrix_QueryGeneratorARBFilePath)", kArbPathTypes),
    // Sequencer
    Discrete("SEQUENCER_POOL_STATE",
             "whether the sequencer's waveform pool is valid or downloaded (NAV: the pool is empty)",
             kQxArbCrcProtection),
    Index("SEQUENCER_INCREMENT", "what moves the sequencer on to the next entry (quenrix_ConfigureSequencerListIncrement)",
          kQxSequencerIncrements),
    Index("SEQUENCER_TRANSITION",
          "when the move to the next entry takes effect (quenrix_ConfigureSequencerListIncTransition)",
          kQxSequencerTransitions),
    Discrete("MAGNITUDE_UNIT", "magnitude unit of IQ data (power measurement list, IQ recorder)", kQxMagnitudeUnit),
    // Power measurement
    Discrete("POWER_FILTER", "filter type of the power measurement", kQxPowerFilterTypes),
    Discrete("POWER_TRIGGER_MODE", "trigger mode of the power measurement", kQxPowerTriggerMode),
    Discrete("TX_INCREMENT_TIMING", "TX increment timing of the power measurement list", kQxPowerTxIncrementTiming),
    Discrete("POWER_RESULT_MODE", "result mode of the power measurement", kQxPowerResultMode),
    Named("RESULT_TYPE", "result type of the power results", kResultTypes),
    Index("DETECTOR", "detector of the power results", kQxDetectors),
    Index("STATISTICS_TRACE", "statistics trace of the power measurement", kQxStatisticsTraces),
    // Spectrum measurement
    Discrete("SPAN_MODE", "frequency sweep or zero span of the spectrum measurement", kQxSpectrumSpanMode),
    Discrete("ZERO_SPAN_FILTER", "resolution filter of the spectrum measurement's zero span",
             kQxSpectrumZeroSpanFilter),
    Index("SPECTRUM_DETECTOR", "detector of the spectrum traces (RMS..SAMP) and markers (RMS..AUT)",
          kQxSpectrumDetectors),
    Index("TRACE_STATISTIC", "statistic of the spectrum traces and markers and of the FFT power traces",
          kQxTraceStatistics),
    // IQ versus slot
    Discrete("IQVS_FILTER", "filter type of the IQ versus slot measurement", kQxIqvsSlotFilterTypes),
    Discrete("IQVS_TRIGGER_MODE", "trigger mode of the IQ versus slot measurement", kQxIqvsSlotTriggerMode),
    Named("IQVS_SIGNAL", "amplitude read by quenrix_FetchIQvsSlotMeasAmplitude", kIqvsSlotSignals),
    // IQ recorder
    Discrete("IQR_WRITE_TO_FILE", "whether the IQ recorder writes its recording to its file", kQxIqRecorderWriteMode),
    Discrete("IQR_FORMAT", "format of the IQ recorder's file", kQxIqRecorderFormat),
    Discrete("IQR_FILTER", "filter type of the IQ recorder", kQxIqRecorderFilterTypes),
    // External power sensor
    Discrete("SENSOR_RESOLUTION", "decimal places of the sensor's results", kQxSensorResolution),
    // FFT spectrum measurement
    Discrete("FFT_DETECTOR", "detector of the FFT spectrum measurement", kQxFftDetector),
    Discrete("FFT_OFFSET_MODE", "trigger offset of the FFT spectrum measurement: fixed or variable",
             kQxFftOffsetMode),
    Index("PEAK_SEARCH_RESULT", "result type of the FFT peak-search results", kQxPeakSearchResults),
    Index("IQ_SIGNAL", "signal of the FFT I and Q amplitudes", kQxIqSignals),
    // Path loss
    Named("PATHLOSS_MODE", "step of the path-loss measurement", kPathlossModes),
    Named("PATHLOSS_RESULT", "result of the path-loss evaluation", kPathlossResults),
    Index("PATHLOSS_STATE", "state of a path-loss step (-1: not known)", kQxPathlossStates),
    // Measurement results and states
    {.prefix = "ERROR_CODE", .what = "per-value error code of the measurement results", .words = QxErrorCodeMnemonics},
    {.prefix = "MAIN_STATE", .what = "main state of a measurement", .words = QxMainStateMnemonics},
    {.prefix = "SYNC_STATE", .what = "sync state of a measurement", .words = QxSyncStateMnemonics},
    {.prefix = "RESOURCES_STATE", .what = "resources state of a measurement", .words = QxResourcesStateMnemonics},
};

// Has to stand after the array and in the same source file, since the header declares the array
// without a bound and code that sees only that declaration cannot take its size. Loops over the
// sets elsewhere need this count, as the array has no closing marker row. It follows the table
// when a row is added or removed.
const size_t QxValueSetCount = std::size(QxValueSets);
