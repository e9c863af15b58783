// Power measurement results: power values of the measurement or of one list
// step, standard deviations, per-value error codes, IQ data (text and binary),
// parameter-set sample sets and the statistics results. Each export checks its
// parameters, formats one query and hands it to a result reader.
#include <cmath>
#include <iterator>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Selectors and their mnemonics
// ---------------------------------------------------------------------------
constexpr const QxMnemonics &kDetectors = kQxDetectors;
// The colon belongs to the table text, so one format serves every detector: index 1 turns
// "LIST:%sCURR?" into "LIST:MIN:CURR?", and index 0, whose prefix is empty, gives "LIST:CURR?".
// Only the current result of a list step uses this table; its peak query takes the bare names of
// kDetectors.
constexpr const QxMnemonics &kListDetectors = kQxListDetectors;
// Index 0 selects "APD" and index 1 "CCDF" in the statistics trace query.
constexpr const QxMnemonics &kTraces = kQxStatisticsTraces;

// Sizes PowerQueries::byResultType and bounds the result type check, so a further result type
// needs this count, a further query row and the initialisers in Whole and ListStep changed
// together.
constexpr ViInt32 kResultTypes = 3;  // 0 current, 1 average, 2 peak
// Must match the place of the peak query in byResultType, because Detector uses it to narrow the
// detector range.
constexpr ViInt32 kPeak = 2;

// ---------------------------------------------------------------------------
// Queries by result type and detector
// ---------------------------------------------------------------------------
// The positions of one export's parameters.
struct PowerPositions {
  // Positions count from 1 with the session handle as parameter 1 and the instance as 2. They name
  // the offending parameter in error reports and have no influence on which value is read.
  ViInt32 resultType;
  ViInt32 detector;
  // 0 means the export has no step. The value then decides three things: whether Query adds a step
  // rule, which types QueriesFit expects, and whether FormatPowerQuery passes a step value.
  ViInt32 step;  // list-step exports only
};

// One export's queries: the first row checks the instance and the output,
// then the result type picks the query; each query row checks the detector
// (arg 0, not formatted for the average) and formats the step (arg 1).
struct PowerQueries {
  // Name of the export, used for the QxExport guard and in the text of the error for a result type
  // without a query.
  const char *function;
  bool resultTypeByValue;  // InvalidViInt32Value (whole results) or the range 0..2 (list steps)
  PowerPositions positions;
  // Used for its checks only. Its text is never formatted, as the query to send is not known until
  // the result type has been checked.
  QxCommandRow first;
  // Indexed directly by the caller's result type, so the order must stay current, average, peak.
  QxCommandRow byResultType[kResultTypes];
};

// The average has one detector only: its detector is neither checked nor sent.
consteval QxArgRule Detector(const PowerPositions &p, ViInt32 resultType, const QxMnemonics *table) {
  // This return has to come before the table is dereferenced, since the average rows pass a null
  // table. The rule stays in the row as an unsent placeholder, which keeps the detector at
  // argument 0 and the step at argument 1 for all three result types.
  if (resultType == 1) return Unsent(Int(p.detector, "Detector Type"));
  // The current result takes detectors 0..2. The peak takes 1..2 only, so RMS (0) is refused
  // there: detector 2 with result type 2 gives "PEAK:MAX?", while detector 0 is reported as out of
  // range.
  return Index(p.detector, "Detector Type", *table, resultType == kPeak ? 1 : 0, 2);
}

// Builds one query row at compile time. The format's first %ld takes the instance, and the
// remaining conversions take the sent arguments in order: detector text, then step. For the
// average the detector is skipped, so in "LIST:AVER? %ld" the second conversion is the step.
consteval QxCommandRow Query(const char *function, const char *format, const PowerPositions &p, ViInt32 resultType,
                             const QxMnemonics *table) {
  QxCommandRow row{};
  row.function = function;
  row.format = format;
  row.instance = QxInstance::Unchecked;  // checked by the first row
  row.args[0] = Detector(p, resultType, table);
  // Without a step the rule stays absent, and the caller must then pass one value instead of two.
  if (p.step > 0) row.args[1] = Int(p.step, "Step Index");
  return row;
}

// Makes the row that carries the checks common to all result types: the instance, and the output
// pointer that must not be null. Keeping them apart from the query rows lets them run before the
// result type is looked at, which fixes the order in which bad parameters are reported.
consteval QxCommandRow First(const char *function, ViInt32 outputPosition, const char *outputName) {
  QxCommandRow row{};
  row.function = function;
  // The minimal format for a row with an instance; FormatPowerQuery hands this row to CheckCommand
  // only.
  row.format = "%ld";
  row.args[0] = NotNull(outputPosition, outputName);
  return row;
}

// Whole-measurement results: "<verb>:MOLV:MEAS%ld:POW:..." by result type.
consteval PowerQueries Whole(const char *function, const char *current, const char *average, const char *peak,
                             ViInt32 outputPosition, const char *outputName) {
  // Matches the exports' signature: handle 1, instance 2, result type 3, detector 4. The step is 0
  // because a whole result has none.
  const PowerPositions p = {.resultType = 3, .detector = 4, .step = 0};
  // The numbers 0, 1 and 2 given to Query must equal the array places, as they select the detector
  // rule of each row. The average passes a null table, which Detector never touches for result
  // type 1.
  return {.function = function,
          .resultTypeByValue = true,
          .positions = p,
          .first = First(function, outputPosition, outputName),
          .byResultType = {Query(function, current, p, 0, &kDetectors), Query(function, average, p, 1, nullptr),
                           Query(function, peak, p, 2, &kDetectors)}};
}

// List-step results: the current form puts the detector prefix before "CURR?".
consteval PowerQueries ListStep(const char *function, const PowerPositions &p, const char *current, const char *average,
                                const char *peak, ViInt32 outputPosition, const char *outputName) {
  // The current and peak rows need different tables: the prefix table has its own colon, whereas
  // the peak format already has a colon before %s and needs the plain name. Swapping them would
  // give texts such as "PEAK:MIN:?".
  return {.function = function,
          .resultTypeByValue = false,
          .positions = p,
          .first = First(function, outputPosition, outputName),
          .byResultType = {Query(function, current, p, 0, &kListDetectors), Query(function, average, p, 1, nullptr),
                           Query(function, peak, p, 2, &kDetectors)}};
}

// The output position 7 is that of the power array, after array size (5) and reliability (6).
// Detector 1 with result type 0 gives "POW:MIN:CURR?", and with result type 2 "POW:PEAK:MIN?".
constexpr PowerQueries kFetchPwrMeas =
    Whole("quenrix_FetchPwrMeas", "FETC:MOLV:MEAS%ld:POW:%s:CURR?", "FETC:MOLV:MEAS%ld:POW:AVER:RMS?",
          "FETC:MOLV:MEAS%ld:POW:PEAK:%s?", 7, "Power");
// Differs from the fetch queries only in the leading verb, so a change to one set of formats
// normally belongs in the other as well.
constexpr PowerQueries kReadPwrMeas =
    Whole("quenrix_ReadPwrMeas", "READ:MOLV:MEAS%ld:POW:%s:CURR?", "READ:MOLV:MEAS%ld:POW:AVER:RMS?",
          "READ:MOLV:MEAS%ld:POW:PEAK:%s?", 7, "Power");
// Error-code exports have no reliability parameter, which moves the output up to position 6. The
// average is plain "AVER?" here, without the ":RMS" that the value queries carry.
constexpr PowerQueries kPwrMeasErrorCodes =
    Whole("quenrix_PwrMeasErrorCodes", "CALC:MOLV:MEAS%ld:POW:%s:CURR?", "CALC:MOLV:MEAS%ld:POW:AVER?",
          "CALC:MOLV:MEAS%ld:POW:PEAK:%s?", 6, "Error Codes");

// The list-step power exports take the step after the detector, while the error-code export below
// takes it before the result type. Each set of positions has to follow its own signature, or
// errors would name the wrong parameter.
constexpr PowerPositions kPowerListPositions = {.resultType = 3, .detector = 4, .step = 5};
constexpr PowerPositions kErrorListPositions = {.resultType = 4, .detector = 5, .step = 3};
// Detector 1, step 5 and result type 0 give "POW:LIST:MIN:CURR? 5"; result type 1 gives
// "POW:LIST:AVER? 5" whatever the detector is.
constexpr PowerQueries kFetchPwrMeasListMode =
    ListStep("quenrix_FetchPwrMeasListMode", kPowerListPositions, "FETC:MOLV:MEAS%ld:POW:LIST:%sCURR? %ld",
             "FETC:MOLV:MEAS%ld:POW:LIST:AVER? %ld", "FETC:MOLV:MEAS%ld:POW:LIST:PEAK:%s? %ld", 7, "Power");
constexpr PowerQueries kReadPwrMeasListMode =
    ListStep("quenrix_ReadPwrMeasListMode", kPowerListPositions, "READ:MOLV:MEAS%ld:POW:LIST:%sCURR? %ld",
             "READ:MOLV:MEAS%ld:POW:LIST:AVER? %ld", "READ:MOLV:MEAS%ld:POW:LIST:PEAK:%s? %ld", 7, "Power");
// Uses the error-list positions, with the single error code as parameter 6.
constexpr PowerQueries kErrorCodesListMode = ListStep(
    "quenrix_PowerMeasurementErrorCodesListMode", kErrorListPositions, "CALC:MOLV:MEAS%ld:POW:LIST:%sCURR? %ld",
    "CALC:MOLV:MEAS%ld:POW:LIST:AVER? %ld", "CALC:MOLV:MEAS%ld:POW:LIST:PEAK:%s? %ld", 6, "Error Code");

// Whether every row of a result's queries takes what the exports hand it:
// the output pointer for the first row; the detector, and the step where the
// export has one, for each query.
consteval bool QueriesFit(const PowerQueries &q, const QxType *outputType) {
  // The first row is matched against the output pointer type alone, because that is the only value
  // FormatPowerQuery gives it.
  bool fit = QxRowValid(q.first) && QxArgsFit(q.first, outputType);
  // Each query row must accept exactly the list built at run time: detector and step when the
  // export has a step, otherwise the detector alone. Both are plain 32-bit integers at this point,
  // even where the row turns the detector into a text.
  for (const QxCommandRow &row : q.byResultType)
    fit = fit && QxRowValid(row) &&
          (q.positions.step > 0 ? QxArgsFit(row, qx_detail::kTypes<ViInt32, ViInt32>)
                                : QxArgsFit(row, qx_detail::kTypes<ViInt32>));
  return fit;
}

// Checks in order (instance, output, result type, detector) and formats the
// query of the result type. The caller holds the session lock.
template <const PowerQueries &Q, typename T>
ViStatus FormatPowerQuery(ViSession vi, ViInt32 instance, T *output, ViInt32 resultType, ViInt32 detectorType,
                          ViInt32 stepIndex, ViChar (&command)[QX_COMMAND_SIZE]) {
  // Evaluated for each pair of query set and output type, so a row that does not fit its export
  // stops the build instead of producing a wrong command text.
  static_assert(QueriesFit(Q, qx_detail::kTypes<T *>),
                "the rows of the result's queries and what the exports hand them");
  // The output pointer is checked before the result type, so a null array is reported first even
  // if the result type is wrong too.
  ViStatus status = qx_detail::CheckCommand(vi, instance, Q.first, {qx_detail::ValueOf(output)});
  if (status == VI_SUCCESS) {
    // Tested apart from the checks below because resultType becomes an array index further down,
    // and those checks can be switched off.
    const bool known = resultType >= 0 && resultType < kResultTypes;
    // Both branches accept 0..2. They differ in the kind of error recorded: an invalid value for
    // whole results, a range violation for list steps.
    status = Q.resultTypeByValue ? (known ? VI_SUCCESS : InvalidViInt32Value(vi, resultType))
                                 : InvalidViInt32Range(vi, resultType, 0, kResultTypes - 1);
    // With range checking off the checks pass every value, but there is no
    // query for another result type.
    if (status == VI_SUCCESS && !known)
      status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0, "%s: result type %ld has no query", Q.function,
                                      static_cast<long>(resultType));
    // Ties the outcome to the parameter's place in the export's signature, which is 3 for most
    // exports but 4 for the list-step error codes.
    QxReportParameter(vi, status, Q.positions.resultType, "Result Type");
  }
  if (status == VI_SUCCESS) {
    // Reached only once the result type is known to be 0..2; the subscript relies on the test
    // above and not on the range check.
    const QxCommandRow &row = Q.byResultType[resultType];
    // Wrapped in the order of the row's rules, detector as argument 0 and step as argument 1.
    const QxValue detector = qx_detail::ValueOf(detectorType), step = qx_detail::ValueOf(stepIndex);
    const QxValues withStep = {detector, step}, withoutStep = {detector};
    // The number of values must equal the number of rules in the row. Whole results therefore drop
    // the step, which their exports pass as a filler 0.
    const QxValues values = Q.positions.step > 0 ? withStep : withoutStep;
    // This pass checks the detector and the step; the instance was already covered by the first
    // row. The text is written only after a clean VI_SUCCESS, so on any other status the command
    // buffer must not be used.
    status = qx_detail::CheckCommand(vi, instance, row, values);
    if (status == VI_SUCCESS) status = qx_detail::FormatCommand(vi, instance, row, values, command);
  }
  return status;
}

// ---------------------------------------------------------------------------
// Queries with their own checks
// ---------------------------------------------------------------------------
constexpr QxArgRule kIndex = Int(3, "Index", 0, 3999);
// Same place and range as kIndex, but reported as "List Index" by the exports that take two
// indexes.
constexpr QxArgRule kListIndex = Int(3, "List Index", 0, 3999);
// Second index, directly after the list index in both the signature and the command text.
constexpr QxArgRule kResultIndex = Int(4, "Result Index", 0, 3999);
// Declares no limits of its own, unlike the indexes above.
constexpr QxArgRule kStep = Int(3, "Step Index");

// The null check for an output pointer. The pointer is an argument of the row but takes no
// conversion in the format, so exports must pass it although it never appears in the command.
consteval QxArgRule Output(ViInt32 position, const char *displayName) { return NotNull(position, displayName); }

// The only conversion is the instance; the one argument is the array to be checked, at position 5
// after array size and reliability.
constexpr QxCommandRow kFetchStandardDeviation = {.function = "quenrix_FetchPwrMeasStandardDeviation",
                                                  .format = "FETC:MOLV:MEAS%ld:POW:SDEV:CURR?",
                                                  .args = {Output(5, "Standard Deviation")}};
constexpr QxCommandRow kReadStandardDeviation = {.function = "quenrix_ReadPwrMeasStandardDeviation",
                                                 .format = "READ:MOLV:MEAS%ld:POW:SDEV:CURR?",
                                                 .args = {Output(5, "Standard Deviation")}};
// The output precedes the step, so a null pointer is reported before a bad step. Exports using
// this row must pass the pointer first and the step second; only the step fills the second %ld.
constexpr QxCommandRow kFetchStandardDeviationList = {.function = "quenrix_FetchPwrMeasStandardDeviationListMode",
                                                      .format = "FETC:MOLV:MEAS%ld:POW:LIST:SDEV? %ld",
                                                      .args = {Output(5, "Standard Deviation"), kStep}};
constexpr QxCommandRow kReadStandardDeviationList = {.function = "quenrix_ReadPwrMeasStandardDeviationListMode",
                                                     .format = "READ:MOLV:MEAS%ld:POW:LIST:SDEV? %ld",
                                                     .args = {Output(5, "Standard Deviation"), kStep}};
// With no reliability parameter in the signature, the output moves from position 5 to 4.
constexpr QxCommandRow kStandardDeviationErrorCodes = {.function = "quenrix_PwrMeasStandardDeviationErrorCodes",
                                                       .format = "CALC:MOLV:MEAS%ld:POW:SDEV?",
                                                       .args = {Output(4, "Error Codes")}};
constexpr QxCommandRow kStandardDeviationErrorCodeList = {
    .function = "quenrix_PwrMeasStandardDeviationErrorCodeListMode",
    .format = "CALC:MOLV:MEAS%ld:POW:LIST:SDEV? %ld",
    .args = {Output(4, "Error Code"), kStep}};

// IQ data and sample sets; their output arrays are refused when null, after
// the index checks.
constexpr QxCommandRow kFetchIqData = {.function = "quenrix_FetchPwrMeasIQData",
                                       .format = "FETC:MOLV:MEAS%ld:POW:IQD? %ld",
                                       .args = {kIndex, Output(6, "IQ Data")}};
// The index comes first here, so the export passes index and then array, the reverse of the
// standard deviation rows.
constexpr QxCommandRow kReadIqData = {.function = "quenrix_ReadPwrMeasIQData",
                                      .format = "READ:MOLV:MEAS%ld:POW:IQD? %ld",
                                      .args = {kIndex, Output(6, "IQ Data")}};
// Same header as the query with one index, told apart by the second number: list index 2 and
// result index 7 end the command with "IQD? 2,7".
constexpr QxCommandRow kFetchIqDataParticular = {.function = "quenrix_FetchPwrMeasIQDataParticular",
                                                 .format = "FETC:MOLV:MEAS%ld:POW:IQD? %ld,%ld",
                                                 .args = {kListIndex, kResultIndex, Output(7, "IQ Data")}};
constexpr QxCommandRow kReadIqDataParticular = {.function = "quenrix_ReadPwrMeasIQDataParticular",
                                                .format = "READ:MOLV:MEAS%ld:POW:IQD? %ld,%ld",
                                                .args = {kListIndex, kResultIndex, Output(7, "IQ Data")}};
// The ":BIN?" form is answered with 32-bit integers. The export using this row must therefore hand
// over a ViInt32 array, as the array type is what makes QxFetchValues choose the integer reader.
constexpr QxCommandRow kFetchIqDataBin = {.function = "quenrix_FetchPwrMeasIQDataBin",
                                          .format = "FETC:MOLV:MEAS%ld:POW:IQD:BIN? %ld",
                                          .args = {kIndex, Output(6, "IQ Data")}};
constexpr QxCommandRow kFetchIqDataBinParticular = {.function = "quenrix_FetchPwrMeasIQDataBinParticular",
                                                    .format = "FETC:MOLV:MEAS%ld:POW:IQD:BIN? %ld,%ld",
                                                    .args = {kListIndex, kResultIndex, Output(7, "IQ Data")}};
// Follows the IQ data rows in layout, with the results array at position 6, or 7 in the variant
// with two indexes.
constexpr QxCommandRow kSampleSet = {.function = "quenrix_FetchPwrMeasParameterSampleSet",
                                     .format = "FETC:MOLV:MEAS%ld:POW:IQIN? %ld",
                                     .args = {kIndex, Output(6, "Results")}};
constexpr QxCommandRow kSampleSetParticular = {.function = "quenrix_FetchPwrMeasParameterSampleSetParticular",
                                               .format = "FETC:MOLV:MEAS%ld:POW:IQIN? %ld,%ld",
                                               .args = {kListIndex, kResultIndex, Output(7, "Results")}};

// Statistics.
constexpr QxCommandRow kStatisticsTrace = {.function = "quenrix_FetchPwrMeasStatisticsTrace",
                                           .format = "FETC:MOLV:MEAS%ld:POW:%s?",
                                           .args = {Index(3, "Result Type", kTraces), Output(6, "Results")}};
// Takes no selector, so the percentiles array at position 5 is the only thing to check besides the
// instance.
constexpr QxCommandRow kCcdfPercentiles = {.function = "quenrix_FetchPwrMeasCCDFPercentiles",
                                           .format = "FETC:MOLV:MEAS%ld:POW:CCDF:PROB?",
                                           .args = {Output(5, "Percentiles")}};
// Has no argument rules: its export treats every output pointer as optional and tests each one
// itself before writing.
constexpr QxCommandRow kCcdfStatistics = {.function = "quenrix_FetchPwrMeasCCDFStatisticResults",
                                          .format = "FETC:MOLV:MEAS%ld:POW:CCDF:POW?"};
constexpr QxCommandRow kSampleCounters = {.function = "quenrix_FetchPwrMeasSampleStatisticCounters",
                                          .format = "FETC:MOLV:MEAS%ld:POW:CCDF:SAMP?"};

// Covers the rows written out one by one; a new row has to be added here to be checked by this
// assertion. The rows inside the PowerQueries sets are checked by QueriesFit instead.
static_assert(QxRowValid(kFetchStandardDeviation) && QxRowValid(kReadStandardDeviation) &&
              QxRowValid(kFetchStandardDeviationList) && QxRowValid(kReadStandardDeviationList) &&
              QxRowValid(kStandardDeviationErrorCodes) && QxRowValid(kStandardDeviationErrorCodeList) &&
              QxRowValid(kFetchIqData) && QxRowValid(kReadIqData) && QxRowValid(kFetchIqDataParticular) &&
              QxRowValid(kReadIqDataParticular) && QxRowValid(kFetchIqDataBin) &&
              QxRowValid(kFetchIqDataBinParticular) && QxRowValid(kSampleSet) && QxRowValid(kSampleSetParticular) &&
              QxRowValid(kStatisticsTrace) && QxRowValid(kCcdfPercentiles) && QxRowValid(kCcdfStatistics) &&
              QxRowValid(kSampleCounters));

// ---------------------------------------------------------------------------
// The export bodies: lock, check and format, read
// ---------------------------------------------------------------------------
template <const QxCommandRow &Row, typename... A>
ViStatus ErrorCodes(ViSession vi, ViInt32 instance, ViInt32 arraySize, ViInt32 *codes, ViInt32 *returnedValues,
                    A... args) {
  // The code array travels twice when the row demands it: captured as the destination for the
  // reader, and again in args for the null check. The pack must follow the order of the row's
  // rules.
  return QxWithCommand<Row>(
      vi, instance,
      [&](const char *command) { return FetchMeasurementErrorCodes(vi, command, arraySize, codes, returnedValues); },
      args...);
}

// Used instead of QxFetchValues because the query row depends on a run-time result type, while
// QxWithCommand needs its row as a template argument. The steps are otherwise the same: guard,
// lock, check and format, read.
template <const PowerQueries &Q>
ViStatus PowerReals(ViSession vi, ViInt32 instance, ViInt32 resultType, ViInt32 detectorType, ViInt32 stepIndex,
                    ViInt32 arraySize, ViInt32 *reliability, ViReal64 *power, ViInt32 *returnedValues) {
  return QxExport(vi, Q.function, [&] {
    ViChar command[QX_COMMAND_SIZE];
    // Lives until the lambda returns, so checking, sending and reading happen under one hold of
    // the session lock. The reader does not lock by itself and depends on this.
    VkSessionLock lock(vi);
    ViStatus status = lock.status();
    // Any non-negative lock status lets the work go on, and is then replaced by the result of the
    // checks.
    if (status >= 0) status = FormatPowerQuery<Q>(vi, instance, power, resultType, detectorType, stepIndex, command);
    // Requires exactly VI_SUCCESS, since only then has the command been formatted. The reader's
    // status is returned as it is, including a positive count when the response held more values
    // than arraySize.
    if (status == VI_SUCCESS)
      status = FetchMeasurementReals(vi, command, arraySize, reliability, power, returnedValues);
    return status;
  });
}

// The counterpart of PowerReals for integer codes. The output pointer checked by the first row is
// the code array, and no reliability value is read.
template <const PowerQueries &Q>
ViStatus PowerErrorCodes(ViSession vi, ViInt32 instance, ViInt32 resultType, ViInt32 detectorType, ViInt32 stepIndex,
                         ViInt32 arraySize, ViInt32 *codes, ViInt32 *returnedValues) {
  return QxExport(vi, Q.function, [&] {
    ViChar command[QX_COMMAND_SIZE];
    VkSessionLock lock(vi);
    ViStatus status = lock.status();
    if (status >= 0) status = FormatPowerQuery<Q>(vi, instance, codes, resultType, detectorType, stepIndex, command);
    // Stores table indexes, not texts: each mnemonic in the response becomes its place in the
    // error-code table, or -1 if it is not listed.
    if (status == VI_SUCCESS) status = FetchMeasurementErrorCodes(vi, command, arraySize, codes, returnedValues);
    return status;
  });
}

// A record of four reals; elements the response did not hold stay 0.
constexpr ViInt32 kRecordValues = 4;
// Taking the array by reference fixes its length at four, so the size given to the reader cannot
// disagree with the buffer. Callers must zero the array beforehand, because the reader fills only
// what the response held.
template <const QxCommandRow &Row>
ViStatus FourValues(ViSession vi, ViInt32 instance, ViInt32 *reliability, ViReal64 (&values)[kRecordValues]) {
  // The count is not asked for, so a short record is visible only through the zeros left in place.
  // No row arguments follow, hence only rows without rules fit here.
  return QxFetchValues<Row>(vi, instance, kRecordValues, reliability, values, nullptr);
}

// Truncation toward zero; a value outside the 32-bit range (or not a
// number) gives the integer not-a-number value.
ViInt32 TruncateToInt32(ViReal64 value) {
  // The bit pattern of the lowest 32-bit integer, -2147483648.
  constexpr ViInt32 kNotANumber = static_cast<ViInt32>(0x80000000u);
  // Written as a negated "inside" test because comparisons with a NaN are false, so a NaN lands in
  // this branch too. The bounds are exclusive and one beyond the range: 2147483647.9 still passes
  // and truncates to 2147483647, while 2147483648.0 does not. Converting a value outside the range
  // to an integer would be undefined in C++.
  if (!(value > -2147483649.0 && value < 2147483648.0)) return kNotANumber;
  // 3.9 becomes 3 and -3.9 becomes -3.
  return static_cast<ViInt32>(std::trunc(value));
}

}  // namespace

// ---------------------------------------------------------------------------
// Power values and standard deviation
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeas(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType, ViInt32 detectorType,
                     ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[], ViInt32 *returnedValues) {
  // The 0 stands in for the step index; it is dropped before the checks because this query set has
  // no step position.
  return PowerReals<kFetchPwrMeas>(instrumentHandle, instance, resultType, detectorType, 0, arraySize, reliability,
                                   power, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadPwrMeas(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType, ViInt32 detectorType,
                    ViInt32 arraySize, ViInt32 *reliability, ViReal64 power[], ViInt32 *returnedValues) {
  return PowerReals<kReadPwrMeas>(instrumentHandle, instance, resultType, detectorType, 0, arraySize, reliability,
                                  power, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasListMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType, ViInt32 detectorType,
                             ViInt32 stepIndex, ViInt32 *reliability, ViReal64 *power) {
  // One step yields one value, so the caller's single variable is treated as an array of size 1
  // and no count is returned.
  return PowerReals<kFetchPwrMeasListMode>(instrumentHandle, instance, resultType, detectorType, stepIndex, 1,
                                           reliability, power, nullptr);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadPwrMeasListMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType, ViInt32 detectorType,
                            ViInt32 stepIndex, ViInt32 *reliability, ViReal64 *power) {
  return PowerReals<kReadPwrMeasListMode>(instrumentHandle, instance, resultType, detectorType, stepIndex, 1,
                                          reliability, power, nullptr);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasStandardDeviation(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                      ViInt32 *reliability, ViReal64 standardDeviation[], ViInt32 *returnedValues) {
  // standardDeviation appears twice on purpose: first as the destination, then as the row argument
  // that is checked for null before anything is sent.
  return QxFetchValues<kFetchStandardDeviation>(instrumentHandle, instance, arraySize, reliability, standardDeviation,
                                                returnedValues, standardDeviation);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadPwrMeasStandardDeviation(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                     ViInt32 *reliability, ViReal64 standardDeviation[], ViInt32 *returnedValues) {
  return QxFetchValues<kReadStandardDeviation>(instrumentHandle, instance, arraySize, reliability, standardDeviation,
                                               returnedValues, standardDeviation);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasStandardDeviationListMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 stepIndex,
                                              ViInt32 *reliability, ViReal64 *standardDeviation) {
  // The trailing arguments follow the row, pointer and then step. Size 1 keeps the reader from
  // writing past the caller's single variable.
  return QxFetchValues<kFetchStandardDeviationList>(instrumentHandle, instance, 1, reliability, standardDeviation,
                                                    nullptr, standardDeviation, stepIndex);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadPwrMeasStandardDeviationListMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 stepIndex,
                                             ViInt32 *reliability, ViReal64 *standardDeviation) {
  return QxFetchValues<kReadStandardDeviationList>(instrumentHandle, instance, 1, reliability, standardDeviation,
                                                   nullptr, standardDeviation, stepIndex);
}

// ---------------------------------------------------------------------------
// Error codes
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_PwrMeasErrorCodes(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType, ViInt32 detectorType,
                          ViInt32 arraySize, ViInt32 errorCodes[], ViInt32 *returnedValues) {
  // As with the power values, the 0 only fills the unused step parameter.
  return PowerErrorCodes<kPwrMeasErrorCodes>(instrumentHandle, instance, resultType, detectorType, 0, arraySize,
                                             errorCodes, returnedValues);
}

QUENRIX_EXPORT(ViStatus)
quenrix_PowerMeasurementErrorCodesListMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 stepIndex,
                                           ViInt32 resultType, ViInt32 detectorType, ViInt32 *errorCode) {
  // The step comes before the result type in this signature but after the detector in the helper,
  // so the arguments are reordered here. All are ViInt32, and the compiler would not notice a
  // mix-up.
  return PowerErrorCodes<kErrorCodesListMode>(instrumentHandle, instance, resultType, detectorType, stepIndex, 1,
                                              errorCode, nullptr);
}

QUENRIX_EXPORT(ViStatus)
quenrix_PwrMeasStandardDeviationErrorCodes(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                           ViInt32 errorCodes[], ViInt32 *returnedValues) {
  // The first errorCodes is the destination, the last one feeds the row's null check.
  return ErrorCodes<kStandardDeviationErrorCodes>(instrumentHandle, instance, arraySize, errorCodes, returnedValues,
                                                  errorCodes);
}

QUENRIX_EXPORT(ViStatus)
quenrix_PwrMeasStandardDeviationErrorCodeListMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 stepIndex,
                                                  ViInt32 *errorCode) {
  // A single code: size 1, no count, and the row arguments in the order pointer, step.
  return ErrorCodes<kStandardDeviationErrorCodeList>(instrumentHandle, instance, 1, errorCode, nullptr, errorCode,
                                                     stepIndex);
}

// ---------------------------------------------------------------------------
// IQ data and sample sets
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasIQData(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViInt32 arraySize,
                           ViInt32 *reliability, ViReal64 iqdata[], ViInt32 *returnedValues) {
  // The index precedes the array in the row, so a bad index is reported before a null array.
  return QxFetchValues<kFetchIqData>(instrumentHandle, instance, arraySize, reliability, iqdata, returnedValues, index,
                                     iqdata);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadPwrMeasIQData(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViInt32 arraySize,
                          ViInt32 *reliability, ViReal64 iqdata[], ViInt32 *returnedValues) {
  return QxFetchValues<kReadIqData>(instrumentHandle, instance, arraySize, reliability, iqdata, returnedValues, index,
                                    iqdata);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasIQDataParticular(ViSession instrumentHandle, ViInt32 instance, ViInt32 listIndex,
                                     ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
                                     ViInt32 *returnedValues) {
  // Both indexes are ViInt32 and must be passed list index first, as that order decides which
  // number goes before the comma.
  return QxFetchValues<kFetchIqDataParticular>(instrumentHandle, instance, arraySize, reliability, iqdata,
                                               returnedValues, listIndex, resultIndex, iqdata);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReadPwrMeasIQDataParticular(ViSession instrumentHandle, ViInt32 instance, ViInt32 listIndex,
                                    ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViReal64 iqdata[],
                                    ViInt32 *returnedValues) {
  return QxFetchValues<kReadIqDataParticular>(instrumentHandle, instance, arraySize, reliability, iqdata,
                                              returnedValues, listIndex, resultIndex, iqdata);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasIQDataBin(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViInt32 arraySize,
                              ViInt32 *reliability, ViInt32 iqdata[], ViInt32 *returnedValues) {
  // The ViInt32 array makes QxFetchValues pick the integer reader, which suits the binary query.
  return QxFetchValues<kFetchIqDataBin>(instrumentHandle, instance, arraySize, reliability, iqdata, returnedValues,
                                        index, iqdata);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasIQDataBinParticular(ViSession instrumentHandle, ViInt32 instance, ViInt32 listIndex,
                                        ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability, ViInt32 iqdata[],
                                        ViInt32 *returnedValues) {
  return QxFetchValues<kFetchIqDataBinParticular>(instrumentHandle, instance, arraySize, reliability, iqdata,
                                                  returnedValues, listIndex, resultIndex, iqdata);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasParameterSampleSet(ViSession instrumentHandle, ViInt32 instance, ViInt32 index, ViInt32 arraySize,
                                       ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues) {
  return QxFetchValues<kSampleSet>(instrumentHandle, instance, arraySize, reliability, results, returnedValues, index,
                                   results);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasParameterSampleSetParticular(ViSession instrumentHandle, ViInt32 instance, ViInt32 listIndex,
                                                 ViInt32 resultIndex, ViInt32 arraySize, ViInt32 *reliability,
                                                 ViReal64 results[], ViInt32 *returnedValues) {
  return QxFetchValues<kSampleSetParticular>(instrumentHandle, instance, arraySize, reliability, results,
                                             returnedValues, listIndex, resultIndex, results);
}

// ---------------------------------------------------------------------------
// Statistics
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasStatisticsTrace(ViSession instrumentHandle, ViInt32 instance, ViInt32 resultType, ViInt32 arraySize,
                                    ViInt32 *reliability, ViReal64 results[], ViInt32 *returnedValues) {
  // Here resultType selects the trace, not current, average or peak: 0 sends "POW:APD?" and 1
  // sends "POW:CCDF?".
  return QxFetchValues<kStatisticsTrace>(instrumentHandle, instance, arraySize, reliability, results, returnedValues,
                                         resultType, results);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasCCDFPercentiles(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                    ViInt32 *reliability, ViReal64 percentiles[], ViInt32 *returnedValues) {
  return QxFetchValues<kCcdfPercentiles>(instrumentHandle, instance, arraySize, reliability, percentiles,
                                         returnedValues, percentiles);
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasCCDFStatisticResults(ViSession instrumentHandle, ViInt32 instance, ViInt32 *reliability,
                                         ViReal64 *average, ViReal64 *maximum, ViReal64 *par, ViInt32 *index) {
  // The zeros are what the caller receives for elements that the response did not contain.
  ViReal64 values[kRecordValues] = {};
  const ViStatus status = FourValues<kCcdfStatistics>(instrumentHandle, instance, reliability, values);
  // Includes positive statuses, so a response with more than four values still delivers the first
  // four. An empty result also counts as success and sets the outputs to 0. On a negative status
  // these four outputs are left untouched.
  if (status >= 0) {
    if (average != nullptr) *average = values[0];
    if (maximum != nullptr) *maximum = values[1];
    if (par != nullptr) *par = values[2];
    // The record is read as reals throughout, so the index needs converting back to an integer; a
    // NaN or a value too large for 32 bits gives -2147483648.
    if (index != nullptr) *index = TruncateToInt32(values[3]);
  }
  return status;
}

QUENRIX_EXPORT(ViStatus)
quenrix_FetchPwrMeasSampleStatisticCounters(ViSession instrumentHandle, ViInt32 instance, ViInt32 *reliability,
                                            ViReal64 *sampleCount, ViReal64 *sampleTime) {
  // The shared four-value reader is used although only the first two elements are handed on.
  ViReal64 values[kRecordValues] = {};
  const ViStatus status = FourValues<kSampleCounters>(instrumentHandle, instance, reliability, values);
  // As in the export above, null pointers are skipped and a failed query leaves the caller's
  // variables unchanged.
  if (status >= 0) {
    if (sampleCount != nullptr) *sampleCount = values[0];
    if (sampleTime != nullptr) *sampleTime = values[1];
  }
  return status;
}
