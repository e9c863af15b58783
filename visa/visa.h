// The VISA operations the core calls (VPP-4.3), implemented by our own layer
// in this directory. Nothing here knows about the driver or its commands.
#ifndef QUENRIX_VISA_VISA_H
#define QUENRIX_VISA_VISA_H

#include "quenrix_vitypes.h"

// Declares the C interface between the core and the VISA layer: handle types, attribute ids,
// constants and the calls that use them. Each call returns a ViStatus and hands other results back
// through pointers. A client first gets a resource manager session from viOpenDefaultRM, passes it
// to viOpen to get an instrument session, works with that handle and gives it up with viClose.
// Attribute values go in as a 64-bit ViAttrState but come out through an untyped pointer, so the
// reader must know each attribute's width.
typedef ViUInt64 ViAttrState;
typedef ViUInt32 ViAccessMode;
typedef ViAccessMode *ViPAccessMode;
typedef ViUInt32 ViEventType;
typedef ViEventType *ViPEventType;
typedef ViObject ViEvent;
typedef ViEvent *ViPEvent;
typedef ViUInt32 ViEventFilter;
typedef ViUInt16 ViJobId;

// Attributes (VPP-4.3 values).
#define VI_ATTR_RSRC_CLASS ((ViAttr)0xBFFF0001UL)
#define VI_ATTR_RSRC_NAME ((ViAttr)0xBFFF0002UL)
#define VI_ATTR_RSRC_IMPL_VERSION ((ViAttr)0x3FFF0003UL)
#define VI_ATTR_RSRC_LOCK_STATE ((ViAttr)0x3FFF0004UL)
#define VI_ATTR_MAX_QUEUE_LENGTH ((ViAttr)0x3FFF0005UL)
#define VI_ATTR_USER_DATA ((ViAttr)0x3FFF0007UL)
#define VI_ATTR_SEND_END_EN ((ViAttr)0x3FFF0016UL)
#define VI_ATTR_TERMCHAR ((ViAttr)0x3FFF0018UL)
// In milliseconds. Zero puts the deadline at the present moment, and VI_TMO_INFINITE means no
// deadline at all.
#define VI_ATTR_TMO_VALUE ((ViAttr)0x3FFF001AUL)
#define VI_ATTR_IO_PROT ((ViAttr)0x3FFF001CUL)
#define VI_ATTR_RD_BUF_OPER_MODE ((ViAttr)0x3FFF002AUL)
#define VI_ATTR_RD_BUF_SIZE ((ViAttr)0x3FFF002BUL)
#define VI_ATTR_WR_BUF_OPER_MODE ((ViAttr)0x3FFF002DUL)
#define VI_ATTR_WR_BUF_SIZE ((ViAttr)0x3FFF002EUL)
#define VI_ATTR_SUPPRESS_END_EN ((ViAttr)0x3FFF0036UL)
#define VI_ATTR_TERMCHAR_EN ((ViAttr)0x3FFF0038UL)
#define VI_ATTR_ASRL_END_IN ((ViAttr)0x3FFF00B3UL)
#define VI_ATTR_ASRL_END_OUT ((ViAttr)0x3FFF00B4UL)
#define VI_ATTR_RM_SESSION ((ViAttr)0x3FFF00C4UL)
#define VI_ATTR_RSRC_SPEC_VERSION ((ViAttr)0x3FFF0170UL)
#define VI_ATTR_INTF_TYPE ((ViAttr)0x3FFF0171UL)
#define VI_ATTR_RSRC_MANF_NAME ((ViAttr)0xBFFF0174UL)
#define VI_ATTR_RSRC_MANF_ID ((ViAttr)0x3FFF0175UL)
#define VI_ATTR_INTF_NUM ((ViAttr)0x3FFF0176UL)
#define VI_ATTR_TCPIP_ADDR ((ViAttr)0xBFFF0195UL)
#define VI_ATTR_TCPIP_HOSTNAME ((ViAttr)0xBFFF0196UL)
#define VI_ATTR_TCPIP_PORT ((ViAttr)0x3FFF0197UL)
#define VI_ATTR_TCPIP_DEVICE_NAME ((ViAttr)0xBFFF0199UL)
#define VI_ATTR_TCPIP_NODELAY ((ViAttr)0x3FFF019AUL)
#define VI_ATTR_TCPIP_KEEPALIVE ((ViAttr)0x3FFF019BUL)
#define VI_ATTR_TCPIP_HISLIP_OVERLAP_EN ((ViAttr)0x3FFF0300UL)
#define VI_ATTR_TCPIP_HISLIP_VERSION ((ViAttr)0x3FFF0301UL)
#define VI_ATTR_TCPIP_HISLIP_MAX_MESSAGE_KB ((ViAttr)0x3FFF0302UL)
#define VI_ATTR_TCPIP_IS_HISLIP ((ViAttr)0x3FFF0303UL)
#define VI_ATTR_EVENT_TYPE ((ViAttr)0x3FFF4010UL)

// Events and mechanisms.
#define VI_EVENT_IO_COMPLETION ((ViEventType)0x3FFF2009UL)
#define VI_EVENT_SERVICE_REQ ((ViEventType)0x3FFF200BUL)
#define VI_ALL_ENABLED_EVENTS ((ViEventType)0x3FFF7FFFUL)
// Mechanisms are single bits, so they can be ORed together: VI_QUEUE | VI_HNDLR is 3. VI_ALL_MECH
// sets all 16 bits of the ViUInt16 argument.
#define VI_QUEUE 1
#define VI_HNDLR 2
#define VI_SUSPEND_HNDLR 4
#define VI_ALL_MECH 0xFFFF

// Interface types.
#define VI_INTF_GPIB 1
#define VI_INTF_VXI 2
#define VI_INTF_GPIB_VXI 3
#define VI_INTF_ASRL 4
#define VI_INTF_PXI 5
#define VI_INTF_TCPIP 6
#define VI_INTF_USB 7

// Buffers (viSetBuf masks) and buffer operation modes.
#define VI_READ_BUF 1
#define VI_WRITE_BUF 2
#define VI_READ_BUF_DISCARD 4
#define VI_WRITE_BUF_DISCARD 8
#define VI_IO_IN_BUF 16
#define VI_IO_OUT_BUF 32
// Unlike the masks above, these are consecutive values and not bits. The attribute table uses them
// as range ends: the read buffer mode accepts 1 to 3, the write buffer mode only 1 to 2, so
// renumbering them changes what viSetAttribute accepts.
#define VI_FLUSH_ON_ACCESS 1
#define VI_FLUSH_WHEN_FULL 2
#define VI_FLUSH_DISABLE 3

// Serial end modes.
#define VI_ASRL_END_NONE 0
#define VI_ASRL_END_LAST_BIT 1
#define VI_ASRL_END_TERMCHAR 2
#define VI_ASRL_END_BREAK 3

// Time-outs and access modes.
#define VI_TMO_IMMEDIATE 0L
#define VI_TMO_INFINITE 0xFFFFFFFFUL
#define VI_NO_LOCK 0
#define VI_EXCLUSIVE_LOCK 1
#define VI_SHARED_LOCK 2
#define VI_LOAD_CONFIG 4
// Includes the terminating null. Text attributes are cut at 255 characters, so a buffer of this
// size holds any of them.
#define VI_FIND_BUFLEN 256

// Triggers and remote/local control (viGpibControlREN modes).
#define VI_TRIG_PROT_DEFAULT 0
#define VI_GPIB_REN_DEASSERT 0
#define VI_GPIB_REN_ASSERT 1
#define VI_GPIB_REN_DEASSERT_GTL 2
#define VI_GPIB_REN_ASSERT_ADDRESS 3
#define VI_GPIB_REN_ASSERT_LLO 4
#define VI_GPIB_REN_ASSERT_ADDRESS_LLO 5
#define VI_GPIB_REN_ADDRESS_GTL 6

#ifdef __cplusplus
extern "C" {
#endif

ViStatus viOpenDefaultRM(ViSession *vi);
ViStatus viOpen(ViSession sesn, ViConstRsrc name, ViAccessMode mode, ViUInt32 timeout, ViSession *vi);
ViStatus viClose(ViObject vi);
// The value is range-checked at its full 64 bits, so 0x100 for VI_ATTR_TERMCHAR is rejected and
// does not wrap to 0.
ViStatus viSetAttribute(ViObject vi, ViAttr attrName, ViAttrState attrValue);
// attrValue must point to an object of the attribute's own width: one byte for VI_ATTR_TERMCHAR,
// two for VI_ATTR_TCPIP_PORT, four for VI_ATTR_TMO_VALUE, 256 characters for text. No size is
// passed, so a narrower variable would be written past its end.
ViStatus viGetAttribute(ViObject vi, ViAttr attrName, void *attrValue);
ViStatus viStatusDesc(ViObject vi, ViStatus status, ViChar desc[]);
ViStatus viRead(ViSession vi, ViBuf buf, ViUInt32 cnt, ViUInt32 *retCnt);
ViStatus viWrite(ViSession vi, ViConstBuf buf, ViUInt32 cnt, ViUInt32 *retCnt);
ViStatus viReadSTB(ViSession vi, ViUInt16 *status);
ViStatus viClear(ViSession vi);
ViStatus viSetBuf(ViSession vi, ViUInt16 mask, ViUInt32 size);
ViStatus viEnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter context);
ViStatus viDisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus viDiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism);
ViStatus viWaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout, ViEventType *outEventType,
                       ViEvent *outContext);
ViStatus viAssertTrigger(ViSession vi, ViUInt16 protocol);
ViStatus viGpibControlREN(ViSession vi, ViUInt16 mode);
// accessKey: at least 256 characters (VI_FIND_BUFLEN); receives the shared lock's key.
ViStatus viLock(ViSession vi, ViAccessMode lockType, ViUInt32 timeout, ViConstKeyId requestedKey, ViKeyId accessKey);
ViStatus viUnlock(ViSession vi);

#ifdef __cplusplus
}
#endif

#endif  // QUENRIX_VISA_VISA_H
