// Utility exports: checking and time-out switches, errors, identification and
// revision, self-test, raw SCPI. Exports of one shape are rows handed to that
// shape's routine; the attribute accessors and file transfer are in
// utility_attr.cpp.
#include <climits>
#include <cstdlib>
#include <cstring>

#include "driver/driver.h"
#include "driver/meas_common.h"
#include "driver/utility_kit.h"

namespace {

// Turns C calls into a short path through the core: the exception guard comes first, then usually
// a session lock or pin, argument checks, the core call and, for many queries, a final instrument
// status check. The first failing step ends the path, and its status goes back to the caller. The
// helpers in the unnamed namespace hold the parts several exports share, while the exports add the
// name, parameter positions and buffer sizes to report or pass on. State lives in the session
// record and in the core, not here. Calls that switch session flags or wait for operation complete
// hold a pin instead of the lock.
constexpr ViInt32 kErrorQueryTextSize = 1024;
// Must stay equal to the 256 in DriverStatusMessage's signature. An array parameter is only a
// pointer, so the compiler does not compare the two.
constexpr ViInt32 kStatusMessageSize = 256;
// Passed to the core as the capacity of both revision buffers. quenrix_revision_query has no size
// argument, so its caller has to provide this much room for each text.
constexpr ViInt32 kRevisionSize = 256;
// Capacity assumed for the caller's message buffer. The longer texts written there have 17
// characters, so 18 bytes with the terminator are used.
constexpr ViInt32 kSelfTestMessageSize = 48;
constexpr ViInt32 kSelfTestAnswerSize = 64;

// These three attributes are accessed as text with VK_DIRECT_CALL: the first two are read into a
// caller's buffer, the third is set with a null text.
constexpr ViUInt32 kAttrSystemVersion = 1150161;
constexpr ViUInt32 kAttrSystemAllErrors = 1150163;
constexpr ViUInt32 kAttrSystemPreset = 1150164;

// ---------------------------------------------------------------------------
// Session settings switched without the session lock
// ---------------------------------------------------------------------------
using SessionFlag = ViBoolean VkCoreSession::*;

// The pointer to member selects which ViBoolean of the session record changes, so one routine
// serves several switches. When the session lookup gives anything but VI_SUCCESS, nothing is
// written and that status is returned.
ViStatus SetSessionFlag(ViSession vi, SessionFlag flag, ViBoolean value) {
  VkSessionPin pin(vi);  // no lock, but a close on another thread must not free the record meanwhile
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status == VI_SUCCESS) session->*flag = value;
  return status;
}

// ---------------------------------------------------------------------------
// One attribute through a direct call, a failure reported at a fixed place
// (the place of the value, counted as in the published parameter lists).
// ---------------------------------------------------------------------------
struct AttributeRow {
  ViUInt32 id;
  // Position and display name handed to QxReport together with the status of the access.
  QxParam param;
};

constexpr AttributeRow kSetTimeout = {VK_ATTR_OPC_TIMEOUT, {3, "Timeout"}};
constexpr AttributeRow kGetTimeout = {VK_ATTR_OPC_TIMEOUT, {3, "Timeout"}};
constexpr AttributeRow kSetCheckStatus = {VK_ATTR_QUERY_INSTRUMENT_STATUS, {3, "State"}};

// `access` receives the row's attribute identifier and returns the status of its core call. It
// runs while the lock is held, and because it is called before this function returns, the exports'
// lambdas can capture their arguments by reference.
template <typename Access>
ViStatus AttributeWithReport(ViSession vi, const AttributeRow &row, Access access) {
  VkSessionLock lock(vi);
  // Any status other than VI_SUCCESS stops here, warnings included, so the attribute is not
  // touched.
  if (lock.status() != VI_SUCCESS) return lock.status();
  // The access is evaluated first and its status passed on for reporting, still under the lock,
  // because `lock` is released only on return.
  return QxReport(vi, access(row.id), row.param);
}

// ---------------------------------------------------------------------------
// Raw scalar queries: the command is checked for a length of at least 1, the
// output pointer for null, then the query and the status check.
// ---------------------------------------------------------------------------
constexpr QxParam kCommandLength = {2, "Command (null string length)"};
constexpr QxParam kValue = {3, "Value"};

// The command is checked before the pointer, so when both are bad the command is the one reported.
// The caller holds the session lock.
ViStatus CheckCommandAndValue(ViSession vi, const char *command, const void *value) {
  // A null command counts as length 0, the same as an empty one, and so falls below the minimum of
  // 1 without strlen reading through null.
  size_t length = command ? std::strlen(command) : 0;
  // The range check takes a ViInt32, so longer lengths are held at INT_MAX. With a 64-bit size_t,
  // a plain cast of 3000000000 would typically give -1294967296 and make a long command look too
  // short.
  ViInt32 counted = length > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<ViInt32>(length);
  ViStatus status = InvalidViInt32Range(vi, counted, 1, INT_MAX);
  if (status != VI_SUCCESS) return QxReport(vi, status, kCommandLength);
  return QxCheckPointers(vi, {{value, kValue}});
}

// The common signature of the core's typed queries. It lets RawScalarQuery take the query as an
// argument, and T ties the output pointer to the query's type.
template <typename T>
using ScalarQuery = ViStatus (*)(ViSession, const char *, T *);

// The exports name T explicitly and pass the matching core function. Checks come before the query,
// so a refused argument sends nothing to the instrument from here.
template <typename T>
ViStatus RawScalarQuery(ViSession vi, const char *command, T *value, ScalarQuery<T> query) {
  VkSessionLock lock(vi);
  if (lock.status() != VI_SUCCESS) return lock.status();
  ViStatus status = CheckCommandAndValue(vi, command, value);
  if (status != VI_SUCCESS) return status;
  // Only a negative status ends the call. A positive one, a warning, lets the status check run,
  // and the result of that check is then returned in its place.
  if ((status = query(vi, command, value)) < VI_SUCCESS) return status;
  return VkCore_CheckStatus(vi);
}

// ---------------------------------------------------------------------------
// Self-test
// ---------------------------------------------------------------------------
ViStatus SelfTest(ViSession vi, ViInt16 *result, ViChar message[]) {
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status != VI_SUCCESS) return status;
  ViInt16 outcome = 0;
  // In simulation nothing is sent: the outcome stays 0 and the message is the passed one.
  if (!VkCore_Simulating(vi)) {
    ViChar answer[kSelfTestAnswerSize] = {};
    ViInt32 count = 0;
    // The wait is bounded by the session's own self-test time-out, not by a value from the caller.
    status =
        VkCoreInt_QueryWithOpc(vi, "*TST?", VI_TRUE, session->selfTestTimeout, VI_TRUE, sizeof answer, answer, &count);
    if (status < VI_SUCCESS) return status;
    // strtol needs a terminated text. Ending the last byte here guarantees that whatever length
    // the query filled in.
    answer[sizeof answer - 1] = '\0';
    // The answer read as a 16-bit integer; a number beyond 16 bits keeps its low bits.
    outcome = static_cast<ViInt16>(std::strtol(answer, nullptr, 10));
  }
  *result = outcome;
  // Zero means passed, and any other outcome means failed: an answer of "3" gives result 3 and the
  // failed text.
  VkCore_CopyString(message, kSelfTestMessageSize, outcome != 0 ? "Self-Test Failed." : "Self-Test Passed.");
  return status;
}

// The message source of the error report: the driver's texts, 256 bytes.
ViStatus DriverStatusMessage(ViSession vi, ViStatus code, ViChar text[256]) {
  return VkCore_StatusMessage(vi, code, kStatusMessageSize, text, QxStatusTexts, QxStatusTextCount);
}

}  // namespace

// ---------------------------------------------------------------------------
// Session, checking and time-out functions
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_SetTimeout(ViSession instrumentHandle, ViInt32 timeout) {
  return QxExport(instrumentHandle, "quenrix_SetTimeout", [&] {
    // The lambda supplies only the typed core call; lock, attribute identifier and failure report
    // come from AttributeWithReport.
    return AttributeWithReport(instrumentHandle, kSetTimeout, [&](ViUInt32 id) {
      return VkCore_SetAttributeViInt32(instrumentHandle, "", id, VK_DIRECT_CALL, timeout);
    });
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_GetTimeout(ViSession instrumentHandle, ViInt32 *timeout) {
  return QxExport(instrumentHandle, "quenrix_GetTimeout", [&] {
    return AttributeWithReport(instrumentHandle, kGetTimeout, [&](ViUInt32 id) {
      return VkCore_GetAttributeViInt32(instrumentHandle, "", id, VK_DIRECT_CALL, timeout);
    });
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_SetCheckStatus(ViSession instrumentHandle, ViBoolean state) {
  return QxExport(instrumentHandle, "quenrix_SetCheckStatus", [&] {
    return AttributeWithReport(instrumentHandle, kSetCheckStatus, [&](ViUInt32 id) {
      return VkCore_SetAttributeViBoolean(instrumentHandle, "", id, VK_DIRECT_CALL, state);
    });
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_SetVISATimeout(ViSession instrumentHandle, ViUInt32 visaTimeout) {
  return QxExport(instrumentHandle, "quenrix_SetVISATimeout", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    // Goes to the core's separate VISA time-out, not to VK_ATTR_OPC_TIMEOUT, which
    // quenrix_SetTimeout changes. Setting one here does not set the other.
    return VkCore_SetVisaTimeout(instrumentHandle, visaTimeout);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_GetVISATimeout(ViSession instrumentHandle, ViUInt32 *visaTimeout) {
  return QxExport(instrumentHandle, "quenrix_GetVISATimeout", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    // The output pointer is checked after the lock and before the core call, and a refusal is
    // reported as parameter 2.
    ViStatus status = QxCheckPointers(instrumentHandle, {{visaTimeout, {2, "VISA Timeout"}}});
    if (status != VI_SUCCESS) return status;
    return VkCore_GetVisaTimeout(instrumentHandle, visaTimeout);
  });
}

// Goes through SetSessionFlag and therefore under a pin only, so the switch can change while
// another thread is inside a locked call.
QUENRIX_EXPORT(ViStatus) quenrix_setCheckOption(ViSession instrumentHandle, ViBoolean optionChecking) {
  return QxExport(instrumentHandle, "quenrix_setCheckOption",
                  [&] { return SetSessionFlag(instrumentHandle, &VkCoreSession::optionChecking, optionChecking); });
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigureAutoSystemErrQuery(ViSession instrumentHandle, ViBoolean autoSystErrQuery) {
  return QxExport(instrumentHandle, "quenrix_ConfigureAutoSystemErrQuery", [&] {
    return SetSessionFlag(instrumentHandle, &VkCoreSession::autoSystemErrorQuery, autoSystErrQuery);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_ConfigureMultiThreadLocking(ViSession instrumentHandle, ViBoolean multiThreadLocking) {
  return QxExport(instrumentHandle, "quenrix_ConfigureMultiThreadLocking", [&] {
    return SetSessionFlag(instrumentHandle, &VkCoreSession::multiThreadLocking, multiThreadLocking);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ConfigureErrorChecking(ViSession instrumentHandle, ViBoolean optionChecking, ViBoolean rangeChecking,
                               ViBoolean statusChecking) {
  // Applies option checking, then status checking, then range checking, and stops at the first
  // failure without undoing earlier steps. If setting the status attribute fails, for example, the
  // option flag already has its new value while range checking has not been touched.
  return QxExport(instrumentHandle, "quenrix_ConfigureErrorChecking", [&] {
    // SetSessionFlag's own pin ends when it returns. This outer one keeps the session record alive
    // across all three steps.
    VkSessionPin pin(instrumentHandle);
    ViStatus status = SetSessionFlag(instrumentHandle, &VkCoreSession::optionChecking, optionChecking);
    if (status != VI_SUCCESS) return status;
    // The value travels by address with VK_VAL_BOOLEAN as its type tag, so the tag and the
    // pointed-to type have to change together.
    status = VkCoreInt_SetAttribute(instrumentHandle, "", VK_ATTR_QUERY_INSTRUMENT_STATUS, 0, VK_VAL_BOOLEAN,
                                    &statusChecking);
    // A warning does not stop the sequence, but it is not kept either: the status of the
    // range-check step becomes the result.
    if (status < VI_SUCCESS) return status;
    return VkCoreInt_SetAttribute(instrumentHandle, "", VK_ATTR_RANGE_CHECK, 0, VK_VAL_BOOLEAN, &rangeChecking);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_ClearError(ViSession instrumentHandle) {
  return QxExport(instrumentHandle, "quenrix_ClearError", [&] {
    // A pin rather than the lock: it keeps the record from being freed by a close on another
    // thread while the error information is cleared.
    VkSessionPin pin(instrumentHandle);
    return VkCore_ClearErrorInfo(instrumentHandle);
  });
}

// ---------------------------------------------------------------------------
// Error and identification functions
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_error_query(ViSession instrumentHandle, ViInt32 *errorCode, ViChar errorMessage[]) {
  return QxExport(instrumentHandle, "quenrix_error_query", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    ViStatus status = QxCheckPointers(instrumentHandle, {{errorCode, {2, "Null address for Error Code"}},
                                                         {errorMessage, {3, "Null address for Error Message"}}});
    if (status != VI_SUCCESS) return status;
    // The core is told the message buffer holds 1024 bytes. The export has no size argument, so
    // the caller's buffer must really be that large.
    return VkCore_ReadErrorQueue(instrumentHandle, errorCode, kErrorQueryTextSize, errorMessage);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_error_message(ViSession instrumentHandle, ViStatus errorCode, ViChar errorMessage[]) {
  return QxExport(instrumentHandle, "quenrix_error_message", [&] {
    VkSessionLock lock(instrumentHandle);  // result ignored: works without a session
    ViStatus status = QxCheckPointers(instrumentHandle, {{errorMessage, {3, "Null address for Error Message"}}});
    if (status != VI_SUCCESS) return status;
    // The capacity passed is a fixed 256 bytes, which the caller's buffer must provide. The
    // driver's table adds its own codes, for example "Instrument in incorrect state" for
    // 0xBFFC2003.
    return VkCore_StatusMessage(instrumentHandle, errorCode, kStatusMessageSize, errorMessage, QxStatusTexts,
                                QxStatusTextCount);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_GetError(ViSession instrumentHandle, ViStatus *code, ViInt32 bufferSize, ViChar description[]) {
  return QxExport(instrumentHandle, "quenrix_GetError", [&] {
    VkSessionLock lock(instrumentHandle);  // result ignored: handle 0 reads the process-wide error
    ViStatus status = QxCheckPointers(
        instrumentHandle, {{code, {2, "Null address for Error"}}, {description, {4, "Null address for Description"}}});
    if (status != VI_SUCCESS) return status;
    // DriverStatusMessage is passed as a function so that the core's formatting can find texts for
    // the driver's codes too.
    return VkCore_FormatError(instrumentHandle, DriverStatusMessage, code, bufferSize, description);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_ErrorList(ViSession instrumentHandle, ViInt32 bufferSize, ViChar errors[]) {
  return QxExport(instrumentHandle, "quenrix_ErrorList", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    // The size is tested before the pointer, with a minimum of 1. A refusal is reported as
    // parameter 2 and the attribute is not read.
    ViStatus status = InvalidViInt32RangeMin(instrumentHandle, bufferSize, 1);
    if (status != VI_SUCCESS) return QxReport(instrumentHandle, status, {2, "Buffer Size"});
    if ((status = QxCheckPointers(instrumentHandle, {{errors, {3, "Null address for Errors"}}})) != VI_SUCCESS)
      return status;
    // A second lock by the same thread around the attribute access, so the session lock must allow
    // nesting. Both are held until the return and released in reverse order, the inner one first.
    VkSessionLock inner(instrumentHandle);
    return VkCore_GetAttributeText(instrumentHandle, "", kAttrSystemAllErrors, VK_DIRECT_CALL, bufferSize, errors);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_SystemVersion(ViSession instrumentHandle, ViInt32 length, ViChar systemVersion[]) {
  return QxExport(instrumentHandle, "quenrix_SystemVersion", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    ViStatus status = VI_SUCCESS;
    {
      // The braces limit this nested lock to the attribute read. The report and the status check
      // below run under the outer lock alone.
      VkSessionLock inner(instrumentHandle);
      status = VkCore_GetAttributeText(instrumentHandle, "", kAttrSystemVersion, VK_DIRECT_CALL, length, systemVersion);
    }
    // Compares with VI_SUCCESS, so a warning from the read is also reported and returned, and the
    // instrument status check is skipped. quenrix_Preset differs: it goes on after a warning.
    if (status != VI_SUCCESS) return QxReport(instrumentHandle, status, {2, "System Version"});
    return VkCore_CheckStatus(instrumentHandle);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_IDQueryResponse(ViSession instrumentHandle, ViInt32 bufferSize, ViChar idQueryResponse[],
                        ViInt32 *returnedValues) {
  return QxExport(instrumentHandle, "quenrix_IDQueryResponse", [&] {
    // Reuses the public string query, which brings its own guard, lock and argument checks, so no
    // lock is taken here. An exception inside it is reported under quenrix_QueryViString's name.
    // The cast is needed because ViString is not const; the literal must never be written to.
    ViStatus status =
        quenrix_QueryViString(instrumentHandle, const_cast<ViChar *>("*IDN?"), bufferSize, idQueryResponse);
    // The count is optional: a null pointer skips it, and a failed query leaves it unchanged. It
    // excludes the terminator, so "ABC" in a buffer of 8 gives 3. strnlen stops at the buffer's
    // end, and a size of 0 or less gives 0 without reading the buffer.
    if (status >= VI_SUCCESS && returnedValues) {
      *returnedValues =
          bufferSize > 0 ? static_cast<ViInt32>(strnlen(idQueryResponse, static_cast<size_t>(bufferSize))) : 0;
    }
    return status;
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_revision_query(ViSession instrumentHandle, ViChar instrumentDriverRevision[], ViChar firmwareRevision[]) {
  return QxExport(instrumentHandle, "quenrix_revision_query", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    ViStatus status = QxCheckPointers(instrumentHandle,
                                      {{instrumentDriverRevision, {2, "Null address for Instrument Driver Revision"}},
                                       {firmwareRevision, {3, "Null address for Instrument Revision"}}});
    if (status != VI_SUCCESS) return status;
    // The two texts are read one after the other. If the firmware read fails, the driver revision
    // already written stays in the caller's buffer.
    status = VkCore_GetAttributeViString(instrumentHandle, "", VK_ATTR_DRIVER_REVISION, 0, kRevisionSize,
                                         instrumentDriverRevision);
    if (status < VI_SUCCESS) return status;
    status = VkCore_GetAttributeViString(instrumentHandle, "", VK_ATTR_INSTRUMENT_FIRMWARE_REVISION, 0, kRevisionSize,
                                         firmwareRevision);
    if (status < VI_SUCCESS) return status;
    return VkCore_CheckStatus(instrumentHandle);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_self_test(ViSession instrumentHandle, ViInt16 *selfTestResult, ViChar selfTestMessage[]) {
  return QxExport(instrumentHandle, "quenrix_self_test", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    // Has to come before SelfTest, which writes both outputs without testing the pointers.
    ViStatus status = QxCheckPointers(instrumentHandle, {{selfTestResult, {2, "Null address for Test Result"}},
                                                         {selfTestMessage, {3, "Null address for Test Message"}}});
    if (status != VI_SUCCESS) return status;
    // A negative status returns at once; after a warning the result of the status check is what
    // the caller sees.
    if ((status = SelfTest(instrumentHandle, selfTestResult, selfTestMessage)) < VI_SUCCESS) return status;
    return VkCore_CheckStatus(instrumentHandle);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_ReliabilityIndicator(ViSession instrumentHandle, ViInt32 reliabilityCode, ViChar reliabilityMessage[]) {
  return QxExport(instrumentHandle, "quenrix_ReliabilityIndicator", [&] {
    VkSessionLock lock(instrumentHandle);  // result ignored: a plain table lookup
    // The handle plays no part in the lookup, which takes only the code and the output buffer. Its
    // status is returned unchanged.
    return QxLookupReliabilityIndicator(reliabilityCode, reliabilityMessage);
  });
}

// ---------------------------------------------------------------------------
// Raw SCPI
// ---------------------------------------------------------------------------
QUENRIX_EXPORT(ViStatus) quenrix_WriteInstrData(ViSession instrumentHandle, ViString writeBuffer) {
  return QxExport(instrumentHandle, "quenrix_WriteInstrData", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    // The text goes to the core as given, without the length check the raw queries make, and this
    // export adds no status check after the write.
    return VkCore_Write(instrumentHandle, writeBuffer);
  });
}

// Binds RawScalarQuery to one value type; the explicit template argument and the core function
// must name the same type, or the call does not compile.
QUENRIX_EXPORT(ViStatus) quenrix_QueryViBoolean(ViSession instrumentHandle, ViString command, ViBoolean *value) {
  return QxExport(instrumentHandle, "quenrix_QueryViBoolean",
                  [&] { return RawScalarQuery<ViBoolean>(instrumentHandle, command, value, VkCore_QueryViBoolean); });
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryViInt32(ViSession instrumentHandle, ViString command, ViInt32 *value) {
  return QxExport(instrumentHandle, "quenrix_QueryViInt32",
                  [&] { return RawScalarQuery<ViInt32>(instrumentHandle, command, value, VkCore_QueryViInt32); });
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryViReal64(ViSession instrumentHandle, ViString command, ViReal64 *value) {
  return QxExport(instrumentHandle, "quenrix_QueryViReal64",
                  [&] { return RawScalarQuery<ViReal64>(instrumentHandle, command, value, VkCore_QueryViReal64); });
}

// Strings need a buffer size, which the ScalarQuery signature has no place for, so the lock and
// the checks are written out here instead of using RawScalarQuery.
QUENRIX_EXPORT(ViStatus)
quenrix_QueryViString(ViSession instrumentHandle, ViString command, ViInt32 bufferSize, ViChar value[]) {
  return QxExport(instrumentHandle, "quenrix_QueryViString", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    ViStatus status = CheckCommandAndValue(instrumentHandle, command, value);
    if (status != VI_SUCCESS) return status;
    // No separate VkCore_CheckStatus call follows, unlike in the scalar queries; the status of
    // this core call is the result.
    return VkCore_QueryViStringChecked(instrumentHandle, command, bufferSize, value);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_QueryOPC(ViSession instrumentHandle, ViInt32 *opc) {
  return QxExport(instrumentHandle, "quenrix_QueryOPC", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    // Nested lock held together with the outer one until the export returns, through the query and
    // the status check.
    VkSessionLock inner(instrumentHandle);
    // The literal has five characters and meets the minimum length, so in practice this call tests
    // `opc` for null.
    ViStatus status = CheckCommandAndValue(instrumentHandle, "*OPC?", opc);
    if (status != VI_SUCCESS) return status;
    if ((status = VkCore_QueryViInt32(instrumentHandle, "*OPC?", opc)) < VI_SUCCESS) return status;
    return VkCore_CheckStatus(instrumentHandle);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_ProcessAllPreviousCommands(ViSession instrumentHandle) {
  return QxExport(instrumentHandle, "quenrix_ProcessAllPreviousCommands", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    VkSessionLock inner(instrumentHandle);
    // The *WAI command makes the instrument finish earlier commands before it executes later ones.
    // It has no answer, so this export does not read anything back to learn when that has
    // happened.
    return VkCore_Write(instrumentHandle, "*WAI");
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_Preset(ViSession instrumentHandle) {
  return QxExport(instrumentHandle, "quenrix_Preset", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() != VI_SUCCESS) return lock.status();
    ViStatus status = VI_SUCCESS;
    {
      VkSessionLock inner(instrumentHandle);
      // The attribute serves as an action, so there is no value to pass and the text is null. The
      // nested lock covers only this access.
      status = VkCore_SetAttributeText(instrumentHandle, "", kAttrSystemPreset, VK_DIRECT_CALL, nullptr);
    }
    // Only an error returns early. After a warning the status check still runs and decides the
    // result.
    if (status < VI_SUCCESS) return status;
    return VkCore_CheckStatus(instrumentHandle);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_WriteCommandWithOPCSync(ViSession instrumentHandle, ViString writeBuffer, ViUInt32 timeout) {
  return QxExport(instrumentHandle, "quenrix_WriteCommandWithOPCSync", [&] {
    VkSessionPin pin(instrumentHandle);
    // The core takes a signed limit, so larger values are held at INT_MAX: 4294967295 becomes
    // 2147483647, where a plain cast would typically give -1.
    ViInt32 limit = timeout > static_cast<ViUInt32>(INT_MAX) ? INT_MAX : static_cast<ViInt32>(timeout);
    return VkCoreInt_WriteWithOpc(instrumentHandle, writeBuffer, VI_TRUE, limit);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_QueryWithOPCSync(ViSession instrumentHandle, ViString writeBuffer, ViUInt32 timeout, ViInt32 bufferSize,
                         ViChar readBuffer[], ViUInt32 *numBytesRead) {
  return QxExport(instrumentHandle, "quenrix_QueryWithOPCSync", [&] {
    VkSessionPin pin(instrumentHandle);
    ViInt32 limit = timeout > static_cast<ViUInt32>(INT_MAX) ? INT_MAX : static_cast<ViInt32>(timeout);
    // Starts at 0 so that the byte count below is defined even when the query fails before setting
    // it.
    ViInt32 length = 0;
    ViStatus status =
        VkCore_QueryViStringWithOpc(instrumentHandle, writeBuffer, limit, bufferSize, readBuffer, &length);
    // Written whatever the status, unless the caller passed null. A negative length is reported as
    // 0, because converting -1 to ViUInt32 would give a huge count.
    if (numBytesRead) *numBytesRead = static_cast<ViUInt32>(length < 0 ? 0 : length);
    return status;
  });
}
