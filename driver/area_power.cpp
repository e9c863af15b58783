// Power measurement configuration: the exports that configure the measurement
// (parameters, filter, trigger, statistics, parameter sets and list mode). The
// area's attribute rows are in attrs_power.h; starting, stopping and the
// status query are in meas_common.cpp; the result exports in power_results.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string_view>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"

namespace {

using namespace qxarg;

// ---------------------------------------------------------------------------
// Attribute setters and getters (shapes A and B)
// ---------------------------------------------------------------------------
constexpr QxSetRow kParameters = {.function = "quenrix_ConfigurePwrMeasParameters",
                                  .values = {{1150060, 4, "Step Length"}, {1150061, 3, "Measurement Length"}}};
// The second number in a value entry is the 1-based position of the argument in the exported
// function, counting the handle as 1 and the instance as 2. The first configured value is
// therefore 3. When an export's arguments are reordered, these numbers must move with them.
constexpr QxSetRow kPredefinedSet = {.function = "quenrix_ConfigurePwrMeasPredefinedSet",
                                     .values = {{1150238, 3, "Predefined Set"}}};
constexpr QxSetRow kStatistics = {.function = "quenrix_ConfigurePwrMeasStatistics",
                                  .values = {{1150062, 3, "Repetition"}, {1150063, 4, "Statistic Count"}}};
constexpr QxSetRow kTimeout = {.function = "quenrix_ConfigurePwrMeasTimeout", .values = {{1150166, 3, "Timeout"}}};
constexpr QxSetRow kResultModeRow = {.function = "quenrix_ConfigurePwrMeasResultMode",
                                     .values = {{1150184, 3, "Mode"}}};
// Entries follow the argument order of the export, not the order of the attribute ids: 1150072
// (Mode, position 7) stands before 1150071 (Trigger Timeout, position 8). Sorting the rows by id
// would pair each of those two values with the other's attribute.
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
// The catalog sits at position 4 because the array size is the third argument. Size and buffer
// travel together in one QxTextOut, so the row needs a single entry.
constexpr QxGetRow kParameterSetsCatalog = {.function = "quenrix_QueryPwrMeasParameterPredefinedSetsCatalog",
                                            .values = {{1150224, 4, "catalog"}}};
// The state is the first entry and the two indexes come after it, matching the order in which the
// export passes its three values to QxSet.
constexpr QxSetRow kListRange = {
    .function = "quenrix_ConfigurePwrMeasListRange",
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

// The filter: its type first, then the bandwidth attribute of that type. Only
// "GAUS" and "BAND" have a bandwidth.
constexpr const char *kFilterFunction = "quenrix_ConfigurePwrMeasFilter";
constexpr QxSetRow kFilterType = {.function = kFilterFunction, .values = {{1150064, 3, "Filter Type"}}};
// Both bandwidth rows name position 4, since the export has a single bandwidth argument and the
// filter type decides which of the two attributes receives it.
constexpr QxSetRow kGaussBandwidth = {.function = kFilterFunction, .values = {{1150065, 4, "Gauss Bandwidth"}}};
constexpr QxSetRow kBandpassBandwidth = {.function = kFilterFunction, .values = {{1150066, 4, "Bandpass Bandwidth"}}};

// One list step through the instance and Index capabilities.
constexpr QxSetRow kListStep = {.function = "quenrix_ConfigurePwrMeasListIndex",
                                .values = {{1150078, 4, "Frequency"}, {1150080, 5, "Exp. Nom. Power"}}};
// Highest step index accepted by the attribute route, counted from 0, so it reaches 2000 steps,
// the same number as the largest list length in kListChecks. The direct per-step commands have
// their own limit in kStepIndex and kZiziConnector.
constexpr ViInt32 kListIndexMax = 1999;

// ---------------------------------------------------------------------------
// Direct commands (shapes D, E, F)
// ---------------------------------------------------------------------------
constexpr const char *kFilterNames[] = {"GAUS", "BAND", "WCDM", "CDMA", "TDSC"};
// A filter type is an index into this table: 0 gives "GAUS", 1 gives "BAND", 4 gives "TDSC". The
// first two positions are also the indexes of kBandwidthPrefixes, so new names belong at the end,
// or both tables have to change together.
constexpr QxMnemonics kFilterMnemonics = QxMnemonicTable(kFilterNames);
// The single-step ZIZI command takes the first 42 connectors ("RF1C" to "RB4").
constexpr QxMnemonics kZiziConnectors = {kQxRxConnectorNames, 0, 42};

// Rule shared by the four single-step rows for IQ data, repetition, retrigger and parameter set. A
// change of the range here changes all four; kZiziConnector spells out the same range under
// another display name.
constexpr QxArgRule kStepIndex = Int(3, "Index", 0, 3999);

// Predefined-set catalog: the instance is formatted as given.
constexpr QxCommandRow kPredefinedSetsCatalog = {.function = "quenrix_QueryPwrMeasPredefinedSetsCatalog",
                                                 .format = "CONF:MOLV:MEAS%ld:POW:CAT:PDEF?",
                                                 .instance = QxInstance::Unchecked,
                                                 .args = {Unsent(IntMin(3, "Array Size", 1)), NotNull(4, "Catalog")}};

// One parameter set, five commands; the checks of all values come first.
constexpr const char *kSingleSetFunction = "quenrix_ConfigurePwrMeasSingleParameterSet";
// Used for checking only: the export hands this row to QxCheckArgs and writes none of its text. It
// carries the true position, name and range of every argument, which the rows that build the
// commands leave out. The bandwidth range applies to all filter types, even those for which no
// bandwidth is sent.
constexpr QxCommandRow kSingleSetChecks = {
    .function = kSingleSetFunction,
    .format = "%ld",
    .args = {Unsent(Int(3, "Parameter List", 0, 31)), Unsent(Index(4, "Filter Type", kFilterMnemonics)),
             Unsent(Real(5, "Bandwidth", 10, 160e6)), Unsent(Real(6, "Step Length", 0.00005, 1)),
             Unsent(Real(7, "Measurement Length", 0.00001, 1)), Unsent(Real(8, "Offset", 0, 1))}};
// The bounds are absent here because kSingleSetChecks has already applied them. For instance 1,
// parameter list 2 and filter type 1 the text becomes "CONF:MOLV:MEAS1:POW:PSET:FILT:TYPE 2,BAND".
constexpr QxCommandRow kSetFilterType = {.function = kSingleSetFunction,
                                         .format = "CONF:MOLV:MEAS%ld:POW:PSET:FILT:TYPE %ld,%s",
                                         .args = {Int(3, "Parameter List"), Index(4, "Filter Type", kFilterMnemonics)}};
// Builds a row for a command that sends the parameter list number and one real value, placed as
// text through %s. The position 5 and the name "Value" are common to all rows made here, whichever
// argument is passed. The instance is Unchecked because kSingleSetChecks comes first, so these
// rows must not be used without it.
consteval QxCommandRow SetValueRow(const char *format) {
  return {.function = kSingleSetFunction,
          .format = format,
          .instance = QxInstance::Unchecked,
          .args = {Int(3, "Parameter List"), Real(5, "Value")}};
}
constexpr QxCommandRow kSetGaussBandwidth = SetValueRow("CONF:MOLV:MEAS%ld:POW:PSET:FILT:GAUS:BWID %ld,%s");
constexpr QxCommandRow kSetBandpassBandwidth = SetValueRow("CONF:MOLV:MEAS%ld:POW:PSET:FILT:BAND:BWID %ld,%s");
constexpr QxCommandRow kSetStepLength = SetValueRow("CONF:MOLV:MEAS%ld:POW:PSET:SLEN %ld,%s");
constexpr QxCommandRow kSetMeasurementLength = SetValueRow("CONF:MOLV:MEAS%ld:POW:PSET:MLEN %ld,%s");
// The offset lives in the TRIG branch of the command tree, while the filter, step length and
// measurement length are under CONF. The same split shows in kAllSetsRealPrefixes.
constexpr QxCommandRow kSetOffset = SetValueRow("TRIG:MOLV:MEAS%ld:POW:PSET:OFFS %ld,%s");

// The first arraySize parameter sets at once.
constexpr const char *kAllSetsFunction = "quenrix_ConfigurePwrMeasParameterSet";
// Unlike the other check rows, this one has a format that is really sent: the export uses it as
// the prefix of the filter type list. The blank at its end separates the header from the first
// mnemonic and is what gets removed when the list is empty. The four arrays must be non-null even
// for an array size of 0.
constexpr QxCommandRow kAllSetsChecks = {
    .function = kAllSetsFunction,
    .format = "CONF:MOLV:MEAS%ld:POW:PSET:FILT:TYPE:ALL ",
    .args = {Unsent(Int(3, "Array Size", 0, 1999)), NotNull(4, "Filter Type"), NotNull(5, "Step Length"),
             NotNull(6, "Measurement Length"), NotNull(7, "Offset")}};
// The order must match the array of pointers in quenrix_ConfigurePwrMeasParameterSet: step length,
// measurement length, offset. The static_assert there compares only the number of entries, so a
// swap would compile and send values under the wrong header.
constexpr const char *kAllSetsRealPrefixes[] = {
    "CONF:MOLV:MEAS%ld:POW:PSET:SLEN:ALL ",
    "CONF:MOLV:MEAS%ld:POW:PSET:MLEN:ALL ",
    "TRIG:MOLV:MEAS%ld:POW:PSET:OFFS:ALL ",
};

// Bandwidths of the parameter sets for one filter type with a bandwidth.
constexpr QxCommandRow kBandwidthChecks = {
    .function = "quenrix_ConfigurePwrMeasParameterBandwidth",
    .format = "%ld",
    .args = {Unsent(Int(3, "Array Size", 0, 1999)), Unsent(Int(4, "Filter Type", 0, 1)), NotNull(5, "Bandwidth")}};
// Indexed directly by the filter type: 0 selects the "GAUS" command and 1 the "BAND" command. This
// is why kBandwidthChecks limits the filter type to 0..1 and why the order must agree with
// kFilterNames.
constexpr const char *kBandwidthPrefixes[] = {
    "CONF:MOLV:MEAS%ld:POW:PSET:FILT:GAUS:BWID:ALL ",
    "CONF:MOLV:MEAS%ld:POW:PSET:FILT:BAND:BWID:ALL ",
};

// The quotes around the name belong to the format, so the caller passes the bare name. Set 3 with
// the name ABC ends the command in "PDEF 3,'ABC'".
constexpr QxCommandRow kParameterPredefinedSet = {
    .function = "quenrix_ConfigurePwrMeasParameterPredefinedSet",
    .format = "CONF:MOLV:MEAS%ld:POW:PSET:PDEF %ld,'%s'",
    .args = {Int(3, "Parameter Set", 0, 31), Required(Text(4, "Predefined Set"))}};

// The whole list: frequencies, then expected nominal powers.
constexpr QxCommandRow kListChecks = {
    .function = "quenrix_ConfigurePwrMeasList",
    .format = "%ld",
    .args = {Unsent(Int(3, "List Length", 1, 2000)), NotNull(4, "Frequencies"), NotNull(5, "Exp. Nom. Power")}};
// The order must match the pointers in quenrix_ConfigurePwrMeasList, frequencies before expected
// nominal powers, because one loop index selects both the prefix and the array.
constexpr const char *kListPrefixes[] = {
    "CONF:MOLV:MEAS%ld:POW:LIST:FREQ:ALL ",
    "CONF:MOLV:MEAS%ld:POW:LIST:ENP:ALL ",
};

// Per-step commands.
constexpr QxCommandRow kZiziConnector = {
    .function = "quenrix_ConfigurePwrMeasListIndexZIZIConnector",
    .format = "CONF:MOLV:MEAS%ld:POW:LIST:ZIZI:CONN %ld,%s",
    .args = {Int(3, "List Index", 0, 3999), Index(4, "ZIZI Connector", kZiziConnectors)}};
constexpr QxCommandRow kSingleIqData = {.function = "quenrix_ConfigurePwrMeasListSingleIQDataEnable",
                                        .format = "CONF:MOLV:MEAS%ld:POW:LIST:IQD %ld, %s",
                                        .args = {kStepIndex, Bool(4, "IQ Data")}};
// The range 1 to 10000 covers the repetition count of one step. The array form in kRepetitionAll
// carries no such rule of its own.
constexpr QxCommandRow kSingleRepetition = {.function = "quenrix_ConfigurePwrMeasListSingleIndexRepetition",
                                            .format = "CONF:MOLV:MEAS%ld:POW:LIST:IREP %ld, %ld",
                                            .args = {kStepIndex, Int(4, "Repetitions", 1, 10000)}};
constexpr QxCommandRow kSingleRetrigger = {.function = "quenrix_ConfigurePwrMeasListSingleRetrigger",
                                           .format = "CONF:MOLV:MEAS%ld:POW:LIST:RETR %ld,%s",
                                           .args = {kStepIndex, Bool(4, "Retrigger")}};
constexpr QxCommandRow kSingleParameterSet = {.function = "quenrix_ConfigurePwrMeasListSingleParameterSet",
                                              .format = "CONF:MOLV:MEAS%ld:POW:LIST:PSET %ld,%ld",
                                              .args = {kStepIndex, Int(4, "Parameter Set")}};

// Per-step arrays.
constexpr QxArgRule kListLengthUpTo1999 = Unsent(Int(3, "List Length", 0, 1999));
// The prefix has a placeholder for the instance only; the elements follow its final blank. Because
// the prefix row has a rule for the list length, the export must pass the length once more after
// the array, as the argument that this rule examines.
constexpr QxArrayRow kIqDataAll = {.prefix = {.function = "quenrix_ConfigurePwrMeasListIQDataEnable",
                                              .format = "CONF:MOLV:MEAS%ld:POW:LIST:IQD:ALL ",
                                              .args = {kListLengthUpTo1999}},
                                   .kind = QxArrayKind::Boolean,
                                   .position = 4,
                                   .displayName = "IQ Data"};
// With no rules in the prefix, the export passes just the length and the array. Adding a rule here
// requires a matching extra argument in the QxArrayCommand call.
constexpr QxArrayRow kRepetitionAll = {.prefix = {.function = "quenrix_ConfigurePwrMeasListIndexRepetition",
                                                  .format = "CONF:MOLV:MEAS%ld:POW:LIST:IREP:ALL "},
                                       .kind = QxArrayKind::Int32,
                                       .position = 4,
                                       .displayName = "Repetitions"};
// The rule in the prefix looks at the array pointer instead of the length, so the export passes
// the array twice: once as the data and once as the argument to be checked.
constexpr QxArrayRow kRetriggerAll = {.prefix = {.function = "quenrix_ConfigurePwrMeasListRetrigger",
                                                 .format = "CONF:MOLV:MEAS%ld:POW:LIST:RETR:ALL ",
                                                 .args = {NotNull(4, "Retrigger")}},
                                      .kind = QxArrayKind::Boolean,
                                      .position = 4,
                                      .displayName = "Retrigger"};
// Takes the same length rule as kIqDataAll, and its export repeats the list length for the same
// reason.
constexpr QxArrayRow kParameterSetAll = {.prefix = {.function = "quenrix_ConfigurePwrMeasListParameterSet",
                                                    .format = "CONF:MOLV:MEAS%ld:POW:LIST:PSET:ALL ",
                                                    .args = {kListLengthUpTo1999}},
                                         .kind = QxArrayKind::Int32,
                                         .position = 4,
                                         .displayName = "Parameter Set"};

constexpr const char *kZiziAllFunction = "quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors";
// No argument rules: QxCheckArgs gets only the instance. The export itself examines the count, the
// pointer and the elements, because a null array is acceptable there when the count is 0.
constexpr QxCommandRow kZiziAllChecks = {.function = kZiziAllFunction, .format = "%ld"};

// ---------------------------------------------------------------------------
// Helpers of the multi-command exports (the caller holds the session lock)
// ---------------------------------------------------------------------------
// An index used to pick a mnemonic: refused when it lies outside the table,
// whatever range checking let through.
ViStatus CheckTableIndex(ViSession vi, const char *function, ViInt32 value, ViInt32 count, ViInt32 element,
                         ViInt32 position, const char *displayName) {
  ViStatus status = VI_SUCCESS;
  // Valid indexes run from 0 to count - 1. With the five filter names, 4 passes while 5 and -1 are
  // refused, and the message gives the range as 0..4. The casts to long in the message match %ld
  // whatever type ViInt32 is on the platform.
  if (value < 0 || value >= count) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0,
                                    "%s: element %ld holds %ld, outside the table of mnemonics 0..%ld", function,
                                    static_cast<long>(element), static_cast<long>(value), static_cast<long>(count - 1));
    // Adds the argument's position and display name to the error just recorded. The return value
    // is not needed, as status already holds the error that goes back to the caller.
    QxReportParameter(vi, status, position, displayName);
  }
  return status;
}

// A list command built in a heap buffer: the formatted prefix, then
// "<mnemonic>," per element; the last character (the final comma, or the
// blank after the prefix when there is no element) is then removed.
class MnemonicList {
 public:
  // The size must be at least 1, because the terminator is written at once. A failed malloc leaves
  // a null pointer rather than raising an error, so Allocated() has to be checked before anything
  // is appended.
  MnemonicList(size_t size) : size_(size), text_(static_cast<char *>(std::malloc(size))) {
    if (text_ != nullptr) text_[0] = '\0';
  }
  ~MnemonicList() { std::free(text_); }
  // The object owns its buffer and frees it when it goes out of scope. A copy would free the same
  // memory a second time, hence no copying.
  MnemonicList(const MnemonicList &) = delete;
  MnemonicList &operator=(const MnemonicList &) = delete;
  bool Allocated() const { return text_ != nullptr; }
  void Append(const char *format, const char *value) {
    // Stops when only the terminator's place is left. It also keeps the subtraction in the next
    // call from reaching zero or wrapping around, since both numbers are unsigned.
    if (length_ + 1 >= size_) return;
    int n = std::snprintf(text_ + length_, size_ - length_, format, value);
    // snprintf returns the length it wanted, not what fitted, so the sum is capped at the last
    // usable place. With size 10 and length 7, appending "BAND," writes two characters and returns
    // 5; the length becomes 9, not 12, and still points at the terminator.
    if (n > 0) length_ = std::min(size_ - 1, length_ + static_cast<size_t>(n));
  }
  // Writes from the start of the buffer and sets the length anew, so it must come before the first
  // Append; a later call would overwrite the elements.
  void AppendPrefix(const char *format, ViInt32 instance) {
    int n = std::snprintf(text_, size_, format, static_cast<long>(instance));
    if (n > 0) length_ = std::min(size_ - 1, static_cast<size_t>(n));
  }
  // Call it once, after the last element, because each call removes one more character.
  // "GAUS,BAND," becomes "GAUS,BAND", and a prefix without elements loses its blank. The returned
  // text belongs to this object and is valid only while the object lives.
  const char *Finish() {
    if (length_ > 0) text_[--length_] = '\0';
    return text_;
  }

 private:
  size_t size_;
  char *text_;
  // Characters written so far, without the terminator. It stays below size_, which keeps
  // text_[length_] inside the buffer.
  size_t length_ = 0;
};

// The room a list command is given: a fixed part and so much per element.
struct ListRoom {
  size_t perElement;
  size_t fixed;
  // A negative count is treated as 0. The count is widened to size_t before the multiplication, so
  // the product is not formed in 32-bit ViInt32 arithmetic.
  size_t Size(ViInt32 count) const { return static_cast<size_t>(count > 0 ? count : 0) * perElement + fixed; }
};
// For two filter types the buffer has 2 * 15 + 50 = 80 bytes. The prefix for a one-digit instance
// takes 39 characters and each mnemonic with its comma 5, so 49 are used before the final comma is
// dropped.
constexpr ListRoom kFilterListRoom = {15, 50};
constexpr ListRoom kZiziListRoom = {10, 4096};

// A count whose command could not be sent is refused at the array size
// (position 3) before the buffer is allocated or an element read.
ViStatus CheckListRoom(ViSession vi, const char *function, ViInt32 count, const ListRoom &room) {
  // The same two numbers that ListRoom::Size uses go into this check, so the count that is
  // approved and the buffer that is allocated follow one formula.
  const ViStatus status = VkCore_CheckCommandRoom(vi, function, count, room.perElement, room.fixed);
  if (status != VI_SUCCESS) QxReportParameter(vi, status, 3, "Array Size");
  return status;
}

// Records the failure and returns the error code for the caller to assign to its status. No
// argument position is reported, as the failure does not belong to one argument.
ViStatus ReportAllocation(ViSession vi, const char *function, size_t size) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "%s: Allocation of the command buffer of %lu bytes", function,
                                static_cast<unsigned long>(size));
}

}  // namespace

// ---------------------------------------------------------------------------
// Measurement parameters, filter, statistics and trigger
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasParameters(ViSession instrumentHandle, ViInt32 instance, ViReal64 measurementLength,
                                   ViReal64 stepLength) {
  // The step length goes first although it is the second value.
  return QxSet<kParameters>(instrumentHandle, instance, stepLength, measurementLength);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasPredefinedSet(ViSession instrumentHandle, ViInt32 instance, ViString predefinedSet) {
  return QxSet<kPredefinedSet>(instrumentHandle, instance, predefinedSet);
}

// The array size and buffer appear twice: the lambda uses them to read the answer, and the
// trailing pair feeds the two argument rules of the row. The lambda receives the command text
// already formatted.
QUENRIX_EXPORT(ViStatus)
quenrix_QueryPwrMeasPredefinedSetsCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                          ViChar catalog[]) {
  // 0 when the text fitted, else the size it needs, terminator included.
  return QxWithCommand<kPredefinedSetsCatalog>(
      instrumentHandle, instance,
      [&](const char *command) {
        // The cast only removes const to fit the parameter type of the query function.
        return quenrix_QueryViString(instrumentHandle, const_cast<ViChar *>(command), arraySize, catalog);
      },
      arraySize, catalog);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasStatistics(ViSession instrumentHandle, ViInt32 instance, ViInt32 repetition,
                                   ViInt32 statisticCount) {
  return QxSet<kStatistics>(instrumentHandle, instance, repetition, statisticCount);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasFilter(ViSession instrumentHandle, ViInt32 instance, ViInt32 filterType, ViReal64 bandwidth) {
  return QxSetFilter<kFilterType, kGaussBandwidth, kBandpassBandwidth>(instrumentHandle, instance, filterType,
                                                                       bandwidth);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasTimeout(ViSession instrumentHandle, ViInt32 instance, ViInt32 timeout) {
  return QxSet<kTimeout>(instrumentHandle, instance, timeout);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasResultMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 mode) {
  return QxSet<kResultModeRow>(instrumentHandle, instance, mode);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasTrigger(ViSession instrumentHandle, ViInt32 instance, ViString source, ViInt32 slope,
                                ViReal64 threshold, ViReal64 offset, ViInt32 mode, ViReal64 triggerTimeout) {
  // Values are matched to the entries of kTrigger by order alone. Threshold, offset and trigger
  // timeout are all ViReal64, so exchanging two of them here would compile and set the wrong
  // attributes.
  return QxSet<kTrigger>(instrumentHandle, instance, source, slope, threshold, offset, mode, triggerTimeout);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePowerMeasTriggerTimeoutState(ViSession instrumentHandle, ViInt32 instance, ViBoolean state) {
  return QxSet<kTriggerTimeoutState>(instrumentHandle, instance, state);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasTriggerGap(ViSession instrumentHandle, ViInt32 instance, ViReal64 gap) {
  return QxSet<kTriggerGap>(instrumentHandle, instance, gap);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasTriggerTXIncrementTiming(ViSession instrumentHandle, ViInt32 instance,
                                                 ViInt32 txIncrementTiming) {
  return QxSet<kTriggerTxTiming>(instrumentHandle, instance, txIncrementTiming);
}

// ---------------------------------------------------------------------------
// Parameter sets
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasParameterSetMode(ViSession instrumentHandle, ViInt32 instance, ViInt32 parameterSet) {
  return QxSet<kParameterSetMode>(instrumentHandle, instance, parameterSet);
}

// Checks every value first, then sends four commands, or five when the filter has a bandwidth. A
// command that fails ends the sequence, but the ones before it have already been written and are
// not taken back, so the parameter set may be left partly changed.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasSingleParameterSet(ViSession instrumentHandle, ViInt32 instance, ViInt32 parameterList,
                                           ViInt32 filterType, ViReal64 bandwidth, ViReal64 stepLength,
                                           ViReal64 measurementLength, ViReal64 offset) {
  return QxExport(instrumentHandle, kSingleSetFunction, [&] {
    // One buffer serves all the commands, so each text must be written before the next one is
    // formatted.
    ViChar command[QX_COMMAND_SIZE];
    // Held until the lambda returns, so the whole sequence runs under one lock. Its status is
    // looked at before any argument is checked.
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    if (status >= 0)
      status = QxCheckArgs<kSingleSetChecks>(instrumentHandle, instance, parameterList, filterType, bandwidth,
                                             stepLength, measurementLength, offset);
    // Each command goes only when the one before it went through.
    auto send = [&](ViStatus formatted) {
      // The QxFormat call is the argument of send and therefore runs first, filling the buffer
      // that is written here. When formatting fails, nothing is written and the formatting status
      // becomes the result.
      if (formatted == VI_SUCCESS) formatted = QxWriteChecked(instrumentHandle, command);
      status = formatted;
    };
    if (status == VI_SUCCESS)
      send(QxFormat<kSetFilterType>(instrumentHandle, instance, command, parameterList, filterType));
    // Only "GAUS" and "BAND" have a bandwidth.
    if (status >= 0 && filterType == kQxGaussFilter)
      send(QxFormat<kSetGaussBandwidth>(instrumentHandle, instance, command, parameterList, bandwidth));
    // At most one of the two bandwidth commands goes out. For "WCDM", "CDMA" or "TDSC" neither
    // does, and the bandwidth argument is checked but not used.
    if (status >= 0 && filterType == kQxBandpassFilter)
      send(QxFormat<kSetBandpassBandwidth>(instrumentHandle, instance, command, parameterList, bandwidth));
    // Tests for >= 0 rather than VI_SUCCESS, so a positive status from the previous write, which
    // by VISA convention is a warning, does not stop the sequence. Each send replaces the status,
    // and the export returns that of the last command.
    if (status >= 0) send(QxFormat<kSetStepLength>(instrumentHandle, instance, command, parameterList, stepLength));
    if (status >= 0)
      send(QxFormat<kSetMeasurementLength>(instrumentHandle, instance, command, parameterList, measurementLength));
    if (status >= 0) send(QxFormat<kSetOffset>(instrumentHandle, instance, command, parameterList, offset));
    return status;
  });
}

// Sends four lists, the filter types as mnemonics and then three lists of reals. All filter types
// are checked before the first write, so a bad one is refused without any command being sent. A
// failure in a later list leaves the earlier ones in place.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasParameterSet(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                     const ViInt32 filterType[], const ViReal64 stepLength[],
                                     const ViReal64 measurementLength[], const ViReal64 offset[]) {
  return QxExport(instrumentHandle, kAllSetsFunction, [&] {
    // With range checking off, a negative array size can get this far; it then counts as 0 for the
    // buffer size and for the loops.
    const ViInt32 count = arraySize > 0 ? arraySize : 0;
    const ViReal64 *const reals[] = {stepLength, measurementLength, offset};
    // A list added to one of the two tables but not to the other stops the build here instead of
    // reading past an end in the loop below.
    static_assert(std::size(reals) == std::size(kAllSetsRealPrefixes));
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    if (status >= 0)
      status = QxCheckArgs<kAllSetsChecks>(instrumentHandle, instance, arraySize, filterType, stepLength,
                                           measurementLength, offset);
    if (status == VI_SUCCESS) status = CheckListRoom(instrumentHandle, kAllSetsFunction, count, kFilterListRoom);
    // The object has to exist until the command is written, so it is created even after a failed
    // check, then with a single byte. Whether the allocation worked is asked later, after the
    // elements have been checked.
    MnemonicList filters(status == VI_SUCCESS ? kFilterListRoom.Size(count) : 1);
    // Stops at the first element outside the table. The later loop uses the elements as array
    // indexes without a further test, so this one must cover the same count.
    for (ViInt32 i = 0; i < count && status == VI_SUCCESS; ++i)
      status = CheckTableIndex(instrumentHandle, kAllSetsFunction, filterType[i],
                               static_cast<ViInt32>(std::size(kFilterNames)), i, 4, "Filter Type");
    if (status == VI_SUCCESS && !filters.Allocated())
      status = ReportAllocation(instrumentHandle, kAllSetsFunction, kFilterListRoom.Size(count));
    if (status == VI_SUCCESS) {
      filters.AppendPrefix(kAllSetsChecks.format, instance);
      // For the types 0 and 2 this appends "GAUS," and "WCDM,", and Finish then drops the last
      // comma.
      for (ViInt32 i = 0; i < count; ++i) filters.Append("%s,", kFilterNames[filterType[i]]);
      status = QxWriteChecked(instrumentHandle, filters.Finish());
    }
    // Starts only when the filter list went through and stops at the first list that fails. The
    // index k picks the prefix and its array together.
    for (size_t k = 0; k < std::size(reals) && status >= 0; ++k)
      status = QxWriteListChecked(instrumentHandle, kAllSetsRealPrefixes[k], instance, reals[k], count);
    return status;
  });
}

// One filter type applies to the whole array: type 0 sends all bandwidths under the "GAUS" header,
// type 1 under the "BAND" header. To set both kinds, the caller makes two calls.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasParameterBandwidth(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                           ViInt32 filterType, const ViReal64 bandwidth[]) {
  return QxExport(instrumentHandle, kBandwidthChecks.function, [&] {
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    if (status >= 0)
      status = QxCheckArgs<kBandwidthChecks>(instrumentHandle, instance, arraySize, filterType, bandwidth);
    // Only "GAUS" and "BAND" have a bandwidth; with range checking off another
    // filter type sends nothing.
    if (status == VI_SUCCESS && filterType >= 0 && filterType < static_cast<ViInt32>(std::size(kBandwidthPrefixes)))
      status = QxWriteListChecked(instrumentHandle, kBandwidthPrefixes[filterType], instance, bandwidth, arraySize);
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasParameterPredefinedSet(ViSession instrumentHandle, ViInt32 instance, ViInt32 parameterSet,
                                               ViString predefinedSet) {
  return QxCommand<kParameterPredefinedSet>(instrumentHandle, instance, parameterSet, predefinedSet);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryPwrMeasParameterPredefinedSetsCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                   ViChar catalog[]) {
  // This catalog is read through an attribute row, whereas
  // quenrix_QueryPwrMeasPredefinedSetsCatalog formats a command text and queries it directly.
  return QxGet<kParameterSetsCatalog>(instrumentHandle, instance, QxTextOut{arraySize, catalog});
}

// ---------------------------------------------------------------------------
// List mode, whole-list settings
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListRange(ViSession instrumentHandle, ViInt32 instance, ViBoolean state, ViInt32 startIndex,
                                  ViInt32 stopIndex) {
  return QxSet<kListRange>(instrumentHandle, instance, state, startIndex, stopIndex);
}

// Writes the list as two separate commands of listLength elements each. If the second fails, the
// new frequencies are already written while the powers are not.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasList(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                             const ViReal64 frequencies[], const ViReal64 expNomPower[]) {
  return QxExport(instrumentHandle, kListChecks.function, [&] {
    const ViReal64 *const lists[] = {frequencies, expNomPower};
    // Guards the loop below, which takes its limit from lists but also indexes kListPrefixes.
    static_assert(std::size(lists) == std::size(kListPrefixes));
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    if (status >= 0)
      status = QxCheckArgs<kListChecks>(instrumentHandle, instance, listLength, frequencies, expNomPower);
    // The second list is not sent when the first fails.
    for (size_t k = 0; k < std::size(lists) && status >= 0; ++k)
      status = QxWriteListChecked(instrumentHandle, kListPrefixes[k], instance, lists[k], listLength);
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryPowerMeasurementListLength(ViSession instrumentHandle, ViInt32 instance, ViInt32 *listLength) {
  return QxGet<kListLength>(instrumentHandle, instance, listLength);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListTXIncrementTiming(ViSession instrumentHandle, ViInt32 instance, ViInt32 timing) {
  return QxSet<kListTxTiming>(instrumentHandle, instance, timing);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListIQDataCapture(ViSession instrumentHandle, ViInt32 instance, ViBoolean captureIQData) {
  return QxSet<kListIqCapture>(instrumentHandle, instance, captureIQData);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListMagnitudeUnit(ViSession instrumentHandle, ViInt32 instance, ViInt32 magnitudeUnit) {
  return QxSet<kListMagnitudeUnit>(instrumentHandle, instance, magnitudeUnit);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListIndexZIZIConnectorMode(ViSession instrumentHandle, ViInt32 instance,
                                                   ViInt32 ziziConnectorMode) {
  return QxSet<kListZiziMode>(instrumentHandle, instance, ziziConnectorMode);
}

// ---------------------------------------------------------------------------
// List mode, per step and per-step arrays
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListIndex(ViSession instrumentHandle, ViInt32 instance, ViInt32 listIndex, ViReal64 frequency,
                                  ViReal64 expNominalPower) {
  return QxExport(instrumentHandle, kListStep.function, [&] {
    ViChar selector[QX_SELECTOR_SIZE] = {};
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    // Only the status matters here: the selector text is written anew below, once the step index
    // has been accepted.
    if (status >= 0) status = BuildInstanceRepCap(instrumentHandle, instance, selector);
    // The index is checked by hand because it is not one of the values in kListStep; it becomes
    // part of the selector. The accepted range is 0 to 1999, and a refusal is reported at position
    // 3.
    if (status == VI_SUCCESS)
      status = QxReportParameter(instrumentHandle, InvalidViInt32Range(instrumentHandle, listIndex, 0, kListIndexMax),
                                 3, "List Index");
    if (status == VI_SUCCESS) {
      // Names the instance first and the step second: instance 1 with list index 5 gives "i1,x5".
      // Both values of the step are then set through this one selector, the frequency before the
      // expected nominal power.
      std::snprintf(selector, sizeof selector, "i%ld,x%ld", static_cast<long>(instance), static_cast<long>(listIndex));
      status = QxSetValues<kListStep>(instrumentHandle, selector, frequency, expNominalPower);
    }
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListIndexZIZIConnector(ViSession instrumentHandle, ViInt32 instance, ViInt32 listIndex,
                                               ViInt32 ziziConnector) {
  return QxCommand<kZiziConnector>(instrumentHandle, instance, listIndex, ziziConnector);
}

// Follows the same steps as the filter list in quenrix_ConfigurePwrMeasParameterSet: check the
// room, allocate, check each element, then build and write. It sends one command, so a refused
// element means that nothing is sent.
QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListIndexZIZIAllConnectors(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                   const ViInt32 ziziConnectors[]) {
  return QxExport(instrumentHandle, kZiziAllFunction, [&] {
    const ViInt32 count = arraySize > 0 ? arraySize : 0;
    VkSessionLock lock(instrumentHandle);
    ViStatus status = lock.status();
    if (status >= 0) status = QxCheckArgs<kZiziAllChecks>(instrumentHandle, instance);
    if (status == VI_SUCCESS) status = CheckListRoom(instrumentHandle, kZiziAllFunction, count, kZiziListRoom);
    // Kept in a variable because the allocation error reports the same number. Three connectors
    // give 3 * 10 + 4096 = 4126 bytes.
    const size_t size = status == VI_SUCCESS ? kZiziListRoom.Size(count) : 1;
    MnemonicList command(size);
    // The pointer is examined only when there are elements to read. A null array with size 0 is
    // accepted, and the command then goes out without any connector.
    if (status == VI_SUCCESS && count > 0)
      status = QxReportParameter(instrumentHandle, InvalidNullPointer(instrumentHandle, ziziConnectors), 4,
                                 "ZIZI Connectors");
    // The limit is the full connector table, not the first 42 names that the single-step command
    // accepts through kZiziConnectors.
    for (ViInt32 i = 0; i < count && status == VI_SUCCESS; ++i)
      status = CheckTableIndex(instrumentHandle, kZiziAllFunction, ziziConnectors[i], kQxRxConnectors.count, i, 4,
                               "ZIZI Connectors");
    if (status == VI_SUCCESS && !command.Allocated())
      status = ReportAllocation(instrumentHandle, kZiziAllFunction, size);
    if (status == VI_SUCCESS) {
      // The final blank is required: it separates the header from the first connector, and with no
      // connectors it is the character that Finish removes.
      command.AppendPrefix("CONF:MOLV:MEAS%ld:POW:LIST:ZIZI:CONN:ALL ", instance);
      for (ViInt32 i = 0; i < count; ++i) command.Append("%s,", kQxRxConnectorNames[ziziConnectors[i]]);
      status = QxWriteChecked(instrumentHandle, command.Finish());
    }
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListSingleIQDataEnable(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                               ViBoolean iqdata) {
  return QxCommand<kSingleIqData>(instrumentHandle, instance, index, iqdata);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListIQDataEnable(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                         const ViBoolean iqdata[]) {
  // The second listLength is the argument for the length rule in kIqDataAll; the first one tells
  // how many elements to send.
  return QxArrayCommand<kIqDataAll>(instrumentHandle, instance, listLength, iqdata, listLength);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListSingleIndexRepetition(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                                  ViInt32 repetitions) {
  return QxCommand<kSingleRepetition>(instrumentHandle, instance, index, repetitions);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListIndexRepetition(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                            const ViInt32 repetitions[]) {
  // No extra argument follows the array, since the prefix row of kRepetitionAll has no rules.
  return QxArrayCommand<kRepetitionAll>(instrumentHandle, instance, listLength, repetitions);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListSingleRetrigger(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                            ViBoolean retrigger) {
  return QxCommand<kSingleRetrigger>(instrumentHandle, instance, index, retrigger);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListRetrigger(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                      const ViBoolean retrigger[]) {
  // The second retrigger is the pointer examined by the NotNull rule in kRetriggerAll.
  return QxArrayCommand<kRetriggerAll>(instrumentHandle, instance, listLength, retrigger, retrigger);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListSingleParameterSet(ViSession instrumentHandle, ViInt32 instance, ViInt32 index,
                                               ViInt32 parameterSet) {
  return QxCommand<kSingleParameterSet>(instrumentHandle, instance, index, parameterSet);
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigurePwrMeasListParameterSet(ViSession instrumentHandle, ViInt32 instance, ViInt32 listLength,
                                         const ViInt32 parameterSet[]) {
  // As with the IQ data array, the trailing listLength feeds the 0..1999 rule and is not sent as
  // part of the command.
  return QxArrayCommand<kParameterSetAll>(instrumentHandle, instance, listLength, parameterSet, listLength);
}
