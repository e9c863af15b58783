// Spectrum measurement: the exports that configure the sweep, the zero span
// and the trigger, and the readers of its traces and markers. The area's
// attribute rows are in attrs_spectrum.h; starting, stopping and the status
// query are in meas_common.cpp.
#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters (shapes A and C)
// ---------------------------------------------------------------------------
constexpr QxSetRow kStatistics = {.function = "quenrix_ConfigureSpectrumMeasurementStatistics",
                                  .values = {{1150185, 3, "Repetition"}, {1150186, 4, "Statistic Count"}}};
// This timeout is passed as a ViInt32. The trigger timeout in kTrigger is a different attribute
// and is passed as a ViReal64, so the two must not be mixed up.
constexpr QxSetRow kTimeout = {.function = "quenrix_ConfigureSpectrumMeasurementTimeout",
                               .values = {{1150187, 3, "Timeout"}}};
constexpr QxSetRow kAveragingMode = {.function = "quenrix_ConfigureSpectrumMeasurementAveragingMode",
                                     .values = {{1150188, 3, "Averaging Mode"}}};
// The arguments pair with the entries by order: start goes to 1150189 and stop to 1150190. Both
// are ViReal64, so swapping the entries would still compile and would exchange the two limits.
constexpr QxSetRow kStartStop = {.function = "quenrix_ConfigureSpectrumMeasurementFrequencyStartStop",
                                 .values = {{1150189, 3, "Start"}, {1150190, 4, "Stop"}}};
// Center and span have attributes of their own, and nothing here converts them to start and stop.
// A center of 1 GHz with a span of 20 MHz describes 990 MHz to 1010 MHz, but the two numbers are
// passed on as given.
constexpr QxSetRow kCenterSpan = {.function = "quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan",
                                  .values = {{1150191, 3, "Center"}, {1150192, 4, "Span"}}};
constexpr QxSetRow kSpanMode = {.function = "quenrix_ConfigureSpectrumMeasurementFrequencySpanMode",
                                .values = {{1150193, 3, "Mode"}}};
// The previous span comes back; a failure is returned without a report.
constexpr QxEventRow kLastSpan = {.function = "quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan",
                                  .id = 1150194};
// Unlike the sweep time of the frequency sweep, this one has no automatic flag, so a plain set row
// is enough.
constexpr QxSetRow kZeroSpanSweepTime = {.function = "quenrix_ConfigureSpectrumMeasurementZeroSpanSweepTime",
                                         .values = {{1150206, 3, "Sweep Time"}}};
// Positions 3 to 8 follow the export's parameters from source to minimumGap. The last four values
// are all ViReal64, so the compiler would not notice if two of these entries changed places.
constexpr QxSetRow kTrigger = {.function = "quenrix_ConfigureSpectrumMeasurementTrigger",
                               .values = {{1150207, 3, "Source"},
                                          {1150208, 4, "Slope"},
                                          {1150209, 5, "Threshold"},
                                          {1150210, 6, "Offset"},
                                          {1150211, 7, "Trigger Timeout"},
                                          {1150212, 8, "minimumGap"}}};
// This flag is separate from the trigger timeout value, which is attribute 1150211 in kTrigger.
// Setting one here does not write the other.
constexpr QxSetRow kTriggerTimeoutState = {.function = "quenrix_ConfigureSpectrumMeasTriggerTimeoutState",
                                           .values = {{1150225, 3, "State"}}};

// A bandwidth or time that is either automatic or set: the flag first, the
// value only when the flag is off.
constexpr const char *kSweepRbwFunction = "quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW";
// The flag and value rows share one function name because a single export writes both. The flag is
// that export's parameter 3 and the value its parameter 4.
constexpr QxSetRow kSweepRbwAuto = {.function = kSweepRbwFunction, .values = {{1150195, 3, "Auto BW"}}};
constexpr QxSetRow kSweepRbw = {.function = kSweepRbwFunction, .values = {{1150196, 4, "RBW"}}};
constexpr const char *kSweepVbwFunction = "quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW";
constexpr QxSetRow kSweepVbwAuto = {.function = kSweepVbwFunction, .values = {{1150197, 3, "Auto BW"}}};
constexpr QxSetRow kSweepVbw = {.function = kSweepVbwFunction, .values = {{1150198, 4, "VBW"}}};
constexpr const char *kSweepTimeFunction = "quenrix_ConfigureSpectrumMeasurementFrequencySweepTime";
constexpr QxSetRow kSweepTimeAuto = {.function = kSweepTimeFunction, .values = {{1150199, 3, "Auto BW"}}};
constexpr QxSetRow kSweepTime = {.function = kSweepTimeFunction, .values = {{1150200, 4, "Sweep Time"}}};
constexpr const char *kZeroSpanVbwFunction = "quenrix_ConfigureSpectrumMeasurementZeroSpanVBW";
// The zero span has its own pair of VBW attributes, apart from 1150197 and 1150198 of the
// frequency sweep. Each pair is written by its own export, so configuring one does not write the
// other.
constexpr QxSetRow kZeroSpanVbwAuto = {.function = kZeroSpanVbwFunction, .values = {{1150204, 3, "Auto BW"}}};
constexpr QxSetRow kZeroSpanVbw = {.function = kZeroSpanVbwFunction, .values = {{1150205, 4, "VBW"}}};

// The zero span's filter type, then the bandwidth of that type; the Gauss and
// the band-pass filter have bandwidth attributes of their own.
constexpr const char *kZeroSpanRbwFunction = "quenrix_ConfigureSpectrumMeasurementZeroSpanRBW";
constexpr QxSetRow kZeroSpanRbwType = {.function = kZeroSpanRbwFunction, .values = {{1150201, 3, "Type"}}};
// The two bandwidth rows have the same position and display name because the caller passes one rbw
// for either filter. They differ in the attribute id, and the type decides which of them is used.
constexpr QxSetRow kZeroSpanGaussRbw = {.function = kZeroSpanRbwFunction, .values = {{1150202, 4, "RBW"}}};
constexpr QxSetRow kZeroSpanBandRbw = {.function = kZeroSpanRbwFunction, .values = {{1150203, 4, "RBW"}}};

// ---------------------------------------------------------------------------
// Traces and markers (shape F through the result readers)
// ---------------------------------------------------------------------------
constexpr const QxMnemonics &kDetectors = kQxSpectrumDetectors;
// The traces' result type and the markers' statistic are looked up in this one table, so an index
// means the same statistic in both. The name is a reference and makes no copy of the table.
constexpr const QxMnemonics &kStatisticNames = kQxTraceStatistics;
// The traces take every detector but the automatic one, which only the
// markers accept.
constexpr ViInt32 kLastTraceDetector = 4;

constexpr QxCommandRow TraceRow(const char *function, const char *format) {
  // The array size, reliability and count are parameters 5, 6 and 8 and do not appear in args. The
  // detector limits 0 and 4 admit five indices, so 5 is refused for a trace. NotNull contributes
  // no text: the format has conversions only for the instance and the two mnemonics.
  return {.function = function,
          .format = format,
          .args = {Index(3, "Detector Type", kDetectors, 0, kLastTraceDetector),
                   Index(4, "Result Type", kStatisticNames), NotNull(7, "Power")}};
}
// The first %s takes the detector and the second the statistic, in the order of args. Reversing
// either list would put the mnemonics into the wrong places of the header.
constexpr QxCommandRow kFetchTrace = TraceRow("quenrix_FetchSpectrumMeas", "FETC:MOLV:MEAS%ld:SPEC:%s:%s?");
// This differs from the fetch row in the function name and the leading keyword. By SCPI
// convention, READ starts a new measurement and waits for its result, while FETC returns the
// result of one already made.
constexpr QxCommandRow kReadTrace = TraceRow("quenrix_ReadSpectrumMeas", "READ:MOLV:MEAS%ld:SPEC:%s:%s?");

// The x and y outputs of the markers are refused when null, after the
// selectors.
constexpr QxCommandRow kMarkerNextPeak = {
    .function = "quenrix_FetchSpectrumMeasMarkerNextPeak",
    .format = "FETC:MOLV:MEAS%ld:SPEC:MARK%ld:NPE? %s,%s",
    .args = {Int(3, "Marker", 1, 2), Index(4, "Detector Type", kDetectors), Index(5, "Statistic", kStatisticNames),
             NotNull(7, "X Value"), NotNull(8, "Y Value")}};
constexpr QxCommandRow ReferenceMarkerRow(const char *function, const char *format) {
  // The reference marker has no number, so the format has a %ld for the instance only. Every
  // parameter therefore sits one place earlier than in kMarkerNextPeak: the detector is 3 instead
  // of 4, and x and y are 6 and 7 instead of 7 and 8.
  return {.function = function,
          .format = format,
          .args = {Index(3, "Detector Type", kDetectors), Index(4, "Statistic", kStatisticNames),
                   NotNull(6, "X Value"), NotNull(7, "Y Value")}};
}
constexpr QxCommandRow kReferenceNextPeak = ReferenceMarkerRow("quenrix_FetchSpectrumMeasReferenceMarkerNextPeak",
                                                               "FETC:MOLV:MEAS%ld:SPEC:REFM:NPE? %s,%s");
// The arguments are the same as for the next-peak row; only NPE becomes SPE in the header. Both
// can therefore share one row builder and the Marker body.
constexpr QxCommandRow kReferenceSearchPeak = ReferenceMarkerRow(
    "quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak", "FETC:MOLV:MEAS%ld:SPEC:REFM:SPE? %s,%s");

// ---------------------------------------------------------------------------
// The export bodies
// ---------------------------------------------------------------------------
// The flag, then the value when the flag is off; a failure of the value
// leaves the flag written. The flag goes out as "ON" only for VI_TRUE (any
// other value is "OFF"), so the value follows whenever the flag went as off.
template <const QxSetRow &Flag, const QxSetRow &Value>
ViStatus SetAutoOrValue(ViSession vi, ViInt32 instance, ViBoolean automatic, ViReal64 value) {
  // The flag row's function name stands for the whole operation. That works because both rows of a
  // pair are built from the same name constant, and a new pair must keep to this.
  return QxExport(vi, Flag.function, [&] {
    // One selector is built for the instance and used by both writes, so the flag and the value
    // cannot go to different instances.
    ViChar selector[QX_SELECTOR_SIZE] = {};
    // The lock object lives until the lambda returns, so the flag and the value are written under
    // one hold of the session lock. Locking around each write separately would let another user of
    // the lock step in between them.
    VkSessionLock lock(vi);
    ViStatus status = lock.status();
    // A positive lock status is a warning and does not stop the work. It is then replaced by the
    // result of building the selector, so it does not reach the caller.
    if (status >= 0) status = BuildInstanceRepCap(vi, instance, selector);
    // From here on the test is for exactly VI_SUCCESS. Any other status, a positive one included,
    // skips the remaining writes and is returned.
    if (status == VI_SUCCESS) status = QxSetValues<Flag>(vi, selector, automatic);
    // With automatic at VI_FALSE and a value of 30000.0, the flag is written as off and then
    // 30000.0 follows. With VI_TRUE, which is 1, the value is ignored. A caller passing 2 gets the
    // flag off and the value written, which a plain truth test here would miss.
    if (status == VI_SUCCESS && automatic != VI_TRUE) status = QxSetValues<Value>(vi, selector, value);
    return status;
  });
}

// A trace: every value the instrument sent, at most arraySize of them copied.
template <const QxCommandRow &Row>
ViStatus Trace(ViSession vi, ViInt32 instance, ViInt32 detectorType, ViInt32 resultType, ViInt32 arraySize,
               ViInt32 *reliability, ViReal64 *power, ViInt32 *returnedValues) {
  // The power array is passed twice on purpose. The first time it is the destination of the
  // values; the last time it fills the NotNull entry of the row, so that a null array is refused.
  // The trailing three arguments must follow the order of the row's args.
  return QxFetchValues<Row>(vi, instance, arraySize, reliability, power, returnedValues, detectorType, resultType,
                            power);
}

// A marker reading: x and y, the first two values of the response. The
// status is 0, or the number of values when the response held more than two.
constexpr ViInt32 kMarkerValues = 2;
// The pack lets one body serve rows with different selectors: marker, detector and statistic for a
// numbered marker, but only detector and statistic for the reference marker. Their number and
// order must match the entries that precede the two NotNull entries in the row.
template <const QxCommandRow &Row, typename... A>
ViStatus Marker(ViSession vi, ViInt32 instance, ViInt32 *reliability, ViReal64 *xValue, ViReal64 *yValue,
                A... selectors) {
  // The selectors and both output pointers go in after the callback, as the values for the row's
  // args. The callback receives the finished command text.
  return QxWithCommand<Row>(
      vi, instance,
      [&](const char *command) {
        // The values arrive in a local array first, so the caller's x and y are not touched while
        // the response is being read. Zeroing it means that an element left unfilled reads as 0.0.
        ViReal64 values[kMarkerValues] = {};
        // The null pointer declines the count of returned values, since this reader has no
        // parameter for it. A longer response still shows in the status.
        const ViStatus status = FetchMeasurementReals(vi, command, kMarkerValues, reliability, values, nullptr);
        // The test accepts positive statuses because a long response is not a failure: with five
        // values the status is 5, and the first two are still stored. On a negative status both
        // outputs keep their old contents. Writing through the pointers relies on the row's
        // NotNull entries.
        if (status >= 0) {
          *xValue = values[0];
          *yValue = values[1];
        }
        return status;
      },
      selectors..., xValue, yValue);
}

}  // namespace

// ---------------------------------------------------------------------------
// Statistics, span and bandwidths
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementStatistics(ViSession instrumentHandle, ViInt32 instance, ViInt32 repetition,
                                               ViInt32 statisticCount) {
  return QxSet<kStatistics>(instrumentHandle, instance, repetition, statisticCount);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementTimeout(ViSession instrumentHandle, ViInt32 instance, ViInt32 timeout) {
  return QxSet<kTimeout>(instrumentHandle, instance, timeout);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementAveragingMode(ViSession instrumentHandle, ViInt32 instance,
                                                  ViInt32 averagingMode) {
  return QxSet<kAveragingMode>(instrumentHandle, instance, averagingMode);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementFrequencyStartStop(ViSession instrumentHandle, ViInt32 instance, ViReal64 start,
                                                       ViReal64 stop) {
  // The limits go out as given; this function does not check that start lies below stop.
  return QxSet<kStartStop>(instrumentHandle, instance, start, stop);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementFrequencyCenterSpan(ViSession instrumentHandle, ViInt32 instance,
                                                        ViReal64 center, ViReal64 span) {
  return QxSet<kCenterSpan>(instrumentHandle, instance, center, span);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementFrequencySpanMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 mode) {
  return QxSet<kSpanMode>(instrumentHandle, instance, mode);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementFrequencyLastSpan(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kLastSpan>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementFrequencySweepRBW(ViSession instrumentHandle, ViInt32 instance, ViBoolean _auto,
                                                      ViReal64 rbw) {
  // When _auto is VI_TRUE the rbw argument is ignored, so any number may be passed for it.
  return SetAutoOrValue<kSweepRbwAuto, kSweepRbw>(instrumentHandle, instance, _auto, rbw);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementFrequencySweepVBW(ViSession instrumentHandle, ViInt32 instance, ViBoolean _auto,
                                                      ViReal64 vbw) {
  return SetAutoOrValue<kSweepVbwAuto, kSweepVbw>(instrumentHandle, instance, _auto, vbw);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementFrequencySweepTime(ViSession instrumentHandle, ViInt32 instance, ViBoolean _auto,
                                                       ViReal64 sweepTime) {
  return SetAutoOrValue<kSweepTimeAuto, kSweepTime>(instrumentHandle, instance, _auto, sweepTime);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementZeroSpanRBW(ViSession instrumentHandle, ViInt32 instance, ViInt32 type,
                                                ViReal64 rbw) {
  // A plain flag-and-value pair does not fit here, because the type is not a switch: both filters
  // need a bandwidth. The order of the template arguments matters, with the type row first, then
  // the Gauss row, then the band-pass row.
  return QxSetFilter<kZeroSpanRbwType, kZeroSpanGaussRbw, kZeroSpanBandRbw>(instrumentHandle, instance, type, rbw);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementZeroSpanVBW(ViSession instrumentHandle, ViInt32 instance, ViBoolean _auto,
                                                ViReal64 vbw) {
  return SetAutoOrValue<kZeroSpanVbwAuto, kZeroSpanVbw>(instrumentHandle, instance, _auto, vbw);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementZeroSpanSweepTime(ViSession instrumentHandle, ViInt32 instance,
                                                      ViReal64 sweepTime) {
  return QxSet<kZeroSpanSweepTime>(instrumentHandle, instance, sweepTime);
}

// ---------------------------------------------------------------------------
// Trigger
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasurementTrigger(ViSession instrumentHandle, ViInt32 instance, ViString source,
                                            ViInt32 slope, ViReal64 threshold, ViReal64 offset,
                                            ViReal64 triggerTimeout, ViReal64 minimumGap) {
  // The source is a string and the slope an integer, followed by four reals. They are listed in
  // the order of the kTrigger entries, which is what ties them to their attributes.
  return QxSet<kTrigger>(instrumentHandle, instance, source, slope, threshold, offset, triggerTimeout, minimumGap);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureSpectrumMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance, ViBoolean state) {
  return QxSet<kTriggerTimeoutState>(instrumentHandle, instance, state);
}

// ---------------------------------------------------------------------------
// Traces and markers
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_FetchSpectrumMeas(ViSession instrumentHandle, ViInt32 instance, ViInt32 detectorType, ViInt32 resultType,
                          ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[], ViInt32 *returnedValues) {
  // The detector and result type come before the size here, as in Trace's own parameters, but
  // Trace moves them behind the outputs when it calls the reader.
  return Trace<kFetchTrace>(instrumentHandle, instance, detectorType, resultType, arraySize, reliability, power,
                            returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadSpectrumMeas(ViSession instrumentHandle, ViInt32 instance, ViInt32 detectorType, ViInt32 resultType,
                         ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[], ViInt32 *returnedValues) {
  return Trace<kReadTrace>(instrumentHandle, instance, detectorType, resultType, arraySize, reliability, power,
                           returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchSpectrumMeasMarkerNextPeak(ViSession instrumentHandle, ViInt32 instance, ViInt32 marker,
                                        ViInt32 detector, ViInt32 statistic, ViInt32 *reliability, ViReal64 *xValue,
                                        ViReal64 *yValue) {
  // The marker number must be 1 or 2 by the limits in the row. It comes first among the selectors
  // because MARK%ld precedes the detector and the statistic in the command.
  return Marker<kMarkerNextPeak>(instrumentHandle, instance, reliability, xValue, yValue, marker, detector,
                                 statistic);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchSpectrumMeasReferenceMarkerNextPeak(ViSession instrumentHandle, ViInt32 instance, ViInt32 detector,
                                                 ViInt32 statistic, ViInt32 *reliability, ViReal64 *xValue,
                                                 ViReal64 *yValue) {
  // The detector may also be the automatic one here, since the marker rows set no upper limit
  // below the table's own, unlike the trace rows.
  return Marker<kReferenceNextPeak>(instrumentHandle, instance, reliability, xValue, yValue, detector, statistic);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchSpectrumMeasReferenceMarkerSearchPeak(ViSession instrumentHandle, ViInt32 instance, ViInt32 detector,
                                                   ViInt32 statistic, ViInt32 *reliability, ViReal64 *xValue,
                                                   ViReal64 *yValue) {
  return Marker<kReferenceSearchPeak>(instrumentHandle, instance, reliability, xValue, yValue, detector, statistic);
}
