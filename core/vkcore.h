// VkCore: the driver-independent engine. Sessions, errors, attribute table
// machinery, repeated capabilities, conversions, I/O, OPC and status checking,
// identification. Knows nothing of the instrument's command tree: the driver
// layer hands it data (attribute list, repeated-capability list, status texts).
//
// Conventions: every operation takes the session handle first and returns a
// ViStatus (0 success, negative error, positive warning); failures are recorded
// in the session's error store. Texts are 8-bit and zero-terminated; fixed-width
// fields cut longer text at their width minus one.
#ifndef QUENRIX_CORE_VKCORE_H
#define QUENRIX_CORE_VKCORE_H

#include <cstdio>
#include <mutex>

#include "core/status_codes.h"
#include "quenrix_vitypes.h"

// Status codes of the core: VK_ERROR_..., VK_WARN_... (status_codes.h).
constexpr int VK_MAX_SESSIONS = 50;
constexpr int VK_ELAB_SIZE = 4096;

// ---------------------------------------------------------------------------
// Attribute table records
// ---------------------------------------------------------------------------
enum VkValueType : ViUInt32 {
  VK_VAL_INT32 = 1,
  VK_VAL_INT64 = 2,
  VK_VAL_REAL64 = 4,
  VK_VAL_STRING = 5,
  VK_VAL_BOOLEAN = 13,
  VK_VAL_UNKNOWN_TYPE = 14,
  VK_VAL_EVENT = 15,
  VK_VAL_RAWSTRING = 16,
};

enum VkAccess : ViUInt32 { VK_ATTR_READ_ONLY = 0, VK_ATTR_WRITE_ONLY = 1, VK_ATTR_READ_WRITE = 2 };

constexpr ViUInt32 VK_ATTR_FLAG_OPC = 1u << 0;
constexpr ViUInt32 VK_ATTR_FLAG_NO_STATUS_CHECK = 1u << 1;

struct VkCoreDiscreteEntry {
  ViInt32 value;
  const char *mnemonic;
};

struct VkCoreDiscreteTable {
  ViInt32 count;
  const VkCoreDiscreteEntry *entries;
};

struct VkCoreRangeTable {
  ViReal64 min;
  ViReal64 max;
  const char *unit;
};

struct VkCoreCoercedTable {
  ViInt32 count;
  const ViReal64 *values;
  const char *unit;
};

struct VkCoreAttribute;
using VkCoreReadCallback = ViStatus (*)(ViSession vi, const char *repCap, VkCoreAttribute *attr);
using VkCoreWriteCallback = ViStatus (*)(ViSession vi, const char *repCap, VkCoreAttribute *attr, void *value);

struct VkCoreAttribute {
  ViUInt32 id;
  const char *name;
  ViUInt32 access;  // VkAccess
  ViUInt32 type;    // VkValueType
  const VkCoreDiscreteTable *discrete;
  const VkCoreRangeTable *range;
  const VkCoreCoercedTable *coerced;
  const char *command;  // template; may hold {placeholders}; null/empty: no I/O
  ViInt32 defInt32;
  ViInt64 defInt64;
  ViReal64 defReal64;
  ViBoolean defBoolean;
  const char *defString;
  ViUInt32 flags;
  ViUInt16 usercaps;
  const char *models;   // model expression or null
  const char *options;  // option expression or null
  VkCoreReadCallback readCallback;
  VkCoreWriteCallback writeCallback;
  // Session copy only: the value storage and, for texts, its capacity in bytes.
  void *value;
  ViInt32 capacity;
};

// A repeated capability as the driver lists it: placeholder name, comma-separated
// selectors and the comma-separated command texts they stand for.
struct VkCoreRepCapDef {
  const char *name;
  const char *selectors;
  const char *commands;
};

struct VkCoreRepCapIndex;  // per-entry index over the selector list (repcap.cpp)

struct VkCoreRepCap {
  char *name;
  char *selectors;
  char *commands;
  VkCoreRepCapIndex *index;
};

struct VkCoreAttrIndex;  // identifier index of a session's attribute table (lookup.cpp)

// ---------------------------------------------------------------------------
// The session record
// ---------------------------------------------------------------------------
enum VkOpcWaitMode : ViInt32 {
  VK_OPC_STB_POLLING = 0,
  VK_OPC_STB_POLLING_SLOW = 1,
  VK_OPC_STB_POLLING_SUPER_SLOW = 2,
  VK_OPC_SERVICE_REQUEST = 3,
  VK_OPC_QUERY = 4,
};

enum VkInterfaceKind : ViInt32 {
  VK_INTF_UNRECOGNISED = 0,
  VK_INTF_GPIB = 1,
  VK_INTF_SERIAL = 4,
  VK_INTF_LAN_INSTR = 6,
  VK_INTF_USB = 7,
  VK_INTF_LAN_SOCKET = 8,
};

struct VkCoreSession {
  ViUInt32 handle;
  ViUInt32 rmSession;
  std::recursive_mutex *lock;  // created on first use while multi-thread locking is on
  ViBoolean multiThreadLocking;
  char resourceDescriptor[64];  // cut to 63 characters
  char *resourceName;           // the whole name, for matching and for every VISA call
  // Lifetime, guarded by the registry lock: every call in progress pins the
  // record; a close takes it out of the table and the last pin frees it.
  ViInt32 pins;
  ViBoolean closing;  // a close has begun: new calls find the handle invalid
  ViBoolean closed;
  VkCoreSession *nextRetired;  // closed records still pinned
  ViBoolean visaClosed;        // the VISA session is closed (set by the closing thread)
  char driverPrefix[64];
  ViInt32 slot;
  ViBoolean clearDeviceAtStart;
  ViBoolean reuseSession;
  ViInt32 interfaceKind;  // VkInterfaceKind
  ViBoolean hardwareMessageEnd;
  ViInt32 opcWaitMode;  // VkOpcWaitMode
  ViBoolean optionChecking;
  char idnResponse[255];
  char instrumentModelText[65];
  ViBoolean exactModelMatching;

  VkCoreAttribute *attrs;  // the session's own copy of the driver's table
  ViInt32 attrCount;

  // Attribute lookup cache: used attributes in order of first use.
  VkCoreAttribute **usedAttrs;
  ViUInt32 *usedIds;
  ViInt32 usedCount;
  ViInt32 usedCapacity;
  VkCoreAttrIndex *attrIndex;

  VkCoreRepCap *repCaps;
  ViInt32 repCapCount;

  ViStatus primaryError;
  ViStatus secondaryError;
  char errorElaboration[VK_ELAB_SIZE];

  ViInt32 fastSweep;
  ViInt32 selfTestTimeout;
  ViInt32 readDelay;
  ViInt32 writeDelay;
  ViInt32 ioSegmentSize;
  ViBoolean addTermCharToWriteBinBlock;
  ViBoolean assureWriteWithLf;
  ViInt32 viReadStbVisaTimeout;
  ViBoolean sendOpcQueryInCheckStatus;
  ViBoolean autoSystemErrorQuery;
  ViInt32 binaryRealFormat;
  ViInt32 binaryIntegerFormat;
  ViBoolean smartEnumMatching;
  ViBoolean reportAttrDataTypeMismatch;
  ViBoolean recogniseScalarNumberBinFormat;
  ViBoolean stbQueryFirst;
  ViBoolean assureResponseEndWithLf;
  ViBoolean useExternalSession;
  ViBoolean k0OptionPresent;
  ViBoolean allowK0Override;

  VkCoreAttribute *simulateAttr;
  VkCoreAttribute *queryInstrStatusAttr;
  VkCoreAttribute *rangeCheckAttr;
  VkCoreAttribute *optionsListAttr;
  VkCoreAttribute *instrumentModelAttr;
  VkCoreAttribute *maxResponseSizeAttr;
};

// Inherent attribute identifiers.
constexpr ViUInt32 VK_ATTR_RANGE_CHECK = 1050002;
constexpr ViUInt32 VK_ATTR_QUERY_INSTRUMENT_STATUS = 1050003;
constexpr ViUInt32 VK_ATTR_SIMULATE = 1050005;
constexpr ViUInt32 VK_ATTR_DRIVER_DESCRIPTION = 1050514;
constexpr ViUInt32 VK_ATTR_DRIVER_PREFIX = 1050302;
constexpr ViUInt32 VK_ATTR_DRIVER_LOCATOR = 1050303;
constexpr ViUInt32 VK_ATTR_DRIVER_VENDOR = 1050513;
constexpr ViUInt32 VK_ATTR_DRIVER_REVISION = 1050551;
constexpr ViUInt32 VK_ATTR_CLASS_SPEC_MAJOR_VERSION = 1050515;
constexpr ViUInt32 VK_ATTR_CLASS_SPEC_MINOR_VERSION = 1050516;
constexpr ViUInt32 VK_ATTR_SUPPORTED_INSTRUMENT_MODELS = 1050327;
constexpr ViUInt32 VK_ATTR_GROUP_CAPABILITIES = 1050401;
constexpr ViUInt32 VK_ATTR_FUNCTION_CAPABILITIES = 1050402;
constexpr ViUInt32 VK_ATTR_CHANNEL_COUNT = 1050203;
constexpr ViUInt32 VK_ATTR_DRIVER_SETUP = 1050007;
constexpr ViUInt32 VK_ATTR_INSTRUMENT_MANUFACTURER = 1050511;
constexpr ViUInt32 VK_ATTR_INSTRUMENT_MODEL = 1050512;
constexpr ViUInt32 VK_ATTR_INSTRUMENT_FIRMWARE_REVISION = 1050510;
constexpr ViUInt32 VK_ATTR_OPTIONS_LIST = 1050591;
constexpr ViUInt32 VK_ATTR_RESOURCE_DESCRIPTOR = 1050304;
constexpr ViUInt32 VK_ATTR_LOGICAL_NAME = 1050305;
constexpr ViUInt32 VK_ATTR_PRIMARY_ERROR = 1050101;
constexpr ViUInt32 VK_ATTR_SECONDARY_ERROR = 1050102;
constexpr ViUInt32 VK_ATTR_ERROR_ELABORATION = 1050103;
constexpr ViUInt32 VK_ATTR_DRIVER_MAJOR_VERSION = 1050503;
constexpr ViUInt32 VK_ATTR_DRIVER_MINOR_VERSION = 1050504;
constexpr ViUInt32 VK_ATTR_DRIVER_MINOR_MINOR_VERSION = 1050590;
constexpr ViUInt32 VK_ATTR_CLASS_MAJOR_VERSION = 1050505;
constexpr ViUInt32 VK_ATTR_CLASS_MINOR_VERSION = 1050506;
constexpr ViUInt32 VK_ATTR_ENGINE_MAJOR_VERSION = 1050501;
constexpr ViUInt32 VK_ATTR_ENGINE_MINOR_VERSION = 1050502;
constexpr ViUInt32 VK_ATTR_ENGINE_REVISION = 1050553;
constexpr ViUInt32 VK_ATTR_OPC_TIMEOUT = 1051001;
// The largest response (bytes) a reader holds in memory; the option string's
// "MaxResponseSize". A response without an end would otherwise grow until
// memory runs out.
constexpr ViUInt32 VK_ATTR_MAX_RESPONSE_SIZE = 1051002;
// Its default: the longest response of this instrument (an IQ recording of
// 4194304 samples as text, about 135 MB) with room to spare.
constexpr ViInt32 VK_DEFAULT_MAX_RESPONSE_SIZE = 256 << 20;

// The 34 inherent records, first in every driver's table (attr.cpp).
extern const VkCoreAttribute *const VkCore_InherentAttributes[];
extern const ViInt32 VkCore_InherentAttributeCount;

// ---------------------------------------------------------------------------
// Sessions, handles and locking (session.cpp)
// ---------------------------------------------------------------------------
ViStatus VkCore_GetSession(ViSession vi, VkCoreSession **session);
ViStatus VkCore_LockSession(ViSession vi);
ViStatus VkCore_UnlockSession(ViSession vi);
// The lock of a close: when another thread is inside a call on the session,
// its I/O is aborted (the VISA session closed) rather than waited for, then
// the lock is taken. Unlocked by VkCore_UnlockSession.
ViStatus VkCore_LockSessionToClose(ViSession vi);
// Keeps the session's record alive for a call that takes no lock, without
// its mutex; undone by VkCore_UnlockSession like a lock.
ViStatus VkCore_PinSession(ViSession vi);
// Table half of session creation. `handle` is in/out: the external session on
// input when `external`; the session's handle on output (0 on failure).
ViStatus VkCore_CreateSession(const char *resourceName, const VkCoreAttribute *const *attrList, ViInt32 attrCount,
                              ViBoolean simulate, ViBoolean reuse, ViBoolean external, ViSession *handle);
ViStatus VkCore_FreeSession(ViSession vi);
// The defaults of the session's settings (the option-string settings and the
// flags the start derives); written on creation and again by every start.
void VkCoreInt_ApplySessionDefaults(VkCoreSession *session);
ViStatus VkCore_BuildRepCapTable(ViSession vi, const VkCoreRepCapDef *list, ViInt32 count);
ViStatus VkCore_FreeRepCapTable(ViSession vi);
ViBoolean VkCore_Simulating(ViSession vi);
ViBoolean VkCore_RangeChecking(ViSession vi);
ViBoolean VkCore_StatusChecking(ViSession vi);

// Holds a session's lock for a scope; unlocks exactly once.
class VkSessionLock {
 public:
  explicit VkSessionLock(ViSession vi) : vi_(vi), status_(VkCore_LockSession(vi)) {}
  struct ToClose {};
  VkSessionLock(ViSession vi, ToClose) : vi_(vi), status_(VkCore_LockSessionToClose(vi)) {}
  ~VkSessionLock() { VkCore_UnlockSession(vi_); }
  VkSessionLock(const VkSessionLock &) = delete;
  VkSessionLock &operator=(const VkSessionLock &) = delete;
  ViStatus status() const { return status_; }

 private:
  ViSession vi_;
  ViStatus status_;
};

// Pins a session for a scope (VkCore_PinSession); unpins exactly once.
class VkSessionPin {
 public:
  explicit VkSessionPin(ViSession vi) : vi_(vi) { VkCore_PinSession(vi); }
  ~VkSessionPin() { VkCore_UnlockSession(vi_); }
  VkSessionPin(const VkSessionPin &) = delete;
  VkSessionPin &operator=(const VkSessionPin &) = delete;

 private:
  ViSession vi_;
};

// ---------------------------------------------------------------------------
// Status codes and error reporting (errors.cpp, status_texts.cpp)
// ---------------------------------------------------------------------------
// Recording, always overwriting: session store (and its three attributes) and
// the process-wide store.
void VkCoreInt_RecordError(ViSession vi, ViStatus primary, ViStatus secondary, const char *elaboration);
// printf-style convenience over VkCoreInt_RecordError; returns `primary`.
ViStatus VkCoreInt_RecordErrorF(ViSession vi, ViStatus primary, ViStatus secondary, const char *fmt, ...)
    __attribute__((format(printf, 4, 5)));
ViStatus VkCore_SetErrorInfo(ViSession vi, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                             const char *elaboration);
ViStatus VkCore_GetErrorInfo(ViSession vi, ViStatus *primary, ViStatus *secondary, ViChar elaboration[VK_ELAB_SIZE]);
ViStatus VkCore_ClearErrorInfo(ViSession vi);
ViStatus VkCore_ReportParameterError(ViSession vi, ViStatus status, ViStatus position, const char *displayName);
ViStatus VkCore_ParameterPosition(ViInt32 position);
ViStatus InvalidViInt32Range(ViSession vi, ViInt32 value, ViInt32 minimum, ViInt32 maximum);
ViStatus InvalidViInt32RangeMin(ViSession vi, ViInt32 value, ViInt32 minimum);
ViStatus InvalidViInt32RangeMax(ViSession vi, ViInt32 value, ViInt32 maximum);
ViStatus InvalidViInt32Value(ViSession vi, ViInt32 value);
ViStatus InvalidViReal64Range(ViSession vi, ViReal64 value, ViReal64 minimum, ViReal64 maximum);
ViStatus InvalidNullPointer(ViSession vi, const void *pointer);
// `text` must hold at least 256 bytes; never more than `size` (<= 256) are written.
ViStatus VkCore_StatusMessage(ViSession vi, ViStatus code, ViInt32 size, ViChar *text,
                              const VkCoreStatusText *driverTable, ViInt32 driverCount);
using VkCoreMessageSource = ViStatus (*)(ViSession vi, ViStatus code, ViChar text[256]);
ViStatus VkCore_FormatError(ViSession vi, VkCoreMessageSource source, ViStatus *code, ViInt32 size, ViChar *text);
ViBoolean VkCore_CopyString(ViChar *destination, ViInt32 size, const char *source);
enum VkTrimMode : ViInt32 { VK_TRIM_ALL_QUOTES = 0, VK_TRIM_SINGLE_QUOTES = 1, VK_TRIM_DOUBLE_QUOTES = 2, VK_TRIM_NO_QUOTES = 3 };
ViInt32 VkCore_TrimString(ViChar *text, ViInt32 mode);
// The core's own status texts, consulted first by VkCore_StatusMessage.
extern const VkCoreStatusText VkCore_StatusTexts[];
extern const ViInt32 VkCore_StatusTextCount;

// ---------------------------------------------------------------------------
// Attribute table (attr.cpp)
// ---------------------------------------------------------------------------
const char *VkCore_GetAttributeTypeName(ViUInt32 type);
ViStatus VkCore_ReportInvalidType(ViSession vi, ViUInt32 type, const char *context);
ViStatus VkCore_ApplyAttributeDefaults(ViSession vi, ViBoolean includeInherent);
ViStatus VkCore_SetAttributeP2Value(ViSession vi, VkCoreAttribute *attr, const void *value);
ViStatus VkCore_CopyAttributeValue(const VkCoreAttribute *attr, void *destination, ViInt32 destinationSize);

// ---------------------------------------------------------------------------
// Attribute lookup and repeated capabilities (lookup.cpp, repcap.cpp)
// ---------------------------------------------------------------------------
ViStatus VkCore_FindAttribute(ViSession vi, ViUInt32 id, VkCoreAttribute **attr);
// `table` null: the session's own table.
ViStatus FindRepCap(ViSession vi, const VkCoreRepCap *table, ViInt32 tableCount, const char *name,
                    const VkCoreRepCap **entry);
ViStatus GetRepCapCmdAtIndex(ViSession vi, const VkCoreRepCap *entry, ViInt32 index, ViInt32 bufferSize, ViChar *text);
ViStatus GetRepCapNameAtIndex(ViSession vi, const VkCoreRepCap *entry, ViInt32 index, ViInt32 bufferSize,
                              ViChar *text);
ViStatus VkCore_GetRepCapCmd(ViSession vi, const char *name, const char *selector, ViInt32 bufferSize, ViChar *text);
// *newText is malloc'ed; the caller frees it (also on error when non-null).
ViStatus Vk_BuildAttrCommandString(ViSession vi, const VkCoreAttribute *attr, const char *selector,
                                   const char *command, char **newText);
ViStatus VkCore_GetRepCapCount(ViSession vi, const char *name, ViInt32 *count);
ViStatus VkCore_GetAttributeRepCapIds(ViSession vi, ViUInt32 attributeID, ViInt32 bufferSize, ViChar *text);
ViStatus VkCore_CheckAttributeRepCap(ViSession vi, const VkCoreRepCap *entry, const VkCoreAttribute *attr);
ViStatus VkCore_GetAttributeRepCapIdNames(ViSession vi, ViUInt32 attributeID, const char *repeatedCapabilityId,
                                          ViInt32 bufferSize, ViChar *text);
ViStatus VkCore_GetAttributeRepCapName(ViSession vi, ViUInt32 attributeID, const char *repcapNameID, ViInt32 index,
                                       ViInt32 bufferSize, ViChar *repcapname);
// Identifier index of a session's table, built when the session is created;
// without one (allocation failed) the lookup scans the table.
VkCoreAttrIndex *VkCoreInt_BuildAttrIndex(const VkCoreAttribute *attrs, ViInt32 count);
void VkCoreInt_FreeAttrIndex(VkCoreAttrIndex *index);
// Lookup that records nothing and leaves the used-attribute cache alone: for the
// error recorder and the session's own references. Null when unknown.
VkCoreAttribute *VkCoreInt_LookupAttribute(VkCoreSession *session, ViUInt32 id);
// Selector index of one repeated capability, built with the table; without one
// the lists are scanned as text.
VkCoreRepCapIndex *VkCoreInt_BuildRepCapIndex(const VkCoreRepCap *entry);
void VkCoreInt_FreeRepCapIndex(VkCoreRepCapIndex *index);

// ---------------------------------------------------------------------------
// Number, string and array conversions (convert.cpp). Locale-independent.
// ---------------------------------------------------------------------------
// Word lists, each ending with nullptr.
extern const char *const VkCore_TrueWords[];
extern const char *const VkCore_FalseWords[];
extern const char *const VkCore_NanWords[];
extern const char *const VkCore_MinusInfWords[];
extern const char *const VkCore_PlusInfWords[];
extern const char *const VkCore_OverflowWords[];
extern const char *const VkCore_UnderflowWords[];
ViInt32 VkCore_FindWord(const char *const *wordList, const char *text);  // list ends with nullptr
ViBoolean VkCore_ParseBoolean(const char *text);
ViInt32 VkCore_ParseInt32(const char *text);
ViInt64 VkCore_ParseInt64(const char *text);
ViReal64 VkCore_ParseReal64(const char *text);
ViUInt64 VkCore_ParseBinaryDigits(const char *text);
// Length-bounded forms: the text is `length` bytes, or up to a zero byte
// within them; it need not be terminated. Null text reads as empty.
ViInt32 VkCore_FindWordN(const char *const *wordList, const char *text, size_t length);
ViBoolean VkCore_ParseBooleanN(const char *text, size_t length);
ViInt32 VkCore_ParseInt32N(const char *text, size_t length);
ViInt64 VkCore_ParseInt64N(const char *text, size_t length);
ViReal64 VkCore_ParseReal64N(const char *text, size_t length);
ViUInt64 VkCore_ParseBinaryDigitsN(const char *text, size_t length);
// Whether a response holds a number for the parsers above: one of the
// special words, or a number the C "atof" rules read at least one character
// of (integers also: "#H", "#Q", "#O" or "#B" and a digit). White space at
// its end (the terminator) is no part of it. Binary junk, zero bytes, blank or
// empty text hold none: a reader reports those with 0xBFFC0012 instead of
// handing out the parsers' 0.
bool VkCore_HoldsReal64N(const char *text, size_t length);
bool VkCore_HoldsIntegerN(const char *text, size_t length);
// Records 0xBFFC0012 "<operation>: The response holds no number (<n> bytes):
// '<its first bytes, \xNN for the unprintable>'" and returns it.
ViStatus VkCore_ReportNoNumber(ViSession vi, const char *operation, const char *response, size_t length);
// Arrays are malloc'ed and belong to the caller; none is handed out on failure.
ViStatus VkCore_Convert_String_To_ViBooleanArray(ViSession vi, const char *text, ViBoolean **array, ViInt32 *count);
ViStatus VkCore_Convert_String_To_ViInt32Array(ViSession vi, const char *text, ViInt32 **array, ViInt32 *count);
ViStatus VkCore_ConvertCsvToViInt32Array(ViSession vi, const char *text, size_t length, ViInt32 **array,
                                         ViInt32 *count);
ViStatus Vk_ConvertCsvStringToViReal64Array(ViSession vi, const char *text, ViReal64 **array, ViInt32 *count);
// Length-bounded form for responses that need not be terminated.
ViStatus Vk_ConvertCsvToViReal64Array(ViSession vi, const char *text, size_t length, ViReal64 **array,
                                      ViInt32 *count);
// The longest command text the driver builds (a prefix and a list of
// values), far above the longest list the instrument takes. A count that
// would need more is refused before anything is allocated or read.
constexpr size_t VK_MAX_COMMAND_BYTES = 16u << 20;
// VI_SUCCESS when `fixedBytes` and `count` elements of at most
// `bytesPerElement` bytes each fit into VK_MAX_COMMAND_BYTES; otherwise
// records VK_ERROR_INVALID_PARAMETER, the message led by `operation` (up to
// its first colon).
ViStatus VkCore_CheckCommandRoom(ViSession vi, const char *operation, ViInt32 count, size_t bytesPerElement,
                                 size_t fixedBytes);
// Formatters: text is malloc'ed and belongs to the caller. `arrays` holds
// `arrayCount` (1..6) arrays of `count` elements, interleaved element-wise.
// A command longer than VK_MAX_COMMAND_BYTES is refused (see above).
ViStatus VkCore_Convert_ViBooleanArray_To_String(ViSession vi, ViInt32 count, const ViBoolean *array,
                                                 const char *prefix, char **text);
ViStatus VkCore_Convert_ViInt32array_To_String(ViSession vi, ViInt32 count, const ViInt32 *const *arrays,
                                               ViInt32 arrayCount, const char *prefix, char **text);
ViStatus Vk_Convert_ViReal64array_To_String(ViSession vi, ViInt32 count, const ViReal64 *const *arrays,
                                            ViInt32 arrayCount, const char *prefix, char **text);
ViStatus VkCore_WriteViBooleanArray(ViSession vi, const char *prefix, const ViBoolean *array, ViInt32 count);
ViStatus VkCore_WriteViInt32Array(ViSession vi, const char *prefix, const ViInt32 *array, ViInt32 count);
ViStatus VkCore_WriteViReal64Array(ViSession vi, const char *prefix, const ViReal64 *array, ViInt32 count);
// Growable text appenders: *text is malloc'ed/realloc'ed (may start null).
ViStatus VkCore_StrCatInt32(ViSession vi, char **text, const char *prefix, ViInt32 number, const char *suffix);
ViStatus VkCore_StrCatInt64(ViSession vi, char **text, const char *prefix, ViInt64 number, const char *suffix);
ViStatus VkCore_StrCatReal64(ViSession vi, char **text, const char *prefix, ViReal64 number, const char *suffix);
// Locale-independent "%.12lG" (and "NAN"); writes at most `size` bytes, always
// terminated, and returns the length of the whole text as snprintf does.
int VkCore_FormatReal64(char *buffer, size_t size, ViReal64 value);

// ---------------------------------------------------------------------------
// VISA I/O (io.cpp)
// ---------------------------------------------------------------------------
ViStatus VkCore_Write(ViSession vi, const char *command);
ViStatus VkCoreInt_Read(ViSession vi, ViBoolean waitForLf, ViInt32 size, ViChar *buffer, ViInt32 *count);
ViStatus VkCore_Query(ViSession vi, const char *command, ViBoolean trim, ViInt32 size, ViChar *buffer,
                      ViInt32 *length);
// *text is malloc'ed; the caller frees it.
ViStatus VkCore_ReadViStringUnknownLength(ViSession vi, ViBoolean waitForLf, char **text, ViInt64 *length);
ViStatus VkCore_QueryViStringUnknownLength(ViSession vi, const char *command, char **text);
ViStatus VkCore_QueryViString(ViSession vi, const char *command, ViInt32 size, ViChar *buffer, ViInt32 *length);
// VkCore_QueryViString with the status check (VkCore_CheckStatus) between
// the read and the copy: the buffer is written only when both succeed.
ViStatus VkCore_QueryViStringChecked(ViSession vi, const char *command, ViInt32 size, ViChar *buffer);
ViStatus VkCore_ReadViString(ViSession vi, char **text);
ViStatus VkCore_ReadUpToCharacter(ViSession vi, ViChar stop, ViInt32 maxCount, ViChar *buffer, ViInt32 *count);
ViStatus FlushJunkData(ViSession vi, ViBoolean unlimited);
ViStatus VkCore_QueryViInt32(ViSession vi, const char *command, ViInt32 *value);
ViStatus VkCore_QueryViReal64(ViSession vi, const char *command, ViReal64 *value);
ViStatus VkCore_QueryViBoolean(ViSession vi, const char *command, ViBoolean *value);
ViStatus VkCore_SetVisaTimeout(ViSession vi, ViUInt32 milliseconds);
ViStatus VkCore_GetVisaTimeout(ViSession vi, ViUInt32 *milliseconds);
ViStatus VkCore_ReportVisaError(ViSession vi, ViStatus status, const char *operation, const char *command);

// ---------------------------------------------------------------------------
// Binary blocks and file transfer (block.cpp)
// ---------------------------------------------------------------------------
// Response kinds as the header reader reports them.
enum VkBlockKind : ViInt32 {
  VK_BLOCK_TEXT = 1,        // anything not starting with '#': a plain response
  VK_BLOCK_EMPTY = 2,       // only a line feed
  VK_BLOCK_DEFINITE = 3,    // #<n><len><data> or #(<len>)<data>
  VK_BLOCK_INDEFINITE = 4,  // #0<data> NL END
};
// `buffer` (or null) holds at least bytesFirst + 2 bytes.
ViStatus VkCore_ReadBlockHeader(ViSession vi, ViInt32 bytesFirst, ViBoolean binaryRequired, ViInt32 *kind,
                                ViInt64 *length, ViChar *buffer, ViInt32 *count);
// *data is malloc'ed; the caller frees it.
ViStatus ReadBinaryDataBlock(ViSession vi, ViBoolean binaryRequired, ViInt32 *kind, char **data, ViInt64 *length);
ViStatus VkCoreInt_ReadDataKnownLength(ViSession vi, ViInt64 length, char *buffer);
ViStatus ReadDataKnownLengthToFile(ViSession vi, ViInt64 length, FILE *file, ViInt64 *written);
ViStatus Vk_QueryBinaryDataBlockToFile(ViSession vi, const char *query, const char *filePath, ViInt32 mode);
ViStatus VkCore_WriteBinaryDataFromFile(ViSession vi, const char *prefix, const char *filePath);
ViStatus VkCore_WriteBlockHeader(ViSession vi, const char *prefix, ViInt64 length);
ViStatus Convert_BinData_To_ScalarFloat(ViSession vi, ViInt32 format, const char *bytes, ViInt32 count,
                                        ViReal64 *value);
ViStatus Convert_BinData_To_ScalarInteger(ViSession vi, ViInt32 format, const char *bytes, ViInt32 count,
                                          ViInt32 *value);
ViStatus Convert_BinOrAsciiData_To_ScalarFloat(ViSession vi, const char *response, ViInt32 length, ViReal64 *value);
ViStatus Convert_BinOrAsciiData_To_ScalarInteger(ViSession vi, const char *response, ViInt32 length,
                                                 ViInt32 *value);
// Arrays are malloc'ed and belong to the caller.
ViStatus QueryFloatArray(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix,
                         ViReal64 **array, ViInt32 *count);
ViStatus QueryIntegerArray(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop, ViChar *prefix,
                           ViInt32 **array, ViInt32 *count);
// QueryFloatArray for results too large to be held twice: after the leading
// field, the values of the block or text go straight into the caller's
// arrays as they arrive, nothing of the response kept. Value k goes to
// element k / ways of arrays[k % ways] while that element is below
// `capacity`; `received` counts every value of the response. Simulation
// receives one value 0.
constexpr ViInt32 VK_REAL_SPLIT_MAX_WAYS = 4;
struct VkRealSplit {
  ViReal64 *arrays[VK_REAL_SPLIT_MAX_WAYS];
  ViInt32 ways;       // 1 to VK_REAL_SPLIT_MAX_WAYS
  ViInt64 capacity;   // elements of each array
  ViInt64 received;   // out
};
ViStatus VkCore_QueryFloatArrayInto(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop,
                                    ViChar *prefix, VkRealSplit *split);
ViStatus VkCore_ConvertSinglesToReal64(ViSession vi, const char *bytes, ViInt64 byteCount, ViReal64 **array,
                                       ViInt32 *count, ViBoolean swapped);
// QueryFloatArray / QueryIntegerArray for the caller's array of arraySize
// elements (none when it is null); *count is the number of values the
// response holds. A definite block of the element type (Single reals widen
// in place) goes straight into the array, min(*count, arraySize) values of
// it, and *values is null. Any other response comes back in *values as
// those queries hand it out, for the caller to copy and free.
ViStatus VkCore_QueryViReal64ArrayInPlace(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop,
                                          ViChar *prefix, ViInt32 arraySize, ViReal64 *array, ViReal64 **values,
                                          ViInt32 *count);
ViStatus VkCore_QueryViInt32ArrayInPlace(ViSession vi, const char *query, ViInt32 prefixLength, ViChar stop,
                                         ViChar *prefix, ViInt32 arraySize, ViInt32 *array, ViInt32 **values,
                                         ViInt32 *count);
ViStatus VkCore_QueryViReal64Array(ViSession vi, const char *query, ViInt32 arraySize, ViReal64 *array,
                                   ViInt32 *actualCount);
ViStatus VkCore_QueryViInt32Array(ViSession vi, const char *query, ViInt32 arraySize, ViInt32 *array,
                                  ViInt32 *actualCount);
void VkCore_CopyStringOut(ViChar *buffer, ViInt32 bufferSize, const char *text);
void VkCore_CopyViInt32ArrayOut(ViInt32 *array, ViInt32 arraySize, const ViInt32 *source, ViInt32 sourceCount);
void VkCore_CopyViReal64ArrayOut(ViReal64 *array, ViInt32 arraySize, const ViReal64 *source, ViInt32 sourceCount);

// ---------------------------------------------------------------------------
// OPC synchronisation and status checking (opc.cpp, status.cpp)
// ---------------------------------------------------------------------------
ViStatus VkCore_CheckStatus(ViSession vi);
ViStatus VkCoreInt_CheckStatus(ViSession vi, ViStatus status);
ViStatus VkCoreInt_CheckStatusAfterOpc(ViSession vi, ViStatus status);
ViStatus VkCoreInt_ReadStatusByte(ViSession vi, ViUInt16 *stb, ViBoolean keepTimeout);
ViStatus VkCoreInt_ReadEsr(ViSession vi);
ViStatus VkCore_ReadErrorQueue(ViSession vi, ViInt32 *firstError, ViInt32 size, ViChar *text);
ViStatus VkCoreInt_ClearStatus(ViSession vi);
ViStatus VkCore_ResetStatus(ViSession vi);
// timeoutMs <= 0: the "Operation Complete (OPC) Timeout" attribute.
ViStatus VkCoreInt_WriteWithOpc(ViSession vi, const char *command, ViBoolean checkStatus, ViInt32 timeoutMs);
ViStatus VkCoreInt_QueryUnknownLengthWithOpc(ViSession vi, const char *command, ViBoolean checkStatus,
                                             ViInt32 timeoutMs, char **text, ViInt64 *length);
ViStatus VkCore_QueryViStringWithOpc(ViSession vi, const char *command, ViInt32 timeoutMs, ViInt32 size,
                                     ViChar *buffer, ViInt32 *length);
ViStatus VkCore_QueryViStringWithOpcAlloc(ViSession vi, const char *command, ViInt32 timeoutMs, char **text);
ViStatus VkCoreInt_QueryWithOpc(ViSession vi, const char *command, ViBoolean checkStatus, ViInt32 timeoutMs,
                                ViBoolean trim, ViInt32 size, ViChar *buffer, ViInt32 *count);
ViStatus VkCoreInt_QueryBinaryWithOpc(ViSession vi, const char *command, ViInt32 binaryFormat, ViBoolean checkStatus,
                                      ViInt32 headerLength, ViChar headerStop, ViChar *header, ViInt32 timeoutMs,
                                      char **data, ViInt64 *length);
ViStatus VkCoreInt_PollStatusByte(ViSession vi, ViInt32 timeoutMs);
ViStatus VkCoreInt_ReportOpcTimeout(ViSession vi, ViStatus status, ViInt32 timeoutMs);

// ---------------------------------------------------------------------------
// Write and read callbacks (callbacks.cpp)
// ---------------------------------------------------------------------------
ViStatus VkCore_WriteCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command,
                              const void *value);
ViStatus VkCore_ReadCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command);
// The write callback with the session's "Simulate" as the caller already read
// it: in simulation the command is built (its errors still found) and not
// handed to the I/O layer, which would send nothing anyway.
ViStatus VkCoreInt_WriteCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command,
                                 const void *value, ViBoolean simulating);
ViStatus VkCoreInt_ReadCallback(ViSession vi, const char *repCap, VkCoreAttribute *attr, const char *command,
                                ViBoolean simulating);
ViStatus VkCore_DiscreteValueToMnemonic(ViSession vi, const VkCoreDiscreteTable *table, ViInt32 value,
                                        const char **mnemonic);
ViStatus VkCore_DiscreteResponseToValue(ViSession vi, const VkCoreDiscreteTable *table, const char *response,
                                        ViInt32 *value);
ViInt32 VkCore_SmartEnumMatch(const char *response, const VkCoreDiscreteTable *table);
// resultKind 0: into the caller's `buffer` of `size` bytes (4096 for the read
// callback), so the common read needs no heap; 1: unknown length, *text is
// malloc'ed and the caller frees it. *length: the count read, or the trimmed
// length with `trim`.
constexpr ViInt32 VK_QUERY_FIXED_BUFFER = 0;
constexpr ViInt32 VK_QUERY_UNKNOWN_LENGTH = 1;
ViStatus VkCore_QueryAttributeValue(ViSession vi, VkCoreAttribute *attr, const char *command, ViInt32 resultKind,
                                    ViBoolean trim, ViInt32 size, ViChar *buffer, char **text, ViInt64 *length);

// ---------------------------------------------------------------------------
// Setting and getting attributes (attrset.cpp)
// ---------------------------------------------------------------------------
constexpr ViInt32 VK_DIRECT_CALL = 1;  // option flag: call from an exported function
ViStatus VkCoreInt_SetAttribute(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 optionFlags, ViUInt32 type,
                                const void *value);
ViStatus GetAttribute(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 optionFlags, ViUInt32 type,
                      ViInt32 bufferSize, void *value);
ViStatus VkCore_SetAttributeViBoolean(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViBoolean v);
ViStatus VkCore_SetAttributeViInt32(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 v);
ViStatus VkCore_SetAttributeViReal64(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViReal64 v);
ViStatus VkCore_SetAttributeViString(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, const char *v);
ViStatus VkCore_SetAttributeText(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, const char *v);
ViStatus VkCore_GetAttributeViBoolean(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViBoolean *v);
ViStatus VkCore_GetAttributeViInt32(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 *v);
ViStatus VkCore_GetAttributeViReal64(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViReal64 *v);
ViStatus VkCore_GetAttributeViString(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags,
                                     ViInt32 bufferSize, ViChar *v);
ViStatus VkCore_GetAttributeText(ViSession vi, const char *repCap, ViUInt32 id, ViInt32 flags, ViInt32 bufferSize,
                                 ViChar *v);
// For the text types `value` is the text itself and `out` receives the text
// pointer (a const char **): text to raw text and back is the same text.
ViStatus VkCore_CastValue(ViSession vi, ViUInt32 fromType, const void *value, ViUInt32 toType, void *out);
ViStatus VkCore_CoerceAttrValue(ViSession vi, const VkCoreAttribute *attr, void *value);
ViStatus VkCore_CheckAttrRange(ViSession vi, const VkCoreAttribute *attr, const void *value);
ViStatus VkCore_CheckAttrModelAndOptions(ViSession vi, const VkCoreAttribute *attr);
ViStatus VkCoreInt_CheckInstrumentModel(ViSession vi, const char *models, ViBoolean report, ViBoolean *supported);
ViStatus VkCoreInt_CheckInstrumentOptions(ViSession vi, const char *options, ViBoolean report, ViBoolean *supported);
void VkCore_DecorateAttrError(ViSession vi, const VkCoreAttribute *attr, ViStatus primary, ViStatus secondary,
                              const char *elaboration);

// ---------------------------------------------------------------------------
// Session start and option string (init.cpp, options.cpp)
// ---------------------------------------------------------------------------
struct VkCoreStartParams {
  ViBoolean exactModelMatching;
  ViInt32 writeDelay;
  ViInt32 readDelay;
  ViInt32 ioSegmentSize;
  ViInt32 opcWaitMode;
  ViInt32 opcTimeout;
  ViInt32 visaTimeout;
  ViInt32 selfTestTimeout;
  ViInt32 binaryRealFormat;
  ViInt32 binaryIntegerFormat;
};
// `handle` is in/out (the external session on input); it holds the session's
// handle as soon as the session exists. `newRecord` (may be null) tells whether
// this start created the record (false: a reused session, or none at all).
ViStatus VkCore_InitSession(const char *resourceName, const char *driverPrefix, const char *optionString,
                            const VkCoreAttribute *const *attrList, ViInt32 attrCount, const VkCoreStartParams *params,
                            ViSession *handle, ViBoolean *newRecord);
ViStatus VkCore_PreParseOptions(const char *optionString, ViBoolean *simulate, ViBoolean *reuse, ViBoolean *external,
                                ViInt32 *additionalFlags);
// The VISA half of session creation, for VkCore_CreateSession whenever it needs
// a handle (also for a reused record with an external session). External: *handle
// is the caller's VISA session; its resource manager is read from VISA, or in
// simulation is the handle itself. Simulated, not external: nothing is done (the
// table half synthesises the handle). Otherwise viOpenDefaultRM and viOpen of the
// resource. Failures are recorded process-wide with the session-start texts, and
// leave *handle at 0 and nothing open.
ViStatus VkCoreInt_OpenVisa(const char *resourceName, ViBoolean simulate, ViBoolean external, ViSession *handle,
                            ViSession *rmSession);
ViStatus VkCore_ApplyOptionString(ViSession vi, const char *optionString);
ViStatus VkCore_CheckEngineVersion(ViSession vi, ViInt32 major, ViInt32 minor, ViInt32 build);
ViStatus VkCore_ClearDevice(ViSession vi);
ViStatus VkCore_CloseVisa(ViSession vi);
// Makes I/O that another thread has in progress on the session return at
// once: the VISA session is closed (once; a later VkCore_CloseVisa does nothing).
ViStatus VkCore_AbortSessionIo(ViSession vi);
// True once per session for the thread that is to close its VISA session,
// with the handles to close (rm VI_NULL: none of its own); false in
// simulation, for an external session and when it is closed already.
bool VkCoreInt_ClaimVisaClose(ViSession vi, ViSession *instrument, ViSession *rm);

// ---------------------------------------------------------------------------
// Identification and revision (ident.cpp)
// ---------------------------------------------------------------------------
ViStatus VkCore_ParseIdentification(ViSession vi, const char *simulatedResponse, const char *pattern,
                                    const char *modelSubstitutions);
ViStatus VkCore_QueryOptions(ViSession vi, const char *simulatedOptions, ViInt32 mode);
ViStatus VkCore_ParseOptions(ViChar *options, ViInt32 mode, ViBoolean *k0Present);
ViStatus VkCore_CheckIdentification(ViSession vi, const char *required, const char *alternative);
ViStatus VkCore_DriverRevision(ViSession vi, ViUInt32 attributeId);

// ---------------------------------------------------------------------------
// The I/O trace (trace.cpp; the lines themselves are platform/trace.h's)
// ---------------------------------------------------------------------------
// A trace line's receiver: the program's data, the session, the line.
typedef void (*VkTraceCallback)(void *user, ViSession session, const char *line);
// Installs the callback sink of the trace; a null callback removes it.
void VkCore_SetTraceCallback(VkTraceCallback callback, void *user);

#endif  // QUENRIX_CORE_VKCORE_H
