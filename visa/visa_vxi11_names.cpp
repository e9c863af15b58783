// The VXI-11 device errors (Device_ErrorCode) as VISA statuses and with
// their names, and the core channel's procedure names, for the trace. Data.
#include "visa/visa_vxi11.h"

namespace qxvisa {
namespace {

// Two constant tables, each searched from the top, turn protocol numbers into what the rest of the
// client needs. A device error goes through one shared lookup that yields either its VISA status
// or its text, so both come from the same row. A procedure number yields a name only. Each lookup
// has a fallback for numbers not in its table, so callers need no check of their own.
struct ErrorMapping {
  int32_t vxi;
  ViStatus visa;
  const char *text;  // the standard's name of the error, for the trace
};

// The success row is needed: EnableSrqVxi returns the mapped status directly, and without this row
// the fallback would report success as VI_ERROR_IO. Several errors may share a status, as syntax
// error, I/O error and invalid address do, so the status can't be turned back into the device
// error.
constexpr ErrorMapping kErrorMap[] = {
    {vxi11::kNoError, VI_SUCCESS, "no error"},
    {vxi11::kSyntaxError, VI_ERROR_IO, "syntax error"},
    {vxi11::kDeviceNotAccessible, VI_ERROR_CONN_LOST, "device not accessible"},
    {vxi11::kInvalidLinkIdentifier, VI_ERROR_INV_OBJECT, "invalid link identifier"},
    {vxi11::kParameterError, VI_ERROR_INV_PARAMETER, "parameter error"},
    {vxi11::kChannelNotEstablished, VI_ERROR_INV_SETUP, "channel not established"},
    {vxi11::kOperationNotSupported, VI_ERROR_NSUP_OPER, "operation not supported"},
    {vxi11::kOutOfResources, VI_ERROR_ALLOC, "out of resources"},
    {vxi11::kDeviceLockedByAnotherLink, VI_ERROR_RSRC_LOCKED, "device locked by another link"},
    {vxi11::kNoLockHeldByThisLink, VI_ERROR_SESN_NLOCKED, "no lock held by this link"},
    {vxi11::kIoTimeout, VI_ERROR_TMO, "I/O timeout"},
    {vxi11::kIoError, VI_ERROR_IO, "I/O error"},
    {vxi11::kInvalidAddress, VI_ERROR_IO, "invalid address"},
    {vxi11::kAbort, VI_ERROR_ABORT, "abort"},
    {vxi11::kChannelAlreadyEstablished, VI_ERROR_INV_SETUP, "channel already established"},
};

// The pointer returned is into the static table, so it stays valid and must not be freed; null
// means the number has no row.
const ErrorMapping *FindDeviceError(int32_t error) {
  for (const ErrorMapping &m : kErrorMap)
    if (m.vxi == error) return &m;
  return nullptr;
}

struct ProcedureName {
  uint32_t proc;
  const char *name;
};

constexpr ProcedureName kProcedureNames[] = {
    {vxi11::kCreateLink, "create_link"},         {vxi11::kDeviceWrite, "device_write"},
    {vxi11::kDeviceRead, "device_read"},         {vxi11::kDeviceReadStb, "device_readstb"},
    {vxi11::kDeviceTrigger, "device_trigger"},   {vxi11::kDeviceClear, "device_clear"},
    {vxi11::kDeviceRemote, "device_remote"},     {vxi11::kDeviceLocal, "device_local"},
    {vxi11::kDeviceLock, "device_lock"},         {vxi11::kDeviceUnlock, "device_unlock"},
    {vxi11::kDeviceEnableSrq, "device_enable_srq"}, {vxi11::kDeviceDocmd, "device_docmd"},
    {vxi11::kDestroyLink, "destroy_link"},       {vxi11::kCreateIntrChan, "create_intr_chan"},
    {vxi11::kDestroyIntrChan, "destroy_intr_chan"},
};

}  // namespace

const char *ProcedureNameOf(uint32_t proc) {
  for (const ProcedureName &p : kProcedureNames)
    if (p.proc == proc) return p.name;
  // Never null, so the result can be printed as it is.
  return "call";
}

ViStatus StatusOfDeviceError(int32_t error) {
  const ErrorMapping *m = FindDeviceError(error);
  // A number without a row becomes a failure, never VI_SUCCESS; kIoTimeout, which has one, gives
  // VI_ERROR_TMO.
  return m != nullptr ? m->visa : VI_ERROR_IO;
}

const char *DeviceErrorText(int32_t error) {
  const ErrorMapping *m = FindDeviceError(error);
  // Tells an unlisted number from a real kIoError, though both have the status VI_ERROR_IO.
  return m != nullptr ? m->text : "unknown error";
}

}  // namespace qxvisa
