// Driver entry points: start, close, reset and status clear, and the default
// setup that every start and every reset ends with. The identity the driver
// publishes is the table below.
#include "driver/driver.h"
#include "driver/utility_kit.h"

namespace {

constexpr const char *kDriverPrefix = "quenrix";
constexpr const char *kSimulatedIdentification = "Velmora,ZRM,123456/789,1.0.10";
constexpr const char *kRequiredManufacturer = "Velmora";
constexpr ViInt32 kOptionsParseMode = 3;  // K or B options, the side of a "-" that looks like one

constexpr ViStatus kSecondaryInit = VK_ERROR_PARAMETER4;             // parameter 4 of quenrix_init
constexpr ViStatus kSecondaryInitWithOptions = VK_ERROR_PARAMETER5;  // parameter 5 of quenrix_InitWithOptions

constexpr VkCoreStartParams kStartParams = {
    .exactModelMatching = VI_FALSE,
    .writeDelay = 0,
    .readDelay = 0,
    .ioSegmentSize = 100000,
    .opcWaitMode = VK_OPC_STB_POLLING,
    .opcTimeout = 5000,
    .visaTimeout = 15000,
    .selfTestTimeout = 600000,
    .binaryRealFormat = 0,
    .binaryIntegerFormat = 0,
};

// The identity values of the default setup, published in this order; the
// driver revision text follows them.
struct IdentityValue {
  ViUInt32 id;
  ViUInt32 type;  // VK_VAL_STRING or VK_VAL_INT32
  const char *text;
  ViInt32 number;
};

constexpr IdentityValue kIdentity[] = {
    {VK_ATTR_DRIVER_DESCRIPTION, VK_VAL_STRING, "", 0},
    {VK_ATTR_DRIVER_PREFIX, VK_VAL_STRING, "QUENRIX", 0},
    {VK_ATTR_DRIVER_LOCATOR, VK_VAL_STRING, "", 0},
    {VK_ATTR_DRIVER_VENDOR, VK_VAL_STRING, "", 0},
    {VK_ATTR_CLASS_SPEC_MAJOR_VERSION, VK_VAL_INT32, nullptr, 1},
    {VK_ATTR_CLASS_SPEC_MINOR_VERSION, VK_VAL_INT32, nullptr, 0},
    {VK_ATTR_SUPPORTED_INSTRUMENT_MODELS, VK_VAL_STRING, "ZRM", 0},
    {VK_ATTR_GROUP_CAPABILITIES, VK_VAL_STRING, "", 0},
    {VK_ATTR_FUNCTION_CAPABILITIES, VK_VAL_STRING, "", 0},
    {VK_ATTR_DRIVER_MAJOR_VERSION, VK_VAL_INT32, nullptr, 4},
    {VK_ATTR_DRIVER_MINOR_VERSION, VK_VAL_INT32, nullptr, 0},
    {VK_ATTR_DRIVER_MINOR_MINOR_VERSION, VK_VAL_INT32, nullptr, 200},
    {VK_ATTR_CLASS_MAJOR_VERSION, VK_VAL_INT32, nullptr, 1},
    {VK_ATTR_CLASS_MINOR_VERSION, VK_VAL_INT32, nullptr, 0},
};

ViStatus PublishIdentity(ViSession vi) {
  for (const IdentityValue &row : kIdentity) {
    const void *value = row.type == VK_VAL_STRING ? static_cast<const void *>(row.text) : &row.number;
    ViStatus status = VkCoreInt_SetAttribute(vi, "", row.id, 0, row.type, value);
    if (status < VI_SUCCESS) return status;
  }
  return VkCore_DriverRevision(vi, VK_ATTR_DRIVER_REVISION);
}

// Default setup: driver attribute values, identity, event status reporting and
// data format.
ViStatus DefaultSetup(ViSession vi) {
  VkCoreSession *session = nullptr;
  ViStatus status = VkCore_GetSession(vi, &session);
  if (status < VI_SUCCESS) return status;
  if ((status = VkCore_ApplyAttributeDefaults(vi, VI_FALSE)) < VI_SUCCESS) return status;
  if ((status = PublishIdentity(vi)) < VI_SUCCESS) return status;
  session->fastSweep = 0;
  // Without hardware message ends there is no service request to wait for.
  if (!session->hardwareMessageEnd && session->opcWaitMode == VK_OPC_SERVICE_REQUEST)
    session->opcWaitMode = VK_OPC_STB_POLLING_SLOW;
  const char *const commands[] = {
      "*ESE 1",
      session->opcWaitMode == VK_OPC_SERVICE_REQUEST ? "*SRE 32" : "*SRE 0",
      ":FORM:BASE ASC,10",
      ":SYST:DISP:UPD OFF",
  };
  for (const char *command : commands)
    if ((status = VkCore_Write(vi, command)) < VI_SUCCESS) return status;
  ViChar answer[64] = {};
  ViInt32 length = 0;
  return VkCore_Query(vi, "*OPC?", VI_TRUE, sizeof answer, answer, &length);
}

// The reset from its second step on: status reset and check, "*RST" and its
// completion, default setup, status check. The caller holds the session lock.
ViStatus ResetSequence(ViSession vi) {
  ViStatus status = VI_SUCCESS;
  if (!VkCore_Simulating(vi)) {
    {
      VkSessionLock inner(vi);
      status = inner.status();
      if (status >= VI_SUCCESS) status = VkCore_ResetStatus(vi);
      if (status >= VI_SUCCESS) status = VkCore_CheckStatus(vi);
    }
    if (status < VI_SUCCESS) return status;
    if ((status = VkCore_Write(vi, "*RST")) < VI_SUCCESS) return status;
    ViChar answer[64] = {};
    ViInt32 length = 0;
    if ((status = VkCore_Query(vi, "*OPC?", VI_TRUE, sizeof answer, answer, &length)) < VI_SUCCESS) return status;
  }
  if ((status = DefaultSetup(vi)) < VI_SUCCESS) return status;
  return VkCore_CheckStatus(vi);
}

// The steps of a start after the session exists; stops at the first failure.
ViStatus PrepareSession(ViSession vi, ViBoolean idQuery, ViBoolean resetDevice, const char *optionString) {
  ViStatus status = VkCore_CheckEngineVersion(vi, 4, 3, 0);
  if (status < VI_SUCCESS) return status;
  VkCoreSession *session = nullptr;
  if ((status = VkCore_GetSession(vi, &session)) < VI_SUCCESS) return status;
  if ((status = VkCore_ClearDevice(vi)) < VI_SUCCESS) return status;
  session->autoSystemErrorQuery = VI_FALSE;
  if ((status = VkCore_ApplyOptionString(vi, optionString)) < VI_SUCCESS) return status;
  if ((status = VkCore_BuildRepCapTable(vi, QxRepCaps, QxRepCapCount)) < VI_SUCCESS) return status;
  if ((status = VkCore_ParseIdentification(vi, kSimulatedIdentification, nullptr, nullptr)) < VI_SUCCESS) return status;
  if ((status = VkCore_QueryOptions(vi, "", kOptionsParseMode)) < VI_SUCCESS) return status;
  if (resetDevice == VI_TRUE) {
    VkSessionLock lock(vi);
    status = lock.status() < VI_SUCCESS ? lock.status() : ResetSequence(vi);
  } else {
    status = DefaultSetup(vi);
  }
  if (status < VI_SUCCESS) return status;
  if (idQuery == VI_TRUE && (status = VkCore_CheckIdentification(vi, kRequiredManufacturer, nullptr)) < VI_SUCCESS)
    return status;
  return VkCore_CheckStatus(vi);
}

// After a failed start: let the instrument's error queue explain an instrument
// error, close VISA, and give back a record that no earlier caller holds (the
// handle is not handed out, so nothing could close it later).
void CleanUpFailedStart(ViSession vi, ViStatus failure, ViBoolean newRecord) {
  VkCoreSession *session = nullptr;
  if (failure == VK_ERROR_INSTRUMENT_STATUS && VkCore_GetSession(vi, &session) == VI_SUCCESS &&
      !session->autoSystemErrorQuery) {
    session->autoSystemErrorQuery = VI_TRUE;
    VkCore_CheckStatus(vi);
    session->autoSystemErrorQuery = VI_FALSE;
  }
  if (vi == VI_NULL) return;
  VkCore_CloseVisa(vi);
  if (newRecord) VkCore_FreeSession(vi);
}

ViStatus InitWithOptions(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice, ViString optionString,
                         ViSession *instrumentHandle, ViStatus nullSecondary) {
  if (!instrumentHandle) {
    VkCore_SetErrorInfo(VI_NULL, VI_FALSE, VK_ERROR_INVALID_PARAMETER, nullSecondary,
                        "Null address for Instrument Handle");
    return VK_ERROR_INVALID_PARAMETER;
  }
  ViSession vi = *instrumentHandle;  // the caller's own VISA session with "useexternalsession"
  *instrumentHandle = VI_NULL;
  ViBoolean newRecord = VI_FALSE;
  ViInt32 attrCount = 0;
  const VkCoreAttribute *const *attrs = QxAttributeList(&attrCount);
  ViStatus status = VI_SUCCESS;
  try {
    status =
        VkCore_InitSession(resourceName, kDriverPrefix, optionString, attrs, attrCount, &kStartParams, &vi, &newRecord);
    if (status >= VI_SUCCESS) status = PrepareSession(vi, idQuery, resetDevice, optionString);
  } catch (...) {
    // What the start created goes back before the export's guard reports.
    CleanUpFailedStart(vi, VK_ERROR_ALLOCATION, newRecord);
    throw;
  }
  if (status < VI_SUCCESS) {
    CleanUpFailedStart(vi, status, newRecord);
    return status;
  }
  *instrumentHandle = vi;
  return status;
}

}  // namespace

QUENRIX_EXPORT(ViStatus)
quenrix_init(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice, ViSession *instrumentHandle) {
  return QxExport(VI_NULL, "quenrix_init", [&] {
    return InitWithOptions(resourceName, idQuery, resetDevice, nullptr, instrumentHandle, kSecondaryInit);
  });
}

QUENRIX_EXPORT(ViStatus)
quenrix_InitWithOptions(ViRsrc resourceName, ViBoolean idQuery, ViBoolean resetDevice, ViString optionString,
                        ViSession *instrumentHandle) {
  return QxExport(VI_NULL, "quenrix_InitWithOptions", [&] {
    return InitWithOptions(resourceName, idQuery, resetDevice, optionString, instrumentHandle,
                           kSecondaryInitWithOptions);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_close(ViSession instrumentHandle) {
  return QxExport(instrumentHandle, "quenrix_close", [&] {
    VkSessionLock lock(instrumentHandle, VkSessionLock::ToClose{});
    if (lock.status() < VI_SUCCESS) return lock.status();
    VkCore_CloseVisa(instrumentHandle);
    VkCore_FreeSession(instrumentHandle);
    return VI_SUCCESS;
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_reset(ViSession instrumentHandle) {
  return QxExport(instrumentHandle, "quenrix_reset", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() < VI_SUCCESS) return lock.status();
    return ResetSequence(instrumentHandle);
  });
}

QUENRIX_EXPORT(ViStatus) quenrix_ClearStatus(ViSession instrumentHandle) {
  return QxExport(instrumentHandle, "quenrix_ClearStatus", [&] {
    VkSessionLock lock(instrumentHandle);
    if (lock.status() < VI_SUCCESS) return lock.status();
    ViStatus status = VkCore_ResetStatus(instrumentHandle);
    if (status < VI_SUCCESS) return status;
    return VkCore_CheckStatus(instrumentHandle);
  });
}
