// The rows of the export shapes (see shapes.h): what an export hands to a
// shape routine, and the records its constant row is written in. Data types
// and their builders only.
#ifndef QUENRIX_DRIVER_SHAPE_ROWS_H
#define QUENRIX_DRIVER_SHAPE_ROWS_H

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "core/vkcore.h"
#include "driver/status_codes.h"

// Sizes of the working buffers of the shapes.
constexpr ViInt32 QX_SELECTOR_SIZE = 128;  // repeated-capability selector, 127 characters at most
constexpr ViInt32 QX_COMMAND_SIZE = 4096;  // command text built by a direct export
constexpr int QX_MAX_VALUES = 8;           // values per row

// The driver's own status for a response it cannot make sense of:
// QX_ERROR_RESPONSE_INCORRECT (status_codes.h).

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

// A caller's unsigned size as the shapes and readers count: sizes beyond the
// largest ViInt32 are taken as that largest (more than any response holds).
constexpr ViInt32 QxSignedSize(ViUInt32 size) {
  return size > static_cast<ViUInt32>(INT32_MAX) ? INT32_MAX : static_cast<ViInt32>(size);
}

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

struct QxArgRule {
  QxArgKind kind = QxArgKind::None;
  ViInt32 position = 0;
  const char *displayName = nullptr;
  QxCheck check = QxCheck::None;
  ViReal64 min = 0.0;
  ViReal64 max = 0.0;
  const QxMnemonics *table = nullptr;  // Index
  bool sent = true;                    // formatted into the command (false: checked only)
};

// Builders of argument rules, as the rows write them.
namespace qxarg {

consteval QxArgRule Int(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::Int, .position = position, .displayName = name};
}
consteval QxArgRule Int(ViInt32 position, const char *name, ViInt32 min, ViInt32 max) {
  return {.kind = QxArgKind::Int,
          .position = position,
          .displayName = name,
          .check = QxCheck::Range,
          .min = static_cast<ViReal64>(min),
          .max = static_cast<ViReal64>(max)};
}
consteval QxArgRule IntMin(ViInt32 position, const char *name, ViInt32 min) {
  return {.kind = QxArgKind::Int,
          .position = position,
          .displayName = name,
          .check = QxCheck::Min,
          .min = static_cast<ViReal64>(min)};
}
consteval QxArgRule IntMax(ViInt32 position, const char *name, ViInt32 max) {
  return {.kind = QxArgKind::Int,
          .position = position,
          .displayName = name,
          .check = QxCheck::Max,
          .max = static_cast<ViReal64>(max)};
}
// An index into a mnemonic table, checked against the whole table or a part.
consteval QxArgRule Index(ViInt32 position, const char *name, const QxMnemonics &table) {
  return {.kind = QxArgKind::Index,
          .position = position,
          .displayName = name,
          .check = QxCheck::Range,
          .min = static_cast<ViReal64>(table.first),
          .max = static_cast<ViReal64>(table.first + table.count - 1),
          .table = &table};
}
consteval QxArgRule Index(ViInt32 position, const char *name, const QxMnemonics &table, ViInt32 min, ViInt32 max) {
  return {.kind = QxArgKind::Index,
          .position = position,
          .displayName = name,
          .check = QxCheck::Range,
          .min = static_cast<ViReal64>(min),
          .max = static_cast<ViReal64>(max),
          .table = &table};
}
consteval QxArgRule Bool(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::Bool, .position = position, .displayName = name};
}
consteval QxArgRule Real(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::Real, .position = position, .displayName = name};
}
consteval QxArgRule Real(ViInt32 position, const char *name, ViReal64 min, ViReal64 max) {
  return {.kind = QxArgKind::Real,
          .position = position,
          .displayName = name,
          .check = QxCheck::Range,
          .min = static_cast<ViReal64>(min),
          .max = static_cast<ViReal64>(max)};
}
consteval QxArgRule Text(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::Text, .position = position, .displayName = name};
}
consteval QxArgRule Quoted(ViInt32 position, const char *name) {
  return {.kind = QxArgKind::QuotedText, .position = position, .displayName = name};
}
// A caller array, buffer or output refused when null; never in the command.
consteval QxArgRule NotNull(ViInt32 position, const char *name) {
  return {
      .kind = QxArgKind::Pointer, .position = position, .displayName = name, .check = QxCheck::NotNull, .sent = false};
}
// A text, buffer or pointer refused when null.
consteval QxArgRule Required(QxArgRule arg) {
  arg.check = QxCheck::NotNull;
  return arg;
}
// Checked only: the value does not appear in the command.
consteval QxArgRule Unsent(QxArgRule arg) {
  arg.sent = false;
  return arg;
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
  QxArgRule args[QX_MAX_VALUES] = {};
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

#endif  // QUENRIX_DRIVER_SHAPE_ROWS_H
