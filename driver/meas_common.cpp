// Result readers and tables shared by every measurement, and the control
// exports of each kind: start, abort, stop, the state query and the
// trigger-source catalog.
#include "driver/meas_common.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "driver/driver.h"
#include "driver/mnemonic_tables.h"
#include "driver/shapes.h"

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------
constexpr QxReliabilityText QxReliabilityTexts[] = {
    {0, "OK"},
    {1, "Measurement Timeout"},
    {2, "Capture Buffer Overflow"},
    {3, "Overdriven"},
    {4, "Underdriven"},
    {6, "Trigger Timeout"},
    {7, "Acquisition Error"},
    {8, "Sync Error"},
    {9, "Uncal"},
    {15, "Reference Frequency Error"},
    {16, "RF Not Available"},
    {17, "RF Level not Settled"},
    {18, "RF Frequency not Settled"},
    {19, "Call not Established"},
    {20, "Call Type not Usable"},
    {21, "Call Lost"},
    {23, "Missing Option"},
    {24, "Invalid RF Setting"},
    {26, "Resource Conflict"},
    {27, "No Sensor Connected"},
    {30, "File not Found"},
    {40, "ARB File CRC Error"},
    {42, "ARB Header Tag Invalid"},
    {43, "ARB Segment Overflow"},
    {44, "ARB File not Found"},
    {45, "ARB Memory Overflow"},
    {46, "ARB Sample Rate out of Range"},
    {47, "ARB Cycles out of Range"},
    {60, "Invalid RF-Connector Setting"},
    {93, "OCXO Oven Temperature too low"},
    {101, "Firmware Error"},
    {102, "Unidentified Error"},
    {103, "Parameter Error"},
    {104, "Not Functional"},
    {0, nullptr},
};
// The last row holds only the null text that ends the table, so it is left out of the count: 35
// rows give 34. Loops bounded by this count never touch a null text.
constexpr ViInt32 QxReliabilityTextCount = static_cast<ViInt32>(std::size(QxReliabilityTexts)) - 1;
// Adding or removing a row has to be matched here, which makes a change to the table a deliberate
// one.
static_assert(QxReliabilityTextCount == 34);

// Kept as an array rather than a pointer so that sizeof gives its length at compile time. At 70
// characters it is longer than any text in the table.
constexpr char QxReliabilityUnknownText[] = "Unrecognized reliability indicator! Report problem to Velmora support!";

namespace {

// The search starts from the fallback text because QxLookupReliabilityIndicator can copy that one
// too. The -1 drops the terminator, so all lengths compared are plain character counts.
// char_traits is used because its length function can run at compile time.
consteval size_t LongestReliabilityText() {
  size_t longest = sizeof QxReliabilityUnknownText - 1;
  for (ViInt32 i = 0; i < QxReliabilityTextCount; ++i) {
    size_t n = std::char_traits<char>::length(QxReliabilityTexts[i].text);
    if (n > longest) longest = n;
  }
  return longest;
}

// Strictly ascending codes also rule out duplicates, since an equal neighbour fails the same
// comparison. The terminator is tested apart from the loop because its code 0 would break the
// ascending order.
consteval bool ReliabilityTableSound() {
  if (QxReliabilityTexts[QxReliabilityTextCount].text != nullptr) return false;
  for (ViInt32 i = 0; i < QxReliabilityTextCount; ++i) {
    if (QxReliabilityTexts[i].text == nullptr) return false;
    if (i > 0 && QxReliabilityTexts[i].code <= QxReliabilityTexts[i - 1].code) return false;
  }
  return true;
}
static_assert(ReliabilityTableSound(), "each code once, ascending, every row with a text, ended by a null text");

}  // namespace

// Room for the longest text plus its terminator, at present 70 + 1 = 71.
// QxLookupReliabilityIndicator copies without a size argument, so a message buffer has to be at
// least this large.
constexpr ViInt32 QxReliabilityMessageSize = static_cast<ViInt32>(LongestReliabilityText() + 1);

// The position of a word is the code handed to the caller: "OK" is 0, "OFL" is 3, "NAV" is 6.
// Reordering or inserting words changes the results of FetchMeasurementErrorCodes. The null entry
// ends the list, as no count is passed with it.
constexpr const char *QxErrorCodeMnemonics[] = {"OK", "ULEU", "ULEL", "OFL", "UFL", "INV", "NAV", nullptr};
// Seven words and the null entry.
static_assert(std::size(QxErrorCodeMnemonics) == 8);



// In these three lists too, the position is the number stored for the caller, so "OFF" is 0, "RDY"
// 1 and "RUN" 2. The order of the words is part of the driver's interface.
constexpr const char *QxMainStateMnemonics[] = {"OFF", "RDY", "RUN", nullptr};
// "INV" is 2 in this list and in the next, while the words before it differ, so a number means
// something only together with its list.
constexpr const char *QxSyncStateMnemonics[] = {"PEND", "ADJ", "INV", nullptr};
constexpr const char *QxResourcesStateMnemonics[] = {"QUE", "ACT", "INV", nullptr};

namespace {

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------
// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------
// strtok-style tokens over a text the reader owns: delimiters are skipped
// before a token, the delimiter after it becomes the terminator.
class Tokenizer {
 public:
  // Keeps the pointer without copying the text. The text must be writable and must outlive the
  // tokens, which point into it. A null text is allowed and yields no tokens.
  explicit Tokenizer(char *text) : next_(text) {}
  // The delimiter set may change from call to call, which lets a reader accept the line end only
  // where a field may be the last. Returns null when nothing but delimiters is left.
  char *Next(const char *delimiters) {
    // Once the text is used up, every further call gives null again, so callers need not stop at
    // the first one.
    if (next_ == nullptr) return nullptr;
    // A run of delimiters counts as one, so empty fields vanish: "0,,5" gives "0" and then "5",
    // with no token between them.
    char *start = next_ + std::strspn(next_, delimiters);
    if (*start == '\0') {
      next_ = nullptr;
      return nullptr;
    }
    char *end = start + std::strcspn(start, delimiters);
    // The token reaches the end of the text, so there is no delimiter to overwrite, and stepping
    // past the end would leave the buffer.
    if (*end == '\0') {
      next_ = nullptr;
    } else {
      *end = '\0';
      next_ = end + 1;
    }
    return start;
  }

 private:
  // Where the next search starts; null once the text is exhausted.
  char *next_;
};

// A binary block goes straight into the caller's array (min(arraySize, n)
// values); any other response comes back in *raw, copied once checked.
ViStatus QueryArrayInPlace(ViSession vi, const char *command, ViChar *field, ViInt32 arraySize, ViReal64 *values,
                           ViReal64 **raw, ViInt32 *n) {
  // The comma ends the leading reliability field. The field buffer needs QX_RELIABILITY_FIELD_SIZE
  // characters plus a terminator, which FetchMeasurementArray provides.
  return VkCore_QueryViReal64ArrayInPlace(vi, command, QX_RELIABILITY_FIELD_SIZE, ',', field, arraySize, values, raw,
                                          n);
}

// The integer twin of the overload above. The type of the values array selects between them, so
// FetchMeasurementArray needs no branch on its element type.
ViStatus QueryArrayInPlace(ViSession vi, const char *command, ViChar *field, ViInt32 arraySize, ViInt32 *values,
                           ViInt32 **raw, ViInt32 *n) {
  return VkCore_QueryViInt32ArrayInPlace(vi, command, QX_RELIABILITY_FIELD_SIZE, ',', field, arraySize, values, raw,
                                         n);
}

// The common body of the real and integer result readers.
template <typename T>
ViStatus FetchMeasurementArray(ViSession vi, const char *command, ViInt32 arraySize, ViInt32 *reliability, T values[],
                               ViInt32 *returnedValues) {
  // Zeroed with one spare character, so the strlen below is well defined even if the query fails
  // before it stores anything.
  ViChar field[QX_RELIABILITY_FIELD_SIZE + 1] = {};
  T *raw = nullptr;
  ViInt32 n = 0;
  ViStatus status = QueryArrayInPlace(vi, command, field, arraySize, values, &raw, &n);
  // Takes over the raw buffer before the status is looked at, so that it is released on the
  // failing paths as well.
  QxOwned<T> array(raw);
  // A response of the reliability field alone ends before any comma: the
  // whole line has been read as the field, and the result holds no value.
  const size_t fieldLength = std::strlen(field);
  // For example, the answer "4\n" arrives as a field of "4\n" with an unexpected-response status.
  // The line end is cut off, the reliability reads as 4 and the call goes on with zero values.
  // Without the line end in the field, the error stands, since the answer may have been cut short.
  if (status == VK_ERROR_UNEXPECTED_RESPONSE && fieldLength > 0 && field[fieldLength - 1] == '\n') {
    field[fieldLength - 1] = '\0';
    array.reset();
    n = 0;
    status = VI_SUCCESS;
  }
  if (status >= 0) {
    // std::clamp further down needs its upper bound to be no smaller than 0, so a negative count
    // has to be removed first.
    if (n < 0) n = 0;
    // Stored ahead of the status check, so the caller has the reliability value even when that
    // check then fails.
    if (reliability != nullptr) *reliability = VkCore_ParseInt32(field);
    status = VkCore_CheckStatus(vi);
  }
  if (status >= 0) {
    // An empty result records error information on the session, but the return value is still set
    // by the size comparison below.
    if (n == 0)
      VkCore_SetErrorInfo(vi, VI_TRUE, QX_ERROR_RESPONSE_INCORRECT, 0, "Incorrect response to a measurement query");
    // Reports how many values the instrument delivered, which can be more than were stored.
    if (returnedValues != nullptr) *returnedValues = n;
    // With arraySize 10 and n 25, ten values are copied; with arraySize 100 and n 25, all 25 are.
    // A negative arraySize becomes 0, which keeps the byte count passed to memcpy from wrapping to
    // a huge number.
    const ViInt32 copied = std::clamp<ViInt32>(arraySize, 0, n);
    // After a binary block the values are already in the caller's array and the raw pointer is
    // null, so there is nothing left to copy.
    if (array != nullptr && values != nullptr && copied > 0) std::memcpy(values, array.get(), sizeof(T) * copied);
    // A positive return means the array was too small and gives the size needed: arraySize 10 with
    // n 25 returns 25. A large enough array returns 0.
    status = arraySize < n ? n : 0;
  }
  return status;
}

// Looks the next token up in `words`; false (and -1 stored) when it is
// missing or unknown.
bool ReadState(Tokenizer &tokens, const char *delimiters, const char *const *words, ViInt32 *state) {
  // Takes one token on each call, so the order of the ReadState calls must follow the order of the
  // fields in the response.
  const char *token = tokens.Next(delimiters);
  ViInt32 index = token != nullptr ? VkCore_FindWord(words, token) : -1;
  // An unknown word stores -1, whereas a missing token leaves the caller's variable as it was. A
  // null state pointer skips only the store; the word is still checked.
  if (token != nullptr && state != nullptr) *state = index;
  return index >= 0;
}

}  // namespace

// Bounds-checked access to a text table. A null table or an index outside 0 to count - 1 gives
// null instead of a read past the table.
const char *QxTableEntry(const char *const *table, ViInt32 count, ViInt32 index) {
  return (table != nullptr && index >= 0 && index < count) ? table[index] : nullptr;
}

// Code 0 returns 0 with "OK". A listed code such as 3 returns QX_ERROR_RELIABILITY_INDICATOR with
// "Overdriven". A code absent from the table, such as 5, returns a warning with the fallback text.
// With a null message only the status is worked out.
ViStatus QxLookupReliabilityIndicator(ViInt32 code, ViChar *message) {
  bool matched = false;
  // The bound must leave out the terminating row: its code is 0 as well, so a lookup of 0 would
  // match it and copy from a null text. As codes are unique, at most one row matches although the
  // loop runs to the end.
  for (ViInt32 i = 0; i < QxReliabilityTextCount; ++i) {
    if (QxReliabilityTexts[i].code != code) continue;
    if (message != nullptr) std::strcpy(message, QxReliabilityTexts[i].text);
    matched = true;
  }
  ViStatus status = code == 0 ? 0 : QX_ERROR_RELIABILITY_INDICATOR;
  // Replaces the error chosen just above: an unlisted code is reported as a warning, not as a
  // reliability error.
  if (!matched) {
    if (message != nullptr) std::strcpy(message, QxReliabilityUnknownText);
    status = VK_WARN_STATUS_NOT_CHECKED;
  }
  return status;
}

// ---------------------------------------------------------------------------
// Readers
// ---------------------------------------------------------------------------
ViStatus FetchMeasurementReals(ViSession vi, const char *command, ViInt32 arraySize, ViInt32 *reliability,
                               ViReal64 values[], ViInt32 *returnedValues) {
  return FetchMeasurementArray<ViReal64>(vi, command, arraySize, reliability, values, returnedValues);
}

ViStatus FetchMeasurementInts(ViSession vi, const char *command, ViInt32 arraySize, ViInt32 *reliability,
                              ViInt32 values[], ViInt32 *returnedValues) {
  return FetchMeasurementArray<ViInt32>(vi, command, arraySize, reliability, values, returnedValues);
}

// Turns a comma-separated list of words into their positions in QxErrorCodeMnemonics: "OK,INV\n"
// gives codes 0 and 5 and a count of 2. The first word is a result like the others, as this reader
// has no reliability output.
ViStatus FetchMeasurementErrorCodes(ViSession vi, const char *command, ViInt32 arraySize, ViInt32 codes[],
                                    ViInt32 *returnedValues) {
  char *raw = nullptr;
  ViStatus status = VkCore_QueryViStringUnknownLength(vi, command, &raw);
  QxOwned<char> response(raw);
  if (status >= 0) status = VkCore_CheckStatus(vi);
  if (status >= 0) {
    Tokenizer tokens(response.get());
    const char *token = tokens.Next(",");
    // An answer that is empty or holds only commas has no first token. The loop is then skipped
    // and the error is returned without touching the count.
    if (token == nullptr) status = QX_ERROR_RESPONSE_INCORRECT;
    ViInt32 stored = 0;
    for (; token != nullptr; token = tokens.Next(",\n")) {
      // Unlike the array readers, this one gives no sign of a short array: the count it reports is
      // what was stored, at most arraySize.
      if (stored >= arraySize) continue;  // read and dropped
      // An unknown word is kept as a code of its own, -1, so the results after it stay at their
      // positions.
      ViInt32 code = VkCore_FindWord(QxErrorCodeMnemonics, token);
      // With null codes the words are still counted up to arraySize.
      if (codes != nullptr) codes[stored] = code;
      ++stored;
    }
    if (status >= 0) {
      if (returnedValues != nullptr) *returnedValues = stored;
      status = VkCore_CheckStatus(vi);
    }
  }
  return status;
}

// Expects six fields: reliability, four power values and the statistics count. For example,
// "0,-10.1,-10.2,-9.8,-10.0,50\n" gives reliability 0, those four powers and 50 elapsed
// statistics.
ViStatus FetchSensorResults(ViSession vi, const char *command, ViInt32 timeout, ViInt32 arraySize, ViInt32 *reliability,
                            ViReal64 power[], ViInt32 *elapsedStatistics, ViInt32 *returnedValues) {
  char *raw = nullptr;
  // A timeout of 0 selects the plain query; any other value goes to the variant that takes the
  // timeout and waits for operation complete.
  ViStatus status = timeout == 0 ? VkCore_QueryViStringUnknownLength(vi, command, &raw)
                                 : VkCore_QueryViStringWithOpcAlloc(vi, command, timeout, &raw);
  QxOwned<char> response(raw);
  if (status >= 0) status = VkCore_CheckStatus(vi);
  if (status >= 0) {
    Tokenizer tokens(response.get());
    const char *token = tokens.Next(",");
    if (token == nullptr) status = QX_ERROR_RESPONSE_INCORRECT;
    // Stored before the powers are read, so an answer that breaks off after its first field still
    // delivers the reliability together with the error.
    if (status >= 0 && reliability != nullptr) *reliability = VkCore_ParseInt32(token);
    // All four fields are consumed whatever arraySize is, because the statistics count comes after
    // them. arraySize limits only what is stored: with 2, the first two powers are kept and the
    // others are parsed past.
    for (ViInt32 k = 0; status >= 0 && k < 4; ++k) {
      token = tokens.Next(k == 0 ? "," : ",\n");
      if (token == nullptr) {
        status = VK_ERROR_INV_RESPONSE;
      } else if (k < arraySize && power != nullptr) {
        power[k] = VkCore_ParseReal64(token);
      }
    }
    if (status >= 0) {
      // This is the number of powers in the answer, not the number stored. It is set before the
      // last field is read, so it is valid even if the statistics count turns out to be missing.
      if (returnedValues != nullptr) *returnedValues = 4;
      token = tokens.Next(",\n");
      if (token == nullptr) {
        status = VK_ERROR_INV_RESPONSE;
      } else {
        if (elapsedStatistics != nullptr) *elapsedStatistics = VkCore_ParseInt32(token);
        // Drops any positive status left over from the query or the status check, so success is
        // exactly 0.
        status = 0;
      }
    }
  }
  return status;
}

// Reads three state words and gives each as its position in its list: "RUN,ADJ,ACT\n" gives 2, 1
// and 1. It does not check the instrument status; QueryState does so afterwards.
ViStatus QueryMeasurementState(ViSession vi, const char *command, ViInt32 *mainState, ViInt32 *syncState,
                               ViInt32 *resourcesState) {
  // One character more than the query may fill, which leaves room for the terminator written after
  // it.
  ViChar response[QX_MEAS_COMMAND_SIZE + 1] = {};
  ViInt32 length = 0;
  ViStatus status = VkCore_Query(vi, command, VI_TRUE, QX_MEAS_COMMAND_SIZE, response, &length);
  if (status >= 0) {
    response[QX_MEAS_COMMAND_SIZE] = '\0';
    Tokenizer tokens(response);
    // The || chain fixes the reading order and stops at the first bad word, so the outputs after
    // it are not written. Only the last field takes the line end as a delimiter; otherwise "ACT\n"
    // would keep its line end and not match "ACT".
    if (!ReadState(tokens, ",", QxMainStateMnemonics, mainState) ||
        !ReadState(tokens, ",", QxSyncStateMnemonics, syncState) ||
        !ReadState(tokens, ",\n", QxResourcesStateMnemonics, resourcesState))
      status = QX_ERROR_INCORRECT_STATE;
  }
  return status;
}

// ---------------------------------------------------------------------------
// Measurement control: one event attribute each. The report names a position
// 3 although the exports have two parameters; the path-loss ones report nothing.
// ---------------------------------------------------------------------------
namespace {

// Each row ties an export's name to the attribute id that triggers the event. The rows sit at
// namespace scope because they are passed as template arguments, which need objects with static
// storage.
constexpr QxEventRow kPwrMeasInit = {
    .function = "quenrix_PwrMeasInit", .id = 1150083, .position = 3, .displayName = "Power Measurement Init"};
constexpr QxEventRow kPwrMeasAbort = {
    .function = "quenrix_PwrMeasAbort", .id = 1150084, .position = 3, .displayName = "Power Measurement Abort"};
constexpr QxEventRow kPwrMeasStop = {
    .function = "quenrix_PwrMeasStop", .id = 1150085, .position = 3, .displayName = "Power Measurement Stop"};
constexpr QxEventRow kSpectrumMeasInit = {
    .function = "quenrix_SpectrumMeasInit", .id = 1150213, .position = 3, .displayName = "Spectrum Measurement Init"};
constexpr QxEventRow kSpectrumMeasAbort = {
    .function = "quenrix_SpectrumMeasAbort", .id = 1150214, .position = 3, .displayName = "Spectrum Measurement Abort"};
constexpr QxEventRow kSpectrumMeasStop = {
    .function = "quenrix_SpectrumMeasStop", .id = 1150215, .position = 3, .displayName = "Spectrum Measurement Stop"};
// The FFT rows carry an empty display name, which is not the same as the null one of the path-loss
// rows.
constexpr QxEventRow kFFTMeasInit = {
    .function = "quenrix_FFTMeasInit", .id = 1150158, .position = 3, .displayName = ""};
constexpr QxEventRow kFFTMeasAbort = {
    .function = "quenrix_FFTMeasAbort", .id = 1150159, .position = 3, .displayName = ""};
constexpr QxEventRow kFFTMeasStop = {
    .function = "quenrix_FFTMeasStop", .id = 1150160, .position = 3, .displayName = ""};
constexpr QxEventRow kIQvsSlotMeasInit = {
    .function = "quenrix_IQvsSlotMeasInit", .id = 1150106, .position = 3, .displayName = "IQ vs Slot Measurement Init"};
constexpr QxEventRow kIQvsSlotMeasAbort = {.function = "quenrix_IQvsSlotMeasAbort",
                                           .id = 1150107,
                                           .position = 3,
                                           .displayName = "IQ vs Slot Measurement Abort"};
constexpr QxEventRow kIQvsSlotMeasStop = {
    .function = "quenrix_IQvsSlotMeasStop", .id = 1150108, .position = 3, .displayName = "IQ vs Slot Measurement Stop"};
constexpr QxEventRow kIQRecorderMeasInit = {.function = "quenrix_IQRecorderMeasInit",
                                            .id = 1150129,
                                            .position = 3,
                                            .displayName = "IQ Recorder Measurement Init"};
constexpr QxEventRow kIQRecorderMeasAbort = {.function = "quenrix_IQRecorderMeasAbort",
                                             .id = 1150130,
                                             .position = 3,
                                             .displayName = "IQ Recorder Measurement Abort"};
constexpr QxEventRow kIQRecorderMeasStop = {.function = "quenrix_IQRecorderMeasStop",
                                            .id = 1150131,
                                            .position = 3,
                                            .displayName = "IQ Recorder Measurement Stop"};
constexpr QxEventRow kPwrSensorInit = {
    .function = "quenrix_PwrSensorInit", .id = 1150140, .position = 3, .displayName = "Sensor Measurement Init"};
constexpr QxEventRow kPwrSensorAbort = {
    .function = "quenrix_PwrSensorAbort", .id = 1150141, .position = 3, .displayName = "Sensor Measurement Abort"};
constexpr QxEventRow kPwrSensorStop = {
    .function = "quenrix_PwrSensorStop", .id = 1150142, .position = 3, .displayName = "Sensor Measurement Stop"};
// The ids do not follow the order of the other groups: stop is 1150281, below abort at 1150282.
// Copy the id of each action and do not count up from its neighbour.
constexpr QxEventRow kPathlossMeasAbort = {
    .function = "quenrix_PathlossMeasAbort", .id = 1150282, .position = 0, .displayName = nullptr};
constexpr QxEventRow kPathlossMeasStop = {
    .function = "quenrix_PathlossMeasStop", .id = 1150281, .position = 0, .displayName = nullptr};
constexpr QxEventRow kPathlossMeasClear = {
    .function = "quenrix_PathlossMeasClear", .id = 1150283, .position = 0, .displayName = nullptr};

// Status queries: the three state outputs are refused when null.
consteval QxCommandRow StatusRow(const char *function, const char *format) {
  // Positions count the export's parameters from 1: the handle is 1, the instance 2, and the three
  // outputs are 3 to 5. QueryState has to pass its outputs in this same order.
  return {
      .function = function,
      .format = format,
      .args = {qxarg::NotNull(3, "Main State"), qxarg::NotNull(4, "Sync State"), qxarg::NotNull(5, "Resources State")}};
}

// The %ld is the place of the instance number, so each format needs exactly one.
constexpr QxCommandRow kQueryPwrMeasurementStatus =
    StatusRow("quenrix_QueryPwrMeasurementStatus", "FETC:MOLV:MEAS%ld:POW:STAT:ALL?");
constexpr QxCommandRow kQuerySpectrumMeasurementStatus =
    StatusRow("quenrix_QuerySpectrumMeasurementStatus", "FETC:MOLV:MEAS%ld:SPEC:STAT:ALL?");
constexpr QxCommandRow kQueryFFTMeasurementStatus =
    StatusRow("quenrix_QueryFFTMeasurementStatus", "FETC:MOLV:MEAS%ld:FFTS:STAT:ALL?");
constexpr QxCommandRow kQueryIQvsSlotMeasurementStatus =
    StatusRow("quenrix_QueryIQvsSlotMeasurementStatus", "FETC:MOLV:MEAS%ld:IQVSlot:STAT:ALL?");
constexpr QxCommandRow kQueryIQRecorderMeasurementStatus =
    StatusRow("quenrix_QueryIQRecorderMeasurementStatus", "FETCh:MOLV:MEAS%ld:IQRecorder:STATe:ALL?");
constexpr QxCommandRow kQueryPwrSensorStatus =
    StatusRow("quenrix_QueryPwrSensorStatus", "FETC:MOLV:MEAS%ld:EPS:STAT:ALL?");
constexpr QxCommandRow kQueryPathlossMeasurementStatus =
    StatusRow("quenrix_QueryPathlossMeasurementStatus", "FETC:MOLV:MEAS%ld:PLOS:STAT:ALL?");

// Trigger source catalogs: text into the caller's buffer, cut to its size.
consteval QxQueryRow CatalogRow(const char *function, const char *format, const char *displayName) {
  // Value-initialized, so each member not set below has a defined value.
  QxQueryRow row{};
  row.query.function = function;
  row.query.format = format;
  row.reply = QxReplyKind::Text;
  row.checkNull = true;
  // The catalog buffer is the fourth parameter of the exports, after the handle, the instance and
  // the array size.
  row.position = 4;
  row.displayName = displayName;
  return row;
}

constexpr QxQueryRow kQueryPwrMeasTriggerSourceCatalog =
    CatalogRow("quenrix_QueryPwrMeasTriggerSourceCatalog", "TRIG:MOLV:MEAS%ld:POW:CAT:SOUR?", "Catalog");
constexpr QxQueryRow kQuerySpectrumMeasTriggerSourceCatalog =
    CatalogRow("quenrix_QuerySpectrumMeasTriggerSourceCatalog", "TRIG:MOLV:MEAS%ld:SPEC:CAT:SOUR?", "Catalog");
constexpr QxQueryRow kQueryFFTMeasTriggerSourceCatalog =
    CatalogRow("quenrix_QueryFFTMeasTriggerSourceCatalog", "TRIG:MOLV:MEAS%ld:FFTS:CAT:SOUR?", "catalog");
constexpr QxQueryRow kQueryIQvsSlotMeasTriggerSourceCatalog =
    CatalogRow("quenrix_QueryIQvsSlotMeasTriggerSourceCatalog", "TRIG:MOLV:MEAS%ld:IQVS:CAT:SOUR?", "catalog");
constexpr QxQueryRow kQueryIQRecorderMeasTriggerSourceCatalog =
    CatalogRow("quenrix_QueryIQRecorderMeasTriggerSourceCatalog", "TRIG:MOLV:MEAS%ld:IQR:CAT:SOUR?", "Catalog");

// The row is a reference template parameter, so each status export gets its own instantiation with
// function name and format fixed at compile time.
template <const QxCommandRow &Row>
ViStatus QueryState(ViSession vi, ViInt32 instance, ViInt32 *mainState, ViInt32 *syncState, ViInt32 *resourcesState) {
  // The outputs are passed twice: the lambda captures them to write the results, and the trailing
  // arguments line up with the row's three NotNull entries. A changed order there would name the
  // wrong parameter in an error.
  return QxWithCommand<Row>(
      vi, instance,
      [&](const char *command) {
        ViStatus status = QueryMeasurementState(vi, command, mainState, syncState, resourcesState);
        // Runs only after all three words were recognized, so a parse error is not overwritten by
        // the result of the status check.
        if (status >= 0) status = VkCore_CheckStatus(vi);
        return status;
      },
      mainState, syncState, resourcesState);
}

template <const QxQueryRow &Row>
ViStatus QueryCatalog(ViSession vi, ViInt32 instance, ViInt32 arraySize, ViChar *catalog) {
  // Size and buffer travel as one text output, so the cut to the caller's size can be made where
  // the reply is copied.
  return QxQuery<Row>(vi, instance, QxTextOut{arraySize, catalog});
}

}  // namespace

// The control exports differ only in the row they name. Their parameters are identical, so a row
// from another measurement would compile without complaint; compare the row with the function name
// when adding one.
QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasInit(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPwrMeasInit>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasAbort(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPwrMeasAbort>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_PwrMeasStop(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPwrMeasStop>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasInit(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kSpectrumMeasInit>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasAbort(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kSpectrumMeasAbort>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_SpectrumMeasStop(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kSpectrumMeasStop>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasInit(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kFFTMeasInit>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasAbort(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kFFTMeasAbort>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_FFTMeasStop(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kFFTMeasStop>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasInit(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kIQvsSlotMeasInit>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasAbort(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kIQvsSlotMeasAbort>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_IQvsSlotMeasStop(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kIQvsSlotMeasStop>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasInit(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kIQRecorderMeasInit>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasAbort(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kIQRecorderMeasAbort>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_IQRecorderMeasStop(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kIQRecorderMeasStop>(instrumentHandle, instance);
}

// The sensor exports take the same path as the measurements above; only the row differs.
QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorInit(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPwrSensorInit>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorAbort(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPwrSensorAbort>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_PwrSensorStop(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPwrSensorStop>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasAbort(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPathlossMeasAbort>(instrumentHandle, instance);
}

QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasStop(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPathlossMeasStop>(instrumentHandle, instance);
}

// Path loss has a clear action besides abort and stop, again a single event attribute.
QUENRIX_EXPORT(ViStatus) quenrix_PathlossMeasClear(ViSession instrumentHandle, ViInt32 instance) {
  return QxEvent<kPathlossMeasClear>(instrumentHandle, instance);
}

// The status exports return the numbers of the state lists near the top, with
// QX_ERROR_INCORRECT_STATE for an answer whose words are missing or unknown.
QUENRIX_EXPORT(ViStatus)
quenrix_QueryPwrMeasurementStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 *mainState, ViInt32 *syncState,
                                  ViInt32 *resourcesState) {
  return QueryState<kQueryPwrMeasurementStatus>(instrumentHandle, instance, mainState, syncState, resourcesState);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySpectrumMeasurementStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 *mainState,
                                       ViInt32 *syncState, ViInt32 *resourcesState) {
  return QueryState<kQuerySpectrumMeasurementStatus>(instrumentHandle, instance, mainState, syncState, resourcesState);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryFFTMeasurementStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 *mainState, ViInt32 *syncState,
                                  ViInt32 *resourcesState) {
  return QueryState<kQueryFFTMeasurementStatus>(instrumentHandle, instance, mainState, syncState, resourcesState);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryIQvsSlotMeasurementStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 *mainState,
                                       ViInt32 *syncState, ViInt32 *resourcesState) {
  return QueryState<kQueryIQvsSlotMeasurementStatus>(instrumentHandle, instance, mainState, syncState, resourcesState);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryIQRecorderMeasurementStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 *mainState,
                                         ViInt32 *syncState, ViInt32 *resourcesState) {
  return QueryState<kQueryIQRecorderMeasurementStatus>(instrumentHandle, instance, mainState, syncState,
                                                       resourcesState);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryPwrSensorStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 *mainState, ViInt32 *syncState,
                             ViInt32 *resourcesState) {
  return QueryState<kQueryPwrSensorStatus>(instrumentHandle, instance, mainState, syncState, resourcesState);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryPathlossMeasurementStatus(ViSession instrumentHandle, ViInt32 instance, ViInt32 *mainState,
                                       ViInt32 *syncState, ViInt32 *resourcesState) {
  return QueryState<kQueryPathlossMeasurementStatus>(instrumentHandle, instance, mainState, syncState, resourcesState);
}

// arraySize is the size of the caller's catalog buffer; a longer catalog is cut to fit. The
// parameter order has to stay in step with the position set in CatalogRow.
QUENRIX_EXPORT(ViStatus)
quenrix_QueryPwrMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                         ViChar catalog[]) {
  return QueryCatalog<kQueryPwrMeasTriggerSourceCatalog>(instrumentHandle, instance, arraySize, catalog);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QuerySpectrumMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                              ViChar catalog[]) {
  return QueryCatalog<kQuerySpectrumMeasTriggerSourceCatalog>(instrumentHandle, instance, arraySize, catalog);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryFFTMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                         ViChar catalog[]) {
  return QueryCatalog<kQueryFFTMeasTriggerSourceCatalog>(instrumentHandle, instance, arraySize, catalog);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryIQvsSlotMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                              ViChar catalog[]) {
  return QueryCatalog<kQueryIQvsSlotMeasTriggerSourceCatalog>(instrumentHandle, instance, arraySize, catalog);
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryIQRecorderMeasTriggerSourceCatalog(ViSession instrumentHandle, ViInt32 instance, ViInt32 arraySize,
                                                ViChar catalog[]) {
  return QueryCatalog<kQueryIQRecorderMeasTriggerSourceCatalog>(instrumentHandle, instance, arraySize, catalog);
}
