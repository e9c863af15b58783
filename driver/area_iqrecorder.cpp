// IQ recorder: the exports that configure the recording (capture length and
// file, write mode, file format, filter, ratio, sample rate, magnitude unit,
// trigger, list) and read it back (I and Q amplitudes, reliability flags,
// sampling rate). The area's attribute rows are in attrs_iqrecorder.h;
// starting, stopping, the state query and the trigger-source catalog are in
// meas_common.cpp.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters and getters (shapes A and B)
// ---------------------------------------------------------------------------
constexpr QxSetRow kWriteToFile = {.function = "quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile",
                                   .values = {{1150236, 3, "writeToIQFile"}}};
constexpr QxSetRow kFormat = {.function = "quenrix_ConfigureIQRecorderMeasFormat", .values = {{1150216, 3, "Format"}}};
constexpr QxSetRow kRatio = {.function = "quenrix_ConfigureIQRecorderMeasRatio", .values = {{1150111, 3, "Ratio"}}};
constexpr QxSetRow kSampleRate = {.function = "quenrix_ConfigureIQRecorderMeasSampleRate",
                                  .values = {{1150217, 3, "Sample Rate"}}};
constexpr QxSetRow kMagnitudeUnit = {.function = "quenrix_ConfigureIQRecorderMeasMagnitudeUnit",
                                     .values = {{1150175, 3, "Magnitude Unit"}}};
constexpr QxSetRow kTimeout = {.function = "quenrix_ConfigureIQRecorderMeasTimeout", .values = {{1150169, 3, "Timeout"}}};
constexpr QxSetRow kTrigger = {.function = "quenrix_ConfigureIQRecorderMeasTrigger",
                               .values = {{1150114, 3, "Source"},
                                          {1150115, 4, "Slope"},
                                          {1150116, 5, "Threshold"},
                                          {1150117, 6, "Offset"},
                                          {1150118, 7, "Timeout"},
                                          {1150119, 8, "IQ Recorder Measurement Trigger Gap"}}};
constexpr QxSetRow kTriggerTimeoutState = {.function = "quenrix_ConfigureIQRecorderMeasTriggerTimeoutState",
                                           .values = {{1150227, 3, "State"}}};
// The stop goes before the start, and the list state last, once the range is accepted.
constexpr QxSetRow kListRange = {.function = "quenrix_ConfigureIQRecorderMeasListRange",
                                 .values = {{1150121, 5, "Stop Index"},
                                            {1150120, 4, "Start Index"},
                                            {1150122, 6, "Step Length"},
                                            {1150123, 3, "State"}}};
constexpr QxGetRow kListLength = {.function = "quenrix_QueryIQRecorderMeasurementListLength",
                                  .values = {{1150128, 3, "List Length"}}};
constexpr QxGetRow kSamplingRate = {.function = "quenrix_FetchIQRecorderMeasSamplingRate",
                                    .values = {{1150132, 3, "Sampling Rate"}}};

// The filter: its type first, then the bandwidth attribute of that type.
constexpr const char *kFilterFunction = "quenrix_ConfigureIQRecorderMeasFilter";
constexpr QxSetRow kFilterType = {.function = kFilterFunction, .values = {{1150110, 3, "Filter Type"}}};
constexpr QxSetRow kGaussBandwidth = {.function = kFilterFunction, .values = {{1150112, 4, "Gauss Bandwidth"}}};
constexpr QxSetRow kBandpassBandwidth = {.function = kFilterFunction, .values = {{1150113, 4, "Bandpass Bandwidth"}}};

// The capture around the trigger, then the file path attribute.
constexpr const char *kParametersFunction = "quenrix_ConfigureIQRecorderMeasParameters";
constexpr ViInt32 kMaxSamples = 4194304;
constexpr QxCommandRow kCapture = {
    .function = kParametersFunction,
    .format = "CONFigure:MOLV:MEAS%ld:IQRecorder:CAPTure %ld, %ld",
    .args = {Int(3, "Samples Before", 1, kMaxSamples), Int(4, "Samples After", 1, kMaxSamples)}};
constexpr QxSetRow kFilePath = {.function = kParametersFunction, .values = {{1150109, 5, "IQ Recorder File Path"}}};

// The whole list: frequencies, then expected nominal powers, each followed by
// the status check. The arrays are read only when there are entries.
constexpr const char *kListFunction = "quenrix_ConfigureIQRecorderMeasList";
constexpr QxCommandRow kListChecks = {.function = kListFunction,
                                      .format = "%ld",
                                      .args = {Unsent(Int(3, "List Length", 0, 3999))}};
constexpr QxArrayRow kListFrequencies = {.prefix = {.function = kListFunction,
                                                    .format = "CONF:MOLV:MEAS%ld:IQR:LIST:FREQ:ALL ",
                                                    .instance = QxInstance::Unchecked},
                                         .kind = QxArrayKind::Real64,
                                         .position = 4,
                                         .displayName = "Frequencies"};
constexpr QxArrayRow kListPowers = {.prefix = {.function = kListFunction,
                                               .format = "CONF:MOLV:MEAS%ld:IQR:LIST:ENP:ALL ",
                                               .instance = QxInstance::Unchecked},
                                    .kind = QxArrayKind::Real64,
                                    .position = 5,
                                    .displayName = "Expected Nominal Powers"};

// ---------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------
constexpr QxCommandRow Amplitudes(const char *function, const char *format) {
  return {.function = function, .format = format, .args = {NotNull(5, "iAmplitudes"), NotNull(6, "qAmplitudes")}};
}
constexpr QxCommandRow kFetchAmplitudes = Amplitudes("quenrix_FetchIQRecorderMeasIQAmplitudes", "FETC:MOLV:MEAS%ld:IQR?");
constexpr QxCommandRow kReadAmplitudes =
    Amplitudes("quenrix_ReadIQRecorderMeasIQAmplitudes", "READ:MOLV:MEAS%ld:IQRecorder?");
constexpr QxCommandRow kReliabilityFlags = {.function = "quenrix_FetchIQRecorderMeasReliability",
                                            .format = "FETC:MOLV:MEAS%ld:IQR:REL?",
                                            .args = {NotNull(3, "Reliability Flags")}};

// Zeros after the values received (I and Q alternately, one pair per
// sample); all of both arrays when nothing holds.
void ZeroRest(const VkRealSplit &split, ViInt64 received) {
  const ViInt64 filledI = std::min((received + 1) / 2, split.capacity);
  const ViInt64 filledQ = std::min(received / 2, split.capacity);
  std::fill(split.arrays[0] + filledI, split.arrays[0] + split.capacity, 0.0);
  std::fill(split.arrays[1] + filledQ, split.arrays[1] + split.capacity, 0.0);
}

// The values go from the response straight into the caller's two arrays, so
// that a long recording is never held a second time. Otherwise as
// FetchMeasurementReals with 2 x arraySize values: the status is 0, or the
// number of values when the response held more; returnedValues counts I and
// Q separately; every element of both arrays is written, those beyond the
// received samples with 0 (and all of them when the read fails).
ViStatus FetchIqAmplitudes(ViSession vi, const char *command, ViInt32 arraySize, ViInt32 *reliability, ViReal64 *i,
                           ViReal64 *q, ViInt32 *returnedValues) {
  ViChar field[QX_RELIABILITY_FIELD_SIZE + 1] = {};
  VkRealSplit split = {.arrays = {i, q}, .ways = 2, .capacity = arraySize > 0 ? arraySize : 0, .received = 0};
  ViStatus status = VkCore_QueryFloatArrayInto(vi, command, QX_RELIABILITY_FIELD_SIZE, ',', field, &split);
  // A response of the reliability field alone ends before any comma.
  const size_t fieldLength = std::strlen(field);
  if (status == VK_ERROR_UNEXPECTED_RESPONSE && fieldLength > 0 && field[fieldLength - 1] == '\n') {
    field[fieldLength - 1] = '\0';
    split.received = 0;
    status = VI_SUCCESS;
  }
  if (status >= 0) {
    if (reliability != nullptr) *reliability = VkCore_ParseInt32(field);
    status = VkCore_CheckStatus(vi);
  }
  if (status < 0) {
    ZeroRest(split, 0);
    return status;
  }
  const ViInt32 n = static_cast<ViInt32>(std::min<ViInt64>(split.received, 0x7FFFFFFF));
  if (n == 0)
    VkCore_SetErrorInfo(vi, VI_TRUE, QX_ERROR_RESPONSE_INCORRECT, 0, "Incorrect response to a measurement query");
  if (returnedValues != nullptr) *returnedValues = n;
  ZeroRest(split, n);
  return n > 2 * split.capacity ? n : 0;
}

// The whole export of a fetch or a read of the amplitudes: the row's checks
// and query (the two arrays refused when null), then the values split.
template <const QxCommandRow &Row>
ViStatus IqAmplitudes(ViSession vi, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability, ViReal64 *i,
                      ViReal64 *q, ViInt32 *returnedValues) {
  return QxWithCommand<Row>(
      vi, instance,
      [&](const char *command) { return FetchIqAmplitudes(vi, command, arraySize, reliability, i, q, returnedValues); },
      i, q);
}

// Every value of the response is a flag; at most the header's maximum are
// copied, and the status is then the number the response held.
ViStatus FetchReliabilityFlags(ViSession vi, const char *command, ViInt32 *flags) {
  ViInt32 *raw = nullptr;
  ViInt32 n = 0;
  ViStatus status = QueryIntegerArray(vi, command, 0, '\0', nullptr, &raw, &n);
  QxOwned<ViInt32> array(raw);
  if (status >= 0) status = VkCore_CheckStatus(vi);
  if (status >= 0 && array != nullptr && n > 0) {
    const ViInt32 copied = std::min<ViInt32>(n, QUENRIX_IQ_RECORDER_MAX_RELIABILITY_FLAGS);
    std::memcpy(flags, array.get(), sizeof(ViInt32) * static_cast<size_t>(copied));
    if (n > copied) status = n;
  }
  return status;
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasParameters(ViSession instrumentHandle, ViInt32 instance, ViInt32 samplesBefore,
                                          ViInt32 samplesAfter, ViString filePath) {
  return QxExport(instrumentHandle, kParametersFunction, [&] {
    ViChar command[QX_COMMAND_SIZE];
    ViChar selector[QX_SELECTOR_SIZE] = {};
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    if (status >= 0) status = QxCheckArgs<kCapture>(instrumentHandle, instance, samplesBefore, samplesAfter);
    if (status == VI_SUCCESS)
      status = QxFormat<kCapture>(instrumentHandle, instance, command, samplesBefore, samplesAfter);
    // No status check of its own: the file path's write checks.
    if (status == VI_SUCCESS) status = VkCore_Write(instrumentHandle, command);
    if (status >= 0) status = BuildInstanceRepCap(instrumentHandle, instance, selector);
    if (status == VI_SUCCESS) status = QxSetValues<kFilePath>(instrumentHandle, selector, filePath);
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasFormatWriteResultsToIQFile(ViSession instrumentHandle, ViInt32 instance,
                                                          ViInt32 writeToIQFile) {
  return QxSet<kWriteToFile>(instrumentHandle, instance, writeToIQFile);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasFormat(ViSession instrumentHandle, ViInt32 instance, ViInt32 format) {
  return QxSet<kFormat>(instrumentHandle, instance, format);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasFilter(ViSession instrumentHandle, ViInt32 instance, ViInt32 filterType,
                                      ViReal64 bandwidth) {
  return QxSetFilter<kFilterType, kGaussBandwidth, kBandpassBandwidth>(instrumentHandle, instance, filterType,
                                                                       bandwidth);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasRatio(ViSession instrumentHandle, ViInt32 instance, ViReal64 ratio) {
  return QxSet<kRatio>(instrumentHandle, instance, ratio);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasSampleRate(ViSession instrumentHandle, ViInt32 instance, ViReal64 sampleRate) {
  return QxSet<kSampleRate>(instrumentHandle, instance, sampleRate);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasMagnitudeUnit(ViSession instrumentHandle, ViInt32 instance, ViInt32 magnitudeUnit) {
  return QxSet<kMagnitudeUnit>(instrumentHandle, instance, magnitudeUnit);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasTimeout(ViSession instrumentHandle, ViInt32 instance, ViInt32 timeout) {
  return QxSet<kTimeout>(instrumentHandle, instance, timeout);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasTrigger(ViSession instrumentHandle, ViInt32 instance, ViString source, ViInt32 slope,
                                       ViReal64 threshold, ViReal64 offset, ViReal64 timeout, ViReal64 gap) {
  return QxSet<kTrigger>(instrumentHandle, instance, source, slope, threshold, offset, timeout, gap);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance, ViBoolean state) {
  return QxSet<kTriggerTimeoutState>(instrumentHandle, instance, state);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasListRange(ViSession instrumentHandle, ViInt32 instance, ViBoolean state,
                                         ViInt32 startIndex, ViInt32 stopIndex, ViReal64 stepLength) {
  return QxSet<kListRange>(instrumentHandle, instance, stopIndex, startIndex, stepLength, state);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQRecorderMeasList(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                    const ViReal64 frequencies[], const ViReal64 expectedNominalPowers[]) {
  return QxExport(instrumentHandle, kListFunction, [&] {
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    if (status >= 0) status = QxCheckArgs<kListChecks>(instrumentHandle, instance, listLength);
    // The powers are not sent when the frequencies fail.
    if (status == VI_SUCCESS)
      status = QxArrayCommand<kListFrequencies>(instrumentHandle, instance, listLength, frequencies);
    if (status >= 0) status = QxArrayCommand<kListPowers>(instrumentHandle, instance, listLength, expectedNominalPowers);
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryIQRecorderMeasurementListLength(ViSession instrumentHandle, ViInt32 instance, ViInt32 *listLength) {
  return QxGet<kListLength>(instrumentHandle, instance, listLength);
}

// ---------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_FetchIQRecorderMeasIQAmplitudes(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                        ViInt32 *reliability, ViReal64 iAmplitudes[], ViReal64 qAmplitudes[],
                                        ViInt32 *returnedValues) {
  return IqAmplitudes<kFetchAmplitudes>(instrumentHandle, instance, arraySize, reliability, iAmplitudes, qAmplitudes,
                                        returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadIQRecorderMeasIQAmplitudes(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                       ViInt32 *reliability, ViReal64 iAmplitudes[], ViReal64 qAmplitudes[],
                                       ViInt32 *returnedValues) {
  return IqAmplitudes<kReadAmplitudes>(instrumentHandle, instance, arraySize, reliability, iAmplitudes, qAmplitudes,
                                       returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchIQRecorderMeasReliability(ViSession instrumentHandle, ViInt32 instance, ViInt32 reliabilityFlags[]) {
  return QxWithCommand<kReliabilityFlags>(
      instrumentHandle, instance,
      [&](const char *command) { return FetchReliabilityFlags(instrumentHandle, command, reliabilityFlags); },
      reliabilityFlags);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchIQRecorderMeasSamplingRate(ViSession instrumentHandle, ViInt32 instance, ViReal64 *samplingRate) {
  return QxGet<kSamplingRate>(instrumentHandle, instance, samplingRate);
}
