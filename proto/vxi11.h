// VXI-11 (TCP/IP Instrument Protocol) numbers as its RPCL names them, and
// the portmapper a client asks for the core channel's port. Names follow the
// standard; the section is given where it helps.
#ifndef QUENRIX_PROTO_VXI11_H
#define QUENRIX_PROTO_VXI11_H

#include <cstddef>
#include <cstdint>

namespace vxi11 {

// Programs (VXI-11 B.6): the core and abort channels are served by the
// device, the interrupt channel by the controller. Every one is version 1.
inline constexpr uint32_t kDeviceCore = 0x0607AF;   // DEVICE_CORE
inline constexpr uint32_t kDeviceAsync = 0x0607B0;  // DEVICE_ASYNC: the abort channel
inline constexpr uint32_t kDeviceIntr = 0x0607B1;   // DEVICE_INTR: the interrupt channel
inline constexpr uint32_t kVersion = 1;

// Procedure 0 takes and answers nothing in every program (an RPC convention).
inline constexpr uint32_t kNullProc = 0;
// DEVICE_CORE procedures.
inline constexpr uint32_t kCreateLink = 10;
inline constexpr uint32_t kDeviceWrite = 11;
inline constexpr uint32_t kDeviceRead = 12;
inline constexpr uint32_t kDeviceReadStb = 13;
inline constexpr uint32_t kDeviceTrigger = 14;
inline constexpr uint32_t kDeviceClear = 15;
inline constexpr uint32_t kDeviceRemote = 16;
inline constexpr uint32_t kDeviceLocal = 17;
inline constexpr uint32_t kDeviceLock = 18;
inline constexpr uint32_t kDeviceUnlock = 19;
inline constexpr uint32_t kDeviceEnableSrq = 20;
inline constexpr uint32_t kDeviceDocmd = 22;
inline constexpr uint32_t kDestroyLink = 23;
inline constexpr uint32_t kCreateIntrChan = 25;
inline constexpr uint32_t kDestroyIntrChan = 26;
// DEVICE_ASYNC and DEVICE_INTR procedures. device_intr_srq is one-way: the
// device sends the call and waits for no reply (B.6.4).
inline constexpr uint32_t kDeviceAbort = 1;
inline constexpr uint32_t kDeviceIntrSrq = 30;

// Device_Flags (B.5.3).
inline constexpr uint32_t kFlagWaitLock = 0x01;     // wait lock_timeout for another link's lock
inline constexpr uint32_t kFlagEnd = 0x08;          // device_write: the last byte carries END
inline constexpr uint32_t kFlagTermCharSet = 0x80;  // device_read: stop after termChar

// Device_ReadResp reason bits.
inline constexpr uint32_t kReasonRequestCount = 0x01;  // REQCNT: requestSize bytes transferred
inline constexpr uint32_t kReasonChr = 0x02;           // CHR: termChar transferred
inline constexpr uint32_t kReasonEnd = 0x04;           // END: the last byte of a message

// Device_AddrFamily of create_intr_chan (not IPPROTO numbers).
inline constexpr uint32_t kDeviceTcp = 0;
inline constexpr uint32_t kDeviceUdp = 1;

// Device_ErrorCode (B.5.2).
inline constexpr int32_t kNoError = 0;
inline constexpr int32_t kSyntaxError = 1;
inline constexpr int32_t kDeviceNotAccessible = 3;
inline constexpr int32_t kInvalidLinkIdentifier = 4;
inline constexpr int32_t kParameterError = 5;
inline constexpr int32_t kChannelNotEstablished = 6;
inline constexpr int32_t kOperationNotSupported = 8;
inline constexpr int32_t kOutOfResources = 9;
inline constexpr int32_t kDeviceLockedByAnotherLink = 11;
inline constexpr int32_t kNoLockHeldByThisLink = 12;
inline constexpr int32_t kIoTimeout = 15;
inline constexpr int32_t kIoError = 17;
inline constexpr int32_t kInvalidAddress = 21;
inline constexpr int32_t kAbort = 23;
inline constexpr int32_t kChannelAlreadyEstablished = 29;

// The handle of device_enable_srq is an opaque<40>.
inline constexpr size_t kMaxSrqHandle = 40;
// Longest LAN device name (create_link's device string) either end uses.
// The protocol sets no bound; real names are short ("inst0", "gpib0,12,5").
inline constexpr size_t kMaxDeviceName = 255;

}  // namespace vxi11

// The portmapper (RFC 1833): program 100000, version 2 answers GETPORT with
// a port; versions 3 and 4 (rpcbind) answer GETADDR with a universal address.
namespace portmap {

inline constexpr uint32_t kProgram = 100000;
inline constexpr uint32_t kVersion = 2;
inline constexpr uint32_t kRpcbindVersion3 = 3;
inline constexpr uint32_t kRpcbindVersion4 = 4;
inline constexpr int kDefaultPort = 111;

// Version 2 procedures (RFC 1833 3).
inline constexpr uint32_t kNull = 0;
inline constexpr uint32_t kSet = 1;
inline constexpr uint32_t kUnset = 2;
inline constexpr uint32_t kGetPort = 3;
inline constexpr uint32_t kDump = 4;
inline constexpr uint32_t kCallIt = 5;
// The rpcbind (versions 3 and 4) procedure in GETPORT's place (RFC 1833 2).
inline constexpr uint32_t kGetAddr = 3;

// The prot field of a mapping.
inline constexpr uint32_t kIpProtoTcp = 6;
inline constexpr uint32_t kIpProtoUdp = 17;

}  // namespace portmap

#endif  // QUENRIX_PROTO_VXI11_H
