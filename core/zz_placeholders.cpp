// Weak placeholders for operations not written yet, so that the tree links while
// the engine is being filled in. Each real definition replaces its placeholder.
// This file goes away once every operation exists.
#include "core/vkcore.h"
#include "driver/driver.h"

// Marks a definition as weak, so an ordinary definition of the same symbol in another object file
// wins at link time without a duplicate-symbol error. The match is by linker symbol: where a
// function has C++ linkage its parameter types are part of that symbol, so a real definition with
// one type changed becomes a separate overload, and callers of the old signature still reach the
// stub. A linker also does not pull a member out of a static archive merely to override a weak
// definition it already has.
#define QX_PLACEHOLDER __attribute__((weak))
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Fails without storing anything in *session. A caller has to test the status before it follows
// the pointer, because the variable still holds whatever it held before the call, not null.
QX_PLACEHOLDER ViStatus VkCore_GetSession(ViSession vi, VkCoreSession **session) { return VI_ERROR_NIMPL_OPER; }
// No lock is taken here, and the matching unlock releases nothing. The two belong together:
// replacing one alone would leave a lock that is never released, or a release with no lock behind
// it.
QX_PLACEHOLDER ViStatus VkCore_LockSession(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_UnlockSession(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
// Creation fails before any handle exists, and *handle is not set to zero. A cleanup path that
// frees the handle after a failure needs a variable that was initialized by the caller.
QX_PLACEHOLDER ViStatus VkCore_CreateSession(const char *resourceName, const VkCoreAttribute *const *attrList, ViInt32 attrCount, ViBoolean simulate, ViBoolean reuse, ViBoolean external, ViSession *handle) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_FreeSession(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_BuildRepCapTable(ViSession vi, const VkCoreRepCapDef *list, ViInt32 count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_FreeRepCapTable(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
// A predicate has no status to return, so it answers 0, the VISA false value, for any session,
// even an invalid one. Code that branches on it takes its non-simulated path until the real
// definition is linked.
QX_PLACEHOLDER ViBoolean VkCore_Simulating(ViSession vi) { return 0; }
// With 0 returned here, code that guards its range checks with this call skips them. The answer
// does not depend on the session.
QX_PLACEHOLDER ViBoolean VkCore_RangeChecking(ViSession vi) { return 0; }
QX_PLACEHOLDER ViBoolean VkCore_StatusChecking(ViSession vi) { return 0; }
// Returns void, so the error details are dropped and the caller gets no sign of it. A later read
// of the error information cannot find them.
QX_PLACEHOLDER void VkCoreInt_RecordError(ViSession vi, ViStatus primary, ViStatus secondary, const char *elaboration) {}
// The one stub that hands back a status given by its caller instead of VI_ERROR_NIMPL_OPER. This
// keeps the form "return VkCoreInt_RecordErrorF(...)" meaningful: a caller that passes
// VI_ERROR_TMO as primary still returns VI_ERROR_TMO. The secondary code and the formatted text
// are lost, and the variable arguments are never read.
QX_PLACEHOLDER ViStatus VkCoreInt_RecordErrorF(ViSession vi, ViStatus primary, ViStatus secondary, const char *fmt, ...) { (void)vi; (void)secondary; (void)fmt; return primary; }
QX_PLACEHOLDER ViStatus VkCore_SetErrorInfo(ViSession vi, ViBoolean overwrite, ViStatus primary, ViStatus secondary, const char *elaboration) { return VI_ERROR_NIMPL_OPER; }
// Neither code nor the text is written, so the caller must not print elaboration after this
// failure. The array bound in the parameter is documentation to the compiler, which treats it as a
// plain pointer; a shorter buffer would still compile.
QX_PLACEHOLDER ViStatus VkCore_GetErrorInfo(ViSession vi, ViStatus *primary, ViStatus *secondary, ViChar elaboration[VK_ELAB_SIZE]) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ClearErrorInfo(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
// The status passed in is not the one returned. Given a parameter error, the caller receives
// VI_ERROR_NIMPL_OPER, unlike with VkCoreInt_RecordErrorF, which passes its primary code through.
QX_PLACEHOLDER ViStatus VkCore_ReportParameterError(ViSession vi, ViStatus status, ViStatus position, const char *displayName) { return VI_ERROR_NIMPL_OPER; }
// Returns the same code for each position, so parameter 1 and parameter 5 cannot be told apart
// from the result.
QX_PLACEHOLDER ViStatus VkCore_ParameterPosition(ViInt32 position) { return VI_ERROR_NIMPL_OPER; }
// The result does not depend on the value: 5 checked against 0 to 10 yields the same error as 50
// does. Until this is replaced, a caller that stops on a negative status rejects valid input too.
// The other Invalid... checks below behave alike.
QX_PLACEHOLDER ViStatus InvalidViInt32Range(ViSession vi, ViInt32 value, ViInt32 minimum, ViInt32 maximum) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus InvalidViInt32RangeMin(ViSession vi, ViInt32 value, ViInt32 minimum) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus InvalidViInt32RangeMax(ViSession vi, ViInt32 value, ViInt32 maximum) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus InvalidViInt32Value(ViSession vi, ViInt32 value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus InvalidViReal64Range(ViSession vi, ViReal64 value, ViReal64 minimum, ViReal64 maximum) { return VI_ERROR_NIMPL_OPER; }
// A valid pointer fails here just as a null one does, since the argument is never looked at.
QX_PLACEHOLDER ViStatus InvalidNullPointer(ViSession vi, const void *pointer) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_StatusMessage(ViSession vi, ViStatus code, ViInt32 size, ViChar *text, const VkCoreStatusText *driverTable, ViInt32 driverCount) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_FormatError(ViSession vi, VkCoreMessageSource source, ViStatus *code, ViInt32 size, ViChar *text) { return VI_ERROR_NIMPL_OPER; }
// Returns 0 and leaves the destination as it was, without even a terminating zero. A buffer that
// was never initialized is therefore still not a string after the call.
QX_PLACEHOLDER ViBoolean VkCore_CopyString(ViChar *destination, ViInt32 size, const char *source) { return 0; }
// The text is not shortened, and the 0 returned is not its length.
QX_PLACEHOLDER ViInt32 VkCore_TrimString(ViChar *text, ViInt32 mode) { return 0; }
QX_PLACEHOLDER ViStatus VkCore_ReportInvalidType(ViSession vi, ViUInt32 type, const char *context) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ApplyAttributeDefaults(ViSession vi, ViBoolean includeInherent) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_SetAttributeP2Value(ViSession vi, VkCoreAttribute *attr, const void *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_CopyAttributeValue(const VkCoreAttribute *attr, void *destination, ViInt32 destinationSize) { return VI_ERROR_NIMPL_OPER; }
// On this failure *attr is left alone rather than set to null, so a null test on the pointer
// cannot replace the test of the status.
QX_PLACEHOLDER ViStatus VkCore_FindAttribute(ViSession vi, ViUInt32 id, VkCoreAttribute **attr) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus FindRepCap(ViSession vi, const VkCoreRepCap *table, ViInt32 tableCount, const char *name, const VkCoreRepCap **entry) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus GetRepCapCmdAtIndex(ViSession vi, const VkCoreRepCap *entry, ViInt32 index, ViInt32 bufferSize, ViChar *text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus GetRepCapNameAtIndex(ViSession vi, const VkCoreRepCap *entry, ViInt32 index, ViInt32 bufferSize, ViChar *text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetRepCapCmd(ViSession vi, const char *name, const char *selector, ViInt32 bufferSize, ViChar *text) { return VI_ERROR_NIMPL_OPER; }
// Nothing is allocated and *newText keeps its old value. Cleanup code that frees the pointer on
// each path is sound only if the caller set it to null first.
QX_PLACEHOLDER ViStatus Vk_BuildAttrCommandString(ViSession vi, const VkCoreAttribute *attr, const char *selector, const char *command, char **newText) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetRepCapCount(ViSession vi, const char *name, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetAttributeRepCapIds(ViSession vi, ViUInt32 attributeID, ViInt32 bufferSize, ViChar *text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_CheckAttributeRepCap(ViSession vi, const VkCoreRepCap *entry, const VkCoreAttribute *attr) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetAttributeRepCapIdNames(ViSession vi, ViUInt32 attributeID, const char *repeatedCapabilityId, ViInt32 bufferSize, ViChar *text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetAttributeRepCapName(ViSession vi, ViUInt32 attributeID, const char *repcapNameID, ViInt32 index, ViInt32 bufferSize, ViChar *repcapname) { return VI_ERROR_NIMPL_OPER; }
// The same 0 comes back for any list and any text, null included, so it says nothing about whether
// or where a word matched.
QX_PLACEHOLDER ViInt32 VkCore_FindWord(const char *const *wordList, const char *text) { return 0; }
QX_PLACEHOLDER ViBoolean VkCore_ParseBoolean(const char *text) { return 0; }
// The parsers return their value directly and have no way to report failure. Here "12" gives 0,
// exactly as "0" does, so a caller cannot notice that no parsing took place. The other
// VkCore_Parse functions that return a number or a boolean act the same way.
QX_PLACEHOLDER ViInt32 VkCore_ParseInt32(const char *text) { return 0; }
QX_PLACEHOLDER ViInt64 VkCore_ParseInt64(const char *text) { return 0; }
QX_PLACEHOLDER ViReal64 VkCore_ParseReal64(const char *text) { return 0; }
QX_PLACEHOLDER ViUInt64 VkCore_ParseBinaryDigits(const char *text) { return 0; }
// Neither *array nor *count changes. A caller that ignored the status would loop over a stale
// count with a stale pointer, so both are usable only after success.
QX_PLACEHOLDER ViStatus VkCore_Convert_String_To_ViBooleanArray(ViSession vi, const char *text, ViBoolean **array, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_Convert_String_To_ViInt32Array(ViSession vi, const char *text, ViInt32 **array, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus Vk_ConvertCsvStringToViReal64Array(ViSession vi, const char *text, ViReal64 **array, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus Vk_ConvertCsvToViReal64Array(ViSession vi, const char *text, size_t length, ViReal64 **array, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_Convert_ViBooleanArray_To_String(ViSession vi, ViInt32 count, const ViBoolean *array, const char *prefix, char **text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_Convert_ViInt32array_To_String(ViSession vi, ViInt32 count, const ViInt32 *const *arrays, ViInt32 arrayCount, const char *prefix, char **text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus Vk_Convert_ViReal64array_To_String(ViSession vi, ViInt32 count, const ViReal64 *const *arrays, ViInt32 arrayCount, const char *prefix, char **text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_WriteViBooleanArray(ViSession vi, const char *prefix, const ViBoolean *array, ViInt32 count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_WriteViInt32Array(ViSession vi, const char *prefix, const ViInt32 *array, ViInt32 count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_WriteViReal64Array(ViSession vi, const char *prefix, const ViReal64 *array, ViInt32 count) { return VI_ERROR_NIMPL_OPER; }
// Here text points to a string the caller already has. The stub neither appends to it nor replaces
// or frees it: with "A" in place and the number 5 to add, the caller still holds the same "A" and
// still owns it.
QX_PLACEHOLDER ViStatus VkCore_StrCatInt32(ViSession vi, char **text, const char *prefix, ViInt32 number, const char *suffix) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_StrCatInt64(ViSession vi, char **text, const char *prefix, ViInt64 number, const char *suffix) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_StrCatReal64(ViSession vi, char **text, const char *prefix, ViReal64 number, const char *suffix) { return VI_ERROR_NIMPL_OPER; }
// Returns a plain int, not a ViStatus, so 0 here is no VI_SUCCESS. The buffer is not terminated
// either, and must not be read as a string on the strength of a zero length.
QX_PLACEHOLDER int VkCore_FormatReal64(char *buffer, size_t size, ViReal64 value) { return 0; }
// Nothing is sent to the instrument, and the failure comes back at once. A caller that stops here
// also avoids waiting for an answer to a command that never left.
QX_PLACEHOLDER ViStatus VkCore_Write(ViSession vi, const char *command) { return VI_ERROR_NIMPL_OPER; }
// Both buffer and *count stay untouched, so *count cannot be used to find how much of the buffer
// is valid after the failure.
QX_PLACEHOLDER ViStatus VkCoreInt_Read(ViSession vi, ViBoolean waitForLf, ViInt32 size, ViChar *buffer, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_Query(ViSession vi, const char *command, ViBoolean trim, ViInt32 size, ViChar *buffer, ViInt32 *length) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ReadViStringUnknownLength(ViSession vi, ViBoolean waitForLf, char **text, ViInt64 *length) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViStringUnknownLength(ViSession vi, const char *command, char **text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViString(ViSession vi, const char *command, ViInt32 size, ViChar *buffer, ViInt32 *length) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ReadViString(ViSession vi, char **text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ReadUpToCharacter(ViSession vi, ViChar stop, ViInt32 maxCount, ViChar *buffer, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus FlushJunkData(ViSession vi, ViBoolean unlimited) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViInt32(ViSession vi, const char *command, ViInt32 *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViReal64(ViSession vi, const char *command, ViReal64 *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViBoolean(ViSession vi, const char *command, ViBoolean *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_SetVisaTimeout(ViSession vi, ViUInt32 milliseconds) { return VI_ERROR_NIMPL_OPER; }
// Does not store a timeout. Code that saves the old value, changes it and restores it later must
// check this status, or it would restore an uninitialized number.
QX_PLACEHOLDER ViStatus VkCore_GetVisaTimeout(ViSession vi, ViUInt32 *milliseconds) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ReportVisaError(ViSession vi, ViStatus status, const char *operation, const char *command) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ReadBlockHeader(ViSession vi, ViInt32 bytesFirst, ViBoolean binaryRequired, ViInt32 *kind, ViInt64 *length, ViChar *buffer, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus ReadBinaryDataBlock(ViSession vi, ViBoolean binaryRequired, ViInt32 *kind, char **data, ViInt64 *length) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_ReadDataKnownLength(ViSession vi, ViInt64 length, char *buffer) { return VI_ERROR_NIMPL_OPER; }
// The stream is neither written nor moved, and it is not closed, so the caller still has to close
// it. *written is not set to 0.
QX_PLACEHOLDER ViStatus ReadDataKnownLengthToFile(ViSession vi, ViInt64 length, FILE *file, ViInt64 *written) { return VI_ERROR_NIMPL_OPER; }
// Fails before opening the path, so no empty file is left behind and an existing one keeps its
// content.
QX_PLACEHOLDER ViStatus Vk_QueryBinaryDataBlockToFile(ViSession vi, const char *query, const char *filePath, ViInt32 mode) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_WriteBinaryDataFromFile(ViSession vi, const char *prefix, const char *filePath) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_WriteBlockHeader(ViSession vi, const char *prefix, ViInt64 length) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus Convert_BinData_To_ScalarFloat(ViSession vi, ViInt32 format, const char *bytes, ViInt32 count, ViReal64 *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus Convert_BinData_To_ScalarInteger(ViSession vi, ViInt32 format, const char *bytes, ViInt32 count, ViInt32 *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus Convert_BinOrAsciiData_To_ScalarFloat(ViSession vi, const char *response, ViInt32 length, ViReal64 *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus Convert_BinOrAsciiData_To_ScalarInteger(ViSession vi, const char *response, ViInt32 length, ViInt32 *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus QueryFloatArray(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix, ViReal64 **array, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus QueryIntegerArray(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix, ViInt32 **array, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ConvertSinglesToReal64(ViSession vi, const char *bytes, ViInt64 byteCount, ViReal64 **array, ViInt32 *count, ViBoolean swapped) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViReal64Array(ViSession vi, const char *query, ViInt32 arraySize, ViReal64 *array, ViInt32 *actualCount) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViInt32Array(ViSession vi, const char *query, ViInt32 arraySize, ViInt32 *array, ViInt32 *actualCount) { return VI_ERROR_NIMPL_OPER; }
// The three copy-out functions return void, so a caller cannot tell that nothing was copied. The
// buffer keeps its earlier content and is not terminated; a caller that needs a defined result has
// to initialize it beforehand.
QX_PLACEHOLDER void VkCore_CopyStringOut(ViChar *buffer, ViInt32 bufferSize, const char *text) {}
QX_PLACEHOLDER void VkCore_CopyViInt32ArrayOut(ViInt32 *array, ViInt32 arraySize, const ViInt32 *source, ViInt32 sourceCount) {}
QX_PLACEHOLDER void VkCore_CopyViReal64ArrayOut(ViReal64 *array, ViInt32 arraySize, const ViReal64 *source, ViInt32 sourceCount) {}
// An operation that ends with this check reports VI_ERROR_NIMPL_OPER even when its earlier steps
// have real definitions and succeeded.
QX_PLACEHOLDER ViStatus VkCore_CheckStatus(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
// The incoming status is dropped: VI_SUCCESS goes in and VI_ERROR_NIMPL_OPER comes out. An
// earlier, more telling error is replaced in the same way if the caller returns this result.
QX_PLACEHOLDER ViStatus VkCoreInt_CheckStatus(ViSession vi, ViStatus status) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_CheckStatusAfterOpc(ViSession vi, ViStatus status) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_ReadStatusByte(ViSession vi, ViUInt16 *stb, ViBoolean keepTimeout) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_ReadEsr(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ReadErrorQueue(ViSession vi, ViInt32 *firstError, ViInt32 size, ViChar *text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_ClearStatus(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ResetStatus(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_WriteWithOpc(ViSession vi, const char *command, ViBoolean checkStatus, ViInt32 timeoutMs) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_QueryUnknownLengthWithOpc(ViSession vi, const char *command, ViBoolean checkStatus, ViInt32 timeoutMs, char **text, ViInt64 *length) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViStringWithOpc(ViSession vi, const char *command, ViInt32 timeoutMs, ViInt32 size, ViChar *buffer, ViInt32 *length) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryViStringWithOpcAlloc(ViSession vi, const char *command, ViInt32 timeoutMs, char **text) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_QueryWithOpc(ViSession vi, const char *command, ViBoolean checkStatus, ViInt32 timeoutMs, ViBoolean trim, ViInt32 size, ViChar *buffer, ViInt32 *count) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_QueryBinaryWithOpc(ViSession vi, const char *command, ViInt32 binaryFormat, ViBoolean checkStatus, ViInt32 headerLength, ViChar headerStop, ViChar *header, ViInt32 timeoutMs, char **data, ViInt64 *length) { return VI_ERROR_NIMPL_OPER; }
// Returns immediately whatever timeoutMs is, without polling or sleeping, so a failure from here
// does not mean that time ran out.
QX_PLACEHOLDER ViStatus VkCoreInt_PollStatusByte(ViSession vi, ViInt32 timeoutMs) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_ReportOpcTimeout(ViSession vi, ViStatus status, ViInt32 timeoutMs) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_WriteCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command, const void *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ReadCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_DiscreteValueToMnemonic(ViSession vi, const VkCoreDiscreteTable *table, ViInt32 value, const char **mnemonic) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_DiscreteResponseToValue(ViSession vi, const VkCoreDiscreteTable *table, const char *response, ViInt32 *value) { return VI_ERROR_NIMPL_OPER; }
// Returns 0 for any response. As no status goes with it, the caller cannot tell this from a result
// that came out of the table.
QX_PLACEHOLDER ViInt32 VkCore_SmartEnumMatch(const char *response, const VkCoreDiscreteTable *table) { return 0; }
QX_PLACEHOLDER ViStatus VkCore_QueryAttributeValue(ViSession vi, VkCoreAttribute *attr, const char *command, ViInt32 resultKind, ViBoolean trim, char **text, ViInt64 *length) { return VI_ERROR_NIMPL_OPER; }
// The value travels as an untyped pointer, with type telling what it points to, so the two must
// agree; the compiler cannot check it. The typed setters below do not call this function: each
// fails by itself, so replacing this one alone does not make them work.
QX_PLACEHOLDER ViStatus VkCoreInt_SetAttribute(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 optionFlags, ViUInt32 type, const void *value) { return VI_ERROR_NIMPL_OPER; }
// Reads mirror the setter, with bufferSize added for the output. Nothing is stored through value,
// and the typed getters below likewise do not pass through here.
QX_PLACEHOLDER ViStatus GetAttribute(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 optionFlags, ViUInt32 type, ViInt32 bufferSize, void *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_SetAttributeViBoolean(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViBoolean v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_SetAttributeViInt32(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_SetAttributeViReal64(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViReal64 v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_SetAttributeViString(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, const char *v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_SetAttributeText(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, const char *v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetAttributeViBoolean(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViBoolean *v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetAttributeViInt32(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 *v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetAttributeViReal64(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViReal64 *v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetAttributeViString(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 bufferSize, ViChar *v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_GetAttributeText(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 bufferSize, ViChar *v) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_CastValue(ViSession vi, ViUInt32 fromType, const void *value, ViUInt32 toType, void *out) { return VI_ERROR_NIMPL_OPER; }
// The value pointer is not const, unlike in the range check below, which leaves room for changing
// the value in place. This stub leaves it unchanged.
QX_PLACEHOLDER ViStatus VkCore_CoerceAttrValue(ViSession vi, const VkCoreAttribute *attr, void *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_CheckAttrRange(ViSession vi, const VkCoreAttribute *attr, const void *value) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_CheckAttrModelAndOptions(ViSession vi, const VkCoreAttribute *attr) { return VI_ERROR_NIMPL_OPER; }
// *supported is not written, so an unsupported model and a failed check must be told apart by the
// status, before the flag is looked at.
QX_PLACEHOLDER ViStatus VkCoreInt_CheckInstrumentModel(ViSession vi, const char *models, ViBoolean report, ViBoolean *supported) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCoreInt_CheckInstrumentOptions(ViSession vi, const char *options, ViBoolean report, ViBoolean *supported) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER void VkCore_DecorateAttrError(ViSession vi, const VkCoreAttribute *attr, ViStatus primary, ViStatus secondary, const char *elaboration) {}
// Fails without creating a session, and *handle keeps its old content, so there is nothing to
// close after this error.
QX_PLACEHOLDER ViStatus VkCore_InitSession(const char *resourceName, const char *driverPrefix, const char *optionString, const VkCoreAttribute *const *attrList, ViInt32 attrCount, const VkCoreStartParams *params, ViSession *handle) { return VI_ERROR_NIMPL_OPER; }
// None of the four outputs gets a default. The caller's own initial values survive the call.
QX_PLACEHOLDER ViStatus VkCore_PreParseOptions(const char *optionString, ViBoolean *simulate, ViBoolean *reuse, ViBoolean *external, ViInt32 *additionalFlags) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ApplyOptionString(ViSession vi, const char *optionString) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_CheckEngineVersion(ViSession vi, ViInt32 major, ViInt32 minor, ViInt32 build) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ClearDevice(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_CloseVisa(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ParseIdentification(ViSession vi, const char *simulatedResponse, const char *pattern, const char *modelSubstitutions) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_QueryOptions(ViSession vi, const char *simulatedOptions, ViInt32 mode) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_ParseOptions(ViChar *options, ViInt32 mode, ViBoolean *k0Present) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_CheckIdentification(ViSession vi, const char *required, const char *alternative) { return VI_ERROR_NIMPL_OPER; }
QX_PLACEHOLDER ViStatus VkCore_DriverRevision(ViSession vi, ViUInt32 attributeId) { return VI_ERROR_NIMPL_OPER; }
// A const object at namespace scope has internal linkage in C++ by default; extern makes it
// visible to other files, which a weak symbol needs. C++ has no zero-length arrays, so one null
// entry fills the space, and the count below says that the table is empty.
QX_PLACEHOLDER extern const VkCoreAttribute *const VkCore_InherentAttributes[] = {nullptr};
// Array and count are separate symbols, so they have to be replaced together. With a real array of
// 3 entries and this count, a loop up to the count sees none; with a count of 3 and the one-entry
// array, it would run past the end.
QX_PLACEHOLDER extern const ViInt32 VkCore_InherentAttributeCount = 0;
// The null pointer and the 0 sit in one object, so a real definition replaces both in a single
// step, unlike the separate array and count symbols around it.
QX_PLACEHOLDER extern const QxAttributeArea QxAreaGeneratorRouting = {nullptr, 0};
QX_PLACEHOLDER extern const QxAttributeArea QxAreaPowerMeasurement = {nullptr, 0};
QX_PLACEHOLDER extern const QxAttributeArea QxAreaSystem = {nullptr, 0};
// The row of nulls exists only to give the array a legal size. QxRepCapCount is 0, so a reader
// bounded by it never touches the row.
QX_PLACEHOLDER extern const VkCoreRepCapDef QxRepCaps[] = {{nullptr, nullptr, nullptr}};
QX_PLACEHOLDER extern const ViInt32 QxRepCapCount = 0;
// The filler row carries code 0, which equals VI_SUCCESS, and a null text. A lookup has to respect
// the count of 0, or it would match success and get a null string.
QX_PLACEHOLDER extern const VkCoreStatusText QxStatusTexts[] = {{0, nullptr}};
QX_PLACEHOLDER extern const ViInt32 QxStatusTextCount = 0;

// VISA layer
#include "visa/visa.h"
// The VISA functions have C linkage, so their symbols carry no parameter types, and the linker
// cannot notice a signature that differs. On ELF systems a weak definition in the program's own
// objects also takes precedence over one in a shared library, so linking such a library does not
// by itself replace this group.
extern "C" QX_PLACEHOLDER ViStatus viOpenDefaultRM(ViSession *vi) { return VI_ERROR_NIMPL_OPER; }
// In VISA, sesn is the resource manager session from viOpenDefaultRM. As that stub also fails, a
// caller that checks its statuses stops before reaching this one. *vi is not written.
extern "C" QX_PLACEHOLDER ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViSession *vi) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viClose(ViObject vi) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void *attrValue) { return VI_ERROR_NIMPL_OPER; }
// The description buffer is left as it was, so a caller that prints it must put a terminated
// string there first.
extern "C" QX_PLACEHOLDER ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]) { return VI_ERROR_NIMPL_OPER; }
// *retCnt is not set to 0, so the number of bytes received is known only after a successful
// status.
extern "C" QX_PLACEHOLDER ViStatus viRead(ViSession vi, ViBuf buf, ViUInt32 cnt, ViUInt32 *retCnt) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViUInt32 *retCnt) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viReadSTB(ViSession vi, ViUInt16 *status) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viClear(ViSession vi) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter context) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism) { return VI_ERROR_NIMPL_OPER; }
extern "C" QX_PLACEHOLDER ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism) { return VI_ERROR_NIMPL_OPER; }
// Returns without waiting, whatever the timeout. No event context is handed out, so the caller
// must not pass *outContext to viClose after this error.
extern "C" QX_PLACEHOLDER ViStatus viWaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout, ViEventType *outEventType, ViEvent *outContext) { return VI_ERROR_NIMPL_OPER; }
