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
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

#include "core/vkcore.h"
#include "driver/shape_checks.h"
#include "driver/shape_rows.h"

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

// The filter types with a bandwidth of their own.
constexpr ViInt32 kQxGaussFilter = 0;
constexpr ViInt32 kQxBandpassFilter = 1;

// A filter export: the filter type, then the bandwidth of that type; another
// type (range checking off) has no bandwidth, and nothing more is written.
template <const QxSetRow &Type, const QxSetRow &GaussBandwidth, const QxSetRow &BandpassBandwidth>
ViStatus QxSetFilter(ViSession vi, ViInt32 instance, ViInt32 filterType, ViReal64 bandwidth) noexcept {
  return QxExport(vi, Type.function, [&] {
    ViChar selector[QX_SELECTOR_SIZE] = {};
    VkSessionLock lock(vi);
    ViStatus status = lock.status();
    if (status >= 0) status = BuildInstanceRepCap(vi, instance, selector);
    if (status == VI_SUCCESS) status = QxSetValues<Type>(vi, selector, filterType);
    if (status == VI_SUCCESS && filterType == kQxGaussFilter)
      status = QxSetValues<GaussBandwidth>(vi, selector, bandwidth);
    if (status == VI_SUCCESS && filterType == kQxBandpassFilter)
      status = QxSetValues<BandpassBandwidth>(vi, selector, bandwidth);
    return status;
  });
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
// Writes `count` values (none for a negative count) as a comma-separated list
// behind `format` with the instance ("%ld", formatted as given); the result
// as QxWriteChecked's. The caller holds the session lock.
ViStatus QxWriteListChecked(ViSession vi, const char *format, ViInt32 instance, const ViReal64 *values, ViInt32 count);
ViStatus QxWriteListChecked(ViSession vi, const char *format, ViInt32 instance, const ViBoolean *values,
                            ViInt32 count);
// Records a response the export cannot parse: `status` with an elaboration
// naming the export and quoting the start of the response; returns `status`.
ViStatus QxReportResponse(ViSession vi, ViStatus status, const char *function, std::string_view response) noexcept;
// Ties a non-zero status to a parameter's position and display name; returns it.
ViStatus QxReportParameter(ViSession vi, ViStatus status, ViInt32 position, const char *displayName);
// Records that `function`'s command does not fit a command buffer (it is
// refused, never cut); returns VK_ERROR_INVALID_VALUE.
ViStatus QxReportTooLong(ViSession vi, const char *function);
// The mnemonic of `value` in `table`, or null with VK_ERROR_INVALID_PARAMETER
// recorded for `function` in *status (range checking may be off: the table's
// own size is the limit). The parameter is the caller's to report.
const char *QxMnemonicOf(ViSession vi, const char *function, const QxMnemonics &table, ViInt32 value,
                         ViStatus *status);

// ---------------------------------------------------------------------------
// Command text
// ---------------------------------------------------------------------------
// A command text growing inside a fixed command buffer; remembers when
// something did not fit instead of cutting the command silently.
class QxCommandText {
 public:
  // Starts with an empty buffer.
  explicit QxCommandText(ViChar (&buffer)[QX_COMMAND_SIZE]) noexcept : buffer_(buffer) { buffer_[0] = '\0'; }
  // Goes on behind the text the buffer already holds (a formatted prefix).
  struct Behind {};
  QxCommandText(ViChar (&buffer)[QX_COMMAND_SIZE], Behind) noexcept : buffer_(buffer), length_(std::strlen(buffer)) {}
  void Append(std::string_view text) noexcept {
    if (overflow_) return;
    if (text.size() >= static_cast<size_t>(QX_COMMAND_SIZE) - length_) {
      overflow_ = true;
      return;
    }
    std::memcpy(buffer_ + length_, text.data(), text.size());
    length_ += text.size();
    buffer_[length_] = '\0';
  }
  void AppendChar(char c) noexcept { Append(std::string_view(&c, 1)); }
  // Decimal ("%ld").
  void AppendInt(ViInt32 value) noexcept;
  // "%.12lG", locale-independent.
  void AppendReal(ViReal64 value) noexcept;
  // Fixed-point with `decimals` decimals, the "%.<n>lf" of C in the "C"
  // locale whatever the process locale.
  void AppendFixed(ViReal64 value, int decimals) noexcept;
  bool Overflow() const noexcept { return overflow_; }
  const char *Text() const noexcept { return buffer_; }

 private:
  ViChar *buffer_;
  size_t length_ = 0;
  bool overflow_ = false;
};

// Writes the text as QxWriteChecked does; a text that did not fit is refused
// for `function` (QxReportTooLong), nothing written.
ViStatus QxWriteChecked(ViSession vi, const char *function, const QxCommandText &text);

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
