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
// identifiers or command format, positions and display names, checks) and
// one call of the shape's template with the row and the caller's values:
//
//   return QxSet<kConfigureAnalyzer>(vi, instance, expectedNominalPower, margin, centerFrequency);
//
// The compiler checks the call against the row: the row itself (conversions
// of the format against its arguments, table bounds, positions), the number
// of values, and the type of each (a value has the type of its attribute, or
// of its argument's kind). A wrong count or kind does not compile.
//
// Every template runs the export under the guard at the C boundary: no
// exception leaves it, an allocation failure becomes 0xBFFC006E (VK_ERROR_ALLOCATION) with a report.
// Every routine locks the session once for its whole run (and once more around
// each attribute access), checks parameters only after the lock is taken, and
// releases the lock on every way out.
#ifndef QUENRIX_DRIVER_SHAPES_H
#define QUENRIX_DRIVER_SHAPES_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <string_view>
#include <type_traits>

#include "core/vkcore.h"
#include "driver/attr_table.h"
#include "driver/status_codes.h"

// Sizes of the working buffers of the shapes.
constexpr ViInt32 QX_SELECTOR_SIZE = 128;  // repeated-capability selector, 127 characters at most
constexpr ViInt32 QX_COMMAND_SIZE = 4096;  // command text built by a direct export
constexpr int QX_MAX_VALUES = 8;           // values per row

// The driver's own status for a response it cannot make sense of:
// QX_ERROR_RESPONSE_INCORRECT (status_codes.h).

// ---------------------------------------------------------------------------
// The guard at the C boundary
// ---------------------------------------------------------------------------
// Records why an export ended by an exception and returns its status:
// VK_ERROR_ALLOCATION for an allocation failure, VK_ERROR_CANNOT_RECOVER for anything else.
ViStatus QxReportException(ViSession vi, const char *function, bool allocation) noexcept;

// Runs an export's body; an exception never crosses the C interface.
template <typename Body>
ViStatus QxExport(ViSession vi, const char *function, Body &&body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc &) {
    return QxReportException(vi, function, true);
  } catch (...) {
    return QxReportException(vi, function, false);
  }
}

// ---------------------------------------------------------------------------
// Instance selector
// ---------------------------------------------------------------------------
// Checks `instance` for 1..32 (parameter 2, "Instance") and writes "i<instance>"
// into `selector`. On a refused instance the parameter error is recorded and
// the check's status returned; the selector is then left as it was.
ViStatus BuildInstanceRepCap(ViSession vi, ViInt32 instance, ViChar selector[QX_SELECTOR_SIZE]);

// ---------------------------------------------------------------------------
// Values and outputs as the shape routines see them
// ---------------------------------------------------------------------------
// A caller's value, tagged with its type. Built by the templates from the
// C++ type of the export's parameter, never written by hand.
struct QxValue {
  ViUInt32 type = VK_VAL_INT32;  // VK_VAL_INT32, VK_VAL_REAL64, VK_VAL_BOOLEAN, VK_VAL_STRING, VK_VAL_EVENT
  ViInt32 int32 = 0;
  ViReal64 real64 = 0.0;
  ViBoolean boolean = VI_FALSE;
  const char *text = nullptr;
  const void *pointer = nullptr;  // a caller array or buffer that is only checked
};
using QxValues = std::initializer_list<QxValue>;

// A text output: the caller's buffer and its size.
struct QxTextOut {
  ViInt32 size = 0;
  ViChar *buffer = nullptr;
};

// An array output: the caller's array of `size` elements and, optionally,
// where the number of values received goes.
template <typename T>
struct QxArrayOut {
  ViInt32 size = 0;
  T *values = nullptr;
  ViInt32 *count = nullptr;
};

// An output of an attribute getter, as the routine sees it.
struct QxOut {
  ViUInt32 type = VK_VAL_INT32;
  void *pointer = nullptr;
  ViInt32 bufferSize = 0;
};
using QxOuts = std::initializer_list<QxOut>;

// The C++ types an export hands over, by the kind of value they carry.
enum class QxType : uint8_t { End, Int32, Int64, Real64, Boolean, Text, Pointer, TextOut, Other };

namespace qx_detail {

template <typename T>
consteval QxType TypeOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, ViInt32>)
    return QxType::Int32;
  else if constexpr (std::is_same_v<U, ViInt64>)
    return QxType::Int64;
  else if constexpr (std::is_same_v<U, ViReal64>)
    return QxType::Real64;
  else if constexpr (std::is_same_v<U, ViBoolean>)
    return QxType::Boolean;
  else if constexpr (std::is_same_v<U, char *> || std::is_same_v<U, const char *>)
    return QxType::Text;
  else if constexpr (std::is_same_v<U, QxTextOut>)
    return QxType::TextOut;
  else if constexpr (std::is_pointer_v<U>)
    return QxType::Pointer;
  else
    return QxType::Other;
}

// The types of a pack, ended by End (static storage, so that checks can read it).
template <typename... A>
inline constexpr QxType kTypes[] = {TypeOf<A>()..., QxType::End};

inline QxValue ValueOf(ViInt32 v) { return {.type = VK_VAL_INT32, .int32 = v}; }
inline QxValue ValueOf(ViReal64 v) { return {.type = VK_VAL_REAL64, .real64 = v}; }
inline QxValue ValueOf(ViBoolean v) { return {.type = VK_VAL_BOOLEAN, .boolean = v}; }
inline QxValue ValueOf(const char *v) { return {.type = VK_VAL_STRING, .text = v}; }
inline QxValue ValueOf(char *v) { return {.type = VK_VAL_STRING, .text = v}; }
template <typename T>
QxValue ValueOf(const T *v) {
  return {.type = VK_VAL_UNKNOWN_TYPE, .pointer = v};
}

inline QxOut OutOf(ViInt32 *v) { return {.type = VK_VAL_INT32, .pointer = v}; }
inline QxOut OutOf(ViReal64 *v) { return {.type = VK_VAL_REAL64, .pointer = v}; }
inline QxOut OutOf(ViBoolean *v) { return {.type = VK_VAL_BOOLEAN, .pointer = v}; }
inline QxOut OutOf(QxTextOut v) { return {.type = VK_VAL_STRING, .pointer = v.buffer, .bufferSize = v.size}; }

// The C++ type an attribute of `type` is set from.
consteval QxType TypeToSet(ViUInt32 type) {
  switch (type) {
    case VK_VAL_INT32:
      return QxType::Int32;
    case VK_VAL_INT64:
      return QxType::Int64;
    case VK_VAL_REAL64:
      return QxType::Real64;
    case VK_VAL_BOOLEAN:
      return QxType::Boolean;
    case VK_VAL_STRING:
    case VK_VAL_RAWSTRING:
      return QxType::Text;
    default:
      return QxType::Other;
  }
}

consteval size_t Count(const QxType *types) {
  size_t n = 0;
  while (types[n] != QxType::End) ++n;
  return n;
}

}  // namespace qx_detail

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

// ---------------------------------------------------------------------------
// Shapes D, E, F, G: direct commands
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

// What a caller's parameter is and how it becomes text in a command.
enum class QxArgKind : uint8_t {
  None,        // ends the list
  Int,         // ViInt32, decimal ("%ld")
  Index,       // ViInt32, the mnemonic at that index of `table` ("%s")
  Bool,        // ViBoolean, "ON" for any non-zero value, "OFF" for zero ("%s")
  Real,        // ViReal64, "%.12lG", locale-independent ("%s")
  Text,        // a text, as given ("%s")
  QuotedText,  // a text in single quotes, single quotes inside doubled ("%s")
  Pointer,     // a caller array or output, only checked, never in the command
};

// The check a parameter gets before anything is sent, in list order.
enum class QxCheck : uint8_t {
  None,
  Range,    // InvalidViInt32Range (Int, Index) or InvalidViReal64Range (Real): min..max
  Min,      // InvalidViInt32RangeMin: min
  Max,      // InvalidViInt32RangeMax: max
  NotNull,  // InvalidNullPointer on the text (Text, QuotedText) or the pointer (Pointer)
};

struct QxArgSpec {
  QxArgKind kind = QxArgKind::None;
  ViInt32 position = 0;
  const char *displayName = nullptr;
  QxCheck check = QxCheck::None;
  ViReal64 min = 0.0;
  ViReal64 max = 0.0;
  const QxMnemonics *table = nullptr;  // Index
  bool sent = true;                    // formatted into the command (false: checked only)
};

// Builders of argument specs, as the rows write them.
namespace qxarg {

consteval QxArgSpec Int(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::Int, .position = position, .displayName = name};
}
consteval QxArgSpec Int(ViInt32 position, const char *name, ViInt32 min, ViInt32 max) {
  return {.kind = QxArgKind::Int,
          .position = position,
          .displayName = name,
          .check = QxCheck::Range,
          .min = static_cast<ViReal64>(min),
          .max = static_cast<ViReal64>(max)};
}
consteval QxArgSpec IntMin(ViInt32 position, const char *name, ViInt32 min) {
  return {.kind = QxArgKind::Int,
          .position = position,
          .displayName = name,
          .check = QxCheck::Min,
          .min = static_cast<ViReal64>(min)};
}
consteval QxArgSpec IntMax(ViInt32 position, const char *name, ViInt32 max) {
  return {.kind = QxArgKind::Int,
          .position = position,
          .displayName = name,
          .check = QxCheck::Max,
          .max = static_cast<ViReal64>(max)};
}
// An index into a mnemonic table, checked against the whole table or a part.
consteval QxArgSpec Index(ViInt32 position, const char *name, const QxMnemonics &table) {
  return {.kind = QxArgKind::Index,
          .position = position,
          .displayName = name,
          .check = QxCheck::Range,
          .min = static_cast<ViReal64>(table.first),
          .max = static_cast<ViReal64>(table.first + table.count - 1),
          .table = &table};
}
consteval QxArgSpec Index(ViInt32 position, const char *name, const QxMnemonics &table, ViInt32 min, ViInt32 max) {
  return {.kind = QxArgKind::Index,
          .position = position,
          .displayName = name,
          .check = QxCheck::Range,
          .min = static_cast<ViReal64>(min),
          .max = static_cast<ViReal64>(max),
          .table = &table};
}
consteval QxArgSpec Bool(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::Bool, .position = position, .displayName = name};
}
consteval QxArgSpec Real(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::Real, .position = position, .displayName = name};
}
consteval QxArgSpec Real(ViInt32 position, const char *name, ViReal64 min, ViReal64 max) {
  return {.kind = QxArgKind::Real,
          .position = position,
          .displayName = name,
          .check = QxCheck::Range,
          .min = static_cast<ViReal64>(min),
          .max = static_cast<ViReal64>(max)};
}
consteval QxArgSpec Text(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::Text, .position = position, .displayName = name};
}
consteval QxArgSpec Quoted(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::QuotedText, .position = position, .displayName = name};
}
// A caller array, buffer or output refused when null; never in the command.
consteval QxArgSpec NotNull(ViInt32 position, const char *name) {
  return {
      .kind = QxArgKind::Pointer, .position = position, .displayName = name, .check = QxCheck::NotNull, .sent = false};
}
// A text, buffer or pointer refused when null.
consteval QxArgSpec Required(QxArgSpec spec) {
  spec.check = QxCheck::NotNull;
  return spec;
}
// Checked only: the value does not appear in the command.
consteval QxArgSpec Unsent(QxArgSpec spec) {
  spec.sent = false;
  return spec;
}

}  // namespace qxarg

enum class QxInstance : uint8_t {
  Checked,    // 1..32, parameter 2, "Instance"
  Unchecked,  // formatted as given
};

// One command: its format holds "%ld" for the instance first, then one
// conversion per argument that is sent ("%ld" for Int, "%s" for the others);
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

// ---------------------------------------------------------------------------
// Compile-time checks of rows and of the values handed to them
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
    return kind != QxArgKind::Int && kind != QxArgKind::None && kind != QxArgKind::Pointer;
  }
  return false;
}

consteval bool ArgSound(const QxArgSpec &arg) {
  if (arg.displayName == nullptr || arg.position <= 0) return false;
  switch (arg.kind) {
    case QxArgKind::Int:
      return arg.check != QxCheck::NotNull;
    case QxArgKind::Index:
      // (an index argument without a table fails to compile right here)
      return arg.table->count > 0 && arg.check != QxCheck::NotNull &&
             (arg.check != QxCheck::Range ||
              (arg.min >= arg.table->first && arg.max <= arg.table->first + arg.table->count - 1));
    case QxArgKind::Real:
      return arg.check == QxCheck::None || arg.check == QxCheck::Range;
    case QxArgKind::Bool:
      return arg.check == QxCheck::None;
    case QxArgKind::Text:
    case QxArgKind::QuotedText:
      return arg.check == QxCheck::None || arg.check == QxCheck::NotNull;
    case QxArgKind::Pointer:
      return !arg.sent && (arg.check == QxCheck::None || arg.check == QxCheck::NotNull);
    case QxArgKind::None:
      break;
  }
  return false;
}

// The next argument that appears in the command, from `index` on.
consteval size_t NextSent(const QxCommandRow &row, size_t index) {
  while (index < QX_MAX_VALUES && row.args[index].kind != QxArgKind::None && !row.args[index].sent) ++index;
  return index;
}

consteval size_t ArgCount(const QxCommandRow &row) {
  size_t n = 0;
  while (n < QX_MAX_VALUES && row.args[n].kind != QxArgKind::None) ++n;
  return n;
}

consteval QxType TypeOfKind(QxArgKind kind) {
  switch (kind) {
    case QxArgKind::Int:
    case QxArgKind::Index:
      return QxType::Int32;
    case QxArgKind::Bool:
      return QxType::Boolean;
    case QxArgKind::Real:
      return QxType::Real64;
    case QxArgKind::Text:
    case QxArgKind::QuotedText:
      return QxType::Text;
    case QxArgKind::Pointer:
      return QxType::Pointer;
    case QxArgKind::None:
      break;
  }
  return QxType::End;
}

consteval bool ArgTypeFits(QxArgKind kind, QxType given) {
  const QxType wanted = TypeOfKind(kind);
  // A text is a pointer too: a text parameter may be checked as a pointer.
  return given == wanted || (wanted == QxType::Pointer && given == QxType::Text);
}

consteval size_t ParamCount(const QxAttrParam (&params)[QX_MAX_VALUES]) {
  size_t n = 0;
  while (n < QX_MAX_VALUES && params[n].id != 0) ++n;
  return n;
}

consteval bool ParamsSound(const QxAttrParam (&params)[QX_MAX_VALUES]) {
  const size_t n = ParamCount(params);
  for (size_t k = 0; k < QX_MAX_VALUES; ++k) {
    const QxAttrParam &p = params[k];
    if (k >= n) {
      if (p.id != 0 || p.position != 0 || p.displayName != nullptr) return false;  // a gap in the list
    } else if (p.position <= 0 || p.displayName == nullptr || QxFindAttr(p.id) == nullptr) {
      return false;
    }
  }
  return n > 0;
}

// Values to set: one per parameter, each of its attribute's type.
consteval bool SetTypesFit(const QxAttrParam (&params)[QX_MAX_VALUES], const QxType *types) {
  const size_t n = ParamCount(params);
  if (Count(types) != n) return false;
  for (size_t k = 0; k < n; ++k)
    if (TypeToSet(QxFindAttr(params[k].id)->type) != types[k]) return false;
  return true;
}

// Outputs of a getter: a pointer to the attribute's type, or a text output.
template <typename T>
consteval QxType OutputTypeOf() {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, ViInt32 *>)
    return QxType::Int32;
  else if constexpr (std::is_same_v<U, ViInt64 *>)
    return QxType::Int64;
  else if constexpr (std::is_same_v<U, ViReal64 *>)
    return QxType::Real64;
  else if constexpr (std::is_same_v<U, ViBoolean *>)
    return QxType::Boolean;
  else if constexpr (std::is_same_v<U, QxTextOut>)
    return QxType::Text;
  else
    return QxType::Other;
}

template <typename... A>
inline constexpr QxType kOutputTypes[] = {OutputTypeOf<A>()..., QxType::End};

consteval QxType ReplyType(QxReplyKind kind) {
  switch (kind) {
    case QxReplyKind::Int:
      return QxType::Int32;
    case QxReplyKind::Real:
      return QxType::Real64;
    case QxReplyKind::Bool:
      return QxType::Boolean;
    case QxReplyKind::Text:
      return QxType::TextOut;
    default:
      return QxType::Other;  // arrays: see ReplyFits
  }
}

template <typename Out>
consteval bool ReplyFits(QxReplyKind kind) {
  using U = std::remove_cv_t<Out>;
  switch (kind) {
    case QxReplyKind::Int:
      return std::is_same_v<U, ViInt32 *>;
    case QxReplyKind::Real:
      return std::is_same_v<U, ViReal64 *>;
    case QxReplyKind::Bool:
      return std::is_same_v<U, ViBoolean *>;
    case QxReplyKind::Text:
      return std::is_same_v<U, QxTextOut>;
    case QxReplyKind::RealArray:
      return std::is_same_v<U, QxArrayOut<ViReal64>>;
    case QxReplyKind::IntArray:
      return std::is_same_v<U, QxArrayOut<ViInt32>>;
  }
  return false;
}

template <typename T>
consteval bool ArrayFits(QxArrayKind kind) {
  using U = std::remove_cv_t<T>;
  switch (kind) {
    case QxArrayKind::Boolean:
      return std::is_same_v<U, ViBoolean>;
    case QxArrayKind::Int32:
      return std::is_same_v<U, ViInt32>;
    case QxArrayKind::Real64:
      return std::is_same_v<U, ViReal64>;
  }
  return false;
}

}  // namespace qx_detail

consteval bool QxCommandRowValid(const QxCommandRow &row) {
  if (row.function == nullptr || row.format == nullptr) return false;
  // arguments contiguous and each sound
  bool ended = false;
  for (const QxArgSpec &arg : row.args) {
    if (arg.kind == QxArgKind::None) {
      ended = true;
      continue;
    }
    if (ended || !qx_detail::ArgSound(arg)) return false;
  }
  // conversions: the instance first, then one per argument that is sent
  size_t argIndex = qx_detail::NextSent(row, 0);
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
    if (argIndex >= QX_MAX_VALUES || row.args[argIndex].kind == QxArgKind::None) return false;
    if (!qx_detail::ConversionMatches(row.format, i, row.args[argIndex].kind, &next)) return false;
    argIndex = qx_detail::NextSent(row, argIndex + 1);
    i = next;
  }
  return instanceSeen && (argIndex == QX_MAX_VALUES || row.args[argIndex].kind == QxArgKind::None);
}

consteval bool QxRowValid(const QxSetRow &row) { return row.function != nullptr && qx_detail::ParamsSound(row.values); }
consteval bool QxRowValid(const QxGetRow &row) {
  return row.function != nullptr && qx_detail::ParamsSound(row.values) &&
         (row.sizeCheck.position == 0 || row.sizeCheck.displayName != nullptr);
}
// An event row names an event attribute; the rows of areas still to come are
// not in the table yet, and their exports answer that the attribute is unknown.
consteval bool QxRowValid(const QxEventRow &row) {
  const VkCoreAttribute *attr = QxFindAttr(row.id);
  return row.function != nullptr && row.id >= kQxFirstDriverId && row.id <= kQxLastDriverId &&
         (attr == nullptr || attr->type == VK_VAL_EVENT) && (row.position == 0 || row.displayName != nullptr);
}
consteval bool QxRowValid(const QxCommandRow &row) { return QxCommandRowValid(row); }
consteval bool QxRowValid(const QxArrayRow &row) {
  return QxCommandRowValid(row.prefix) && row.position > 0 && row.displayName != nullptr;
}
consteval bool QxRowValid(const QxParseRow &row) { return QxCommandRowValid(row.query) && row.parse != nullptr; }
consteval bool QxRowValid(const QxQueryRow &row) {
  return QxCommandRowValid(row.query) && (!row.checkNull || (row.position > 0 && row.displayName != nullptr));
}

// The values handed to a command row: one per argument, each of its kind's type.
consteval bool QxArgsFit(const QxCommandRow &row, const QxType *types) {
  const size_t n = qx_detail::ArgCount(row);
  if (qx_detail::Count(types) != n) return false;
  for (size_t k = 0; k < n; ++k)
    if (!qx_detail::ArgTypeFits(row.args[k].kind, types[k])) return false;
  return true;
}

// ---------------------------------------------------------------------------
// The routines behind the templates; the caller holds the session lock where
// a routine says so. Reached through the templates below, which check rows
// and values first.
// ---------------------------------------------------------------------------
namespace qx_detail {

ViStatus ShapeA(ViSession vi, ViInt32 instance, const QxSetRow &row, QxValues values);
ViStatus ShapeB(ViSession vi, ViInt32 instance, const QxGetRow &row, QxOuts outputs);
ViStatus ShapeC(ViSession vi, ViInt32 instance, const QxEventRow &row);
ViStatus ShapeD(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values);
ViStatus ShapeE(ViSession vi, ViInt32 instance, const QxArrayRow &row, QxValues values, ViInt32 count,
                const void *array);
ViStatus ShapeF(ViSession vi, ViInt32 instance, const QxQueryRow &row, QxValues values, const QxReply &reply);
ViStatus ShapeG(ViSession vi, ViInt32 instance, const QxParseRow &row, QxValues values, void *outputs);
// The set and get loops of shapes A and B with a selector the export built
// itself; the caller holds the session lock, each access takes it once more.
ViStatus SetValues(ViSession vi, const char *selector, const QxAttrParam (&params)[QX_MAX_VALUES], QxValues values);
ViStatus GetValues(ViSession vi, const char *selector, const QxAttrParam (&params)[QX_MAX_VALUES], QxOuts outputs);
// Checks the instance (unless the row says not) and the arguments in list
// order; the first refusal is reported with its position and display name.
ViStatus CheckCommand(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values);
// Formats the row's command into `buffer` (QX_COMMAND_SIZE). A command that
// does not fit, or an index outside its table, is refused and recorded.
ViStatus FormatCommand(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values,
                       ViChar (&buffer)[QX_COMMAND_SIZE]);

}  // namespace qx_detail

// ---------------------------------------------------------------------------
// The shapes, checked against their rows while compiling
// ---------------------------------------------------------------------------
// Shape A: QxSet<kRow>(vi, instance, value...).
template <const QxSetRow &Row, typename... V>
ViStatus QxSet(ViSession vi, ViInt32 instance, V... values) noexcept {
  static_assert(QxRowValid(Row), "the setter row is not sound");
  static_assert(qx_detail::SetTypesFit(Row.values, qx_detail::kTypes<V...>),
                "one value per attribute of the row, each of its attribute's type");
  return QxExport(vi, Row.function,
                  [&] { return qx_detail::ShapeA(vi, instance, Row, {qx_detail::ValueOf(values)...}); });
}

// Shape B: QxGet<kRow>(vi, instance, output...), each output a pointer to
// its attribute's type or a QxTextOut.
template <const QxGetRow &Row, typename... O>
ViStatus QxGet(ViSession vi, ViInt32 instance, O... outputs) noexcept {
  static_assert(QxRowValid(Row), "the getter row is not sound");
  static_assert(qx_detail::SetTypesFit(Row.values, qx_detail::kOutputTypes<O...>),
                "one output per attribute of the row, each of its attribute's type");
  return QxExport(vi, Row.function,
                  [&] { return qx_detail::ShapeB(vi, instance, Row, {qx_detail::OutOf(outputs)...}); });
}

// Shape C: QxEvent<kRow>(vi, instance).
template <const QxEventRow &Row>
ViStatus QxEvent(ViSession vi, ViInt32 instance) noexcept {
  static_assert(QxRowValid(Row), "the event row is not sound");
  return QxExport(vi, Row.function, [&] { return qx_detail::ShapeC(vi, instance, Row); });
}

// Shape D: QxCommand<kRow>(vi, instance, argument...).
template <const QxCommandRow &Row, typename... A>
ViStatus QxCommand(ViSession vi, ViInt32 instance, A... args) noexcept {
  static_assert(QxRowValid(Row), "the command row is not sound");
  static_assert(QxArgsFit(Row, qx_detail::kTypes<A...>), "one value per argument of the row, each of its kind");
  return QxExport(vi, Row.function,
                  [&] { return qx_detail::ShapeD(vi, instance, Row, {qx_detail::ValueOf(args)...}); });
}

// Shape E: QxArrayCommand<kRow>(vi, instance, count, array, argument...).
template <const QxArrayRow &Row, typename T, typename... A>
ViStatus QxArrayCommand(ViSession vi, ViInt32 instance, ViInt32 count, const T *array, A... args) noexcept {
  static_assert(QxRowValid(Row), "the array row is not sound");
  static_assert(qx_detail::ArrayFits<T>(Row.kind), "the array's elements are of the row's kind");
  static_assert(QxArgsFit(Row.prefix, qx_detail::kTypes<A...>), "one value per argument of the row, each of its kind");
  return QxExport(vi, Row.prefix.function,
                  [&] { return qx_detail::ShapeE(vi, instance, Row, {qx_detail::ValueOf(args)...}, count, array); });
}

// Shape F: QxQuery<kRow>(vi, instance, output, argument...), the output a
// pointer to the reply's type, a QxTextOut or a QxArrayOut.
template <const QxQueryRow &Row, typename Out, typename... A>
ViStatus QxQuery(ViSession vi, ViInt32 instance, Out output, A... args) noexcept {
  static_assert(QxRowValid(Row), "the query row is not sound");
  static_assert(qx_detail::ReplyFits<Out>(Row.reply), "the output is of the row's reply kind");
  static_assert(QxArgsFit(Row.query, qx_detail::kTypes<A...>), "one value per argument of the row, each of its kind");
  QxReply reply;
  if constexpr (std::is_same_v<Out, QxTextOut>) {
    reply = {output.buffer, output.size, nullptr};
  } else if constexpr (std::is_pointer_v<Out>) {
    reply = {output, 0, nullptr};
  } else {
    reply = {output.values, output.size, output.count};
  }
  return QxExport(vi, Row.query.function,
                  [&] { return qx_detail::ShapeF(vi, instance, Row, {qx_detail::ValueOf(args)...}, reply); });
}

// Shape G: QxParse<kRow>(vi, instance, &outputs, argument...).
template <const QxParseRow &Row, typename... A>
ViStatus QxParse(ViSession vi, ViInt32 instance, void *outputs, A... args) noexcept {
  static_assert(QxRowValid(Row), "the query-and-parse row is not sound");
  static_assert(QxArgsFit(Row.query, qx_detail::kTypes<A...>), "one value per argument of the row, each of its kind");
  return QxExport(vi, Row.query.function,
                  [&] { return qx_detail::ShapeG(vi, instance, Row, {qx_detail::ValueOf(args)...}, outputs); });
}

// ---------------------------------------------------------------------------
// Building blocks for exports that send several commands, build their own
// selector or hand a formatted query to a reader. They run inside the
// export's guard (QxExport), with the session lock held.
// ---------------------------------------------------------------------------
// The set loop of shape A over the row's attributes with the export's own
// selector (compound selectors such as "i1,s2").
template <const QxSetRow &Row, typename... V>
ViStatus QxSetValues(ViSession vi, const char *selector, V... values) {
  static_assert(QxRowValid(Row), "the setter row is not sound");
  static_assert(qx_detail::SetTypesFit(Row.values, qx_detail::kTypes<V...>),
                "one value per attribute of the row, each of its attribute's type");
  return qx_detail::SetValues(vi, selector, Row.values, {qx_detail::ValueOf(values)...});
}

template <const QxGetRow &Row, typename... O>
ViStatus QxGetValues(ViSession vi, const char *selector, O... outputs) {
  static_assert(QxRowValid(Row), "the getter row is not sound");
  static_assert(qx_detail::SetTypesFit(Row.values, qx_detail::kOutputTypes<O...>),
                "one output per attribute of the row, each of its attribute's type");
  return qx_detail::GetValues(vi, selector, Row.values, {qx_detail::OutOf(outputs)...});
}

// The checks of a command row (instance, then the arguments in order).
template <const QxCommandRow &Row, typename... A>
ViStatus QxCheckArgs(ViSession vi, ViInt32 instance, A... args) {
  static_assert(QxRowValid(Row), "the command row is not sound");
  static_assert(QxArgsFit(Row, qx_detail::kTypes<A...>), "one value per argument of the row, each of its kind");
  return qx_detail::CheckCommand(vi, instance, Row, {qx_detail::ValueOf(args)...});
}

// The row's command formatted into `buffer`, without checks.
template <const QxCommandRow &Row, typename... A>
ViStatus QxFormat(ViSession vi, ViInt32 instance, ViChar (&buffer)[QX_COMMAND_SIZE], A... args) {
  static_assert(QxRowValid(Row), "the command row is not sound");
  static_assert(QxArgsFit(Row, qx_detail::kTypes<A...>), "one value per argument of the row, each of its kind");
  return qx_detail::FormatCommand(vi, instance, Row, {qx_detail::ValueOf(args)...}, buffer);
}

// A whole export around one command: guard, lock, the row's checks, its
// command formatted, then `body(command)` with the lock held; body's status
// is the export's.
template <const QxCommandRow &Row, typename Body, typename... A>
ViStatus QxWithCommand(ViSession vi, ViInt32 instance, Body &&body, A... args) noexcept {
  static_assert(QxRowValid(Row), "the command row is not sound");
  static_assert(QxArgsFit(Row, qx_detail::kTypes<A...>), "one value per argument of the row, each of its kind");
  return QxExport(vi, Row.function, [&] {
    ViChar command[QX_COMMAND_SIZE];
    const QxValues values = {qx_detail::ValueOf(args)...};
    VkSessionLock lock(vi);
    ViStatus status = lock.status();
    if (status >= 0) status = qx_detail::CheckCommand(vi, instance, Row, values);
    if (status == VI_SUCCESS) status = qx_detail::FormatCommand(vi, instance, Row, values, command);
    if (status == VI_SUCCESS) status = body(static_cast<const char *>(command));
    return status;
  });
}

// Writes `command`; a negative write status is the result, otherwise the
// result of the instrument status check.
ViStatus QxWriteChecked(ViSession vi, const char *command);
// Records a response the export cannot parse: `status` with an elaboration
// naming the export and quoting the start of the response; returns `status`.
ViStatus QxReportResponse(ViSession vi, ViStatus status, const char *function, std::string_view response) noexcept;
// Ties a non-zero status to a parameter's position and display name; returns it.
ViStatus QxReportParameter(ViSession vi, ViStatus status, ViInt32 position, const char *displayName);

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

#endif  // QUENRIX_DRIVER_SHAPES_H
