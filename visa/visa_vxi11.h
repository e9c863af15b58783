// What the VXI-11 core-channel client (visa_vxi11.cpp) and its interrupt
// channel (visa_vxi11_srq.cpp) share: program numbers and procedures of the
// VXI-11 RPCL, and the call helpers.
#ifndef QUENRIX_VISA_VISA_VXI11_H
#define QUENRIX_VISA_VISA_VXI11_H

#include <cstdint>

#include "visa/visa_internal.h"
#include "visa/visa_rpc.h"

namespace qxvisa {

constexpr uint32_t kDeviceCoreProg = 0x0607AF;  // DEVICE_CORE
constexpr uint32_t kDeviceIntrProg = 0x0607B1;  // DEVICE_INTR
constexpr uint32_t kVxiVers = 1;
constexpr uint32_t kDeviceEnableSrq = 20;
constexpr uint32_t kCreateIntrChan = 25;
constexpr uint32_t kDestroyIntrChan = 26;
constexpr uint32_t kDeviceTcp = 0;  // Device_AddrFamily DEVICE_TCP
constexpr int32_t kErrChannelEstablished = 29;

// The VISA status of a Device_ErrorCode.
ViStatus StatusOfDeviceError(int32_t error);
// One core-channel call whose results are a single Device_Error.
ViStatus CallForError(Session &s, uint32_t proc, const XdrOut &args, int64_t deadline, int32_t *error);

ViStatus EnableSrqVxi(Session &s, bool on);
void CollectSrqVxi(Session &s, int64_t deadline);
void CloseInterruptChannel(Session &s);

}  // namespace qxvisa

#endif  // QUENRIX_VISA_VISA_VXI11_H
