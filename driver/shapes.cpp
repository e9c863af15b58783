// The shape routines of the area exports (see shapes.h).
#include "driver/shapes.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// These limits serve both BuildInstanceRepCap and CheckCommand, so attribute calls and command
// calls reject the same instance numbers.
constexpr ViInt32 kInstanceMin = 1;
constexpr ViInt32 kInstanceMax = 32;
constexpr ViInt32 kInstancePosition = 2;
constexpr const char *kInstanceName = "Instance";

// Returns nothing, so a caller keeps the status it found and hands that on after the parameter has
// been named in the error.
void Report(ViSession vi, ViStatus status, ViInt32 position, const char *displayName) {
  VkCore_ReportParameterError(vi, status, VkCore_ParameterPosition(position), displayName);
}

// A row's tables have a fixed size while the caller may pass fewer values. Null marks the first
// index past the caller's list, and the loops over a row stop there.
const QxValue *ValueAt(QxValues values, size_t index) {
  return index < values.size() ? values.begin() + index : nullptr;
}

// One attribute access, under the session lock once more.
ViStatus SetOne(ViSession vi, const char *selector, ViUInt32 id, const QxValue &value) {
  VkSessionLock lock(vi);
  // The type tag alone decides which member is read, so it has to agree with the member the caller
  // filled in.
  switch (value.type) {
    case VK_VAL_INT32:
      return VkCore_SetAttributeViInt32(vi, selector, id, VK_DIRECT_CALL, value.int32);
    case VK_VAL_REAL64:
      return VkCore_SetAttributeViReal64(vi, selector, id, VK_DIRECT_CALL, value.real64);
    case VK_VAL_BOOLEAN:
      return VkCore_SetAttributeViBoolean(vi, selector, id, VK_DIRECT_CALL, value.boolean);
    case VK_VAL_STRING:
      return VkCore_SetAttributeText(vi, selector, id, VK_DIRECT_CALL, value.text);
    default:  // events: no value
      return VkCore_SetAttributeText(vi, selector, id, VK_DIRECT_CALL, nullptr);
  }
}

// The tag also decides the cast of the untyped pointer: an output tagged VK_VAL_REAL64 must point
// at a ViReal64, since nothing here can verify it. The buffer size matters just for the text
// branch.
ViStatus GetOne(ViSession vi, const char *selector, ViUInt32 id, const QxOut &out) {
  VkSessionLock lock(vi);
  switch (out.type) {
    case VK_VAL_INT32:
      return VkCore_GetAttributeViInt32(vi, selector, id, VK_DIRECT_CALL, static_cast<ViInt32 *>(out.pointer));
    case VK_VAL_REAL64:
      return VkCore_GetAttributeViReal64(vi, selector, id, VK_DIRECT_CALL, static_cast<ViReal64 *>(out.pointer));
    case VK_VAL_BOOLEAN:
      return VkCore_GetAttributeViBoolean(vi, selector, id, VK_DIRECT_CALL, static_cast<ViBoolean *>(out.pointer));
    default:
      return VkCore_GetAttributeText(vi, selector, id, VK_DIRECT_CALL, out.bufferSize,
                                     static_cast<ViChar *>(out.pointer));
  }
}

// Any nonzero value counts as true, so a boolean of 2 gives ON just as 1 does. Types other than
// boolean and real are judged by their int32 member.
bool IsTrue(const QxValue &value) {
  switch (value.type) {
    case VK_VAL_BOOLEAN:
      return value.boolean != VI_FALSE;
    case VK_VAL_REAL64:
      return value.real64 != 0.0;
    default:
      return value.int32 != 0;
  }
}

// The next argument that appears in the command, from `index` on.
size_t NextFormatted(const QxCommandRow &row, size_t index) {
  while (index < QX_MAX_VALUES && row.args[index].kind != QxArgKind::None && !row.args[index].sent) ++index;
  // Arguments that are checked but not sent are stepped over: with sent, unsent, sent, a start at
  // index 1 gives 2. When nothing is left, the result is the index of the None entry or
  // QX_MAX_VALUES.
  return index;
}

// Appends one argument; fails only for an index outside its table.
ViStatus AppendArg(ViSession vi, const QxCommandRow &row, const QxArgRule &arg, const QxValue &value,
                   QxCommandText &text) {
  switch (arg.kind) {
    case QxArgKind::Int:
      text.AppendInt(value.int32);
      break;
    case QxArgKind::Index: {
      ViStatus status = VI_SUCCESS;
      // On failure the lookup has already recorded its message and set the status; Report then
      // adds which parameter was wrong. The mnemonic belongs to the table and must not be freed.
      const char *mnemonic = QxMnemonicOf(vi, row.function, *arg.table, value.int32, &status);
      if (mnemonic == nullptr) {
        Report(vi, status, arg.position, arg.displayName);
        return status;
      }
      text.Append(mnemonic);
      break;
    }
    case QxArgKind::Bool:
      text.Append(IsTrue(value) ? "ON" : "OFF");
      break;
    case QxArgKind::Real:
      text.AppendReal(value.real64);
      break;
    case QxArgKind::Text:
      // A null text adds no characters, so its placeholder simply disappears from the command.
      if (value.text) text.Append(value.text);
      break;
    case QxArgKind::QuotedText:
      text.AppendChar('\'');
      // An embedded quote is doubled so that it does not end the string early: it's becomes
      // 'it''s'. A null text is sent as an empty pair of quotes.
      for (const char *p = value.text ? value.text : ""; *p != '\0'; ++p) {
        if (*p == '\'') text.AppendChar('\'');
        text.AppendChar(*p);
      }
      text.AppendChar('\'');
      break;
    case QxArgKind::None:
    case QxArgKind::Pointer:
      break;
  }
  return VI_SUCCESS;
}

// Returns the bare status without reporting it; CheckCommand adds position and name. For a range,
// the argument's kind and not the value's tag selects the comparison, so every kind except Real is
// compared as an integer with the limits cast to ViInt32.
ViStatus CheckArg(ViSession vi, const QxArgRule &arg, const QxValue &value) {
  switch (arg.check) {
    case QxCheck::Range:
      if (arg.kind == QxArgKind::Real) return InvalidViReal64Range(vi, value.real64, arg.min, arg.max);
      return InvalidViInt32Range(vi, value.int32, static_cast<ViInt32>(arg.min), static_cast<ViInt32>(arg.max));
    case QxCheck::Min:
      return InvalidViInt32RangeMin(vi, value.int32, static_cast<ViInt32>(arg.min));
    case QxCheck::Max:
      return InvalidViInt32RangeMax(vi, value.int32, static_cast<ViInt32>(arg.max));
    // Strings keep their address in a different member from other pointers, so the tag has to pick
    // the one to test.
    case QxCheck::NotNull:
      return InvalidNullPointer(vi,
                                value.type == VK_VAL_STRING ? static_cast<const void *>(value.text) : value.pointer);
    case QxCheck::None:
      break;
  }
  return VI_SUCCESS;
}

// The row's reply kind dictates what reply.pointer must point at, because the casts below check
// nothing. A query that did not fail is followed by a status check, whose result replaces any
// warning from the query.
ViStatus RunQuery(ViSession vi, const QxQueryRow &row, const char *command, const QxReply &reply) {
  ViStatus status = VI_SUCCESS;
  switch (row.reply) {
    case QxReplyKind::Int:
      status = VkCore_QueryViInt32(vi, command, static_cast<ViInt32 *>(reply.pointer));
      break;
    case QxReplyKind::Real:
      status = VkCore_QueryViReal64(vi, command, static_cast<ViReal64 *>(reply.pointer));
      break;
    case QxReplyKind::Bool:
      status = VkCore_QueryViBoolean(vi, command, static_cast<ViBoolean *>(reply.pointer));
      break;
    case QxReplyKind::Text: {
      // Starting from null lets the free below run on every path, including a query that failed
      // before handing over a string.
      char *text = nullptr;
      status = VkCore_QueryViStringUnknownLength(vi, command, &text);
      if (status >= 0 && text != nullptr) QxCopyOut(static_cast<ViChar *>(reply.pointer), reply.size, text);
      std::free(text);
      break;
    }
    case QxReplyKind::RealArray: {
      // A binary block goes straight into the caller's array.
      ViInt32 count = 0;
      status = VkCore_QueryViReal64Array(vi, command, reply.size, static_cast<ViReal64 *>(reply.pointer), &count);
      // The count is optional and is written just when the query did not fail; after an error the
      // caller's variable keeps its old value.
      if (status >= 0 && reply.count) *reply.count = count;
      break;
    }
    case QxReplyKind::IntArray: {
      ViInt32 count = 0;
      status = VkCore_QueryViInt32Array(vi, command, reply.size, static_cast<ViInt32 *>(reply.pointer), &count);
      if (status >= 0 && reply.count) *reply.count = count;
      break;
    }
  }
  if (status < 0) return status;
  return VkCore_CheckStatus(vi);
}

}  // namespace

// ---------------------------------------------------------------------------
// The guard's report
// ---------------------------------------------------------------------------
ViStatus QxReportException(ViSession vi, const char *function, bool allocation) noexcept {
  const ViStatus status = allocation ? VK_ERROR_ALLOCATION : VK_ERROR_CANNOT_RECOVER;
  // Recording works in fixed buffers; it cannot fail for want of memory.
  VkCoreInt_RecordErrorF(
      vi, status, 0, "%s: %s", function ? function : "",
      allocation ? "Allocation or re-allocation of memory resource failed" : "an unexpected failure ended the call");
  return status;
}

// Turns a value into its table entry by its distance from table.first: with first 3 and count 4,
// value 5 gives entry 2, and 7 is refused with the range 3..6 in the message. The status is
// written just on refusal, so the caller has to initialise it.
const char *QxMnemonicOf(ViSession vi, const char *function, const QxMnemonics &table, ViInt32 value,
                         ViStatus *status) {
  const long offset = static_cast<long>(value) - static_cast<long>(table.first);
  if (offset >= 0 && offset < table.count) return table.entries[offset];
  *status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_PARAMETER, 0,
                                   "%s: value %ld is outside the table of mnemonics %ld..%ld", function,
                                   static_cast<long>(value), static_cast<long>(table.first),
                                   static_cast<long>(table.first) + table.count - 1);
  return nullptr;
}

// The reported limit is one below the buffer size because the terminating zero takes a place.
ViStatus QxReportTooLong(ViSession vi, const char *function) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0, "%s: the command is longer than %ld characters",
                                function, static_cast<long>(QX_COMMAND_SIZE - 1));
}

// Hands the status back unchanged, so a check can be wrapped in this call and its result returned
// directly. Anything other than VI_SUCCESS is reported, warnings included.
ViStatus QxReportParameter(ViSession vi, ViStatus status, ViInt32 position, const char *displayName) {
  if (status != VI_SUCCESS) Report(vi, status, position, displayName);
  return status;
}

// ---------------------------------------------------------------------------
// Instance selector
// ---------------------------------------------------------------------------
ViStatus BuildInstanceRepCap(ViSession vi, ViInt32 instance, ViChar selector[QX_SELECTOR_SIZE]) {
  const ViStatus status = InvalidViInt32Range(vi, instance, kInstanceMin, kInstanceMax);
  if (status != VI_SUCCESS) {
    Report(vi, status, kInstancePosition, kInstanceName);
  } else {
    // Instance 7 gives "i7". A rejected instance leaves the selector untouched, so callers must
    // look at the status before using it.
    std::snprintf(selector, QX_SELECTOR_SIZE, "i%ld", static_cast<long>(instance));
  }
  return status;
}

namespace qx_detail {

// ---------------------------------------------------------------------------
// Shapes A, B, C
// ---------------------------------------------------------------------------
ViStatus SetValues(ViSession vi, const char *selector, const QxAttrParam (&params)[QX_MAX_VALUES], QxValues values) {
  ViStatus status = VI_SUCCESS;
  // An id of 0 ends the row's list. The loop also stops at the first status other than VI_SUCCESS;
  // attributes set before that stay set, as nothing is rolled back.
  for (size_t k = 0; k < QX_MAX_VALUES && params[k].id != 0 && status == VI_SUCCESS; ++k) {
    const QxValue *value = ValueAt(values, k);
    // Fewer values than the row has attributes is no error: the remaining attributes are left
    // alone and the status so far is returned.
    if (value == nullptr) break;
    status = SetOne(vi, selector, params[k].id, *value);
    if (status != VI_SUCCESS) Report(vi, status, params[k].position, params[k].displayName);
  }
  return status;
}

ViStatus GetValues(ViSession vi, const char *selector, const QxAttrParam (&params)[QX_MAX_VALUES], QxOuts outputs) {
  ViStatus status = VI_SUCCESS;
  // Stops under the same conditions as SetValues, so after a failure the outputs before the
  // failing one may already hold new values.
  for (size_t k = 0; k < QX_MAX_VALUES && params[k].id != 0 && status == VI_SUCCESS; ++k) {
    if (k >= outputs.size()) break;
    status = GetOne(vi, selector, params[k].id, outputs.begin()[k]);
    if (status != VI_SUCCESS) Report(vi, status, params[k].position, params[k].displayName);
  }
  return status;
}

// The lock lasts until the function returns, so it covers the selector, the attribute writes and
// the optional status check together. A warning from the lock does not stop the call; the instance
// check overwrites it.
ViStatus ShapeA(ViSession vi, ViInt32 instance, const QxSetRow &row, QxValues values) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = BuildInstanceRepCap(vi, instance, selector);
  if (status == VI_SUCCESS) status = SetValues(vi, selector, row.values, values);
  if (status == VI_SUCCESS && row.checkStatus) status = VkCore_CheckStatus(vi);
  return status;
}

ViStatus ShapeB(ViSession vi, ViInt32 instance, const QxGetRow &row, QxOuts outputs) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) {
    // Drops a warning from the lock. The steps below go on just for VI_SUCCESS, and without this
    // line such a warning would skip them whenever the row has no size check.
    status = VI_SUCCESS;
    if (row.sizeCheck.position > 0) {
      // The first string output is the one measured; the break ends the search whether or not its
      // size passes. This happens before the instance check, so with both wrong the buffer size is
      // the error reported.
      for (const QxOut &out : outputs) {
        if (out.type != VK_VAL_STRING) continue;
        status = InvalidViInt32RangeMin(vi, out.bufferSize, row.sizeCheck.minimum);
        if (status != VI_SUCCESS) Report(vi, status, row.sizeCheck.position, row.sizeCheck.displayName);
        break;
      }
    }
  }
  if (status == VI_SUCCESS) status = BuildInstanceRepCap(vi, instance, selector);
  if (status == VI_SUCCESS) status = GetValues(vi, selector, row.values, outputs);
  return status;
}

ViStatus ShapeC(ViSession vi, ViInt32 instance, const QxEventRow &row) {
  ViChar selector[QX_SELECTOR_SIZE] = {};
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = BuildInstanceRepCap(vi, instance, selector);
  if (status == VI_SUCCESS) {
    // The event tag has no case of its own in SetOne and lands in the default branch, which writes
    // a null text to the attribute.
    status = SetOne(vi, selector, row.id, QxValue{.type = VK_VAL_EVENT});
    // A position of 0 in the row means there is no parameter to blame, so the status is returned
    // without a parameter report.
    if (status != VI_SUCCESS && row.position > 0) Report(vi, status, row.position, row.displayName);
  }
  if (status == VI_SUCCESS && row.checkStatus) status = VkCore_CheckStatus(vi);
  return status;
}

// ---------------------------------------------------------------------------
// Shapes D, E, F and their building blocks
// ---------------------------------------------------------------------------
ViStatus CheckCommand(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values) {
  ViStatus status = VI_SUCCESS;
  // Rows not marked Checked accept any instance number here, and FormatCommand will still print
  // it.
  if (row.instance == QxInstance::Checked) {
    status = InvalidViInt32Range(vi, instance, kInstanceMin, kInstanceMax);
    if (status != VI_SUCCESS) {
      Report(vi, status, kInstancePosition, kInstanceName);
      return status;
    }
  }
  // Unsent arguments are checked too, unlike in FormatCommand, which skips them. The first bad
  // argument ends the loop, so one call reports at most one parameter.
  for (size_t k = 0; k < QX_MAX_VALUES && row.args[k].kind != QxArgKind::None; ++k) {
    const QxValue *value = ValueAt(values, k);
    if (value == nullptr) break;
    status = CheckArg(vi, row.args[k], *value);
    if (status != VI_SUCCESS) {
      Report(vi, status, row.args[k].position, row.args[k].displayName);
      break;
    }
  }
  return status;
}

ViStatus FormatCommand(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values,
                       ViChar (&buffer)[QX_COMMAND_SIZE]) {
  // Expands the row's format: the first placeholder takes the instance, later ones take the sent
  // arguments in order. With "X%ld:Y %s", instance 2 and a true Bool argument, the result is "X2:Y
  // ON".
  QxCommandText text(buffer);
  bool instanceDone = false;
  size_t argIndex = NextFormatted(row, 0);
  const QxValue empty{};
  for (const char *p = row.format; *p != '\0'; ++p) {
    if (*p != '%') {
      text.AppendChar(*p);
      continue;
    }
    if (p[1] == '%') {
      text.AppendChar('%');
      ++p;
      continue;
    }
    // Leaves p on the last character of the placeholder, and the loop's own increment then moves
    // past it: two steps from % to the d of "%ld", one step to the s of "%s".
    p += (p[1] == 'l') ? 2 : 1;  // "%ld" or "%s"; the rows are checked at compile time
    // The instance is consumed by position and not by conversion type, so a row's format has to
    // name it before any argument.
    if (!instanceDone) {
      text.AppendInt(instance);
      instanceDone = true;
      continue;
    }
    // Placeholders beyond the last possible argument produce no text.
    if (argIndex >= QX_MAX_VALUES) continue;
    const QxValue *value = ValueAt(values, argIndex);
    // An argument the caller did not supply is formatted from the empty value instead of ending
    // the command. What that prints depends on the argument's kind; a missing Text, for instance,
    // follows the null rule in AppendArg.
    const ViStatus status = AppendArg(vi, row, row.args[argIndex], value ? *value : empty, text);
    if (status != VI_SUCCESS) return status;
    argIndex = NextFormatted(row, argIndex + 1);
  }
  // The appends return nothing and just note an overflow, so one test at the end covers them all.
  // Emptying the buffer keeps a cut-off command from being used by mistake.
  if (text.Overflow()) {
    buffer[0] = '\0';
    return QxReportTooLong(vi, row.function);
  }
  return VI_SUCCESS;
}

// Arguments are checked and the whole command is built before anything is written, so a rejected
// call sends nothing. The command buffer starts uninitialised and may be read just after
// FormatCommand has succeeded.
ViStatus ShapeD(ViSession vi, ViInt32 instance, const QxCommandRow &row, QxValues values) {
  ViChar command[QX_COMMAND_SIZE];
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = CheckCommand(vi, instance, row, values);
  if (status == VI_SUCCESS) status = FormatCommand(vi, instance, row, values, command);
  if (status == VI_SUCCESS) status = QxWriteChecked(vi, command);
  return status;
}

ViStatus ShapeE(ViSession vi, ViInt32 instance, const QxArrayRow &row, QxValues values, ViInt32 count,
                const void *array) {
  ViChar prefix[QX_COMMAND_SIZE];
  // A negative element count sends no element.
  const ViInt32 elements = count > 0 ? count : 0;
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = CheckCommand(vi, instance, row.prefix, values);
  // A null array is acceptable when there is nothing to send: a count of 0 or -5 gives zero
  // elements and skips this test, but the prefix is still written with an empty array.
  if (status == VI_SUCCESS && elements > 0) {
    status = InvalidNullPointer(vi, array);
    if (status != VI_SUCCESS) Report(vi, status, row.position, row.displayName);
  }
  if (status == VI_SUCCESS) status = FormatCommand(vi, instance, row.prefix, values, prefix);
  if (status == VI_SUCCESS) {
    switch (row.kind) {
      case QxArrayKind::Boolean:
        status = VkCore_WriteViBooleanArray(vi, prefix, static_cast<const ViBoolean *>(array), elements);
        break;
      case QxArrayKind::Int32:
        status = VkCore_WriteViInt32Array(vi, prefix, static_cast<const ViInt32 *>(array), elements);
        break;
      case QxArrayKind::Real64:
        status = VkCore_WriteViReal64Array(vi, prefix, static_cast<const ViReal64 *>(array), elements);
        break;
    }
    // A warning from the write still leads to the status check, whose result then replaces it.
    if (status >= 0) status = VkCore_CheckStatus(vi);
  }
  return status;
}

ViStatus ShapeF(ViSession vi, ViInt32 instance, const QxQueryRow &row, QxValues values, const QxReply &reply) {
  ViChar command[QX_COMMAND_SIZE];
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = CheckCommand(vi, instance, row.query, values);
  // The null test is up to the row. Where it is off, the pointer reaches RunQuery as given; for a
  // text reply QxCopyOut accepts null and copies nothing.
  if (status == VI_SUCCESS && row.checkNull) {
    status = InvalidNullPointer(vi, reply.pointer);
    if (status != VI_SUCCESS) Report(vi, status, row.position, row.displayName);
  }
  if (status == VI_SUCCESS) status = FormatCommand(vi, instance, row.query, values, command);
  if (status == VI_SUCCESS) status = RunQuery(vi, row, command, reply);
  return status;
}

// Sends a query and hands the raw response to the row's parser, which fills the outputs. The
// response comes either into the fixed local buffer or as an allocated string; both end up behind
// the same pointer, so the parser need not know which was used.
ViStatus ShapeG(ViSession vi, ViInt32 instance, const QxParseRow &row, QxValues values, void *outputs) {
  ViChar command[QX_COMMAND_SIZE];
  ViChar buffer[QX_COMMAND_SIZE] = {};
  char *text = nullptr;
  const char *response = buffer;
  VkSessionLock lock(vi);
  ViStatus status = lock.status();
  if (status >= 0) status = CheckCommand(vi, instance, row.query, values);
  if (status == VI_SUCCESS) status = FormatCommand(vi, instance, row.query, values, command);
  if (status == VI_SUCCESS) {
    if (row.read == QxReadKind::Buffer) {
      ViInt32 length = 0;
      status = VkCore_Query(vi, command, VI_TRUE, QX_COMMAND_SIZE, buffer, &length);
      // Guarantees a terminator even when the reply fills the whole buffer, since the parser
      // receives a plain C string.
      buffer[QX_COMMAND_SIZE - 1] = '\0';
    } else {
      status = VkCore_Write(vi, command);
      if (status >= 0) status = VkCore_ReadViString(vi, &text);
      // A read that delivered no string is presented as an empty response, so the parser is not
      // handed a null pointer.
      response = text ? text : "";
    }
  }
  // A read warning still lets the parser run, and the parser's status replaces it. Without a
  // parser the outputs stay as they were.
  if (status >= 0 && row.parse) status = row.parse(vi, row.query.function, response, outputs);
  // Has to come after parsing because the response may point into this string. A parser must
  // therefore copy what it keeps. On the buffer path the pointer is still null and the free does
  // nothing.
  std::free(text);
  return status;
}

}  // namespace qx_detail

// ---------------------------------------------------------------------------
// Building blocks
// ---------------------------------------------------------------------------
ViInt32 QxFindMnemonic(const QxMnemonics &table, std::string_view field) noexcept {
  // The reverse of QxMnemonicOf: with first 3, a match at entry 2 gives 5. The comparison is
  // exact, including case and spaces, and the first of two equal entries wins. Since -1 means not
  // found, a table searched here should not cover that value.
  for (ViInt32 i = 0; i < table.count; ++i)
    if (field == table.entries[i]) return table.first + i;
  return -1;
}

// Asks for the status just after a write that did not fail, so a write error is returned as it is
// and not replaced by a later result.
ViStatus QxWriteChecked(ViSession vi, const char *command) {
  const ViStatus status = VkCore_Write(vi, command);
  if (status < 0) return status;
  return VkCore_CheckStatus(vi);
}

namespace {

// The shared body of both list overloads; the writer passed in fixes the element type. The format
// must contain exactly one conversion, a %ld for the instance. The instance is not range-checked
// here, no session lock is taken, and a negative count is sent as an empty list.
template <typename T>
ViStatus WriteListChecked(ViSession vi, const char *format, ViInt32 instance, const T *values, ViInt32 count,
                          ViStatus (*write)(ViSession, const char *, const T *, ViInt32)) {
  ViChar prefix[QX_COMMAND_SIZE];
  std::snprintf(prefix, sizeof prefix, format, static_cast<long>(instance));
  const ViStatus status = write(vi, prefix, values, count > 0 ? count : 0);
  if (status < 0) return status;
  return VkCore_CheckStatus(vi);
}

}  // namespace

ViStatus QxWriteListChecked(ViSession vi, const char *format, ViInt32 instance, const ViReal64 *values, ViInt32 count) {
  return WriteListChecked(vi, format, instance, values, count, VkCore_WriteViReal64Array);
}

ViStatus QxWriteListChecked(ViSession vi, const char *format, ViInt32 instance, const ViBoolean *values,
                            ViInt32 count) {
  return WriteListChecked(vi, format, instance, values, count, VkCore_WriteViBooleanArray);
}

ViStatus QxWriteChecked(ViSession vi, const char *function, const QxCommandText &text) {
  // A text that outgrew its buffer is refused before any write, so a truncated command does not
  // reach the instrument.
  if (text.Overflow()) return QxReportTooLong(vi, function);
  return QxWriteChecked(vi, text.Text());
}

void QxCommandText::AppendInt(ViInt32 value) noexcept {
  // The longest 32-bit value, -2147483648, needs 11 characters and a terminator, so 16 is enough.
  char number[16];
  std::snprintf(number, sizeof number, "%ld", static_cast<long>(value));
  Append(number);
}

void QxCommandText::AppendReal(ViReal64 value) noexcept {
  char number[64];
  VkCore_FormatReal64(number, sizeof number, value);
  Append(number);
}

void QxCommandText::AppendFixed(ViReal64 value, int decimals) noexcept {
  // In fixed notation the largest double has 309 digits before the point. With sign and point that
  // is 311 characters, which leaves room for 89 decimals even then.
  char number[400];
  const auto r = std::to_chars(number, number + sizeof number, value, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) {
    // A number that does not fit is treated like a full command buffer: nothing is appended, and
    // the flag makes QxWriteChecked refuse the text later.
    overflow_ = true;
    return;
  }
  // to_chars writes no terminator, so the length has to come from the end pointer it returns.
  Append(std::string_view(number, static_cast<size_t>(r.ptr - number)));
}

ViStatus QxReportResponse(ViSession vi, ViStatus status, const char *function, std::string_view response) noexcept {
  constexpr size_t kShown = 64;
  // The view need not be zero-terminated, so the length is passed as the precision, which must be
  // an int. A response of 100 characters is shown as its first 64 followed by "...".
  const int shown = static_cast<int>(response.size() < kShown ? response.size() : kShown);
  return VkCoreInt_RecordErrorF(vi, status, 0, "%s: unexpected response '%.*s%s'", function, shown,
                                response.data() ? response.data() : "", response.size() > kShown ? "..." : "");
}

// ---------------------------------------------------------------------------
// Response walking
// ---------------------------------------------------------------------------
bool QxFields::Next(std::string_view *field) noexcept {
  // Yields one comma-separated field per call, ignoring commas inside double quotes and keeping
  // the quotes. The text 1,"a,b", gives 1, then "a,b", then an empty field, and then false. The
  // fields are views, so the underlying response must outlive them.
  if (!more_) return false;
  bool quoted = false;
  size_t i = 0;
  for (; i < rest_.size(); ++i) {
    if (rest_[i] == '"')
      quoted = !quoted;
    else if (rest_[i] == ',' && !quoted)
      break;
  }
  *field = rest_.substr(0, i);
  // What matters is whether a comma was found, not whether text remains; that is how a trailing
  // comma still yields a last empty field. The comma itself is removed along with the field.
  more_ = i < rest_.size();
  rest_.remove_prefix(more_ ? i + 1 : i);
  return true;
}

std::string_view QxFirstLine(const char *response) noexcept {
  if (response == nullptr) return {};
  // Without a line break the count runs to the terminator and the whole response is returned. The
  // result points into the response and is valid just as long as it.
  return std::string_view(response, std::strcspn(response, "\r\n"));
}

std::string_view QxQuotedName(std::string_view field) noexcept {
  // The opening quote must be the very first character, so a field with a leading space gives an
  // empty name. A missing closing quote is tolerated: "abc without its end gives abc.
  if (field.size() < 2 || field[0] != '"') return {};
  std::string_view name = field.substr(1);
  const size_t end = name.find('"');
  return end == std::string_view::npos ? name : name.substr(0, end);
}

void QxCopyOut(ViChar *buffer, ViInt32 size, std::string_view text) noexcept {
  // Sizes of zero or below must be turned away before the subtraction below, where a negative size
  // would become a huge unsigned number.
  if (buffer == nullptr || size <= 0) return;
  // Reserves one place for the terminator and silently cuts the rest: "hello" into a size of 4
  // leaves "hel".
  const size_t n = text.size() < static_cast<size_t>(size) - 1 ? text.size() : static_cast<size_t>(size) - 1;
  // An empty view may carry a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (n > 0) std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}
