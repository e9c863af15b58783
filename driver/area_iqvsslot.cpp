// IQ versus slot measurement: the exports that configure it (parameters,
// statistics, filter, trigger, list and retrigger flags) and read its results
// (I or Q amplitude, level, phase and frequency error per step, the overall
// frequency error and its error code). The area's attribute rows are in
// attrs_iqvsslot.h; starting, stopping, the state query and the trigger-source
// catalog are in meas_common.cpp.
#include <cstdio>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters and getters (shapes A and B)
// ---------------------------------------------------------------------------
constexpr QxSetRow kParameters = {.function = "quenrix_ConfigureIQvsSlotMeasParameters",
                                  .values = {{1150087, 3, "Measurement Length"},
                                             {1150086, 4, "IQ vs Slot Measurement Step Length"},
                                             {1150088, 5, "IQ vs Slot Measurement Frequency Error Limit"}}};
// The middle number of an entry is the parameter's place in the export's signature, counted from 1
// with the session as 1 and the instance as 2. The first parameter of the export's own is
// therefore 3, here Repetition.
constexpr QxSetRow kStatistics = {.function = "quenrix_ConfigureIQvsSlotMeasStatistics",
                                  .values = {{1150089, 3, "Repetition"}, {1150090, 4, "Statistic Count"}}};
// The filter here has a type only. No bandwidth attribute follows it, so the plain setter is
// enough, where the recorder needs QxSetFilter to choose between two bandwidths.
constexpr QxSetRow kFilter = {.function = "quenrix_ConfigureIQvsSlotMeasFilter",
                              .values = {{1150091, 3, "Filter Type"}}};
constexpr QxSetRow kTimeout = {.function = "quenrix_ConfigureIQvsSlotMeasTimeout", .values = {{1150167, 3, "Timeout"}}};
// The entries stand in the order in which the export passes its values: a string, an integer, then
// four reals. Moving an entry without moving the matching argument would pair a value with the
// wrong attribute.
constexpr QxSetRow kTrigger = {.function = "quenrix_ConfigureIQvsSlotMeasTrigger",
                               .values = {{1150092, 3, "Source"},
                                          {1150093, 4, "Slope"},
                                          {1150094, 5, "Threshold"},
                                          {1150095, 6, "Offset"},
                                          {1150096, 7, "Trigger Timeout"},
                                          {1150097, 8, "IQ vs Slot Measurement Trigger Gap"}}};
// A separate attribute from the Trigger Timeout value in kTrigger. Configuring the trigger does
// not write this state, and setting the state does not touch the time.
constexpr QxSetRow kTriggerTimeoutState = {.function = "quenrix_ConfigureIQvsSlotMeasTriggerTimeoutState",
                                           .values = {{1150226, 3, "State"}}};
constexpr QxSetRow kTriggerMode = {.function = "quenrix_ConfigureIQvsSlotMeasTriggerMode",
                                   .values = {{1150168, 3, "Mode"}}};
// The list state goes before its range.
constexpr QxSetRow kListRange = {
    .function = "quenrix_ConfigureIQvsSlotMeasListRange",
    .values = {{1150100, 3, "State"}, {1150098, 4, "Start Index"}, {1150099, 5, "Stop Index"}}};
constexpr QxGetRow kListLength = {.function = "quenrix_QueryIQvsSlotMeasurementListLength",
                                  .values = {{1150105, 3, "List Length"}}};

// The list, step by step through the instance and Index capabilities: a
// failure names the attribute that refused.
constexpr const char *kListFunction = "quenrix_ConfigureIQvsSlotMeasList";
// Positions 4 and 5 are those of the two arrays in the export's signature, although a single
// element of each is written per call. A refused element is thus reported against the array it
// came from.
constexpr QxSetRow kListStep = {
    .function = kListFunction,
    .values = {{1150101, 4, "Set IQ vs Slot Measurement List Step Frequency"},
               {1150103, 5, "Set IQ vs Slot Measurement List Step Expected Nominal Power"}}};
// Used for its checks alone. Unsent keeps the length out of the format, whose one %ld belongs to
// the instance, and the row is never formatted or sent. A length of 0 is accepted, and the longest
// list, 1999, has steps 0 to 1998.
constexpr QxCommandRow kListChecks = {
    .function = kListFunction, .format = "%ld", .args = {Unsent(Int(3, "List Length", 0, 1999))}};

// ---------------------------------------------------------------------------
// Direct commands (shapes D and E)
// ---------------------------------------------------------------------------
constexpr QxCommandRow kSingleRetrigger = {.function = "quenrix_ConfigureIQvsSlotMeasSingleIndexRetrigger",
                                           .format = "CONF:MOLV:MEAS%ld:IQVS:LIST:RETR %ld, %s",
                                           .args = {Int(3, "Index", 0, 3999), Bool(4, "Retrigger")}};
// The format ends in a space because the array's values follow it. The array appears twice in the
// row: in args for the null check, and as the array whose elements are sent. Both carry position
// 4, so either failure names the same parameter.
constexpr QxArrayRow kRetriggerAll = {.prefix = {.function = "quenrix_ConfigureIQvsSlotMeasRetrigger",
                                                 .format = "CONF:MOLV:MEAS%ld:IQVS:LIST:RETR:ALL ",
                                                 .args = {NotNull(4, "Retrigger")}},
                                      .kind = QxArrayKind::Boolean,
                                      .position = 4,
                                      .displayName = "Retrigger"};

// ---------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------
// Per-step results: (vi, instance, arraySize, reliability, results, returnedValues).
constexpr QxCommandRow StepResults(const char *function, const char *format) {
  // Position 5 counts along the signature above. Only the results pointer is checked by the row;
  // reliability and returnedValues have no entry here. The sole conversion in the format is the
  // instance.
  return {.function = function, .format = format, .args = {NotNull(5, "Results")}};
}
// The fetch and read rows differ only in export name and leading keyword. By SCPI convention FETCh
// returns the results of a measurement already made, while READ starts a new one and waits for it.
constexpr QxCommandRow kFetchLevel = StepResults("quenrix_FetchIQvsSlotMeasLevel", "FETCh:MOLV:MEAS%ld:IQVSlot:LEVel?");
constexpr QxCommandRow kReadLevel = StepResults("quenrix_ReadIQvsSlotMeasLevel", "READ:MOLV:MEAS%ld:IQVSlot:LEVel?");
constexpr QxCommandRow kFetchPhase = StepResults("quenrix_FetchIQvsSlotMeasPhase", "FETCh:MOLV:MEAS%ld:IQVSlot:PHASe?");
constexpr QxCommandRow kReadPhase = StepResults("quenrix_ReadIQvsSlotMeasPhase", "READ:MOLV:MEAS%ld:IQVSlot:PHASe?");
constexpr QxCommandRow kFetchFrequencyError =
    StepResults("quenrix_FetchIQvsSlotMeasFrequencyError", "FETCh:MOLV:MEAS%ld:IQVSlot:FERRor?");
constexpr QxCommandRow kReadFrequencyError =
    StepResults("quenrix_ReadIQvsSlotMeasFrequencyError", "READ:MOLV:MEAS%ld:IQVSlot:FERRor?");

// The amplitude of I (signal 0) or Q (signal 1):
// (vi, instance, signal, arraySize, reliability, results, returnedValues).
// The output is checked before the signal; the query rows only format.
constexpr ViInt32 kSignals = 2;
// The query depends on the signal, so it can't be part of the checks, and the format is a bare
// placeholder that is not sent. The output is at 6 rather than 5 because the signal comes before
// arraySize.
constexpr QxCommandRow AmplitudeChecks(const char *function) {
  return {.function = function, .format = "%ld", .args = {NotNull(6, "Results")}};
}
// The instance is left unchecked because AmplitudeReals has already run the checks row with the
// same instance. Anything else that formats one of these rows must check the instance first. The
// value-initialised row has no argument entries, so formatting takes the instance alone.
constexpr QxCommandRow AmplitudeQuery(const char *function, const char *format) {
  QxCommandRow row{};
  row.function = function;
  row.format = format;
  row.instance = QxInstance::Unchecked;
  return row;
}
// One constant names the checks row and both query rows, so an error from any of the three stages
// is recorded under the same export.
constexpr const char *kFetchAmplitudeName = "quenrix_FetchIQvsSlotMeasAmplitude";
constexpr QxCommandRow kFetchAmplitudeChecks = AmplitudeChecks(kFetchAmplitudeName);
constexpr QxCommandRow kFetchI = AmplitudeQuery(kFetchAmplitudeName, "FETCh:MOLV:MEAS%ld:IQVSlot:I?");
constexpr QxCommandRow kFetchQ = AmplitudeQuery(kFetchAmplitudeName, "FETCh:MOLV:MEAS%ld:IQVSlot:Q?");
constexpr const char *kReadAmplitudeName = "quenrix_ReadIQvsSlotMeasAmplitude";
constexpr QxCommandRow kReadAmplitudeChecks = AmplitudeChecks(kReadAmplitudeName);
constexpr QxCommandRow kReadI = AmplitudeQuery(kReadAmplitudeName, "READ:MOLV:MEAS%ld:IQVSlot:I?");
constexpr QxCommandRow kReadQ = AmplitudeQuery(kReadAmplitudeName, "READ:MOLV:MEAS%ld:IQVSlot:Q?");

// The overall frequency error, one value: (vi, instance, reliability, results).
constexpr QxCommandRow kFetchOverall = {.function = "quenrix_FetchIQvsSlotMeasOverallFrequencyError",
                                        .format = "FETCh:MOLV:MEAS%ld:IQVSlot:OFERror?",
                                        .args = {NotNull(4, "Results")}};
constexpr QxCommandRow kReadOverall = {.function = "quenrix_ReadIQvsSlotMeasOverallFrequencyError",
                                       .format = "READ:MOLV:MEAS%ld:IQVSlot:OFERror?",
                                       .args = {NotNull(4, "Results")}};
// The output is at position 3, not 4 as in the two rows above, since this export has no
// reliability parameter.
constexpr QxCommandRow kOverallErrorCode = {.function = "quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes",
                                            .format = "CALC:MOLV:MEAS%ld:IQVS:OFER?",
                                            .args = {NotNull(3, "Error Codes")}};

// Shared body of the six level, phase and frequency error exports. Row is a reference template
// parameter, so it must name an object with static storage, such as the constants above; a row
// built at run time can't be passed.
template <const QxCommandRow &Row>
ViStatus StepReals(ViSession vi, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability, ViReal64 *results,
                   ViInt32 *returnedValues) {
  // The results pointer is passed twice: first as the destination of the values, and at the end as
  // the argument matched to the row's NotNull entry. Dropping the last one would leave that entry
  // without a value to check.
  return QxFetchValues<Row>(vi, instance, arraySize, reliability, results, returnedValues, results);
}

// The reader's status: 0, or the number of values when the response held more than one.
template <const QxCommandRow &Row>
ViStatus OverallReal(ViSession vi, ViInt32 instance, ViInt32 *reliability, ViReal64 *result) {
  // QxWithCommand does the row's checks and formatting, then hands the finished command to the
  // lambda. The trailing result is the value for the NotNull entry.
  return QxWithCommand<Row>(
      vi, instance,
      [&](const char *command) {
        // The reader reports a count, but this export has no parameter for it, so it ends in a
        // local. With a capacity of 1, a response of three values gives status 3, which is how the
        // caller learns of the surplus.
        ViInt32 count = 0;
        return FetchMeasurementReals(vi, command, 1, reliability, result, &count);
      },
      result);
}

// Instance, output, then the signal; with range checking off a signal other
// than I or Q is refused all the same, since it has no query.
template <const QxCommandRow &Checks, const QxCommandRow &I, const QxCommandRow &Q>
ViStatus AmplitudeReals(ViSession vi, ViInt32 instance, ViInt32 signal, ViInt32 arraySize, ViInt32 *reliability,
                        ViReal64 *results, ViInt32 *returnedValues) {
  // Written out instead of using QxWithCommand because the row to format is known only once the
  // signal has been examined. The lock object lives until the lambda returns, so the checks, the
  // formatting and the query all run under it.
  return QxExport(vi, Checks.function, [&] {
    // Left uninitialised: it is filled by QxFormat and read only when that returned VI_SUCCESS.
    ViChar command[QX_COMMAND_SIZE];
    VkSessionLock lock(vi);
    ViStatus status = lock.status();
    // A positive status from the lock does not stop the call and is replaced here by the result of
    // the checks. From this point on only VI_SUCCESS continues, so a positive status from a check
    // ends the call as well.
    if (status >= 0) status = QxCheckArgs<Checks>(vi, instance, results);
    if (status == VI_SUCCESS) {
      // 0 and 1 are known; -1 and 2 are not.
      const bool known = signal >= 0 && signal < kSignals;
      // The range helper is called only for an unknown signal. It may still return VI_SUCCESS when
      // range checking is off, which is why the next test looks at known again.
      status = known ? VI_SUCCESS : InvalidViInt32Value(vi, signal);
      // Without this refusal a signal of 2 would pass with range checking off, and the choice
      // below, which tests only for 0, would send the Q query for it.
      if (status == VI_SUCCESS && !known)
        status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0, "%s: signal %ld has no query",
                                        Checks.function, static_cast<long>(signal));
      // Reached for a known signal too, then with VI_SUCCESS. The return value is not used, so the
      // status set above is the one that decides.
      QxReportParameter(vi, status, 3, "Signal");
    }
    // Here the signal can only be 0 or 1, so anything but 0 means Q.
    if (status == VI_SUCCESS)
      status = signal == 0 ? QxFormat<I>(vi, instance, command) : QxFormat<Q>(vi, instance, command);
    // The reader's status is returned as it is. A positive one is the number of values the
    // response held when that exceeds arraySize: with room for 100 and 250 received, the caller
    // gets 250.
    if (status == VI_SUCCESS)
      status = FetchMeasurementReals(vi, command, arraySize, reliability, results, returnedValues);
    return status;
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasParameters(ViSession instrumentHandle, ViInt32 instance, ViReal64 measurementLength,
                                        ViReal64 stepLength, ViReal64 frequencyErrorLimit) {
  // The arguments follow the row's order, which is not the numeric order of the attribute ids: the
  // measurement length (1150087) goes before the step length (1150086).
  return QxSet<kParameters>(instrumentHandle, instance, measurementLength, stepLength, frequencyErrorLimit);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasStatistics(ViSession instrumentHandle, ViInt32 instance, ViInt32 repetition,
                                        ViInt32 statisticCount) {
  return QxSet<kStatistics>(instrumentHandle, instance, repetition, statisticCount);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasFilter(ViSession instrumentHandle, ViInt32 instance, ViInt32 filterType) {
  return QxSet<kFilter>(instrumentHandle, instance, filterType);
}

// This timeout is an integer with an attribute of its own (1150167). It is not the real-valued
// triggerTimeout of the trigger export, which goes to 1150096.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasTimeout(ViSession instrumentHandle, ViInt32 instance, ViInt32 timeout) {
  return QxSet<kTimeout>(instrumentHandle, instance, timeout);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasTrigger(ViSession instrumentHandle, ViInt32 instance, ViString source, ViInt32 slope,
                                     ViReal64 threshold, ViReal64 offset, ViReal64 triggerTimeout, ViReal64 gap) {
  return QxSet<kTrigger>(instrumentHandle, instance, source, slope, threshold, offset, triggerTimeout, gap);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance, ViBoolean state) {
  return QxSet<kTriggerTimeoutState>(instrumentHandle, instance, state);
}

// The mode is not among the values of the trigger export, so a caller who needs both must make
// both calls.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasTriggerMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 mode) {
  return QxSet<kTriggerMode>(instrumentHandle, instance, mode);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasListRange(ViSession instrumentHandle, ViInt32 instance, ViBoolean state,
                                       ViInt32 startIndex, ViInt32 stopIndex) {
  // With the state first, it has already been written when an index write fails. The recorder's
  // range export reorders its arguments to get the opposite effect.
  return QxSet<kListRange>(instrumentHandle, instance, state, startIndex, stopIndex);
}

// Writes the list one step at a time instead of sending whole arrays as the recorder does, so a
// full list of 1999 steps takes 3998 attribute writes. The lock is taken once, outside the loop,
// and kept for all of them.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasList(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                  const ViReal64 frequencies[], const ViReal64 expectedNominalPowers[]) {
  return QxExport(instrumentHandle, kListFunction, [&] {
    ViChar selector[QX_SELECTOR_SIZE] = {};
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    // With length 0 this check passes, the pointer checks and the loop are both skipped, and the
    // export returns VI_SUCCESS without writing; null arrays are accepted in that case.
    if (status >= 0) status = QxCheckArgs<kListChecks>(instrumentHandle, instance, listLength);
    // The arrays are read only when there are steps to write.
    if (status == VI_SUCCESS && listLength > 0) {
      // Both pointers are checked before the first write, so a null powers array can't leave a
      // partly written list. When both are null, the frequencies are the ones reported.
      status = QxReportParameter(instrumentHandle, InvalidNullPointer(instrumentHandle, frequencies), 4, "Frequencies");
      if (status == VI_SUCCESS)
        status = QxReportParameter(instrumentHandle, InvalidNullPointer(instrumentHandle, expectedNominalPowers), 5,
                                   "Expected Nominal Powers");
    }
    // Two attribute writes per step; the steps before a failure stay written.
    for (ViInt32 i = 0; i < listLength && status == VI_SUCCESS; ++i) {
      // The step number is the array index, counted from 0: instance 1 and the third entry give
      // "i1,x2". The casts make the arguments match %ld whatever integer type ViInt32 is on the
      // platform.
      std::snprintf(selector, sizeof selector, "i%ld,x%ld", static_cast<long>(instance), static_cast<long>(i));
      // The frequency of a step goes before its power, as ordered in kListStep. If the power is
      // refused, that step keeps its new frequency with its earlier power.
      status = QxSetValues<kListStep>(instrumentHandle, selector, frequencies[i], expectedNominalPowers[i]);
    }
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryIQvsSlotMeasurementListLength(ViSession instrumentHandle, ViInt32 instance, ViInt32 *listLength) {
  return QxGet<kListLength>(instrumentHandle, instance, listLength);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasSingleIndexRetrigger(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                  ViBoolean retrigger) {
  return QxCommand<kSingleRetrigger>(instrumentHandle, instance, index, retrigger);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureIQvsSlotMeasRetrigger(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                       const ViBoolean retrigger[]) {
  // The first retrigger supplies the elements to send, the second is the argument for the null
  // check in the row's prefix.
  return QxArrayCommand<kRetriggerAll>(instrumentHandle, instance, listLength, retrigger, retrigger);
}

// ---------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_FetchIQvsSlotMeasAmplitude(ViSession instrumentHandle, ViInt32 instance, ViInt32 signal, ViInt32 arraySize,
                                   ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues) {
  // The template arguments are checks, I, Q in that order. All three have the same type, so
  // exchanging the last two would compile and silently swap the signals.
  return AmplitudeReals<kFetchAmplitudeChecks, kFetchI, kFetchQ>(instrumentHandle, instance, signal, arraySize,
                                                                 reliability, results, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadIQvsSlotMeasAmplitude(ViSession instrumentHandle, ViInt32 instance, ViInt32 signal, ViInt32 arraySize,
                                  ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues) {
  return AmplitudeReals<kReadAmplitudeChecks, kReadI, kReadQ>(instrumentHandle, instance, signal, arraySize,
                                                              reliability, results, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchIQvsSlotMeasLevel(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability,
                               ViReal64 results[], ViInt32 *returnedValues) {
  return StepReals<kFetchLevel>(instrumentHandle, instance, arraySize, reliability, results, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadIQvsSlotMeasLevel(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability,
                              ViReal64 results[], ViInt32 *returnedValues) {
  return StepReals<kReadLevel>(instrumentHandle, instance, arraySize, reliability, results, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchIQvsSlotMeasPhase(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability,
                               ViReal64 results[], ViInt32 *returnedValues) {
  return StepReals<kFetchPhase>(instrumentHandle, instance, arraySize, reliability, results, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadIQvsSlotMeasPhase(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize, ViInt32 *reliability,
                              ViReal64 results[], ViInt32 *returnedValues) {
  return StepReals<kReadPhase>(instrumentHandle, instance, arraySize, reliability, results, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchIQvsSlotMeasFrequencyError(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                        ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues) {
  return StepReals<kFetchFrequencyError>(instrumentHandle, instance, arraySize, reliability, results, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadIQvsSlotMeasFrequencyError(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                       ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues) {
  return StepReals<kReadFrequencyError>(instrumentHandle, instance, arraySize, reliability, results, returnedValues);
}

// Despite its plural name, results needs room for a single ViReal64, since OverallReal asks the
// reader for one value.
QUENRIX_EXPORT(ViStatus)
quenrix_FetchIQvsSlotMeasOverallFrequencyError(ViSession instrumentHandle, ViInt32 instance, ViInt32 *reliability,
                                               ViReal64 *results) {
  return OverallReal<kFetchOverall>(instrumentHandle, instance, reliability, results);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadIQvsSlotMeasOverallFrequencyError(ViSession instrumentHandle, ViInt32 instance, ViInt32 *reliability,
                                              ViReal64 *results) {
  return OverallReal<kReadOverall>(instrumentHandle, instance, reliability, results);
}

QUENRIX_EXPORT(ViStatus)
quenrix_IQvsSlotMeasOverallFrequencyErrorErroCodes(ViSession instrumentHandle, ViInt32 instance, ViInt32 *errorCodes) {
  return QxWithCommand<kOverallErrorCode>(
      instrumentHandle, instance,
      [&](const char *command) {
        // The 1 asks for a single code, so errorCodes needs room for one ViInt32 only.
        return FetchMeasurementErrorCodes(instrumentHandle, command, 1, errorCodes, nullptr);
      },
      errorCodes);
}
