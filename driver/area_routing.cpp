// Generator RF output, IQ and dual tone; signal-routing scenarios of generator
// and analyzer; ZIZI connector usage; analyzer RF front-end. Each export is a
// row handed to its shape; the exports that build their own selector say so
// where they do it. The query-and-parse exports are in area_routing_parse.cpp.
#include <cstdio>
#include <cstring>

#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"
#include "quenrix.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Shape A: attribute setters
// ---------------------------------------------------------------------------
constexpr QxSetRow kConfigureAnalyzer = {
    .function = "quenrix_ConfigureAnalyzer",
    .values = {{1150052, 3, "Expected Nominal Power"}, {1150053, 4, "Margin"}, {1150054, 5, "Center Frequency"}}};
// Every value triple reads attribute id, parameter position, display name. Position counts the
// export's parameters from 1: the session is 1, the instance 2, so master is 3. The id has to name
// a row in area_routing_attrs.cpp; 1150058 is a string attribute there, which is why the export
// hands over a ViString.
constexpr QxSetRow kConfigureAnalyzerCombinedSignalPathScenario = {
    .function = "quenrix_ConfigureAnalyzerCombinedSignalPathScenario", .values = {{1150058, 3, "Master"}}};
// Attribute 1150231 is discrete with values 0 to 5, so measurement is one of those numbers and
// goes out as its mnemonic, for instance 1 as SPEC.
constexpr QxSetRow kConfigureAnalyzerDisplay = {.function = "quenrix_ConfigureAnalyzerDisplay",
                                                .values = {{1150231, 3, "Measurement"}}};
constexpr QxSetRow kConfigureAnalyzerExternalAttenuation = {.function = "quenrix_ConfigureAnalyzerExternalAttenuation",
                                                            .values = {{1150057, 3, "Input External Attenutation"}}};
// Attribute 1150221 carries the limits for this value, -100000 to 100000 Hz; the row itself holds
// no range.
constexpr QxSetRow kConfigureAnalyzerFrequencyOffset = {.function = "quenrix_ConfigureAnalyzerFrequencyOffset",
                                                        .values = {{1150221, 3, "Frequency Offset"}}};
constexpr QxSetRow kConfigureAnalzyerMixerLevelOffset = {.function = "quenrix_ConfigureAnalzyerMixerLevelOffset",
                                                         .values = {{1150055, 3, "Mixer Level Offset"}}};
// Attribute 1150001 is write-only. Reading the state back goes through a different attribute,
// 1150002, which is an integer because it can report more than on and off.
constexpr QxSetRow kConfigureGeneratorState = {.function = "quenrix_ConfigureGeneratorState",
                                               .values = {{1150001, 3, "State"}}};
// Entries stand in the order of the export's arguments, frequency at 3 and level at 4. Keep the
// list, the positions and the call in step when adding a value.
constexpr QxSetRow kConfigureGeneratorFrequencyLevel = {.function = "quenrix_ConfigureGeneratorFrequencyLevel",
                                                        .values = {{1150005, 3, "Frequency"}, {1150006, 4, "Level"}}};
// The attribute's range ends at 0 dB and starts at -30 dB, so a positive gain is out of range.
constexpr QxSetRow kConfigureGeneratorDigitalGain = {.function = "quenrix_ConfigureGeneratorDigitalGain",
                                                     .values = {{1150008, 3, "Generator Digital Gain"}}};
constexpr QxSetRow kConfigureGeneratorExternalAttenuation = {
    .function = "quenrix_ConfigureGeneratorExternalAttenuation", .values = {{1150004, 3, "External Attenuation"}}};
// Attribute 1150177 has a coerced table of fixed rates instead of a min/max range.
constexpr QxSetRow kConfigureGeneratorIQSampleRate = {.function = "quenrix_ConfigureGeneratorIQSampleRate",
                                                      .values = {{1150177, 3, "Sample Rate"}}};
constexpr QxSetRow kConfigureGeneratorIQTransferMode = {.function = "quenrix_ConfigureGeneratorIQTransferMode",
                                                        .values = {{1150178, 3, "Mode"}}};

// quenrix_ConfigureGeneratorMode chooses between two rows by the mode; a
// failure on "List Mode State" is reported at position 1.
constexpr ViInt32 kModeList = 3;
// One value only: with this row the mode number itself is not written, and the baseband attribute
// 1150009 is not touched.
constexpr QxSetRow kGeneratorModeList = {.function = "quenrix_ConfigureGeneratorMode",
                                         .values = {{1150013, 1, "List Mode State"}}};
// List mode is listed ahead of the mode, matching the arguments VI_FALSE, mode in
// ConfigureGeneratorMode. The mode sits at position 3 because it is the export's third parameter.
constexpr QxSetRow kGeneratorModeBaseband = {.function = "quenrix_ConfigureGeneratorMode",
                                             .values = {{1150013, 1, "List Mode State"}, {1150009, 3, "Mode"}}};

// Own selectors: "i<instance>,s<source>" for the dual tone, the IQResult name
// by index for the IQ signal values.
constexpr QxSetRow kConfigureGeneratorDualToneSignal = {.function = "quenrix_ConfigureGeneratorDualToneSignal",
                                                        .values = {{1150010, 4, "Frequency"}, {1150011, 5, "Ratio"}}};
// Position 4 is the output pointer, after session, instance and source. The attribute's command
// contains {source}, so the selector must name both the instance and the source.
constexpr QxGetRow kQueryGeneratorDualToneOutputLevel = {.function = "quenrix_QueryGeneratorDualToneOutputLevel",
                                                         .values = {{1150012, 4, "Output Level"}}};
constexpr QxGetRow kQueryGeneratorIQSignalValues = {.function = "quenrix_QueryGeneratorIQSignalValues",
                                                    .values = {{1150179, 4, "Value"}}};
// Has to stay equal to the id in kQueryGeneratorIQSignalValues: the result name is looked up on
// this attribute and then selects what that row reads. Different ids could yield a name that the
// read attribute does not know.
constexpr ViUInt32 kIQSignalValuesId = 1150179;

// ---------------------------------------------------------------------------
// Shape C: the measure-protocol scenario, followed by the status check
// ---------------------------------------------------------------------------
constexpr QxEventRow kConfigureAnalyzerMeasureProtocolScenario = {
    .function = "quenrix_ConfigureAnalyzerMeasureProtocolScenario",
    .id = 1150059,
    .position = 3,
    .displayName = "Measure Protocol Scenario",
    .checkStatus = true};

// ---------------------------------------------------------------------------
// Shapes D, E, F: direct commands
// ---------------------------------------------------------------------------
constexpr QxCommandRow kConfigureGeneratorConnectors = {
    .function = "quenrix_ConfigureGeneratorConnectors",
    .format = "CONF:MOLV:GEN%ld:ZIZI:USAG:TX %s,%s",
    .args = {Index(3, "TX Connector", kQxTxConnectors), Bool(4, "State")}};
// The %ld takes the instance and the two %s take the connector and converter names, in the order
// of args. The caller passes table indexes, and the names come from kQxTxConnectors and
// kQxTxConverters.
constexpr QxCommandRow kConfigureGeneratorStandAloneScenario = {
    .function = "quenrix_ConfigureGeneratorStandAloneScenario",
    .format = "ROUT:MOLV:GEN%ld:SCEN:SAL %s, %s",  // note the blank after the comma
    .args = {Index(3, "TX Connector", kQxTxConnectors), Index(4, "RF Converter", kQxTxConverters)}};
// Uses the same two TX tables as the stand-alone scenario, so an index means the same connector or
// converter in both; the command differs in its last node and in the separator.
constexpr QxCommandRow kConfigureGeneratorIQOutScenario = {
    .function = "quenrix_ConfigureGeneratorIQOutScenario",
    .format = "ROUT:MOLV:GEN%ld:SCEN:IQO %s,%s",
    .args = {Index(3, "TX Connector", kQxTxConnectors), Index(4, "TX Converter", kQxTxConverters)}};
constexpr QxCommandRow kConfigureAnalyzerStandAloneScenario = {
    .function = "quenrix_ConfigureAnalyzerStandAloneScenario",
    .format = "ROUT:MOLV:MEAS%ld:SCEN:SAL %s,%s",
    .args = {Index(3, "RX Connector", kQxRxConnectors), Index(4, "RF Convertor", kQxRxConverters)}};
// Looks up its indexes in the IQ-in tables, not in the RX tables of the stand-alone scenario. An
// index is therefore not interchangeable between the two exports, even though both call the
// parameter an RX connector.
constexpr QxCommandRow kConfigureAnalyzerMeasureIQInScenario = {
    .function = "quenrix_ConfigureAnalyzerMeasureIQInScenario",
    .format = "ROUT:MOLV:MEAS%ld:SCEN:MAIQ %s,%s",
    .args = {Index(3, "RX Connector", kQxIqInConnectors), Index(4, "RX Convertor", kQxIqInConverters)}};

// The instance is not checked here and goes into the command as given.
constexpr QxArrayRow kConfigureGeneratorAllConnectors = {
    .prefix = {.function = "quenrix_ConfigureGeneratorAllConnectors",
               .format = "CONF:MOLV:GEN%ld:ZIZI:USAG:TX:ALL %s,",
               .instance = QxInstance::Unchecked,
               .args = {Index(3, "TX Connector", kQxTxConnectors)}},
    .kind = QxArrayKind::Boolean,
    .position = 5,
    .displayName = "State"};

// The catalog buffer is the export's fourth parameter, after arraySize at 3, hence position 4. The
// query has no arguments beyond the instance that fills %ld.
constexpr QxQueryRow kQueryAnalyzerCombinedSignalPathScenarioCatalog = {
    .query = {.function = "quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog",
              .format = "ROUT:MOLV:MEAS%ld:SCEN:CAT:CSP?"},
    .reply = QxReplyKind::Text,
    .checkNull = true,
    .position = 4,
    .displayName = "catalog"};

// ---------------------------------------------------------------------------
// Exports with their own selector
// ---------------------------------------------------------------------------
ViStatus ConfigureGeneratorMode(ViSession vi, ViInt32 instance, ViInt32 mode) {
  // Zero-filled, so it is a valid empty string until BuildInstanceRepCap writes to it.
  ViChar selector[QX_SELECTOR_SIZE] = {};
  // Taken before the selector is built and held to the end of the function, so the two attribute
  // writes of the baseband branch happen within the same lock scope.
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  // VISA statuses are negative for errors and positive for warnings. Testing >= 0 lets a warning
  // from the lock pass, and the result of this call then replaces it. Later steps demand exactly
  // VI_SUCCESS, so any other result here skips the writes and is returned.
  if (status >= 0) status = BuildInstanceRepCap(vi, instance, selector);
  if (status == VI_SUCCESS) {
    // List mode leaves the baseband mode as it was.
    if (mode == kModeList)
      status = QxSetValues<kGeneratorModeList>(vi, selector, VI_TRUE);
    else
      status = QxSetValues<kGeneratorModeBaseband>(vi, selector, VI_FALSE, mode);
  }
  // Carries the first result that stopped the sequence, or that of the attribute writes if nothing
  // did.
  return status;
}

// Appends ",<name>" to the instance selector, never beyond its 127 characters.
void AppendSelector(ViChar (&selector)[QX_SELECTOR_SIZE], const char *name) {
  // The text already present decides where writing begins and how much room is left, so the
  // selector must be terminated on entry. With "i1" in it, used is 2; appending s2 starts at the
  // terminator and gives "i1,s2".
  const size_t used = std::strlen(selector);
  // Because the parameter is a reference to an array, sizeof gives the whole buffer and not the
  // size of a pointer. snprintf counts the terminator within that limit, so a name that is too
  // long is cut and the result is still terminated.
  std::snprintf(selector + used, sizeof selector - used, ",%s", name);
}

// The dual-tone selector "i<instance>,s<source>", after the instance and the
// source (parameter 3, "Source", 1..2) are checked.
ViStatus BuildDualToneSelector(ViSession vi, ViInt32 instance, ViInt32 source, ViChar (&selector)[QX_SELECTOR_SIZE]) {
  // Runs first because AppendSelector extends what it writes. A failure here is returned without a
  // report from this function; only the source check below reports its own.
  ViStatus status = BuildInstanceRepCap(vi, instance, selector);
  if (status == VI_SUCCESS) {
    status = InvalidViInt32Range(vi, source, 1, 2);
    // Position 3 is fixed here, which fits both callers' exports because each takes source right
    // after session and instance. A new caller with source elsewhere would get the wrong parameter
    // reported.
    if (status != VI_SUCCESS) VkCore_ReportParameterError(vi, status, VkCore_ParameterPosition(3), "Source");
  }
  // Reached with VI_SUCCESS only if both checks passed, so an invalid source never gets into the
  // selector.
  if (status == VI_SUCCESS) {
    // After the range check the text is "s1" or "s2", well within 16 bytes. The cast to long
    // matches %ld whatever integer type ViInt32 is on the platform.
    char name[16];
    std::snprintf(name, sizeof name, "s%ld", static_cast<long>(source));
    AppendSelector(selector, name);
  }
  return status;
}

// Writes the tone's frequency and the ratio under a single selector. Instance 1 with source 2
// gives "i1,s2", which resolves the frequency command's {instance} and {source}. The frequency
// therefore belongs to one source, while the ratio belongs to the instance as a whole, whichever
// source is passed.
ViStatus ConfigureGeneratorDualToneSignal(ViSession vi, ViInt32 instance, ViInt32 source, ViReal64 frequency,
                                          ViReal64 ratio) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  // An error from the lock skips the selector and, through the next test, the writes as well.
  if (status >= 0) status = BuildDualToneSelector(vi, instance, source, selector);
  // The ratio's command has no {source}; the source name is ignored for it.
  if (status == VI_SUCCESS) status = QxSetValues<kConfigureGeneratorDualToneSignal>(vi, selector, frequency, ratio);
  return status;
}

// Follows the same steps as the dual-tone setter but reads one value. If the lock or the selector
// fails, outputLevel is not passed on to the read, so nothing is stored through it; callers must
// look at the status before using the value.
ViStatus QueryGeneratorDualToneOutputLevel(ViSession vi, ViInt32 instance, ViInt32 source, ViReal64 *outputLevel) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = BuildDualToneSelector(vi, instance, source, selector);
  if (status == VI_SUCCESS) status = QxGetValues<kQueryGeneratorDualToneOutputLevel>(vi, selector, outputLevel);
  return status;
}

// The result type is a 0-based index into the IQResult names of the
// attribute (Level, PEP, Crest); the core refuses any other index.
ViStatus QueryGeneratorIQSignalValues(ViSession vi, ViInt32 instance, ViInt32 resultType, ViReal64 *value) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  // Separate from the selector because the name is fetched on its own and appended only once the
  // lookup has succeeded.
  ViChar name[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  // Puts the instance part in place first; the result name is appended behind it, in the order
  // instance, then IQResult, as in the attribute's command.
  if (status >= 0) status = BuildInstanceRepCap(vi, instance, selector);
  if (status == VI_SUCCESS) {
    // Turns the index into the name that fills {IQResult}. For instance 1 and resultType 1 the
    // name is PEP, the selector becomes "i1,PEP" and the command's last node is PEP?. This lookup
    // is also the range check for resultType, so no separate one precedes it.
    status = VkCore_GetAttributeRepCapName(vi, kIQSignalValuesId, "IQResult", resultType, QX_SELECTOR_SIZE, name);
    if (status != VI_SUCCESS) VkCore_ReportParameterError(vi, status, VkCore_ParameterPosition(3), "Result Type");
  }
  if (status == VI_SUCCESS) {
    // AppendSelector prints the name with %s, which needs a terminator. Setting the last byte
    // bounds the string even if the lookup filled all QX_SELECTOR_SIZE characters.
    name[QX_SELECTOR_SIZE - 1] = '\0';
    AppendSelector(selector, name);
    // Stays inside the success branch, since without the name the command's second placeholder
    // would have nothing to fill it.
    status = QxGetValues<kQueryGeneratorIQSignalValues>(vi, selector, value);
  }
  return status;
}

}  // namespace

// ---------------------------------------------------------------------------
// Exports
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalyzer(ViSession instrumentHandle, ViInt32 instance, ViReal64 expectedNominalPower, ViReal64 margin,
                          ViReal64 centerFrequency) {
  // Arguments after the instance pair with the row's values by order: power, margin, frequency.
  // All three are ViReal64, so the compiler would not notice a swap.
  return QxSet<kConfigureAnalyzer>(instrumentHandle, instance, expectedNominalPower, margin, centerFrequency);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalyzerCombinedSignalPathScenario(ViSession instrumentHandle, ViInt32 instance, ViString master) {
  // The third argument is a string, in line with the VK_VAL_STRING type of attribute 1150058.
  return QxSet<kConfigureAnalyzerCombinedSignalPathScenario>(instrumentHandle, instance, master);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalyzerDisplay(ViSession instrumentHandle, ViInt32 instance, ViInt32 measurement) {
  return QxSet<kConfigureAnalyzerDisplay>(instrumentHandle, instance, measurement);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalyzerExternalAttenuation(ViSession instrumentHandle, ViInt32 instance,
                                             ViReal64 externalAttenuation) {
  return QxSet<kConfigureAnalyzerExternalAttenuation>(instrumentHandle, instance, externalAttenuation);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalyzerFrequencyOffset(ViSession instrumentHandle, ViInt32 instance, ViReal64 frequencyOffset) {
  return QxSet<kConfigureAnalyzerFrequencyOffset>(instrumentHandle, instance, frequencyOffset);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalzyerMixerLevelOffset(ViSession instrumentHandle, ViInt32 instance, ViReal64 mixerLevelOffset) {
  return QxSet<kConfigureAnalzyerMixerLevelOffset>(instrumentHandle, instance, mixerLevelOffset);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalyzerMeasureProtocolScenario(ViSession instrumentHandle, ViInt32 instance) {
  // An event carries no value, so the call has just session and instance. The row's position 3
  // lies one past the last real parameter.
  return QxEvent<kConfigureAnalyzerMeasureProtocolScenario>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorState(ViSession instrumentHandle, ViInt32 instance, ViBoolean state) {
  return QxSet<kConfigureGeneratorState>(instrumentHandle, instance, state);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorFrequencyLevel(ViSession instrumentHandle, ViInt32 instance, ViReal64 frequency,
                                         ViReal64 level) {
  // Frequency comes before level, as in the row; both are ViReal64 and would swap without a
  // compile error.
  return QxSet<kConfigureGeneratorFrequencyLevel>(instrumentHandle, instance, frequency, level);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorDigitalGain(ViSession instrumentHandle, ViInt32 instance, ViReal64 digitalGain) {
  return QxSet<kConfigureGeneratorDigitalGain>(instrumentHandle, instance, digitalGain);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorExternalAttenuation(ViSession instrumentHandle, ViInt32 instance,
                                              ViReal64 externalAttenuation) {
  return QxSet<kConfigureGeneratorExternalAttenuation>(instrumentHandle, instance, externalAttenuation);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorIQSampleRate(ViSession instrumentHandle, ViInt32 instance, ViReal64 sampleRate) {
  return QxSet<kConfigureGeneratorIQSampleRate>(instrumentHandle, instance, sampleRate);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorIQTransferMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 mode) {
  return QxSet<kConfigureGeneratorIQTransferMode>(instrumentHandle, instance, mode);
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigureGeneratorMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 mode) {
  // Goes through QxExport because the choice between two rows needs code of its own. The name
  // passed here is the same as the .function of both rows; change them together.
  return QxExport(instrumentHandle, "quenrix_ConfigureGeneratorMode",
                  [&] { return ConfigureGeneratorMode(instrumentHandle, instance, mode); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorDualToneSignal(ViSession instrumentHandle, ViInt32 instance, ViInt32 source,
                                         ViReal64 frequency, ViReal64 ratio) {
  return QxExport(instrumentHandle, "quenrix_ConfigureGeneratorDualToneSignal", [&] {
    // Source is placed directly after the instance, which the fixed position 3 in
    // BuildDualToneSelector depends on.
    return ConfigureGeneratorDualToneSignal(instrumentHandle, instance, source, frequency, ratio);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorDualToneOutputLevel(ViSession instrumentHandle, ViInt32 instance, ViInt32 source,
                                          ViReal64 *outputLevel) {
  return QxExport(instrumentHandle, "quenrix_QueryGeneratorDualToneOutputLevel",
                  [&] { return QueryGeneratorDualToneOutputLevel(instrumentHandle, instance, source, outputLevel); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryGeneratorIQSignalValues(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                     ViReal64 *value) {
  return QxExport(instrumentHandle, "quenrix_QueryGeneratorIQSignalValues",
                  [&] { return QueryGeneratorIQSignalValues(instrumentHandle, instance, resultType, value); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorConnectors(ViSession instrumentHandle, ViInt32 instance, ViInt32 txConnector,
                                     ViBoolean state) {
  // The connector index fills the first %s and the state the second, in the order of the row's
  // args.
  return QxCommand<kConfigureGeneratorConnectors>(instrumentHandle, instance, txConnector, state);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorAllConnectors(ViSession instrumentHandle, ViInt32 instance, ViInt32 txConnector,
                                        ViInt32 arraySize, ViBoolean state[]) {
  // The argument order differs from the export's signature: array size and data come first, then
  // the connector for the command's prefix. The row's positions still count the export's
  // parameters, connector 3, size 4 and state 5.
  return QxArrayCommand<kConfigureGeneratorAllConnectors>(instrumentHandle, instance, arraySize, state, txConnector);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorStandAloneScenario(ViSession instrumentHandle, ViInt32 instance, ViInt32 txConnector,
                                             ViInt32 rfConverter) {
  // Both arguments are plain ViInt32 indexes into different tables, so their order must follow the
  // row's args: connector, then converter.
  return QxCommand<kConfigureGeneratorStandAloneScenario>(instrumentHandle, instance, txConnector, rfConverter);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureGeneratorIQOutScenario(ViSession instrumentHandle, ViInt32 instance, ViInt32 txConnector,
                                        ViInt32 txConverter) {
  return QxCommand<kConfigureGeneratorIQOutScenario>(instrumentHandle, instance, txConnector, txConverter);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalyzerStandAloneScenario(ViSession instrumentHandle, ViInt32 instance, ViInt32 rxConnector,
                                            ViInt32 rfConverter) {
  return QxCommand<kConfigureAnalyzerStandAloneScenario>(instrumentHandle, instance, rxConnector, rfConverter);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureAnalyzerMeasureIQInScenario(ViSession instrumentHandle, ViInt32 instance, ViInt32 rxConnector,
                                             ViInt32 rxConverter) {
  // Both indexes refer to the IQ-in tables named in the row, not to those used by the stand-alone
  // scenario.
  return QxCommand<kConfigureAnalyzerMeasureIQInScenario>(instrumentHandle, instance, rxConnector, rxConverter);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryAnalyzerCombinedSignalPathScenarioCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                       ViChar catalog[]) {
  // Size and buffer travel together in a QxTextOut, so the buffer's capacity accompanies the
  // pointer; arraySize must be the real size of catalog.
  return QxQuery<kQueryAnalyzerCombinedSignalPathScenarioCatalog>(instrumentHandle, instance,
                                                                  QxTextOut{arraySize, catalog});
}
