// Session start: the VISA half of creating a session, filling the session's
// settings, publishing the engine's own attributes and configuring the VISA
// session for its kind of interface; the engine version check, the device clear
// at start and the closing of the VISA session.
//
// Numbers on the wire are formatted and parsed locale-independently by the
// conversions, so the start leaves the process locale to the host application.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "core/vkcore.h"
#include "platform/trace.h"
#include "visa/visa.h"

namespace {


// Major, minor, revision text and the limit of the version check are four separate literals, and
// none is derived from another. A version change has to touch them together, or the published
// attributes and VkCore_CheckEngineVersion will disagree.
constexpr ViInt32 kEngineMajor = 4;
constexpr ViInt32 kEngineMinor = 3;
constexpr const char *kEngineRevision = "Rev 4.3.0, 04/2022";
// Uses the packing of VkCore_CheckEngineVersion: 4 * 100000000 + 3 * 10000 + 1 = 400030001. It is
// an exclusive limit, so 4.3.0 itself (400030000) still passes.
constexpr int64_t kFirstUnsupportedEngineVersion = 400030001;  // anything after 4.3.0

constexpr ViUInt32 kVisaBufferSize = 4000;
constexpr ViUInt16 kReadAndWriteBuffers = VI_READ_BUF | VI_WRITE_BUF;
constexpr ViUInt32 kLineFeed = 10;

// How a VISA interface type marks the end of a message.
struct InterfaceRow {
  ViUInt16 visaType;
  // FindInterface ignores this for every other interface type.
  bool socketClass;  // VI_INTF_TCPIP only: resource class "SOCKET"
  ViInt32 kind;      // VkInterfaceKind
  bool marksEnd;     // the interface marks message ends itself ...
  // Zero in the rows whose marksEnd is already false, where there is nothing to switch off.
  ViInt32 flagBit;   // ... unless "additionalflags" has this bit
};

constexpr InterfaceRow kInterfaces[] = {
    {VI_INTF_GPIB, false, VK_INTF_GPIB, true, 2},
    {VI_INTF_GPIB_VXI, false, VK_INTF_GPIB, true, 2},
    {VI_INTF_ASRL, false, VK_INTF_SERIAL, false, 0},
    {VI_INTF_TCPIP, true, VK_INTF_LAN_SOCKET, false, 0},
    {VI_INTF_TCPIP, false, VK_INTF_LAN_INSTR, true, 4},
    {VI_INTF_USB, false, VK_INTF_USB, true, 1},
};

// Returns a pointer into the static table, so nobody has to free it, or null for a type the table
// does not list. TCPIP is the one type with two rows, which is why only there the resource class
// takes part in the match.
const InterfaceRow *FindInterface(ViUInt16 visaType, bool socketClass) {
  for (const InterfaceRow &row : kInterfaces)
    if (row.visaType == visaType && (visaType != VI_INTF_TCPIP || row.socketClass == socketClass)) return &row;
  return nullptr;
}

// Reads a 16-bit VISA attribute; the buffer is wider so that no VISA library
// can write past it.
ViStatus GetAttribute16(ViSession vi, ViAttr attribute, ViUInt16 *value) {
  ViUInt64 raw = 0;
  ViStatus status = viGetAttribute(vi, attribute, &raw);
  // A 16-bit result lands in the first two bytes of `raw`, so copying from its start fetches it
  // whatever the byte order of the machine. Assigning `raw` to the narrower type would work on
  // little-endian machines only.
  std::memcpy(value, &raw, sizeof *value);
  return status;
}

// Step 9 of the start: the VISA session's time-out, buffers and message ends.
ViStatus ConfigureVisa(ViSession vi, VkCoreSession *session, ViInt32 visaTimeout, ViInt32 additionalFlags) {
  // The step through ViUInt32 prevents sign extension where ViAttrState is 64 bits wide: a
  // time-out of -1 becomes 0xFFFFFFFF, which is VI_TMO_INFINITE, and not a 64-bit value of all
  // ones.
  ViStatus status = viSetAttribute(vi, VI_ATTR_TMO_VALUE, static_cast<ViAttrState>(static_cast<ViUInt32>(visaTimeout)));
  if (status < VI_SUCCESS) return status;

  ViUInt16 visaType = 0;
  status = GetAttribute16(vi, VI_ATTR_INTF_TYPE, &visaType);
  if (status < VI_SUCCESS) return status;
  bool socketClass = false;
  // VISA reports the same interface type for raw sockets and for LAN instruments, yet only the
  // latter mark message ends. The resource class tells them apart.
  if (visaType == VI_INTF_TCPIP) {
    ViChar resourceClass[VI_FIND_BUFLEN + 1] = {};
    status = viGetAttribute(vi, VI_ATTR_RSRC_CLASS, resourceClass);
    if (status < VI_SUCCESS) return status;
    resourceClass[VI_FIND_BUFLEN] = '\0';
    socketClass = std::strcmp(resourceClass, "SOCKET") == 0;
  }
  const InterfaceRow *row = FindInterface(visaType, socketClass);
  // Stored before the unknown type is refused below, so a failed start still leaves
  // VK_INTF_UNRECOGNISED in the record and not the kind of an earlier start.
  session->interfaceKind = row ? row->kind : VK_INTF_UNRECOGNISED;

  if ((status = viSetBuf(vi, kReadAndWriteBuffers, kVisaBufferSize)) < VI_SUCCESS) return status;
  if ((status = viSetAttribute(vi, VI_ATTR_WR_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS)) < VI_SUCCESS) return status;
  if ((status = viSetAttribute(vi, VI_ATTR_RD_BUF_OPER_MODE, VI_FLUSH_ON_ACCESS)) < VI_SUCCESS) return status;

  if (!row) {
    return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_TYPE, 0, "Unrecognized interface type no. %ld",
                                  static_cast<long>(visaType));
  }
  // A serial line has no END signal. With both END modes off, the termination character enabled
  // further down is what ends a read, and the line feed added by the write path is what ends a
  // command.
  if (row->kind == VK_INTF_SERIAL) {
    if ((status = viSetAttribute(vi, VI_ATTR_ASRL_END_IN, VI_ASRL_END_NONE)) < VI_SUCCESS) return status;
    if ((status = viSetAttribute(vi, VI_ATTR_ASRL_END_OUT, VI_ASRL_END_NONE)) < VI_SUCCESS) return status;
  }
  // Example: a USB session (flagBit 1) with additionalFlags 1 gives 1 & 1 = 1 and is handled like
  // a socket, by line feeds; with additionalFlags 4 it gives 4 & 1 = 0 and keeps the hardware END.
  // Serial and socket sessions end up false with any flags.
  bool marksEnd = row->marksEnd && (additionalFlags & row->flagBit) == 0;
  if (marksEnd) {
    session->hardwareMessageEnd = VI_TRUE;
    session->addTermCharToWriteBinBlock = VI_FALSE;
    session->assureWriteWithLf = VI_FALSE;
    // With the character left enabled, a byte of value 10 inside a binary block would end the read
    // too early.
    return viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_FALSE);
  }
  // From here on VkCore_Write appends a line feed to commands that lack one, because
  // assureWriteWithLf is set. This part must run after ResetSettings, which loads opcWaitMode from
  // the start parameters and would undo the change of mode below.
  session->hardwareMessageEnd = VI_FALSE;
  session->addTermCharToWriteBinBlock = VI_TRUE;
  session->assureWriteWithLf = VI_TRUE;
  // Without a service-request line there is nothing to wait for.
  if (session->opcWaitMode == VK_OPC_SERVICE_REQUEST) session->opcWaitMode = VK_OPC_STB_POLLING_SLOW;
  // The character is set before it is enabled, so no read can stop at whatever character was
  // configured earlier.
  if ((status = viSetAttribute(vi, VI_ATTR_TERMCHAR, kLineFeed)) < VI_SUCCESS) return status;
  return viSetAttribute(vi, VI_ATTR_TERMCHAR_EN, VI_TRUE);
}

// Step 5 of the start: the settings every start begins with, then the driver's
// start parameters.
void ResetSettings(VkCoreSession *session, const char *driverPrefix, ViBoolean reuse, ViBoolean external,
                   const VkCoreStartParams &params) {
  // A prefix longer than the field is cut and still terminated; a null one becomes empty.
  std::snprintf(session->driverPrefix, sizeof session->driverPrefix, "%s", driverPrefix ? driverPrefix : "");
  // The defaults come first because the assignments after it override some of them; called later,
  // it could overwrite the caller's parameters.
  VkCoreInt_ApplySessionDefaults(session);
  session->reuseSession = reuse;
  session->useExternalSession = external;
  session->exactModelMatching = params.exactModelMatching;
  session->writeDelay = params.writeDelay;
  session->readDelay = params.readDelay;
  session->ioSegmentSize = params.ioSegmentSize;
  session->opcWaitMode = params.opcWaitMode;
  session->selfTestTimeout = params.selfTestTimeout;
  session->binaryRealFormat = params.binaryRealFormat;
  session->binaryIntegerFormat = params.binaryIntegerFormat;
}

// Step 6: the records the engine reads on every call, kept by reference.
struct AttributeReference {
  ViUInt32 id;
  // A pointer to member lets one loop in VkCore_InitSession fill all these fields. A new cached
  // attribute needs just a row in the table below.
  VkCoreAttribute *VkCoreSession::*field;
};
constexpr AttributeReference kAttributeReferences[] = {
    {VK_ATTR_SIMULATE, &VkCoreSession::simulateAttr},
    {VK_ATTR_OPTIONS_LIST, &VkCoreSession::optionsListAttr},
    {VK_ATTR_INSTRUMENT_MODEL, &VkCoreSession::instrumentModelAttr},
    {VK_ATTR_QUERY_INSTRUMENT_STATUS, &VkCoreSession::queryInstrStatusAttr},
    {VK_ATTR_RANGE_CHECK, &VkCoreSession::rangeCheckAttr},
    {VK_ATTR_MAX_RESPONSE_SIZE, &VkCoreSession::maxResponseSizeAttr},
};

// The three setters differ in how the value travels: numbers and booleans go by the address of a
// local parameter, valid only during the call, while text goes as the string pointer itself.
ViStatus SetInt32(ViSession vi, ViUInt32 id, ViInt32 value) {
  return VkCoreInt_SetAttribute(vi, "", id, 0, VK_VAL_INT32, &value);
}
ViStatus SetBoolean(ViSession vi, ViUInt32 id, ViBoolean value) {
  return VkCoreInt_SetAttribute(vi, "", id, 0, VK_VAL_BOOLEAN, &value);
}
ViStatus SetText(ViSession vi, ViUInt32 id, const char *value) {
  return VkCoreInt_SetAttribute(vi, "", id, 0, VK_VAL_STRING, value);
}

}  // namespace

// Works in one of four ways. An external session is adopted, with its resource manager asked from
// VISA, or with no VISA call at all in simulation. A simulated session that is not external leaves
// both outputs untouched, so the caller must have initialised them. Otherwise a resource manager
// and the instrument are opened, and both outputs are set only once both opens succeeded. `handle`
// is an input only for external sessions; neither output pointer may be null.
ViStatus VkCoreInt_OpenVisa(const char *resourceName, ViBoolean simulate, ViBoolean external, ViSession *handle,
                            ViSession *rmSession) {
  const char *name = resourceName ? resourceName : "";
  char text[255];
  if (external) {
    ViSession given = *handle;
    if (simulate) {
      *rmSession = given;
      return VI_SUCCESS;
    }
    ViSession rm = VI_NULL;
    // This query also serves as the validity test of the caller's handle: a stale or foreign value
    // fails here, before the session is used for anything else.
    ViStatus status = viGetAttribute(given, VI_ATTR_RM_SESSION, &rm);
    if (status < VI_SUCCESS) {
      std::snprintf(text, sizeof text,
                    "The externally entered VISA session is invalid. Session value: %ld (0x%lx).",
                    static_cast<long>(given), static_cast<unsigned long>(given));
      VkCoreInt_RecordError(given, status, 0, text);
      *handle = VI_NULL;
      return status;
    }
    *rmSession = rm;
    return VI_SUCCESS;
  }
  if (simulate) return VI_SUCCESS;

  *handle = VI_NULL;
  ViSession rm = VI_NULL;
  ViStatus status = viOpenDefaultRM(&rm);
  if (status < VI_SUCCESS) {
    std::snprintf(text, sizeof text,
                  "Opening VISA Resource Manager: Entered resource name: '%s' Make sure your VISA installation is "
                  "correct.",
                  name);
    VkCoreInt_RecordError(VI_NULL, status, 0, text);
    return status;
  }
  ViSession instrument = VI_NULL;
  status = viOpen(rm, name, VI_NO_LOCK, 0, &instrument);
  if (status < VI_SUCCESS) {
    // A failed open leaves no resource manager session behind either.
    viClose(rm);
    // Both codes reach the caller as VI_ERROR_RSRC_NFOUND, so a malformed name and an absent
    // instrument look the same. Other failures keep their own code and get no error text here.
    const bool badName = status == VI_ERROR_RSRC_NFOUND || status == VI_ERROR_INV_RSRC_NAME;
    if (qxtrace::On())
      qxtrace::Line(VI_NULL, "session start: viOpen gave 0x%08lX, %s", static_cast<unsigned long>(static_cast<ViUInt32>(status)),
                    badName ? "reported as 0xBFFF0011 with the open-error text" : "returned as it is");
    if (badName) {
      std::snprintf(text, sizeof text,
                    "VISA Open error: The entered resource name '%s' is invalid or not found. Make sure you enter a "
                    "valid resource name.",
                    name);
      VkCoreInt_RecordError(VI_NULL, VI_ERROR_RSRC_NFOUND, 0, text);
      return VI_ERROR_RSRC_NFOUND;
    }
    return status;
  }
  *handle = instrument;
  *rmSession = rm;
  return VI_SUCCESS;
}

// Creates or finds the record, resets its settings, caches the attribute records, publishes the
// engine's attributes, configures VISA and finally publishes the start parameters. Once `*handle`
// is set, a later failure returns with it still set: the record exists and the caller has to give
// it back. Only a start without a usable record returns VI_NULL there.
ViStatus VkCore_InitSession(const char *resourceName, const char *driverPrefix, const char *optionString,
                            const VkCoreAttribute *const *attrList, ViInt32 attrCount, const VkCoreStartParams *params,
                            ViSession *handle, ViBoolean *newRecord) {
  if (newRecord) *newRecord = VI_FALSE;
  qxtrace::StartFromEnvironment();
  if (!handle || !params) return VK_ERROR_INVALID_PARAMETER;
  ViBoolean simulate = VI_FALSE, reuse = VI_FALSE, external = VI_FALSE;
  ViInt32 additionalFlags = 0;
  VkCore_PreParseOptions(optionString, &simulate, &reuse, &external, &additionalFlags);

  // For a session that is not external, whatever the caller's variable holds is ignored.
  ViSession vi = external ? *handle : VI_NULL;
  ViStatus created =
      VkCore_CreateSession(resourceName ? resourceName : "", attrList, attrCount, simulate, reuse, external, &vi);
  // A creation that fails after entering the record (its attribute copy) still
  // hands out its handle, so that the caller can give the record back.
  VkCoreSession *session = nullptr;
  ViStatus status = vi == VI_NULL ? VK_ERROR_INVALID_SESSION : VkCore_GetSession(vi, &session);
  if (status != VI_SUCCESS) {
    *handle = VI_NULL;
    // The creation error is preferred because it names the cause; the failed lookup is only its
    // consequence.
    return created < VI_SUCCESS ? created : status;
  }
  *handle = vi;
  // Every start fills the driver prefix below: a record without one is new.
  if (newRecord) *newRecord = session->driverPrefix[0] == '\0' ? VI_TRUE : VI_FALSE;
  // Comes after `*handle` and `*newRecord` are set, since the caller needs both to clean up, and
  // before ResetSettings, which would fill the prefix that the test for a new record relies on.
  if (created < VI_SUCCESS) return created;

  ResetSettings(session, driverPrefix, reuse, external, *params);
  for (const AttributeReference &reference : kAttributeReferences) {
    VkCoreAttribute *attr = nullptr;
    // An attribute missing from the list ends the start, so a session that started has none of
    // these references null.
    if ((status = VkCore_FindAttribute(vi, reference.id, &attr)) != VI_SUCCESS) return status;
    session->*reference.field = attr;
  }
  VkCore_ClearErrorInfo(vi);

  if ((status = SetBoolean(vi, VK_ATTR_SIMULATE, simulate)) < VI_SUCCESS) return status;
  if ((status = SetInt32(vi, VK_ATTR_ENGINE_MAJOR_VERSION, kEngineMajor)) < VI_SUCCESS) return status;
  if ((status = SetInt32(vi, VK_ATTR_ENGINE_MINOR_VERSION, kEngineMinor)) < VI_SUCCESS) return status;
  if ((status = SetText(vi, VK_ATTR_ENGINE_REVISION, kEngineRevision)) < VI_SUCCESS) return status;

  // In simulation no VISA attribute may be touched, so the message-end settings keep the values
  // ResetSettings left.
  if (!simulate) {
    if ((status = ConfigureVisa(vi, session, params->visaTimeout, additionalFlags)) < VI_SUCCESS) return status;
  }

  // Publishes the stored copy and not the argument, so the attribute shows the same, possibly
  // shortened, prefix as the record.
  if ((status = SetText(vi, VK_ATTR_DRIVER_PREFIX, session->driverPrefix)) < VI_SUCCESS) return status;
  if ((status = SetBoolean(vi, VK_ATTR_RANGE_CHECK, VI_TRUE)) < VI_SUCCESS) return status;
  if ((status = SetBoolean(vi, VK_ATTR_QUERY_INSTRUMENT_STATUS, VI_TRUE)) < VI_SUCCESS) return status;
  if ((status = SetInt32(vi, VK_ATTR_OPC_TIMEOUT, params->opcTimeout)) < VI_SUCCESS) return status;
  if ((status = SetInt32(vi, VK_ATTR_MAX_RESPONSE_SIZE, VK_DEFAULT_MAX_RESPONSE_SIZE)) < VI_SUCCESS) return status;
  return SetText(vi, VK_ATTR_RESOURCE_DESCRIPTOR, resourceName ? resourceName : "");
}

ViStatus VkCore_CheckEngineVersion(ViSession vi, ViInt32 major, ViInt32 minor, ViInt32 build) {
  // Minor and build get four decimal digits each, so versions compare as plain numbers while both
  // stay below 10000: 4.2.9999 gives 400029999 and passes, 4.3.1 gives 400030001 and is refused.
  // The widening comes before the multiplication because a major number of 22 would already
  // overflow 32 bits.
  int64_t requested = static_cast<int64_t>(major) * 100000000 + static_cast<int64_t>(minor) * 10000 + build;
  if (requested < kFirstUnsupportedEngineVersion) return VI_SUCCESS;
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_DRIVER_MODULE, 0,
                                "Requirements for the minimum vkcore engine version are not fulfilled. "
                                "Requested minimum version: '%ld.%ld.%ld', current engine revision: '%s'.",
                                static_cast<long>(major), static_cast<long>(minor), static_cast<long>(build),
                                kEngineRevision);
}

ViStatus VkCore_ClearDevice(ViSession vi) {
  VkCoreSession *session = nullptr;
  // The lookup has to stay first, as `session` is null when it fails. An unknown session,
  // simulation and a disabled clear all count as success; only viClear itself can report a
  // failure.
  if (VkCore_GetSession(vi, &session) != VI_SUCCESS || VkCore_Simulating(vi) || !session->clearDeviceAtStart)
    return VI_SUCCESS;
  return viClear(vi);
}

ViStatus VkCore_CloseVisa(ViSession vi) {
  ViSession instrument = VI_NULL;
  ViSession rm = VI_NULL;
  // Without a successful claim this call closes nothing and still reports success.
  if (!VkCoreInt_ClaimVisaClose(vi, &instrument, &rm)) return VI_SUCCESS;
  // The instrument goes first: closing a resource manager session also closes the sessions opened
  // through it, and the instrument handle would then be stale. Results of both closes are dropped.
  viClose(instrument);
  if (rm != VI_NULL) viClose(rm);
  return VI_SUCCESS;
}

// Aborting means closing the VISA session, not cancelling a single transfer, so the session cannot
// resume its I/O afterwards.
ViStatus VkCore_AbortSessionIo(ViSession vi) { return VkCore_CloseVisa(vi); }
