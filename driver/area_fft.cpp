// FFT spectrum measurement: the exports that configure the capture, the
// averaging, the trigger and its offset and the peak search, and the readers
// of the power traces, the I and Q amplitudes and the peak-search results.
// The area's attribute rows are in attrs_fft.h; starting, stopping and the
// status query are in meas_common.cpp.
#include <cstdio>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters (shape A)
// ---------------------------------------------------------------------------
constexpr QxSetRow kStatistics = {.function = "quenrix_ConfigureFFTMeasStatistics",
                                  .values = {{1150143, 3, "Repetition"}, {1150144, 4, "Statistic Count"}}};
// An entry of `values` gives the attribute, the position of the parameter in the export (session
// 1, instance 2, first value 3) and the name it is reported under.
constexpr QxSetRow kTimeout = {.function = "quenrix_ConfigureFFTMeasTimeout", .values = {{1150171, 3, "Timeout"}}};
constexpr QxSetRow kResultRejection = {.function = "quenrix_ConfigureFFTMeasResultRejection",
                                       .values = {{1150145, 3, "Measure on Exception"}}};
// The span and the FFT length are coerced to the nearest value of their tables.
constexpr QxSetRow kControl = {.function = "quenrix_ConfigureFFTMeasControl",
                               .values = {{1150146, 3, "Frequency Span"},
                                          {1150147, 4, "FFT Length"},
                                          {1150148, 5, "Measurement Detector"}}};
// The exports with a single value share this pattern: one attribute, set at position 3 through
// QxSet.
constexpr QxSetRow kAveragingMode = {.function = "quenrix_ConfigureFFTMeasAveragingMode",
                                     .values = {{1150149, 3, "Averaging Mode"}}};
constexpr QxSetRow kTriggerTimeoutState = {.function = "quenrix_ConfigureFFTMeasTriggerTimeoutState",
                                           .values = {{1150228, 3, "State"}}};
constexpr QxSetRow kTriggerGap = {.function = "quenrix_ConfigureFFTMeasTriggerGap",
                                  .values = {{1150156, 3, "Gap"}}};
constexpr QxSetRow kPeakSearchMarkers = {.function = "quenrix_ConfigureFFTMeasPeakSearchMarkers",
                                         .values = {{1150157, 3, "Number Of Markers"}}};

// Written to attribute 1150154 by the trigger export and compared with the caller's mode by the
// offset export, so it has to stay the value which that attribute takes for the variable mode.
constexpr ViInt32 kVariableOffset = 1;

// The trigger: source, slope and threshold; then the offset mode is made
// variable (reported at position 2 when refused); then the offset and the
// time-out.
constexpr const char *kTriggerFunction = "quenrix_ConfigureFFTMeasTrigger";
// The trigger is split into three rows because the middle step sets a constant and not a caller's
// value, and has to fall between the threshold and the offset.
constexpr QxSetRow kTriggerFirst = {
    .function = kTriggerFunction,
    .values = {{1150150, 3, "Source"}, {1150151, 4, "Slope"}, {1150152, 5, "Threshold"}}};
// The export has no offset mode parameter to point at, so position 2, that of the instance, stands
// in for it.
constexpr QxSetRow kTriggerOffsetMode = {.function = kTriggerFunction, .values = {{1150154, 2, "Offset Mode"}}};
// Attribute 1150153 is the same one kFixedOffset sets; here it is the sixth parameter, there the
// fourth, hence separate rows.
constexpr QxSetRow kTriggerLast = {.function = kTriggerFunction,
                                   .values = {{1150153, 6, "Offset"}, {1150155, 7, "Trigger Timeout"}}};

// The trigger offset: the mode, then the fixed offset, or the variable start
// and stop by a command of their own.
constexpr const char *kOffsetFunction = "quenrix_ConfigureFFTMeasTriggerOffset";
// Same attribute as in kTriggerOffsetMode, but the mode comes from the caller here and is reported
// at its real position, 3.
constexpr QxSetRow kOffsetMode = {.function = kOffsetFunction, .values = {{1150154, 3, "Offset Mode"}}};
constexpr QxSetRow kFixedOffset = {.function = kOffsetFunction, .values = {{1150153, 4, "Fixed Offset"}}};
// Bounds both variable offsets symmetrically, from -0.15 to 0.15.
constexpr ViReal64 kOffsetLimit = 0.15;
// Used for its argument checks: the export writes the command text itself, since both offsets
// follow the header in a fixed-point form. The offsets are Unsent because this format has room for
// the instance alone.
constexpr QxCommandRow kVariableOffsetChecks = {
    .function = kOffsetFunction,
    .format = "%ld",
    .instance = QxInstance::Unchecked,  // checked with the selector
    .args = {Unsent(Real(5, "Variable Offset Start", -kOffsetLimit, kOffsetLimit)),
             Unsent(Real(6, "Variable Offset Stop", -kOffsetLimit, kOffsetLimit))}};

// ---------------------------------------------------------------------------
// Peak search ranges: one command for all five
// ---------------------------------------------------------------------------
constexpr const char *kPeakSearchFunction = "quenrix_ConfigureFFTMeasPeakSearch";
// Number of ranges in the command and of pairs in a result. The configuring loop reads this many
// elements from each caller array, and the result buffer is sized from it.
constexpr int kPeakRanges = 5;
// The three arrays are refused when null; each must hold five elements.
constexpr QxCommandRow kPeakSearchChecks = {
    .function = kPeakSearchFunction,
    .format = "CONF:MOLV:MEAS%ld:FFTS:PSE ",
    .args = {NotNull(3, "Enable Full Span"), NotNull(4, "From"), NotNull(5, "To")}};

// ---------------------------------------------------------------------------
// Results (shape F through the result readers)
// ---------------------------------------------------------------------------
constexpr QxCommandRow kFetchPower = {.function = "quenrix_FetchFFTMeasPower",
                                      .format = "FETC:MOLV:MEAS%ld:FFTS:POW:%s?",
                                      .args = {Index(3, "Result Type", kQxTraceStatistics), NotNull(6, "Power")}};
// Same check list as the fetch row; the function name and the leading READ differ. By SCPI
// convention READ starts a new measurement and waits for it, while FETCh takes the results of the
// current one.
constexpr QxCommandRow kReadPower = {.function = "quenrix_ReadFFTMeasPower",
                                     .format = "READ:MOLV:MEAS%ld:FFTS:POW:%s?",
                                     .args = {Index(3, "Result Type", kQxTraceStatistics), NotNull(6, "Power")}};
// The selector at position 3 is an index into the signal table, whose entry fills the %s directly
// behind FFTS. Position 6 is the amplitude array, after the array size (4) and the reliability
// (5).
constexpr QxCommandRow kFetchIq = {.function = "quenrix_FetchFFTMeasIQAmplitudes",
                                   .format = "FETC:MOLV:MEAS%ld:FFTS:%s?",
                                   .args = {Index(3, "Signal", kQxIqSignals), NotNull(6, "Amplitude")}};
constexpr QxCommandRow kReadIq = {.function = "quenrix_ReadFFTMeasIQAmplitudes",
                                  .format = "READ:MOLV:MEAS%ld:FFTS:%s?",
                                  .args = {Index(3, "Signal", kQxIqSignals), NotNull(6, "Amplitude")}};
// Frequency and power of each range's peak; the three outputs are refused
// when null.
constexpr QxCommandRow PeakResultRow(const char *function, const char *format) {
  // Gives the fetch and the read row identical checks. The null check on "Returned Values" is
  // needed because Peaks dereferences that pointer without testing it.
  return {.function = function,
          .format = format,
          .args = {Index(3, "Result Type", kQxPeakSearchResults), NotNull(6, "Frequency"), NotNull(7, "Power"),
                   NotNull(8, "Returned Values")}};
}
// The row must be a named constant with static storage, as its address is the template argument of
// Peaks.
constexpr QxCommandRow kFetchPeaks =
    PeakResultRow("quenrix_FetchFFTMeasPeakSearchResult", "FETC:MOLV:MEAS%ld:FFTS:PEAK:%s?");
constexpr QxCommandRow kReadPeaks =
    PeakResultRow("quenrix_ReadFFTMeasPeakSearchResult", "READ:MOLV:MEAS%ld:FFTS:PEAK:%s?");

// A trace or the I or Q amplitudes: every value the instrument sent, at most
// arraySize of them copied.
template <const QxCommandRow &Row>
ViStatus Values(ViSession vi, ViInt32 instance, ViInt32 selector, ViInt32 arraySize, ViInt32 *reliability,
                ViReal64 *values, ViInt32 *returnedValues) {
  // `values` is passed twice: first as the destination, then behind the selector as the argument
  // for the null check. The trailing arguments must keep the order of Row.args, selector first.
  return QxFetchValues<Row>(vi, instance, arraySize, reliability, values, returnedValues, selector, values);
}

// The peak-search results: frequency and power alternate in the response, one
// pair per range. *returnedValues becomes the number of pairs the response
// held; at most arraySize (and five) pairs are delivered.
constexpr ViInt32 kPeakValues = 2 * kPeakRanges;
// Reads a reply into a local buffer and splits it into the two caller arrays, since the
// instrument's order of values does not match the separate outputs. The trailing arguments of
// QxWithCommand follow the row: result type, frequency, power, returned values.
template <const QxCommandRow &Row>
ViStatus Peaks(ViSession vi, ViInt32 instance, ViInt32 resultType, ViInt32 arraySize, ViInt32 *reliability,
               ViReal64 *frequency, ViReal64 *power, ViInt32 *returnedValues) {
  return QxWithCommand<Row>(
      vi, instance,
      [&](const char *command) {
        // Room for five pairs, ten reals; zeroed so that no element is indeterminate if fewer
        // arrive.
        ViReal64 values[kPeakValues] = {};
        // The capacity passed is that of the local buffer and not the caller's arraySize, which
        // counts pairs and is applied further down. returnedValues receives the number of single
        // values at first.
        const ViStatus status = FetchMeasurementReals(vi, command, kPeakValues, reliability, values, returnedValues);
        // Returns before the halving and the copying, so a failed fetch leaves frequency and power
        // untouched.
        if (status < 0) return status;
        *returnedValues /= 2;
        // Example: 10 values give *returnedValues 5; with an arraySize of 3, three pairs are
        // copied while the caller still sees 5. A reply of 14 values would report 7, but the copy
        // stops at five because the buffer holds no more. An odd count drops its last value in the
        // division: 7 becomes 3.
        ViInt32 pairs = *returnedValues < kPeakRanges ? *returnedValues : kPeakRanges;
        // A zero or negative arraySize ends up here as the pair count, and the loop then copies
        // nothing.
        if (arraySize < pairs) pairs = arraySize;
        for (ViInt32 k = 0; k < pairs; ++k) {
          // Pair k sits at 2k and 2k + 1: for k = 1 the frequency is values[2] and the power
          // values[3]. The largest index is 9, for k = 4.
          frequency[k] = values[2 * k];
          power[k] = values[2 * k + 1];
        }
        // The status is not negative here; a warning from the fetch is handed on along with the
        // data.
        return status;
      },
      resultType, frequency, power, returnedValues);
}

}  // namespace

// ---------------------------------------------------------------------------
// Statistics, capture and averaging
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasStatistics(ViSession instrumentHandle, ViInt32 instance, ViInt32 repetition,
                                   ViInt32 statisticCount) {
  // The values are matched to the entries of the row by order, so repetition has to come before
  // statisticCount.
  return QxSet<kStatistics>(instrumentHandle, instance, repetition, statisticCount);
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasTimeout(ViSession instrumentHandle, ViInt32 instance, ViInt32 timeout) {
  return QxSet<kTimeout>(instrumentHandle, instance, timeout);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasResultRejection(ViSession instrumentHandle, ViInt32 instance, ViBoolean measureonException) {
  return QxSet<kResultRejection>(instrumentHandle, instance, measureonException);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasControl(ViSession instrumentHandle, ViInt32 instance, ViReal64 frequencySpan,
                                ViInt32 fftLength, ViInt32 measurementDetector) {
  // Span, length and detector go to positions 3, 4 and 5 of kControl, in that order.
  return QxSet<kControl>(instrumentHandle, instance, frequencySpan, fftLength, measurementDetector);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasAveragingMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 averagingMode) {
  return QxSet<kAveragingMode>(instrumentHandle, instance, averagingMode);
}

// ---------------------------------------------------------------------------
// Trigger
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasTrigger(ViSession instrumentHandle, ViInt32 instance, ViString source, ViInt32 slope,
                                ViReal64 threshold, ViReal64 offset, ViReal64 triggerTimeout) {
  // Runs three setter rows as one operation. QxSet covers a single row, so the lock and the
  // selector are handled here and QxSetValues is called for each row.
  return QxExport(instrumentHandle, kTriggerFunction, [&] {
    ViChar selector[QX_SELECTOR_SIZE] = {};
    // Held until the lambda returns, so another thread that takes the session lock cannot change
    // the offset mode between the steps.
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    // A warning from the lock still lets the work go on, whereas the steps after this one demand
    // exactly VI_SUCCESS: a warning or an error from one step skips the rest and is returned.
    if (status >= 0) status = BuildInstanceRepCap(instrumentHandle, instance, selector);
    if (status == VI_SUCCESS) status = QxSetValues<kTriggerFirst>(instrumentHandle, selector, source, slope, threshold);
    // Has to precede kTriggerLast, so that the offset is written with the mode already variable.
    // The caller's earlier mode is overwritten by this.
    if (status == VI_SUCCESS) status = QxSetValues<kTriggerOffsetMode>(instrumentHandle, selector, kVariableOffset);
    // If this step fails, the source, slope, threshold and offset mode set before it are not
    // rolled back.
    if (status == VI_SUCCESS) status = QxSetValues<kTriggerLast>(instrumentHandle, selector, offset, triggerTimeout);
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance, ViBoolean state) {
  return QxSet<kTriggerTimeoutState>(instrumentHandle, instance, state);
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigureFFTMeasTriggerGap(ViSession instrumentHandle, ViInt32 instance, ViReal64 gap) {
  return QxSet<kTriggerGap>(instrumentHandle, instance, gap);
}

// Sets the mode first and then takes one of two routes: an attribute for the fixed offset, or a
// directly written command for the variable start and stop.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasTriggerOffset(ViSession instrumentHandle, ViInt32 instance, ViInt32 offsetMode,
                                      ViReal64 fixedOffset, ViReal64 variableOffsetStart,
                                      ViReal64 variableOffsetStop) {
  return QxExport(instrumentHandle, kOffsetFunction, [&] {
    ViChar selector[QX_SELECTOR_SIZE] = {};
    // Covers the mode and the offsets together, including the command written directly at the end.
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    if (status >= 0) status = BuildInstanceRepCap(instrumentHandle, instance, selector);
    // The mode goes through its setter before the branch below looks at it, so a value the setter
    // refuses does not reach either route.
    if (status == VI_SUCCESS) status = QxSetValues<kOffsetMode>(instrumentHandle, selector, offsetMode);
    if (status != VI_SUCCESS) return status;
    // A mode other than 1 uses the fixed offset; the variable start and stop are then ignored and
    // not range-checked. In variable mode it is fixedOffset that is ignored.
    if (offsetMode != kVariableOffset) return QxSetValues<kFixedOffset>(instrumentHandle, selector, fixedOffset);
    // Variable: start and stop, each checked, then one command with both.
    status = QxCheckArgs<kVariableOffsetChecks>(instrumentHandle, instance, variableOffsetStart, variableOffsetStop);
    // By this point the mode has been set: a start of 0.2, above the limit of 0.15, returns an
    // error with the variable mode in force and no offsets sent.
    if (status != VI_SUCCESS) return status;
    ViChar command[QX_COMMAND_SIZE];
    // The cast matches %ld whatever type ViInt32 is on the platform. The trailing blank separates
    // the header from its parameters.
    std::snprintf(command, sizeof command, "TRIG:MOLV:MEAS%ld:FFTS:OSST ", static_cast<long>(instance));
    // Continues behind the header already in the buffer, so the header must be complete before
    // this object is built.
    QxCommandText text(command, QxCommandText::Behind{});
    // Twelve decimals keep small offsets distinct. For instance 1, a start of -0.01 and a stop of
    // 0.02, the text is "TRIG:MOLV:MEAS1:FFTS:OSST -0.010000000000,0.020000000000".
    text.AppendFixed(variableOffsetStart, 12);
    text.Append(",");
    text.AppendFixed(variableOffsetStop, 12);
    return QxWriteChecked(instrumentHandle, kOffsetFunction, text);
  });
}

// ---------------------------------------------------------------------------
// Peak search
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasPeakSearch(ViSession instrumentHandle, ViInt32 instance, const ViBoolean enableFullSpan[],
                                   const ViReal64 from[], const ViReal64 to[]) {
  // Sends the five ranges in a single command, so they are replaced together and not one at a
  // time.
  return QxExport(instrumentHandle, kPeakSearchFunction, [&] {
    ViChar command[QX_COMMAND_SIZE];
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    // Must come before the loop below, which reads the arrays without testing them. The check sees
    // the pointers and cannot tell how many elements lie behind them.
    if (status >= 0) status = QxCheckArgs<kPeakSearchChecks>(instrumentHandle, instance, enableFullSpan, from, to);
    if (status == VI_SUCCESS)
      status = QxFormat<kPeakSearchChecks>(instrumentHandle, instance, command, enableFullSpan, from, to);
    if (status != VI_SUCCESS) return status;
    // "<prefix> ON|OFF,<from>,<to>" and four more ",ON|OFF,<from>,<to>", the
    // reals with six decimals.
    QxCommandText text(command, QxCommandText::Behind{});
    // Builds on the header that QxFormat left in `command`, including its trailing blank.
    for (int k = 0; k < kPeakRanges; ++k) {
      // The separator is written ahead of each range but the first, so the list has no comma at
      // its start or end.
      if (k > 0) text.Append(",");
      // A nonzero flag counts as ON. From and to are sent in either case, so the command has
      // fifteen parameters whatever the flags are.
      text.Append(enableFullSpan[k] ? "ON," : "OFF,");
      // Example: a flag of 0 with from -1000 and to 1000 adds "OFF,-1000.000000,1000.000000".
      text.AppendFixed(from[k], 6);
      text.Append(",");
      text.AppendFixed(to[k], 6);
    }
    // Still inside the lock taken above, as the lambda has not returned yet.
    return QxWriteChecked(instrumentHandle, kPeakSearchFunction, text);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureFFTMeasPeakSearchMarkers(ViSession instrumentHandle, ViInt32 instance, ViInt32 numberofMarkers) {
  return QxSet<kPeakSearchMarkers>(instrumentHandle, instance, numberofMarkers);
}

// ---------------------------------------------------------------------------
// Results
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_FetchFFTMeasPower(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType, ViInt32 arraySize,
                          ViInt32 *reliability, ViReal64 power[], ViInt32 *returnedValues) {
  // resultType moves ahead of the remaining arguments as the selector; it picks the trace
  // statistic that completes the command.
  return Values<kFetchPower>(instrumentHandle, instance, resultType, arraySize, reliability, power, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadFFTMeasPower(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType, ViInt32 arraySize,
                         ViInt32 *reliability, ViReal64 power[], ViInt32 *returnedValues) {
  return Values<kReadPower>(instrumentHandle, instance, resultType, arraySize, reliability, power, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchFFTMeasIQAmplitudes(ViSession instrumentHandle, ViInt32 instance, ViInt32 signal, ViInt32 arraySize,
                                 ViInt32 *reliability, ViReal64 amplitude[], ViInt32 *returnedValues) {
  // The same reader as for the power traces; here the selector chooses the signal instead of a
  // statistic.
  return Values<kFetchIq>(instrumentHandle, instance, signal, arraySize, reliability, amplitude, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadFFTMeasIQAmplitudes(ViSession instrumentHandle, ViInt32 instance, ViInt32 signal, ViInt32 arraySize,
                                ViInt32 *reliability, ViReal64 amplitude[], ViInt32 *returnedValues) {
  return Values<kReadIq>(instrumentHandle, instance, signal, arraySize, reliability, amplitude, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchFFTMeasPeakSearchResult(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                     ViInt32 arraySize, ViInt32 *reliability, ViReal64 frequency[], ViReal64 power[],
                                     ViInt32 *returnedValues) {
  // arraySize is the capacity of frequency and of power individually, counted in pairs: 5 is
  // enough for a complete result, although ten reals are received.
  return Peaks<kFetchPeaks>(instrumentHandle, instance, resultType, arraySize, reliability, frequency, power,
                            returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadFFTMeasPeakSearchResult(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType,
                                    ViInt32 arraySize, ViInt32 *reliability, ViReal64 frequency[], ViReal64 power[],
                                    ViInt32 *returnedValues) {
  // Differs from the fetch variant in the row alone, so the pairing and the limits in Peaks hold
  // for both.
  return Peaks<kReadPeaks>(instrumentHandle, instance, resultType, arraySize, reliability, frequency, power,
                           returnedValues);
}
