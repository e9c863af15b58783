// Power measurement configuration: the area's rows of the attribute table and
// the exports that configure the measurement (parameters, filter, trigger,
// statistics, parameter sets and list mode). Starting, stopping and the
// status query are in meas_common.cpp; the result exports in power_results.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/shapes.h"

namespace {

// ---------------------------------------------------------------------------
// Range tables
// ---------------------------------------------------------------------------
constexpr VkCoreDiscreteEntry kRepetitionEntries[] = {{0, "SING"}, {1, "CONT"}};
constexpr VkCoreDiscreteTable kRepetition = {static_cast<ViInt32>(std::size(kRepetitionEntries)), kRepetitionEntries};
constexpr VkCoreDiscreteEntry kFilterTypesEntries[] = {{0, "GAUS"}, {1, "BAND"}, {2, "WCDM"}, {3, "CDMA"}, {4, "TDSC"}};
constexpr VkCoreDiscreteTable kFilterTypes = {static_cast<ViInt32>(std::size(kFilterTypesEntries)), kFilterTypesEntries};
constexpr VkCoreDiscreteEntry kGlobalOrListEntries[] = {{0, "GLOB"}, {1, "LIST"}};
constexpr VkCoreDiscreteTable kGlobalOrList = {static_cast<ViInt32>(std::size(kGlobalOrListEntries)), kGlobalOrListEntries};
constexpr VkCoreDiscreteEntry kSlopeEntries[] = {{0, "REDG"}, {1, "FEDG"}};
constexpr VkCoreDiscreteTable kSlope = {static_cast<ViInt32>(std::size(kSlopeEntries)), kSlopeEntries};
constexpr VkCoreDiscreteEntry kTriggerModeEntries[] = {{0, "ONCE"}, {1, "SWE"}, {2, "ALL"}, {3, "PRES"}};
constexpr VkCoreDiscreteTable kTriggerMode = {static_cast<ViInt32>(std::size(kTriggerModeEntries)), kTriggerModeEntries};
constexpr VkCoreDiscreteEntry kTxIncrementTimingEntries[] = {{0, "STEP"}, {1, "CENT"}};
constexpr VkCoreDiscreteTable kTxIncrementTiming = {static_cast<ViInt32>(std::size(kTxIncrementTimingEntries)), kTxIncrementTimingEntries};
constexpr VkCoreDiscreteEntry kMagnitudeUnitEntries[] = {{0, "VOLT"}, {1, "RAW"}};
constexpr VkCoreDiscreteTable kMagnitudeUnit = {static_cast<ViInt32>(std::size(kMagnitudeUnitEntries)), kMagnitudeUnitEntries};
constexpr VkCoreDiscreteEntry kResultModeEntries[] = {{0, "POW"}, {1, "STAT"}};
constexpr VkCoreDiscreteTable kResultMode = {static_cast<ViInt32>(std::size(kResultModeEntries)), kResultModeEntries};
constexpr VkCoreRangeTable kStepLengthRange = {5e-05, 1, "s"};
constexpr VkCoreRangeTable kCountRange = {1, 1000, ""};
constexpr VkCoreRangeTable kThresholdRange = {-50, 0, "dB"};
constexpr VkCoreRangeTable kOffsetRange = {0, 1, "s"};
constexpr VkCoreRangeTable kTriggerTimeoutRange = {0.01, 300, "s"};
constexpr VkCoreRangeTable kGapRange = {0, 0.01, "s"};
constexpr VkCoreRangeTable kListStartRange = {0, 1999, ""};
constexpr VkCoreRangeTable kListStopRange = {0, 3999, ""};
constexpr VkCoreRangeTable kStepFrequencyRange = {70000000, 6000000000, "Hz"};
constexpr VkCoreRangeTable kStepPowerRange = {-55, 55, ""};
constexpr ViReal64 kGaussBandwidthValues[] = {1000, 10000, 100000, 1000000, 10000000};
constexpr VkCoreCoercedTable kGaussBandwidths = {static_cast<ViInt32>(std::size(kGaussBandwidthValues)), kGaussBandwidthValues, "Hz"};
constexpr ViReal64 kBandpassBandwidthValues[] = {1000, 3000, 5000, 10000, 20000, 30000, 50000, 100000, 200000, 300000, 500000, 1000000, 1080000, 2000000, 2700000, 3000000, 4500000, 5000000, 9000000, 10000000, 13500000, 18000000, 20000000, 30000000, 40000000};
constexpr VkCoreCoercedTable kBandpassBandwidths = {static_cast<ViInt32>(std::size(kBandpassBandwidthValues)), kBandpassBandwidthValues, "Hz"};

// ---------------------------------------------------------------------------
// Record builders: one attribute row per line below
// ---------------------------------------------------------------------------
constexpr ViUInt32 kR = VK_ATTR_READ_ONLY;
constexpr ViUInt32 kW = VK_ATTR_WRITE_ONLY;
constexpr ViUInt32 kRW = VK_ATTR_READ_WRITE;

consteval VkCoreAttribute Record(ViUInt32 id, const char *name, ViUInt32 access, ViUInt32 type, const char *command) {
  VkCoreAttribute row{};
  row.id = id;
  row.name = name;
  row.access = access;
  row.type = type;
  row.command = command;
  row.usercaps = std::string_view(command).find('{') != std::string_view::npos ? 1 : 0;
  return row;
}

consteval VkCoreAttribute Real(ViUInt32 id, const char *name, ViUInt32 access, const char *command, ViReal64 def,
                               const VkCoreRangeTable *range = nullptr, const VkCoreCoercedTable *coerced = nullptr) {
  VkCoreAttribute row = Record(id, name, access, VK_VAL_REAL64, command);
  row.defReal64 = def;
  row.range = range;
  row.coerced = coerced;
  return row;
}

consteval VkCoreAttribute Int(ViUInt32 id, const char *name, ViUInt32 access, const char *command, ViInt32 def,
                              const VkCoreDiscreteTable *discrete = nullptr, const VkCoreRangeTable *range = nullptr) {
  VkCoreAttribute row = Record(id, name, access, VK_VAL_INT32, command);
  row.defInt32 = def;
  row.discrete = discrete;
  row.range = range;
  return row;
}

consteval VkCoreAttribute Text(ViUInt32 id, const char *name, ViUInt32 access, const char *command, const char *def) {
  VkCoreAttribute row = Record(id, name, access, VK_VAL_STRING, command);
  row.defString = def;
  return row;
}

consteval VkCoreAttribute Bool(ViUInt32 id, const char *name, ViUInt32 access, const char *command, ViBoolean def) {
  VkCoreAttribute row = Record(id, name, access, VK_VAL_BOOLEAN, command);
  row.defBoolean = def;
  return row;
}

consteval VkCoreAttribute Event(ViUInt32 id, const char *name, const char *command) {
  return Record(id, name, kW, VK_VAL_EVENT, command);
}

// ---------------------------------------------------------------------------
// Attribute rows, in table order
// ---------------------------------------------------------------------------
constexpr VkCoreAttribute kRows[] = {
    Real(1150060, "Power Measurement Step Length", kRW, "CONF:MOLV:MEAS{instance}:POW:SLEN", 0.5769230769, &kStepLengthRange),
    Real(1150061, "Power Measurement Measurement Length", kRW, "CONF:MOLV:MEAS{instance}:POW:MLEN", 0.0003),
    Int(1150062, "Power Measurement Repetition Mode", kRW, "CONF:MOLV:MEAS{instance}:POW:REP", 0, &kRepetition),
    Int(1150063, "Power Measurement Count", kRW, "CONF:MOLV:MEAS{instance}:POW:SCO", 10, nullptr, &kCountRange),
    Text(1150238, "Power Measurement Predefined Set", kRW, "CONF:MOLV:MEAS{instance}:POW:PDEF", "Customized"),
    Int(1150064, "Power Measurement Filter Type", kRW, "CONF:MOLV:MEAS{instance}:POW:FILT:TYPE", 0, &kFilterTypes),
    Real(1150065, "Power Measurement Gauss Bandwidth", kRW, "CONF:MOLV:MEAS{instance}:POW:FILT:GAUS:BWID", 100000, nullptr, &kGaussBandwidths),
    Real(1150066, "Power Measurement Bandpass Bandwidth", kRW, "CONF:MOLV:MEAS{instance}:POW:FILT:BAND:BWID", 300000, nullptr, &kBandpassBandwidths),
    Int(1150166, "Power Measurement Timeout", kRW, "CONF:MOLV:MEAS{instance}:POW:TOUT", 1),
    Int(1150239, "Power Measurement ZIZI Connector Mode", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:ZIZI:CMOD", 0, &kGlobalOrList),
    Text(1150067, "Power Measurement Trigger Source", kRW, "TRIG:MOLV:MEAS{instance}:POW:SOUR", "IF Power"),
    Int(1150068, "Power Measurement Trigger Slope", kRW, "TRIG:MOLV:MEAS{instance}:POW:SLOP", 0, &kSlope),
    Real(1150069, "Power Measurement Trigger Threshold", kRW, "TRIG:MOLV:MEAS{instance}:POW:THR", -30, &kThresholdRange),
    Real(1150070, "Power Measurement Trigger Offset", kRW, "TRIG:MOLV:MEAS{instance}:POW:OFFS", 0.0001, &kOffsetRange),
    Real(1150071, "Power Measurement Trigger Timeout", kRW, "TRIG:MOLV:MEAS{instance}:POW:TOUT", 1, &kTriggerTimeoutRange),
    Bool(1150222, "Power Measurement Trigger Timeout Enabled", kRW, "TRIG:MOLV:MEAS{instance}:POW:TOUT", VI_FALSE),
    Int(1150072, "Power Measurement Trigger Mode", kRW, "TRIG:MOLV:MEAS{instance}:POW:MODE", 0, &kTriggerMode),
    Real(1150073, "Power Measurement Trigger Gap", kRW, "TRIG:MOLV:MEAS{instance}:POW:MGAP", 0, &kGapRange),
    Int(1150218, "Power Measurement Trigger TX Increment Timing", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:TXIT", 0, &kTxIncrementTiming),
    Bool(1150074, "Power Measurement List Mode State", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST", VI_FALSE),
    Int(1150075, "Power Measurement List Results Count", kR, "CONF:MOLV:MEAS{instance}:POW:LIST:COUN?", 0),
    Int(1150076, "Power Measurement List Start", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:STAR", 0, nullptr, &kListStartRange),
    Int(1150077, "Power Measurement List Stop", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:STOP", 19, nullptr, &kListStopRange),
    Int(1150223, "Power Measurement List TX Increment Timing", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:TXIT", 0, &kTxIncrementTiming),
    Bool(1150172, "Power Measurement List IQ Data Capture", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:IQD:CAPT", VI_FALSE),
    Int(1150173, "Power Measurement List Magnitude Unit", kRW, "CONF:MOLV:MEAS{instance}:POW:LIST:MUN", 0, &kMagnitudeUnit),
    Int(1150174, "Power Measurement Parameter Set Mode", kRW, "CONF:MOLV:MEAS{instance}:POW:PSET", 0, &kGlobalOrList),
    Text(1150224, "Power Measurement Parameter Sets Catalog", kR, "CONF:MOLV:MEAS{instance}:POW:PSET:CAT:PDEF?", "list"),
    Real(1150078, "Set Power Measurement List Step Frequency", kW, "CONF:MOLV:MEAS{instance}:POW:LIST:FREQ {Index},", 70000000, &kStepFrequencyRange),
    Real(1150079, "Get Power Measurement List Step Frequency", kR, "CONF:MOLV:MEAS{instance}:POW:LIST:FREQ? {Index}", 70000000, &kStepFrequencyRange),
    Real(1150080, "Set Power Measurement List Step Expected Nominal Power", kW, "CONF:MOLV:MEAS{instance}:POW:LIST:ENP {Index},", 0, &kStepPowerRange),
    Real(1150081, "Get Power Measurement List Step Expected Nominal Power", kR, "CONF:MOLV:MEAS{instance}:POW:LIST:ENP? {Index}", 0),
    Int(1150082, "Power Measurement List Length", kR, "CONF:MOLV:MEAS{instance}:POW:LIST:COUNt?", 0),
    Int(1150184, "Power Measurement Result Mode", kRW, "CONF:MOLV:MEAS{instance}:POW:MODE", 0, &kResultMode),
    Event(1150083, "Power Measurement Init", "INIT:MOLV:MEAS{instance}:POW"),
    Event(1150084, "Power Measurement Abort", "ABOR:MOLV:MEAS{instance}:POW"),
    Event(1150085, "Power Measurement Stop", "STOP:MOLV:MEAS{instance}:POW"),
};

consteval bool RowsSound() {
  for (size_t i = 0; i < std::size(kRows); ++i) {
    const VkCoreAttribute &row = kRows[i];
    if (row.id < 1150001 || row.id > 1150286 || row.name == nullptr || row.command == nullptr) return false;
    // every command addresses an instance
    if (std::string_view(row.command).find("{instance}") == std::string_view::npos || row.usercaps != 1)
      return false;
    if (row.range != nullptr && !(row.range->min <= row.range->max)) return false;
    for (size_t j = 0; j < i; ++j)
      if (kRows[j].id == row.id) return false;
  }
  return true;
}
static_assert(RowsSound(), "unique identifiers in the driver range, placeholders with usercaps, ordered ranges");
static_assert(std::size(kRows) == 37);

// ---------------------------------------------------------------------------
// Export rows
// ---------------------------------------------------------------------------
constexpr QxSetRow kParameters = {.function = "quenrix_ConfigurePwrMeasParameters",
                                  .values = {{1150060, 4, "Step Length"}, {1150061, 3, "Measurement Length"}}};
constexpr QxSetRow kPredefinedSet = {.function = "quenrix_ConfigurePwrMeasPredefinedSet",
                                     .values = {{1150238, 3, "Predefined Set"}}};
constexpr QxSetRow kStatistics = {.function = "quenrix_ConfigurePwrMeasStatistics",
                                  .values = {{1150062, 3, "Repetition"}, {1150063, 4, "Statistic Count"}}};
constexpr QxSetRow kTimeout = {.function = "quenrix_ConfigurePwrMeasTimeout", .values = {{1150166, 3, "Timeout"}}};
constexpr QxSetRow kResultModeRow = {.function = "quenrix_ConfigurePwrMeasResultMode", .values = {{1150184, 3, "Mode"}}};
constexpr QxSetRow kTrigger = {.function = "quenrix_ConfigurePwrMeasTrigger",
                               .values = {{1150067, 3, "Source"},
                                          {1150068, 4, "Slope"},
                                          {1150069, 5, "Threshold"},
                                          {1150070, 6, "Offset"},
                                          {1150072, 7, "Mode"},
                                          {1150071, 8, "Trigger Timeout"}}};
constexpr QxSetRow kTriggerTimeoutState = {.function = "quenrix_ConfigurePowerMeasTriggerTimeoutState",
                                           .values = {{1150222, 3, "State"}}};
constexpr QxSetRow kTriggerGap = {.function = "quenrix_ConfigurePwrMeasTriggerGap",
                                  .values = {{1150073, 3, "Power Measurement Trigger Gap"}}};
constexpr QxSetRow kTriggerTxTiming = {.function = "quenrix_ConfigurePwrMeasTriggerTXIncrementTiming",
                                       .values = {{1150218, 3, "TX Increment Timing"}}};
constexpr QxSetRow kParameterSetMode = {.function = "quenrix_ConfigurePwrMeasParameterSetMode",
                                        .values = {{1150174, 3, "Parameter Set"}}};
constexpr QxGetRow kParameterSetsCatalog = {.function = "quenrix_QueryPwrMeasParameterPredefinedSetsCatalog",
                                            .values = {{1150224, 4, "catalog"}}};
constexpr QxSetRow kListRange = {.function = "quenrix_ConfigurePwrMeasListRange",
                                 .values = {{1150074, 3, "State"}, {1150076, 4, "Start Index"}, {1150077, 5, "Stop Index"}}};
constexpr QxGetRow kListLength = {.function = "quenrix_QueryPowerMeasurementListLength",
                                  .values = {{1150082, 3, "List Length"}}};
constexpr QxSetRow kListTxTiming = {.function = "quenrix_ConfigurePwrMeasListTXIncrementTiming",
                                    .values = {{1150223, 3, "Timing"}}};
constexpr QxSetRow kListIqCapture = {.function = "quenrix_ConfigurePwrMeasListIQDataCapture",
                                     .values = {{1150172, 3, "Capture IQ Data"}}};
constexpr QxSetRow kListMagnitudeUnit = {.function = "quenrix_ConfigurePwrMeasListMagnitudeUnit",
                                         .values = {{1150173, 3, "Magnitude Unit"}}};
constexpr QxSetRow kListZiziMode = {.function = "quenrix_ConfigurePwrMeasListIndexZIZIConnectorMode",
                                    .values = {{1150239, 3, "ZIZI Connector Mode"}}};
static_assert(QxRowValid(kParameters) && QxRowValid(kPredefinedSet) && QxRowValid(kStatistics) &&
              QxRowValid(kTimeout) && QxRowValid(kResultModeRow) && QxRowValid(kTrigger) &&
              QxRowValid(kTriggerTimeoutState) && QxRowValid(kTriggerGap) && QxRowValid(kTriggerTxTiming) &&
              QxRowValid(kParameterSetMode) && QxRowValid(kParameterSetsCatalog) && QxRowValid(kListRange) &&
              QxRowValid(kListLength) && QxRowValid(kListTxTiming) && QxRowValid(kListIqCapture) &&
              QxRowValid(kListMagnitudeUnit) && QxRowValid(kListZiziMode));

// The filter: its type first, then the bandwidth attribute of that type. Only
// "GAUS" and "BAND" have a bandwidth.
constexpr QxAttrParam kFilterType[QX_MAX_VALUES] = {{1150064, 3, "Filter Type"}};
constexpr QxAttrParam kGaussBandwidth[QX_MAX_VALUES] = {{1150065, 4, "Gauss Bandwidth"}};
constexpr QxAttrParam kBandpassBandwidth[QX_MAX_VALUES] = {{1150066, 4, "Bandpass Bandwidth"}};
constexpr const QxAttrParam (*kBandwidthByFilter[])[QX_MAX_VALUES] = {&kGaussBandwidth, &kBandpassBandwidth};

// One list step through the instance and Index capabilities.
constexpr QxAttrParam kListStep[QX_MAX_VALUES] = {{1150078, 4, "Frequency"}, {1150080, 5, "Exp. Nom. Power"}};
constexpr ViInt32 kListIndexMax = 1999;

// Mnemonics of the direct commands.
constexpr const char *kFilterNames[] = {"GAUS", "BAND", "WCDM", "CDMA", "TDSC"};
constexpr QxMnemonics kFilterMnemonics = QxMnemonicTable(kFilterNames);
// The single-step ZIZI command takes the first 42 connectors ("RF1C" to "RB4").
constexpr QxMnemonics kZiziConnectors = {QxConnectorMnemonics, 0, 42};

constexpr QxArgSpec kStepIndex = {.kind = QxArgKind::Int, .position = 3, .displayName = "Index",
                                  .check = QxCheck::Range, .min = 0, .max = 3999};

// Predefined-set catalog: the instance is formatted as given.
constexpr QxCommandRow kPredefinedSetsCatalog = {
    .function = "quenrix_QueryPwrMeasPredefinedSetsCatalog",
    .format = "CONF:MOLV:MEAS%ld:POW:CAT:PDEF?",
    .instance = QxInstance::Unchecked,
    .args = {{.kind = QxArgKind::CheckOnly, .position = 3, .displayName = "Array Size", .check = QxCheck::Min, .min = 1},
             {.kind = QxArgKind::CheckOnly, .position = 4, .displayName = "Catalog", .check = QxCheck::NotNull}}};

// One parameter set, five commands; the checks of all values come first.
constexpr const char *kSingleSetFunction = "quenrix_ConfigurePwrMeasSingleParameterSet";
constexpr QxCommandRow kSetFilterType = {
    .function = kSingleSetFunction,
    .format = "CONF:MOLV:MEAS%ld:POW:PSET:FILT:TYPE %ld,%s",
    .args = {{.kind = QxArgKind::Int, .position = 3, .displayName = "Parameter List", .check = QxCheck::Range,
              .min = 0, .max = 31},
             {.kind = QxArgKind::Index, .position = 4, .displayName = "Filter Type", .check = QxCheck::Range,
              .min = 0, .max = 4, .table = &kFilterMnemonics}}};
struct RealCheck {
  ViInt32 position;
  const char *displayName;
  ViReal64 min;
  ViReal64 max;
};
constexpr RealCheck kSingleSetReals[] = {
    {5, "Bandwidth", 10, 160e6}, {6, "Step Length", 0.00005, 1}, {7, "Measurement Length", 0.00001, 1},
    {8, "Offset", 0, 1}};
consteval QxCommandRow SetValueRow(const char *format) {
  return {.function = kSingleSetFunction,
          .format = format,
          .instance = QxInstance::Unchecked,
          .args = {{.kind = QxArgKind::Int, .position = 3, .displayName = "Parameter List"},
                   {.kind = QxArgKind::Real, .position = 5, .displayName = "Value"}}};
}
constexpr QxCommandRow kSetBandwidthByFilter[] = {
    SetValueRow("CONF:MOLV:MEAS%ld:POW:PSET:FILT:GAUS:BWID %ld,%s"),
    SetValueRow("CONF:MOLV:MEAS%ld:POW:PSET:FILT:BAND:BWID %ld,%s"),
};
constexpr QxCommandRow kSetStepLength = SetValueRow("CONF:MOLV:MEAS%ld:POW:PSET:SLEN %ld,%s");
constexpr QxCommandRow kSetMeasurementLength = SetValueRow("CONF:MOLV:MEAS%ld:POW:PSET:MLEN %ld,%s");
constexpr QxCommandRow kSetOffset = SetValueRow("TRIG:MOLV:MEAS%ld:POW:PSET:OFFS %ld,%s");
static_assert(QxRowValid(kSetFilterType) && QxRowValid(kSetBandwidthByFilter[0]) &&
              QxRowValid(kSetBandwidthByFilter[1]) && QxRowValid(kSetStepLength) &&
              QxRowValid(kSetMeasurementLength) && QxRowValid(kSetOffset));

// The first arraySize parameter sets at once.
constexpr const char *kAllSetsFunction = "quenrix_ConfigurePwrMeasParameterSet";
constexpr QxCommandRow kAllSetsChecks = {
    .function = kAllSetsFunction,
    .format = "CONF:MOLV:MEAS%ld:POW:PSET:FILT:TYPE:ALL ",
    .args = {{.kind = QxArgKind::CheckOnly, .position = 3, .displayName = "Array Size", .check = QxCheck::Range,
              .min = 0, .max = 1999},
             {.kind = QxArgKind::CheckOnly, .position = 4, .displayName = "Filter Type", .check = QxCheck::NotNull},
             {.kind = QxArgKind::CheckOnly, .position = 5, .displayName = "Step Length", .check = QxCheck::NotNull},
             {.kind = QxArgKind::CheckOnly, .position = 6, .displayName = "Measurement Length",
              .check = QxCheck::NotNull},
             {.kind = QxArgKind::CheckOnly, .position = 7, .displayName = "Offset", .check = QxCheck::NotNull}}};
constexpr const char *kAllSetsRealPrefixes[] = {
    "CONF:MOLV:MEAS%ld:POW:PSET:SLEN:ALL ",
    "CONF:MOLV:MEAS%ld:POW:PSET:MLEN:ALL ",
    "TRIG:MOLV:MEAS%ld:POW:PSET:OFFS:ALL ",
};
static_assert(QxRowValid(kAllSetsChecks));

// Bandwidths of the parameter sets for one filter type with a bandwidth.
constexpr QxCommandRow kBandwidthChecks = {
    .function = "quenrix_ConfigurePwrMeasParameterBandwidth",
    .format = "%ld",
    .args = {{.kind = QxArgKind::CheckOnly, .position = 3, .displayName = "Array Size", .check = QxCheck::Range,
              .min = 0, .max = 1999},
             {.kind = QxArgKind::CheckOnly, .position = 4, .displayName = "Filter Type", .check = QxCheck::Range,
              .min = 0, .max = 1},
             {.kind = QxArgKind::CheckOnly, .position = 5, .displayName = "Bandwidth", .check = QxCheck::NotNull}}};
constexpr const char *kBandwidthPrefixes[] = {
    "CONF:MOLV:MEAS%ld:POW:PSET:FILT:GAUS:BWID:ALL ",
    "CONF:MOLV:MEAS%ld:POW:PSET:FILT:BAND:BWID:ALL ",
};
static_assert(QxRowValid(kBandwidthChecks));

constexpr QxCommandRow kParameterPredefinedSet = {
    .function = "quenrix_ConfigurePwrMeasParameterPredefinedSet",
    .format = "CONF:MOLV:MEAS%ld:POW:PSET:PDEF %ld,'%s'",
    .args = {{.kind = QxArgKind::Int, .position = 3, .displayName = "Parameter Set", .check = QxCheck::Range,
              .min = 0, .max = 31},
             {.kind = QxArgKind::Text, .position = 4, .displayName = "Predefined Set", .check = QxCheck::NotNull}}};
static_assert(QxRowValid(kParameterPredefinedSet));

// The whole list: frequencies, then expected nominal powers.
constexpr QxCommandRow kListChecks = {
    .function = "quenrix_ConfigurePwrMeasList",
    .format = "%ld",
    .args = {{.kind = QxArgKind::CheckOnly, .position = 3, .displayName = "List Length", .check = QxCheck::Range,
              .min = 1, .max = 2000},
             {.kind = QxArgKind::CheckOnly, .position = 4, .displayName = "Frequencies", .check = QxCheck::NotNull},
             {.kind = QxArgKind::CheckOnly, .position = 5, .displayName = "Exp. Nom. Power",
              .check = QxCheck::NotNull}}};
constexpr const char *kListPrefixes[] = {
    "CONF:MOLV:MEAS%ld:POW:LIST:FREQ:ALL ",
    "CONF:MOLV:MEAS%ld:POW:LIST:ENP:ALL ",
};
static_assert(QxRowValid(kListChecks));

// Per-step commands.
constexpr QxCommandRow kZiziConnector = {
    .function = "quenrix_ConfigurePwrMeasListIndexZIZIConnector",
    .format = "CONF:MOLV:MEAS%ld:POW:LIST:ZIZI:CONN %ld,%s",
    .args = {{.kind = QxArgKind::Int, .position = 3, .displayName = "List Index", .check = QxCheck::Range, .min = 0,
              .max = 3999},
             {.kind = QxArgKind::Index, .position = 4, .displayName = "ZIZI Connector", .check = QxCheck::Range,
              .min = 0, .max = 41, .table = &kZiziConnectors}}};
constexpr QxCommandRow kSingleIqData = {
    .function = "quenrix_ConfigurePwrMeasListSingleIQDataEnable",
    .format = "CONF:MOLV:MEAS%ld:POW:LIST:IQD %ld, %s",
    .args = {kStepIndex, {.kind = QxArgKind::Bool, .position = 4, .displayName = "IQ Data"}}};
constexpr QxCommandRow kSingleRepetition = {
    .function = "quenrix_ConfigurePwrMeasListSingleIndexRepetition",
    .format = "CONF:MOLV:MEAS%ld:POW:LIST:IREP %ld, %ld",
    .args = {kStepIndex,
             {.kind = QxArgKind::Int, .position = 4, .displayName = "Repetitions", .check = QxCheck::Range, .min = 1,
              .max = 10000}}};
constexpr QxCommandRow kSingleRetrigger = {
    .function = "quenrix_ConfigurePwrMeasListSingleRetrigger",
    .format = "CONF:MOLV:MEAS%ld:POW:LIST:RETR %ld,%s",
    .args = {kStepIndex, {.kind = QxArgKind::Bool, .position = 4, .displayName = "Retrigger"}}};
constexpr QxCommandRow kSingleParameterSet = {
    .function = "quenrix_ConfigurePwrMeasListSingleParameterSet",
    .format = "CONF:MOLV:MEAS%ld:POW:LIST:PSET %ld,%ld",
    .args = {kStepIndex, {.kind = QxArgKind::Int, .position = 4, .displayName = "Parameter Set"}}};
static_assert(QxRowValid(kZiziConnector) && QxRowValid(kSingleIqData) && QxRowValid(kSingleRepetition) &&
              QxRowValid(kSingleRetrigger) && QxRowValid(kSingleParameterSet));

// Per-step arrays.
constexpr QxArgSpec kListLengthUpTo1999 = {.kind = QxArgKind::CheckOnly, .position = 3, .displayName = "List Length",
                                           .check = QxCheck::Range, .min = 0, .max = 1999};
constexpr QxArrayRow kIqDataAll = {
    .prefix = {.function = "quenrix_ConfigurePwrMeasListIQDataEnable",
               .format = "CONF:MOLV:MEAS%ld:POW:LIST:IQD:ALL ",
               .args = {kListLengthUpTo1999}},
    .kind = QxArrayKind::Boolean, .position = 4, .displayName = "IQ Data"};
constexpr QxArrayRow kRepetitionAll = {
    .prefix = {.function = "quenrix_ConfigurePwrMeasListIndexRepetition",
               .format = "CONF:MOLV:MEAS%ld:POW:LIST:IREP:ALL "},
    .kind = QxArrayKind::Int32, .position = 4, .displayName = "Repetitions"};
constexpr QxArrayRow kRetriggerAll = {
    .prefix = {.function = "quenrix_ConfigurePwrMeasListRetrigger",
               .format = "CONF:MOLV:MEAS%ld:POW:LIST:RETR:ALL ",
               .args = {{.kind = QxArgKind::CheckOnly, .position = 4, .displayName = "Retrigger",
                         .check = QxCheck::NotNull}}},
    .kind = QxArrayKind::Boolean, .position = 4, .displayName = "Retrigger"};
constexpr QxArrayRow kParameterSetAll = {
    .prefix = {.function = "quenrix_ConfigurePwrMeasListParameterSet",
               .format = "CONF:MOLV:MEAS%ld:POW:LIST:PSET:ALL ",
               .args = {kListLengthUpTo1999}},
    .kind = QxArrayKind::Int32, .position = 4, .displayName = "Parameter Set"};
static_assert(QxRowValid(kIqDataAll) && QxRowValid(kRepetitionAll) && QxRowValid(kRetriggerAll) &&
              QxRowValid(kParameterSetAll));

constexpr const char *kZiziAllFunction = "quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors";
constexpr QxCommandRow kZiziAllChecks = {.function = kZiziAllFunction, .format = "%ld"};
static_assert(QxRowValid(kZiziAllChecks));

// ---------------------------------------------------------------------------
// Helpers of the multi-command exports (the caller holds the session lock)
// ---------------------------------------------------------------------------
void Report(ViSession vi, ViStatus status, ViInt32 position, const char *displayName) {
  VkCore_ReportParameterError(vi, status, VkCore_ParameterPosition(position), displayName);
}

// Formats one prefix with the instance and writes the real array behind it,
// then the status check.
ViStatus WriteRealList(ViSession vi, const char *format, ViInt32 instance, const ViReal64 *values, ViInt32 count) {
  ViChar prefix[QX_COMMAND_SIZE];
  std::snprintf(prefix, sizeof prefix, format, static_cast<long>(instance));
  ViStatus status = VkCore_WriteViReal64Array(vi, prefix, values, count > 0 ? count : 0);
  if (status >= 0) status = VkCore_CheckStatus(vi);
  return status;
}

// An index used to pick a mnemonic: refused when it lies outside the table,
// whatever range checking let through.
ViStatus CheckTableIndex(ViSession vi, const char *function, ViInt32 value, ViInt32 count, ViInt32 element,
                         ViInt32 position, const char *displayName) {
  ViStatus status = VI_SUCCESS;
  if (value < 0 || value >= count) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0,
                                    "%s: element %ld holds %ld, outside the table of mnemonics 0..%ld", function,
                                    static_cast<long>(element), static_cast<long>(value), static_cast<long>(count - 1));
    Report(vi, status, position, displayName);
  }
  return status;
}

// A list command built in a heap buffer: the formatted prefix, then
// "<mnemonic>," per element; the last character (the final comma, or the
// blank after the prefix when there is no element) is then removed.
class MnemonicList {
 public:
  MnemonicList(size_t size) : size_(size), text_(static_cast<char *>(std::malloc(size))) {
    if (text_ != nullptr) text_[0] = '\0';
  }
  ~MnemonicList() { std::free(text_); }
  MnemonicList(const MnemonicList &) = delete;
  MnemonicList &operator=(const MnemonicList &) = delete;
  bool Allocated() const { return text_ != nullptr; }
  void Append(const char *format, const char *value) {
    if (length_ + 1 >= size_) return;
    int n = std::snprintf(text_ + length_, size_ - length_, format, value);
    if (n > 0) length_ = std::min(size_ - 1, length_ + static_cast<size_t>(n));
  }
  void AppendPrefix(const char *format, ViInt32 instance) {
    int n = std::snprintf(text_, size_, format, static_cast<long>(instance));
    if (n > 0) length_ = std::min(size_ - 1, static_cast<size_t>(n));
  }
  const char *Finish() {
    if (length_ > 0) text_[--length_] = '\0';
    return text_;
  }

 private:
  size_t size_;
  char *text_;
  size_t length_ = 0;
};

ViStatus ReportAllocation(ViSession vi, const char *function, size_t size) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s: Allocation of the command buffer of %lu bytes", function,
                                static_cast<unsigned long>(size));
}

}  // namespace

extern const QxAttributeArea QxAreaPowerMeasurement = {kRows, static_cast<ViInt32>(std::size(kRows))};

// ---------------------------------------------------------------------------
// Measurement parameters, filter, statistics and trigger
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameters(ViSession instrumentHandle, ViInt32 instance,
                                                            ViReal64 measurementLength, ViReal64 stepLength) {
  // The step length goes first although it is the second value.
  return QxShapeA(instrumentHandle, instance, kParameters, {QxReal(stepLength), QxReal(measurementLength)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasPredefinedSet(ViSession instrumentHandle, ViInt32 instance,
                                                               ViString predefinedSet) {
  return QxShapeA(instrumentHandle, instance, kPredefinedSet, {QxText(predefinedSet)});
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasPredefinedSetsCatalog(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 arraySize, ViChar catalog[]) {
  ViChar command[QX_COMMAND_SIZE];
  const QxValues values = {QxInt(arraySize), QxPointer(catalog)};
  VkSessionLock lock(instrumentHandle);
  ViStatus status = lock.status();
  if (status >= 0) status = QxCheckCommand(instrumentHandle, instance, kPredefinedSetsCatalog, values);
  if (status == VI_SUCCESS)
    status = QxFormatCommand(instrumentHandle, instance, kPredefinedSetsCatalog, values, command);
  // 0 when the text fitted, else the size it needs, terminator included.
  if (status == VI_SUCCESS) status = quenrix_QueryViString(instrumentHandle, command, arraySize, catalog);
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasStatistics(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 repetition, ViInt32 statisticCount) {
  return QxShapeA(instrumentHandle, instance, kStatistics, {QxInt(repetition), QxInt(statisticCount)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasFilter(ViSession instrumentHandle, ViInt32 instance,
                                                        ViInt32 filterType, ViReal64 bandwidth) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(instrumentHandle);
  ViStatus status = lock.status();
  if (status >= 0) status = BuildInstanceRepCap(instrumentHandle, instance, selector);
  if (status == VI_SUCCESS) status = QxSetValues(instrumentHandle, selector, kFilterType, {QxInt(filterType)});
  // The other filter types have no bandwidth: nothing more is written.
  if (status == VI_SUCCESS && filterType >= 0 && filterType < static_cast<ViInt32>(std::size(kBandwidthByFilter)))
    status = QxSetValues(instrumentHandle, selector, *kBandwidthByFilter[filterType], {QxReal(bandwidth)});
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTimeout(ViSession instrumentHandle, ViInt32 instance,
                                                         ViInt32 timeout) {
  return QxShapeA(instrumentHandle, instance, kTimeout, {QxInt(timeout)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasResultMode(ViSession instrumentHandle, ViInt32 instance,
                                                            ViInt32 mode) {
  return QxShapeA(instrumentHandle, instance, kResultModeRow, {QxInt(mode)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTrigger(ViSession instrumentHandle, ViInt32 instance,
                                                         ViString source, ViInt32 slope, ViReal64 threshold,
                                                         ViReal64 offset, ViInt32 mode, ViReal64 triggerTimeout) {
  return QxShapeA(instrumentHandle, instance, kTrigger,
                  {QxText(source), QxInt(slope), QxReal(threshold), QxReal(offset), QxInt(mode),
                   QxReal(triggerTimeout)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePowerMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViBoolean state) {
  return QxShapeA(instrumentHandle, instance, kTriggerTimeoutState, {QxBool(state)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTriggerGap(ViSession instrumentHandle, ViInt32 instance,
                                                            ViReal64 gap) {
  return QxShapeA(instrumentHandle, instance, kTriggerGap, {QxReal(gap)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasTriggerTXIncrementTiming(ViSession instrumentHandle,
                                                                          ViInt32 instance,
                                                                          ViInt32 txIncrementTiming) {
  return QxShapeA(instrumentHandle, instance, kTriggerTxTiming, {QxInt(txIncrementTiming)});
}

// ---------------------------------------------------------------------------
// Parameter sets
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterSetMode(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 parameterSet) {
  return QxShapeA(instrumentHandle, instance, kParameterSetMode, {QxInt(parameterSet)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasSingleParameterSet(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 parameterList, ViInt32 filterType,
                                                                    ViReal64 bandwidth, ViReal64 stepLength,
                                                                    ViReal64 measurementLength, ViReal64 offset) {
  ViChar command[QX_COMMAND_SIZE];
  const ViReal64 reals[] = {bandwidth, stepLength, measurementLength, offset};
  static_assert(std::size(reals) == std::size(kSingleSetReals));
  VkSessionLock lock(instrumentHandle);
  ViStatus status = lock.status();
  if (status >= 0)
    status = QxCheckCommand(instrumentHandle, instance, kSetFilterType, {QxInt(parameterList), QxInt(filterType)});
  for (size_t k = 0; k < std::size(reals) && status == VI_SUCCESS; ++k) {
    const RealCheck &check = kSingleSetReals[k];
    status = InvalidViReal64Range(instrumentHandle, reals[k], check.min, check.max);
    if (status != VI_SUCCESS) Report(instrumentHandle, status, check.position, check.displayName);
  }
  if (status == VI_SUCCESS)
    status = QxFormatCommand(instrumentHandle, instance, kSetFilterType, {QxInt(parameterList), QxInt(filterType)},
                             command);
  if (status == VI_SUCCESS) status = QxWriteChecked(instrumentHandle, command);
  // The commands that follow the filter type, each with its value.
  const QxCommandRow *bandwidthRow =
      (filterType >= 0 && filterType < static_cast<ViInt32>(std::size(kSetBandwidthByFilter)))
          ? &kSetBandwidthByFilter[filterType]
          : nullptr;
  const struct {
    const QxCommandRow *row;
    ViReal64 value;
  } steps[] = {{bandwidthRow, bandwidth},
               {&kSetStepLength, stepLength},
               {&kSetMeasurementLength, measurementLength},
               {&kSetOffset, offset}};
  for (const auto &step : steps) {
    if (status < 0) break;
    if (step.row == nullptr) continue;
    const QxValues values = {QxInt(parameterList), QxReal(step.value)};
    status = QxFormatCommand(instrumentHandle, instance, *step.row, values, command);
    if (status == VI_SUCCESS) status = QxWriteChecked(instrumentHandle, command);
  }
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterSet(ViSession instrumentHandle, ViInt32 instance,
                                                              ViInt32 arraySize, const ViInt32 filterType[],
                                                              const ViReal64 stepLength[],
                                                              const ViReal64 measurementLength[],
                                                              const ViReal64 offset[]) {
  const ViInt32 count = arraySize > 0 ? arraySize : 0;
  const ViReal64 *const reals[] = {stepLength, measurementLength, offset};
  static_assert(std::size(reals) == std::size(kAllSetsRealPrefixes));
  MnemonicList filters(static_cast<size_t>(count) * 15 + 50);
  VkSessionLock lock(instrumentHandle);
  ViStatus status = lock.status();
  if (status >= 0)
    status = QxCheckCommand(instrumentHandle, instance, kAllSetsChecks,
                            {QxInt(arraySize), QxPointer(filterType), QxPointer(stepLength),
                             QxPointer(measurementLength), QxPointer(offset)});
  for (ViInt32 i = 0; i < count && status == VI_SUCCESS; ++i)
    status = CheckTableIndex(instrumentHandle, kAllSetsFunction, filterType[i],
                             static_cast<ViInt32>(std::size(kFilterNames)), i, 4, "Filter Type");
  if (status == VI_SUCCESS && !filters.Allocated())
    status = ReportAllocation(instrumentHandle, kAllSetsFunction, static_cast<size_t>(count) * 15 + 50);
  if (status == VI_SUCCESS) {
    filters.AppendPrefix(kAllSetsChecks.format, instance);
    for (ViInt32 i = 0; i < count; ++i) filters.Append("%s,", kFilterNames[filterType[i]]);
    status = QxWriteChecked(instrumentHandle, filters.Finish());
  }
  for (size_t k = 0; k < std::size(reals) && status >= 0; ++k)
    status = WriteRealList(instrumentHandle, kAllSetsRealPrefixes[k], instance, reals[k], count);
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterBandwidth(ViSession instrumentHandle, ViInt32 instance,
                                                                    ViInt32 arraySize, ViInt32 filterType,
                                                                    const ViReal64 bandwidth[]) {
  VkSessionLock lock(instrumentHandle);
  ViStatus status = lock.status();
  if (status >= 0)
    status = QxCheckCommand(instrumentHandle, instance, kBandwidthChecks,
                            {QxInt(arraySize), QxInt(filterType), QxPointer(bandwidth)});
  // Only "GAUS" and "BAND" have a bandwidth; with range checking off another
  // filter type sends nothing.
  if (status == VI_SUCCESS && filterType >= 0 && filterType < static_cast<ViInt32>(std::size(kBandwidthPrefixes)))
    status = WriteRealList(instrumentHandle, kBandwidthPrefixes[filterType], instance, bandwidth, arraySize);
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasParameterPredefinedSet(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 parameterSet, ViString predefinedSet) {
  return QxShapeD(instrumentHandle, instance, kParameterPredefinedSet, {QxInt(parameterSet), QxText(predefinedSet)});
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryPwrMeasParameterPredefinedSetsCatalog(ViSession instrumentHandle,
                                                                            ViInt32 instance, ViInt32 arraySize,
                                                                            ViChar catalog[]) {
  return QxShapeB(instrumentHandle, instance, kParameterSetsCatalog, {QxOutText(arraySize, catalog)});
}

// ---------------------------------------------------------------------------
// List mode, whole-list settings
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListRange(ViSession instrumentHandle, ViInt32 instance,
                                                           ViBoolean state, ViInt32 startIndex, ViInt32 stopIndex) {
  return QxShapeA(instrumentHandle, instance, kListRange, {QxBool(state), QxInt(startIndex), QxInt(stopIndex)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasList(ViSession instrumentHandle, ViInt32 instance,
                                                      ViInt32 listLength, const ViReal64 frequencies[],
                                                      const ViReal64 expNomPower[]) {
  const ViReal64 *const lists[] = {frequencies, expNomPower};
  static_assert(std::size(lists) == std::size(kListPrefixes));
  VkSessionLock lock(instrumentHandle);
  ViStatus status = lock.status();
  if (status >= 0)
    status = QxCheckCommand(instrumentHandle, instance, kListChecks,
                            {QxInt(listLength), QxPointer(frequencies), QxPointer(expNomPower)});
  // The second list is not sent when the first fails.
  for (size_t k = 0; k < std::size(lists) && status >= 0; ++k)
    status = WriteRealList(instrumentHandle, kListPrefixes[k], instance, lists[k], listLength);
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryPowerMeasurementListLength(ViSession instrumentHandle, ViInt32 instance,
                                                                 ViInt32 *listLength) {
  return QxShapeB(instrumentHandle, instance, kListLength, {QxOutInt(listLength)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListTXIncrementTiming(ViSession instrumentHandle, ViInt32 instance,
                                                                       ViInt32 timing) {
  return QxShapeA(instrumentHandle, instance, kListTxTiming, {QxInt(timing)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIQDataCapture(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViBoolean captureIQData) {
  return QxShapeA(instrumentHandle, instance, kListIqCapture, {QxBool(captureIQData)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListMagnitudeUnit(ViSession instrumentHandle, ViInt32 instance,
                                                                   ViInt32 magnitudeUnit) {
  return QxShapeA(instrumentHandle, instance, kListMagnitudeUnit, {QxInt(magnitudeUnit)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIConnectorMode(ViSession instrumentHandle,
                                                                            ViInt32 instance,
                                                                            ViInt32 ziziConnectorMode) {
  return QxShapeA(instrumentHandle, instance, kListZiziMode, {QxInt(ziziConnectorMode)});
}

// ---------------------------------------------------------------------------
// List mode, per step and per-step arrays
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndex(ViSession instrumentHandle, ViInt32 instance,
                                                           ViInt32 listIndex, ViReal64 frequency,
                                                           ViReal64 expNominalPower) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(instrumentHandle);
  ViStatus status = lock.status();
  if (status >= 0) status = BuildInstanceRepCap(instrumentHandle, instance, selector);
  if (status == VI_SUCCESS) {
    status = InvalidViInt32Range(instrumentHandle, listIndex, 0, kListIndexMax);
    if (status != VI_SUCCESS) Report(instrumentHandle, status, 3, "List Index");
  }
  if (status == VI_SUCCESS) {
    std::snprintf(selector, sizeof selector, "i%ld,x%ld", static_cast<long>(instance), static_cast<long>(listIndex));
    status = QxSetValues(instrumentHandle, selector, kListStep, {QxReal(frequency), QxReal(expNominalPower)});
  }
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIConnector(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 listIndex, ViInt32 ziziConnector) {
  return QxShapeD(instrumentHandle, instance, kZiziConnector, {QxInt(listIndex), QxInt(ziziConnector)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(ViSession instrumentHandle,
                                                                            ViInt32 instance, ViInt32 arraySize,
                                                                            const ViInt32 ziziConnectors[]) {
  const ViInt32 count = arraySize > 0 ? arraySize : 0;
  const size_t size = static_cast<size_t>(count) * 10 + 4096;
  MnemonicList command(size);
  VkSessionLock lock(instrumentHandle);
  ViStatus status = lock.status();
  if (status >= 0) status = QxCheckCommand(instrumentHandle, instance, kZiziAllChecks, {});
  if (status == VI_SUCCESS && count > 0) {
    status = InvalidNullPointer(instrumentHandle, ziziConnectors);
    if (status != VI_SUCCESS) Report(instrumentHandle, status, 4, "ZIZI Connectors");
  }
  for (ViInt32 i = 0; i < count && status == VI_SUCCESS; ++i)
    status = CheckTableIndex(instrumentHandle, kZiziAllFunction, ziziConnectors[i], QxConnectorCount, i, 4,
                             "ZIZI Connectors");
  if (status == VI_SUCCESS && !command.Allocated()) status = ReportAllocation(instrumentHandle, kZiziAllFunction, size);
  if (status == VI_SUCCESS) {
    command.AppendPrefix("CONF:MOLV:MEAS%ld:POW:LIST:ZIZI:CONN:ALL ", instance);
    for (ViInt32 i = 0; i < count; ++i) command.Append("%s,", QxConnectorMnemonics[ziziConnectors[i]]);
    status = QxWriteChecked(instrumentHandle, command.Finish());
  }
  return status;
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleIQDataEnable(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 index, ViBoolean iqdata) {
  return QxShapeD(instrumentHandle, instance, kSingleIqData, {QxInt(index), QxBool(iqdata)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIQDataEnable(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 listLength, const ViBoolean iqdata[]) {
  return QxShapeE(instrumentHandle, instance, kIqDataAll, {QxInt(listLength)}, listLength, iqdata);
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleIndexRepetition(ViSession instrumentHandle,
                                                                           ViInt32 instance, ViInt32 index,
                                                                           ViInt32 repetitions) {
  return QxShapeD(instrumentHandle, instance, kSingleRepetition, {QxInt(index), QxInt(repetitions)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListIndexRepetition(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 listLength, const ViInt32 repetitions[]) {
  return QxShapeE(instrumentHandle, instance, kRepetitionAll, {}, listLength, repetitions);
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleRetrigger(ViSession instrumentHandle, ViInt32 instance,
                                                                     ViInt32 index, ViBoolean retrigger) {
  return QxShapeD(instrumentHandle, instance, kSingleRetrigger, {QxInt(index), QxBool(retrigger)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListRetrigger(ViSession instrumentHandle, ViInt32 instance,
                                                               ViInt32 listLength, const ViBoolean retrigger[]) {
  return QxShapeE(instrumentHandle, instance, kRetriggerAll, {QxPointer(retrigger)}, listLength, retrigger);
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListSingleParameterSet(ViSession instrumentHandle, ViInt32 instance,
                                                                        ViInt32 index, ViInt32 parameterSet) {
  return QxShapeD(instrumentHandle, instance, kSingleParameterSet, {QxInt(index), QxInt(parameterSet)});
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigurePwrMeasListParameterSet(ViSession instrumentHandle, ViInt32 instance,
                                                                  ViInt32 listLength, const ViInt32 parameterSet[]) {
  return QxShapeE(instrumentHandle, instance, kParameterSetAll, {QxInt(listLength)}, listLength, parameterSet);
}
