// What the VXI-11 core-channel client (visa_vxi11.cpp) and its interrupt
// channel (visa_vxi11_srq.cpp) share: the call helpers. The protocol's
// numbers are proto/vxi11.h.
#ifndef QUENRIX_VISA_VISA_VXI11_H
#define QUENRIX_VISA_VISA_VXI11_H

#include <cstdint>

#include "proto/oncrpc.h"
#include "proto/vxi11.h"
#include "visa/visa_internal.h"
#include "visa/visa_rpc.h"

namespace qxvisa {

// The VISA status of a Device_ErrorCode.
ViStatus StatusOfDeviceError(int32_t error);
// Its name in the standard ("I/O timeout"), for the trace.
const char *DeviceErrorText(int32_t error);
// The name of a core-channel procedure ("device_read"), for the trace.
const char *ProcedureNameOf(uint32_t proc);
// Starts the session's next core-channel call of `proc`; the caller appends
// the arguments to the writer returned, then makes the call.
oncrpc::XdrWriter &BeginCoreCall(Session &s, uint32_t proc);
// The call begun, when its results are a single Device_Error.
ViStatus CallForError(Session &s, int64_t deadline, int32_t *error);

ViStatus EnableSrqVxi(Session &s, bool on);
void CollectSrqVxi(Session &s, int64_t deadline);
void CloseInterruptChannel(Session &s);

}  // namespace qxvisa

#endif  // QUENRIX_VISA_VISA_VXI11_H
