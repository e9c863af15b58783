// The compile-time checks of the export rows (see shapes.h): a row is sound,
// and the values an export hands to it are as many as the row has and each of
// the type its attribute or argument takes. Evaluated by the shape templates
// for every row they are given.
#ifndef QUENRIX_DRIVER_SHAPE_CHECKS_H
#define QUENRIX_DRIVER_SHAPE_CHECKS_H

#include <cstddef>
#include <type_traits>

#include "driver/attr_table.h"
#include "driver/shape_rows.h"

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

consteval bool ArgSound(const QxArgRule &arg) {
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
  for (const QxArgRule &arg : row.args) {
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

#endif  // QUENRIX_DRIVER_SHAPE_CHECKS_H
