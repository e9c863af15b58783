// The sequencer's own settings and status: state, repetition, ZIZI connector
// set, trigger source and measurement for triggering, trigger timeout, the
// manual trigger, marker delays, the trigger catalogs, the signal, current
// index, used options and reliability. The waveform pool is in
// area_sequencer_pool.cpp, the list in area_sequencer_list.cpp; the rows are
// in attrs_sequencer.h. Most direct commands of the sequencer take the
// instance as given; each row says which.
#include <cstdint>
#include <string>

#include "driver/area_routing.h"
#include "driver/area_sequencer.h"
#include "driver/driver.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters, getters and events (shapes A, B, C)
// ---------------------------------------------------------------------------
constexpr QxSetRow kState = {.function = "quenrix_ConfigureSequencerState",
                             .values = {{1150242, 3, "Sequencer State"}}};
// Each value entry holds an attribute id, a parameter position and a display name. Positions count
// the exported function's parameters with the session handle as 1 and the instance as 2, so a
// value straight after the instance has position 3.
constexpr QxSetRow kRepetition = {.function = "quenrix_ConfigurSequenceRepetition",
                                  .values = {{1150241, 3, "Repetition"}}};
constexpr QxSetRow kZiziConnector = {.function = "quenrix_ConfigureSequencerZIZIConnector",
                                     .values = {{1150240, 3, "ZIZI Connector"}}};
constexpr QxSetRow kMeasurementForTriggering = {.function = "quenrix_ConfigureSequencerMeasurementForTriggering",
                                                .values = {{1150276, 3, "Measurement For Triggering"}}};
constexpr QxSetRow kSourceForTriggering = {.function = "quenrix_ConfigureSequencerSourceForTriggering",
                                           .values = {{1150277, 3, "Source For Triggering"}}};
constexpr QxSetRow kTriggerTimeout = {.function = "quenrix_ConfigureSequencerTriggerTimeout",
                                      .values = {{1150278, 3, "Trigger Timeout"}}};
// An event carries no value, so this row has just the attribute id and no position or display
// name.
constexpr QxEventRow kTriggerManually = {.function = "quenrix_SequencerTriggerManually", .id = 1150275};
constexpr QxGetRow kSignal = {.function = "quenrix_QuerySequencerSignal", .values = {{1150244, 3, "Sequencer Signal"}}};
constexpr QxGetRow kIndex = {.function = "quenrix_QuerySequencerIndex", .values = {{1150245, 3, "Sequencer Index"}}};

// Own selectors: the instance's name by index, with the marker's for the
// waveform markers ("i1,WM2").
constexpr ViUInt32 kRestartMarkerDelayId = 1150285;
// This id is used twice: by the name lookups that build the selector and by the row that writes
// the delay. Both must use the same constant, or the names would be looked up for one attribute
// and applied to another.
constexpr ViUInt32 kWaveformMarkerDelayId = 1150286;
constexpr QxSetRow kRestartMarkerDelay = {.function = "quenrix_ConfigureSequencerRestartMarkerDelay",
                                          .values = {{kRestartMarkerDelayId, 3, "Restart Marker Delay"}}};
// The delay is at position 4 here, because the waveform marker number takes position 3.
constexpr QxSetRow kWaveformMarkerDelay = {.function = "quenrix_ConfigureSequencerWaveformMarkerDelay",
                                           .values = {{kWaveformMarkerDelayId, 4, "Delay"}}};

// ---------------------------------------------------------------------------
// Direct commands and queries (shapes D, F, G); the instance goes as given
// except for the reliability, which checks it as the generator's does.
// ---------------------------------------------------------------------------
constexpr QxCommandRow kMarkerDelays = {
    .function = "quenrix_ConfigureSequencerMarkerDelays",
    .format = "SOUR:MOLV:GEN%ld:SEQ:MARK:DEL %s,%s,%s,%s",
    .instance = QxInstance::Unchecked,
    .args = {Real(3, "Restart Marker", 0, 0.1), Real(4, "Marker 2", 0, 0.1), Real(5, "Marker 3", 0, 0.1),
             Real(6, "Marker 4", 0, 0.1)}};

// Builds a text query row at compile time. The three rows made with it differ only in function
// name and command format; what isn't set here keeps the row type's defaults. The format needs one
// %ld, which takes the instance number.
constexpr QxQueryRow TextQuery(const char *function, const char *format) {
  QxQueryRow row;
  row.query.function = function;
  row.query.format = format;
  row.query.instance = QxInstance::Unchecked;
  row.reply = QxReplyKind::Text;
  return row;
}
// Despite "Configure" in the exported name, the command ends in "?" and the row only reads: the
// reply text goes to the caller's buffer.
constexpr QxQueryRow kMeasurementSourceCatalog =
    TextQuery("quenrix_ConfigureSequencerMeasurementSourceCatalog", "TRIG:MOLV:GEN%ld:SEQ:ISM:CAT?");
constexpr QxQueryRow kTriggerSourceCatalog =
    TextQuery("quenrix_ConfigureSequencerTriggerSourceCatalog", "TRIG:MOLV:GEN%ld:SEQ:ISTR:CAT?");
constexpr QxQueryRow kUsedOptions = TextQuery("quenrix_QuerySequencerUsedOptions", "SOUR:MOLV:GEN%ld:SEQ:UOPT?");

// The generator's reliability parser, through a function of this unit: a
// row may only name a function defined in its own unit, or GCC's UBSan build
// cannot check the row while compiling.
ViStatus ParseReliability(ViSession vi, const char *function, const char *response, void *outputs) {
  // The outputs pointer is passed on untyped and cast to QxReliabilityOutputs without a check, so
  // a row using this parser must be given exactly that structure.
  return QxParseReliability(vi, function, response, outputs);
}

// The pointer checks start at position 4 because the message buffer size is at 3. Unlike the text
// queries above, this row leaves the instance setting at its default.
constexpr QxParseRow kReliability = {
    .query = {.function = "quenrix_QuerySequencerReliability",
              .format = "SOUR:MOLV:GEN%ld:SEQ:REL:ALL?",
              .args = {NotNull(4, "Reliability"), NotNull(5, "Reliability Message"), NotNull(6, "Additional Info")}},
    .read = QxReadKind::UnknownLength,
    .parse = ParseReliability};

// ---------------------------------------------------------------------------
// Helpers (the caller holds the session lock)
// ---------------------------------------------------------------------------
constexpr ViInt32 kInstancePosition = 2;
constexpr const char *kInstanceName = "Instance";
// Position of the marker number in the waveform marker export; failures in counting, range check
// and name lookup for the marker are all reported here.
constexpr ViInt32 kMarkerPosition = 3;
constexpr const char *kMarkerName = "Waveform Marker";

// The number of names of capability `name`; a failure is reported at the
// parameter's position.
ViStatus CountNames(ViSession vi, const char *name, ViInt32 position, const char *displayName, ViInt32 *count) {
  // The count goes straight into the caller's variable while the status passes through the
  // parameter report. Callers use the count only after VI_SUCCESS.
  return QxReportParameter(vi, VkCore_GetRepCapCount(vi, name, count), position, displayName);
}

// The 0-based `index`-th name of capability `name` for attribute `id`.
ViStatus NameAt(ViSession vi, ViUInt32 id, const char *name, ViInt32 index, ViInt32 position, const char *displayName,
                ViChar (&text)[QX_SELECTOR_SIZE]) {
  // The index counts from 0, while the exported functions take numbers from 1, so callers convert
  // first. Taking the buffer as an array reference fixes its size at compile time to the size
  // passed here.
  const ViStatus status = VkCore_GetAttributeRepCapName(vi, id, name, index, QX_SELECTOR_SIZE, text);
  // The last character is forced to zero before the status is looked at, so the text ends inside
  // the buffer even if a name fills it completely.
  text[QX_SELECTOR_SIZE - 1] = '\0';
  return QxReportParameter(vi, status, position, displayName);
}

// The largest value below `value`, without overflow.
ViInt32 Before(ViInt32 value) { return value > INT32_MIN ? value - 1 : value; }

// Turns the instance number into its name and writes the delay under that name. The lock object
// lives until the function returns, so the count, the lookup and the write belong to one locked
// sequence.
ViStatus ConfigureRestartMarkerDelay(ViSession vi, ViInt32 instance, ViReal64 delay) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  // A non-negative lock status, warnings included, lets the work start. From here on only
  // VI_SUCCESS continues, so a warning from the selector step also skips the write and is returned
  // to the caller.
  if (status >= 0) status = QxSequencerInstanceSelector(vi, instance, kRestartMarkerDelayId, selector);
  if (status == VI_SUCCESS) status = QxSetValues<kRestartMarkerDelay>(vi, selector, delay);
  return status;
}

// Both capabilities are counted, then both numbers checked, then both names
// taken, each failure at its own parameter.
ViStatus ConfigureWaveformMarkerDelay(ViSession vi, ViInt32 instance, ViInt32 waveformMarker, ViReal64 delay) {
  // Works like the restart marker delay, but with a selector made of two names. Each step runs
  // only if the one before gave VI_SUCCESS, so the first other status is what the caller gets and
  // nothing is written after it.
  ViChar instanceName[QX_SELECTOR_SIZE] = {};
  ViChar markerName[QX_SELECTOR_SIZE] = {};
  ViInt32 instances = 0, markers = 0;
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = CountNames(vi, "instance", kInstancePosition, kInstanceName, &instances);
  if (status == VI_SUCCESS) status = CountNames(vi, "WaveformMarker", kMarkerPosition, kMarkerName, &markers);
  // Valid numbers run from 1 to the count just read: with 2 instances, 1 and 2 fit and 3 does not.
  // With a count of 0 the range is empty. This must come after both counts, which start at 0.
  if (status == VI_SUCCESS)
    status = QxReportParameter(vi, InvalidViInt32Range(vi, instance, 1, instances), kInstancePosition, kInstanceName);
  if (status == VI_SUCCESS)
    status = QxReportParameter(vi, InvalidViInt32Range(vi, waveformMarker, 1, markers), kMarkerPosition, kMarkerName);
  // The caller's number is shifted to the lookup's 0-based index: instance 1 asks for index 0.
  if (status == VI_SUCCESS)
    status = NameAt(vi, kWaveformMarkerDelayId, "instance", Before(instance), kInstancePosition, kInstanceName,
                    instanceName);
  // The same shift applies to the marker: waveform marker 2 asks for index 1.
  if (status == VI_SUCCESS)
    status = NameAt(vi, kWaveformMarkerDelayId, "WaveformMarker", Before(waveformMarker), kMarkerPosition,
                    kMarkerName, markerName);
  if (status == VI_SUCCESS) {
    // Both names are the capabilities' own, a few characters each.
    std::string selector = instanceName;
    // The instance name comes first and the marker name second, with a comma and no space between
    // them; "i1" and "WM2" give "i1,WM2".
    selector += ',';
    selector += markerName;
    // The character pointer is valid only while the string exists and is unchanged, so the write
    // happens inside this block.
    status = QxSetValues<kWaveformMarkerDelay>(vi, selector.c_str(), delay);
  }
  return status;
}

}  // namespace

// Checks a 1-based instance number against the instrument's instance count and fetches that
// instance's name as selector. It takes no lock itself, so the caller must already hold the
// session lock. Failures are reported at position 2, so it suits exports whose second parameter is
// the instance. The selector is not touched if the count or the range check fails.
ViStatus QxSequencerInstanceSelector(ViSession vi, ViInt32 instance, ViUInt32 id,
                                     ViChar (&selector)[QX_SELECTOR_SIZE]) {
  ViInt32 count = 0;
  ViStatus status = CountNames(vi, "instance", kInstancePosition, kInstanceName, &count);
  if (status == VI_SUCCESS)
    status = QxReportParameter(vi, InvalidViInt32Range(vi, instance, 1, count), kInstancePosition, kInstanceName);
  // The name is looked up for the attribute given by the caller, which should be the one the
  // selector is then used with.
  if (status == VI_SUCCESS)
    status = NameAt(vi, id, "instance", Before(instance), kInstancePosition, kInstanceName, selector);
  return status;
}

// ---------------------------------------------------------------------------
// State, repetition, ZIZI connector set
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerState(ViSession instrumentHandle, ViInt32 instance, ViBoolean sequencerState) {
  return QxSet<kState>(instrumentHandle, instance, sequencerState);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurSequenceRepetition(ViSession instrumentHandle, ViInt32 instance, ViInt32 repetition) {
  return QxSet<kRepetition>(instrumentHandle, instance, repetition);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerZIZIConnector(ViSession instrumentHandle, ViInt32 instance, ViInt32 ziziConnector) {
  return QxSet<kZiziConnector>(instrumentHandle, instance, ziziConnector);
}

// ---------------------------------------------------------------------------
// Triggering
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerMeasurementForTriggering(ViSession instrumentHandle, ViInt32 instance,
                                                   ViString measurementForTriggering) {
  return QxSet<kMeasurementForTriggering>(instrumentHandle, instance, measurementForTriggering);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerSourceForTriggering(ViSession instrumentHandle, ViInt32 instance,
                                              ViString sourceForTriggering) {
  return QxSet<kSourceForTriggering>(instrumentHandle, instance, sourceForTriggering);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerTriggerTimeout(ViSession instrumentHandle, ViInt32 instance, ViReal64 triggerTimeout) {
  return QxSet<kTriggerTimeout>(instrumentHandle, instance, triggerTimeout);
}

QUENRIX_EXPORT(ViStatus) quenrix_SequencerTriggerManually(ViSession instrumentHandle, ViInt32 instance) {
  // No value is passed; the row's attribute id alone says what to trigger.
  return QxEvent<kTriggerManually>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerMeasurementSourceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                   ViChar catalog[]) {
  // The size and the buffer travel together as one text output, so the size must describe this
  // very buffer.
  return QxQuery<kMeasurementSourceCatalog>(instrumentHandle, instance, QxTextOut{arraySize, catalog});
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                               ViChar catalog[]) {
  return QxQuery<kTriggerSourceCatalog>(instrumentHandle, instance, QxTextOut{arraySize, catalog});
}

// ---------------------------------------------------------------------------
// Marker delays
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerRestartMarkerDelay(ViSession instrumentHandle, ViInt32 instance,
                                             ViReal64 restartMarkerDelay) {
  // This does not use QxSet like the simpler setters, because the selector must first be built
  // from the instance's name under the lock. The row still supplies the function name here and the
  // attribute inside the helper.
  return QxExport(instrumentHandle, kRestartMarkerDelay.function,
                  [&] { return ConfigureRestartMarkerDelay(instrumentHandle, instance, restartMarkerDelay); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerWaveformMarkerDelay(ViSession instrumentHandle, ViInt32 instance, ViInt32 waveformMarker,
                                              ViReal64 delay) {
  // The helper needs both numbers, since the marker's name becomes part of the selector and is not
  // a value to write.
  return QxExport(instrumentHandle, kWaveformMarkerDelay.function,
                  [&] { return ConfigureWaveformMarkerDelay(instrumentHandle, instance, waveformMarker, delay); });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSequencerMarkerDelays(ViSession instrumentHandle, ViInt32 instance, ViReal64 restartMarker,
                                       ViReal64 marker2, ViReal64 marker3, ViReal64 marker4) {
  // Sends all four delays in one direct command instead of writing attributes. The values fill the
  // four %s in parameter order, and the row gives each the limits 0 to 0.1, so 0.05 lies inside
  // and 0.2 outside. Instance 1 makes the command begin with "SOUR:MOLV:GEN1:SEQ:MARK:DEL".
  return QxCommand<kMarkerDelays>(instrumentHandle, instance, restartMarker, marker2, marker3, marker4);
}

// ---------------------------------------------------------------------------
// Status
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerSignal(ViSession instrumentHandle, ViInt32 instance, ViBoolean *sequencerSignal) {
  return QxGet<kSignal>(instrumentHandle, instance, sequencerSignal);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerIndex(ViSession instrumentHandle, ViInt32 instance, ViInt32 *sequencerIndex) {
  return QxGet<kIndex>(instrumentHandle, instance, sequencerIndex);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerUsedOptions(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                  ViChar usedOptions[]) {
  // The row leaves the instance unchecked, so the number given here goes into the command as it
  // is.
  return QxQuery<kUsedOptions>(instrumentHandle, instance, QxTextOut{arraySize, usedOptions});
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySequencerReliability(ViSession instrumentHandle, ViInt32 instance, ViInt32 messageBufferSize,
                                  ViInt32 *reliability, ViChar reliabilityMessage[], ViChar additionalInfo[]) {
  // The initializers follow the structure's member order: size, indicator, message, additional
  // information. The parser applies the one size to both text buffers, so each of them must have
  // room for messageBufferSize characters.
  QxReliabilityOutputs outputs = {messageBufferSize, reliability, reliabilityMessage, additionalInfo};
  // The three pointers are passed twice on purpose: inside the structure for the parser to write
  // through, and separately for the row's null checks, in the same order as its positions 4, 5 and
  // 6.
  return QxParse<kReliability>(instrumentHandle, instance, &outputs, reliability, reliabilityMessage, additionalInfo);
}
