// The shapes of the area exports.
//
// Nearly every configuration, query and action export is one of a few shapes:
//
//   A  attribute setter   lock, instance selector, set each value in order
//   B  attribute getter   lock, instance selector, get each value in order
//   C  event action       lock, instance selector, set one event attribute
//   D  direct command     lock, check the parameters, format one command, write
//   E  direct array       shape D's prefix followed by an array, write
//   F  direct query       lock, check, format the query, read a scalar/array/text
//   G  query and parse    shape F with a response the export's parser takes apart
//
// An export of a known shape is a constant row (the export's name, attribute
// identifiers or command format, positions and display names, checks) handed
// to the shape's routine together with the caller's values. A shape-G row
// names the parser of its response, written with the response walker below.
//
// Every routine locks the session once for its whole run (and once more around
// each attribute access), checks parameters only after the lock is taken, and
// releases the lock on every way out. None of them throws.
#ifndef QUENRIX_DRIVER_SHAPES_H
#define QUENRIX_DRIVER_SHAPES_H

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include "core/vkcore.h"
#include "driver/status_codes.h"

// Sizes of the working buffers of the shapes.
constexpr ViInt32 QX_SELECTOR_SIZE = 128;  // repeated-capability selector, 127 characters at most
constexpr ViInt32 QX_COMMAND_SIZE = 4096;  // command text built by a direct export
constexpr int QX_MAX_VALUES = 8;           // values per row

// The driver's own status for a response it cannot make sense of:
// QX_ERROR_RESPONSE_INCORRECT (status_codes.h).

// ---------------------------------------------------------------------------
// Instance selector
// ---------------------------------------------------------------------------
// Checks `instance` for 1..32 (parameter 2, "Instance") and writes "i<instance>"
// into `selector`. On a refused instance the parameter error is recorded and
// the check's status returned; the selector is then left as it was.
ViStatus BuildInstanceRepCap(ViSession vi, ViInt32 instance, ViChar selector[QX_SELECTOR_SIZE]) noexcept;

// ---------------------------------------------------------------------------
// Caller values: what an export hands to a shape routine, in row order
// ---------------------------------------------------------------------------
struct QxValue {
  ViUInt32 type = VK_VAL_INT32;  // VK_VAL_INT32, VK_VAL_REAL64, VK_VAL_BOOLEAN, VK_VAL_STRING, VK_VAL_EVENT
  ViInt32 int32 = 0;
  ViReal64 real64 = 0.0;
  ViBoolean boolean = VI_FALSE;
  const char *text = nullptr;
  const void *pointer = nullptr;  // a caller array or buffer that is only checked
};

constexpr QxValue QxInt(ViInt32 value) { return {.type = VK_VAL_INT32, .int32 = value}; }
constexpr QxValue QxReal(ViReal64 value) { return {.type = VK_VAL_REAL64, .real64 = value}; }
constexpr QxValue QxBool(ViBoolean value) { return {.type = VK_VAL_BOOLEAN, .boolean = value}; }
constexpr QxValue QxText(const char *value) { return {.type = VK_VAL_STRING, .text = value}; }
constexpr QxValue QxEvent() { return {.type = VK_VAL_EVENT}; }
constexpr QxValue QxPointer(const void *value) { return {.type = VK_VAL_UNKNOWN_TYPE, .pointer = value}; }

using QxValues = std::initializer_list<QxValue>;

// Output of an attribute getter: where the value goes and, for texts, the
// size of the caller's buffer.
struct QxOut {
  ViUInt32 type = VK_VAL_INT32;
  void *pointer = nullptr;
  ViInt32 bufferSize = 0;
};

constexpr QxOut QxOutInt(ViInt32 *value) { return {.type = VK_VAL_INT32, .pointer = value}; }
constexpr QxOut QxOutReal(ViReal64 *value) { return {.type = VK_VAL_REAL64, .pointer = value}; }
constexpr QxOut QxOutBool(ViBoolean *value) { return {.type = VK_VAL_BOOLEAN, .pointer = value}; }
constexpr QxOut QxOutText(ViInt32 bufferSize, ViChar *value) {
  return {.type = VK_VAL_STRING, .pointer = value, .bufferSize = bufferSize};
}

using QxOuts = std::initializer_list<QxOut>;

// ---------------------------------------------------------------------------
// Shapes A, B, C: attribute access
// ---------------------------------------------------------------------------
// One attribute transferred by an export: identifier, the position of the
// caller's parameter and its display name for the parameter-error report.
// An identifier of 0 ends a row's list.
struct QxAttrParam {
  ViUInt32 id = 0;
  ViInt32 position = 0;
  const char *displayName = nullptr;
};

// Shape A: the values are set in list order; the first failure (or warning)
// is reported with its position and display name and ends the export.
struct QxSetRow {
  const char *function = nullptr;
  QxAttrParam values[QX_MAX_VALUES] = {};
  bool checkStatus = false;  // run the instrument status check after the last set
};

// A size parameter that a getter checks (InvalidViInt32RangeMin) before the
// instance; position 0 means there is none. It applies to the bufferSize of
// the first text output.
struct QxSizeCheck {
  ViInt32 position = 0;
  const char *displayName = nullptr;
  ViInt32 minimum = 1;
};

// Shape B: the values are read in list order into the outputs.
struct QxGetRow {
  const char *function = nullptr;
  QxAttrParam values[QX_MAX_VALUES] = {};
  QxSizeCheck sizeCheck = {};
};

// Shape C: one event attribute set without a value. A position of 0 means a
// failure is returned without a parameter report.
struct QxEventRow {
  const char *function = nullptr;
  ViUInt32 id = 0;
  ViInt32 position = 0;
  const char *displayName = nullptr;
  bool checkStatus = false;  // run the instrument status check after the event
};

ViStatus QxShapeA(ViSession vi, ViInt32 instance, const QxSetRow &row, QxValues values) noexcept;
ViStatus QxShapeB(ViSession vi, ViInt32 instance, const QxGetRow &row, QxOuts outputs) noexcept;
ViStatus QxShapeC(ViSession vi, ViInt32 instance, const QxEventRow &row) noexcept;

// The set and get loops of shapes A and B with a selector the export built
// itself (compound selectors such as "i1,s2"). The caller holds the session
// lock; each access takes it once more.
ViStatus QxSetValues(ViSession vi, const char *selector, const QxAttrParam (&params)[QX_MAX_VALUES],
                     QxValues values) noexcept;
ViStatus QxGetValues(ViSession vi, const char *selector, const QxAttrParam (&params)[QX_MAX_VALUES],
                     QxOuts outputs) noexcept;

// ---------------------------------------------------------------------------
// Shapes D, E, F: direct commands
// ---------------------------------------------------------------------------
// A fixed, ordered list of mnemonics; the caller's integer is the index. The
// first entry stands for index `first` (some tables start at 1).
struct QxMnemonics {
  const char *const *entries = nullptr;
  ViInt32 first = 0;
  ViInt32 count = 0;
};

template <size_t N>
constexpr QxMnemonics QxMnemonicTable(const char *const (&entries)[N], ViInt32 first = 0) {
  return {entries, first, static_cast<ViInt32>(N)};
}

// Index of the entry equal to `field` (exact, case-sensitive, whole text),
// or -1 when none is.
ViInt32 QxFindMnemonic(const QxMnemonics &table, std::string_view field) noexcept;

// How a caller's parameter becomes text in a command.
enum class QxArgKind : uint8_t {
  None,        // ends the list
  Int,         // decimal ("%ld")
  Index,       // the mnemonic at that index of `table` ("%s")
  Bool,        // "ON" for any non-zero value, "OFF" for zero ("%s")
  Real,        // "%.12lG", locale-independent ("%s")
  Text,        // as given ("%s")
  QuotedText,  // in single quotes, single quotes inside doubled ("%s")
  CheckOnly,   // checked, not formatted (no conversion in the format)
};

// The check a parameter gets before anything is sent, in list order.
enum class QxCheck : uint8_t {
  None,
  Range,    // InvalidViInt32Range (Int, Index) or InvalidViReal64Range (Real): min..max
  Min,      // InvalidViInt32RangeMin: min
  Max,      // InvalidViInt32RangeMax: max
  NotNull,  // InvalidNullPointer on the text (Text, QuotedText) or the pointer (CheckOnly)
};

struct QxArgSpec {
  QxArgKind kind = QxArgKind::None;
  ViInt32 position = 0;
  const char *displayName = nullptr;
  QxCheck check = QxCheck::None;
  ViReal64 min = 0.0;
  ViReal64 max = 0.0;
  const QxMnemonics *table = nullptr;  // Index
};

enum class QxInstance : uint8_t {
  Checked,    // 1..32, parameter 2, "Instance"
  Unchecked,  // formatted as given
};

// One command: its format holds "%ld" for the instance first, then one
// conversion per formatted argument ("%ld" for Int, "%s" for the others);
// "%%" is a percent sign.
struct QxCommandRow {
  const char *function = nullptr;
  const char *format = nullptr;
  QxInstance instance = QxInstance::Checked;
  QxArgSpec args[QX_MAX_VALUES] = {};
};

// Shape E: the array after the formatted prefix, comma-separated.
enum class QxArrayKind : uint8_t { Boolean, Int32, Real64 };

struct QxArrayRow {
  QxCommandRow prefix = {};
  QxArrayKind kind = QxArrayKind::Boolean;
  // The array pointer is checked for null whenever elements are to be read.
  ViInt32 position = 0;
  const char *displayName = nullptr;
};

// Shape F: what the query returns.
enum class QxReplyKind : uint8_t { Int, Real, Bool, Text, RealArray, IntArray };

struct QxQueryRow {
  QxCommandRow query = {};
  QxReplyKind reply = QxReplyKind::Int;
  bool checkNull = false;  // InvalidNullPointer on the output after the other checks
  ViInt32 position = 0;    // of the output parameter
  const char *displayName = nullptr;
};

// Where a query's answer goes: a scalar, a text buffer of `size` characters
// or an array of `size` elements, and optionally the number of values received.
struct QxReply {
  void *pointer = nullptr;
  ViInt32 size = 0;
  ViInt32 *count = nullptr;
};

ViStatus QxShapeD(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values) noexcept;
ViStatus QxShapeE(ViSession vi, ViInt32 instance, const QxArrayRow &row, QxValues values, ViInt32 count,
                  const void *array) noexcept;
ViStatus QxShapeF(ViSession vi, ViInt32 instance, const QxQueryRow &row, QxValues values,
                  const QxReply &reply) noexcept;

// Shape G: the query of `query` is sent and its response handed to `parse`,
// which takes it apart into the export's outputs (`outputs`, the export's own
// record) and returns the export's result, status check included where the
// export has one. The response is read whole (UnknownLength: write, then read
// of any length, final line feed removed) or into a 4096-byte buffer with
// white space trimmed (Buffer). A failed write or read ends the export with
// its status; the parser then is not called.
enum class QxReadKind : uint8_t { UnknownLength, Buffer };

using QxParser = ViStatus (*)(ViSession vi, const char *function, const char *response, void *outputs);

struct QxParseRow {
  QxCommandRow query = {};
  QxReadKind read = QxReadKind::UnknownLength;
  QxParser parse = nullptr;
};

ViStatus QxShapeG(ViSession vi, ViInt32 instance, const QxParseRow &row, QxValues values, void *outputs) noexcept;

// Building blocks of D to G, for exports that send several commands or parse
// a response. The caller holds the session lock.
//
// Checks the instance (unless the row says not) and the arguments in list order;
// the first refusal is reported with its position and display name.
ViStatus QxCheckCommand(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values) noexcept;
// Formats the row's command into `buffer` (QX_COMMAND_SIZE). A command that
// does not fit, or an index outside its table, is refused and recorded.
ViStatus QxFormatCommand(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values,
                         ViChar (&buffer)[QX_COMMAND_SIZE]) noexcept;
// Writes `command`; a negative write status is the result, otherwise the
// result of the instrument status check.
ViStatus QxWriteChecked(ViSession vi, const char *command) noexcept;
// Records a response the export cannot parse: `status` with an elaboration
// naming the export and quoting the start of the response; returns `status`.
ViStatus QxReportResponse(ViSession vi, ViStatus status, const char *function, std::string_view response) noexcept;

// ---------------------------------------------------------------------------
// Response walking for shape G
// ---------------------------------------------------------------------------
// Hands out the comma-separated fields of a response one by one, without
// copying. An empty text has no field; a comma inside double quotes belongs
// to the quoted text. The walk never reads beyond the text it was given.
class QxFields {
 public:
  explicit QxFields(std::string_view text) noexcept : rest_(text), more_(!text.empty()) {}
  // The next field (possibly empty); false when the text has no further field.
  bool Next(std::string_view *field) noexcept;

 private:
  std::string_view rest_;
  bool more_;  // a field is left (possibly an empty one after a final comma)
};

// The text of `response` up to its first carriage return or line feed.
std::string_view QxFirstLine(const char *response) noexcept;
// The quoted name of a field: the characters after an opening double quote up
// to the next double quote (or the end). Empty when the field does not open
// with a quote.
std::string_view QxQuotedName(std::string_view field) noexcept;
// Copies `text` into `buffer` of `size` bytes, cut to size - 1 characters and
// terminated; nothing when size <= 0 or buffer is null.
void QxCopyOut(ViChar *buffer, ViInt32 size, std::string_view text) noexcept;

// ---------------------------------------------------------------------------
// Compile-time checks of rows
// ---------------------------------------------------------------------------
namespace qx_detail {

consteval bool ConversionMatches(const char *format, size_t at, QxArgKind kind, size_t *next) {
  // format[at] is '%'
  if (format[at + 1] == 'l' && format[at + 2] == 'd') {
    *next = at + 3;
    return kind == QxArgKind::Int;
  }
  if (format[at + 1] == 's') {
    *next = at + 2;
    return kind != QxArgKind::Int && kind != QxArgKind::None && kind != QxArgKind::CheckOnly;
  }
  return false;
}

}  // namespace qx_detail

consteval bool QxCommandRowValid(const QxCommandRow &row) {
  if (row.function == nullptr || row.format == nullptr) return false;
  // arguments contiguous; index arguments carry a table whose indices cover the range
  bool ended = false;
  for (const QxArgSpec &arg : row.args) {
    if (arg.kind == QxArgKind::None) {
      ended = true;
      continue;
    }
    if (ended || arg.displayName == nullptr || arg.position <= 0) return false;
    if (arg.kind == QxArgKind::Index) {
      // (an index argument without a table fails to compile right here)
      if (arg.table->count <= 0) return false;
      if (arg.check == QxCheck::Range &&
          (arg.min < arg.table->first || arg.max > arg.table->first + arg.table->count - 1))
        return false;
    }
    if (arg.check == QxCheck::Range && !(arg.min <= arg.max)) return false;
  }
  // conversions: the instance first, then one per formatted argument
  size_t argIndex = 0;
  bool instanceSeen = false;
  for (size_t i = 0; row.format[i] != '\0';) {
    if (row.format[i] != '%') {
      ++i;
      continue;
    }
    if (row.format[i + 1] == '%') {
      i += 2;
      continue;
    }
    size_t next = 0;
    if (!instanceSeen) {
      if (!qx_detail::ConversionMatches(row.format, i, QxArgKind::Int, &next)) return false;
      instanceSeen = true;
      i = next;
      continue;
    }
    while (argIndex < QX_MAX_VALUES && row.args[argIndex].kind == QxArgKind::CheckOnly) ++argIndex;
    if (argIndex >= QX_MAX_VALUES) return false;
    if (!qx_detail::ConversionMatches(row.format, i, row.args[argIndex].kind, &next)) return false;
    ++argIndex;
    i = next;
  }
  while (argIndex < QX_MAX_VALUES && row.args[argIndex].kind == QxArgKind::CheckOnly) ++argIndex;
  return instanceSeen && (argIndex == QX_MAX_VALUES || row.args[argIndex].kind == QxArgKind::None);
}

consteval bool QxAttrParamsValid(const QxAttrParam (&params)[QX_MAX_VALUES]) {
  bool ended = false;
  for (const QxAttrParam &p : params) {
    if (p.id == 0) {
      ended = true;
      continue;
    }
    if (ended || p.position <= 0 || p.displayName == nullptr) return false;
  }
  return params[0].id != 0;
}

consteval bool QxRowValid(const QxSetRow &row) { return row.function != nullptr && QxAttrParamsValid(row.values); }
consteval bool QxRowValid(const QxGetRow &row) { return row.function != nullptr && QxAttrParamsValid(row.values); }
consteval bool QxRowValid(const QxEventRow &row) {
  return row.function != nullptr && row.id != 0 && (row.position == 0 || row.displayName != nullptr);
}
consteval bool QxRowValid(const QxCommandRow &row) { return QxCommandRowValid(row); }
consteval bool QxRowValid(const QxArrayRow &row) {
  return QxCommandRowValid(row.prefix) && row.position > 0 && row.displayName != nullptr;
}
consteval bool QxRowValid(const QxParseRow &row) { return QxCommandRowValid(row.query); }
consteval bool QxRowValid(const QxQueryRow &row) {
  return QxCommandRowValid(row.query) && (!row.checkNull || (row.position > 0 && row.displayName != nullptr));
}

#endif  // QUENRIX_DRIVER_SHAPES_H
