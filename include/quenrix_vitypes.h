/*
 * VISA base types and status codes with the widths the VISA standard gives
 * them, written for quenrix. 32-bit types are 32-bit on every platform.
 *
 * If a system VISA header (visatype.h) was included first, its definitions
 * are used and ours are skipped.
 */
#ifndef QUENRIX_VITYPES_H
#define QUENRIX_VITYPES_H

#include <stdint.h>

#ifndef __VISATYPE_HEADER__
#define __VISATYPE_HEADER__

#if defined(_WIN32)
/* On 32-bit Windows this decides who pops the arguments, so a declaration, its definition and a
   callback's type must all carry it, or a call leaves the stack unbalanced. 64-bit Windows
   compilers accept and ignore it. */
#define _VI_FUNC __stdcall
#else
#define _VI_FUNC
#endif
#define _VI_FUNCC _VI_FUNC
#define _VI_FAR
#define _VI_PTR *

typedef uint64_t ViUInt64;
typedef int64_t ViInt64;
typedef ViUInt64 *ViPUInt64;
typedef ViInt64 *ViPInt64;
/* Built on stdint because `unsigned long` is 64 bits on 64-bit Linux but 32 on Windows. Status
   codes, handles and attributes below all derive from these two types, so a wider one would make a
   write through an output pointer overrun the caller's variable. */
typedef uint32_t ViUInt32;
typedef int32_t ViInt32;
typedef ViUInt32 *ViPUInt32;
typedef ViInt32 *ViPInt32;
typedef uint16_t ViUInt16;
typedef int16_t ViInt16;
typedef ViUInt16 *ViPUInt16;
typedef ViInt16 *ViPInt16;
typedef uint8_t ViUInt8;
typedef int8_t ViInt8;
typedef ViUInt8 *ViPUInt8;
typedef ViInt8 *ViPInt8;
/* Plain char, so string literals and C string functions work without casts. It is a distinct type
   from ViInt8, and C++ won't convert a ViPInt8 to a ViPChar implicitly. */
typedef char ViChar;
typedef ViChar *ViPChar;
typedef unsigned char ViByte;
typedef ViByte *ViPByte;
/* Pointer-sized, so unlike the integer types above its width follows the platform. */
typedef void *ViAddr;
typedef ViAddr *ViPAddr;
typedef float ViReal32;
typedef ViReal32 *ViPReal32;
typedef double ViReal64;
typedef ViReal64 *ViPReal64;
typedef ViPByte ViBuf;
/* Spelled from ViByte because `const ViBuf` would make the pointer constant and leave the bytes
   writable. ViConstString follows the same pattern. */
typedef const ViByte *ViConstBuf;
typedef ViPByte ViPBuf;
typedef ViPByte *ViABuf;
typedef ViPChar ViString;
typedef const ViChar *ViConstString;
typedef ViString ViRsrc;
typedef ViConstString ViConstRsrc;
typedef ViString ViKeyId;
typedef ViConstString ViConstKeyId;
/* Two bytes wide, so a ViPBoolean output needs a ViBoolean behind it; a C++ bool is usually one
   byte and would be overrun. */
typedef ViUInt16 ViBoolean;
typedef ViBoolean *ViPBoolean;
/* Signed on purpose of the sign test: the error codes below have the top bit set and come out
   negative, while completion and warning codes stay positive. `status < 0` therefore tells failure
   from success. */
typedef ViInt32 ViStatus;
typedef ViStatus *ViPStatus;
typedef ViUInt32 ViVersion;
typedef ViVersion *ViPVersion;
/* An integer handle, not a pointer; a 64-bit pointer stored here would lose its upper half.
   ViSession and ViAttr end in the same integer type, so the compiler doesn't notice swapped
   arguments. */
typedef ViUInt32 ViObject;
typedef ViObject *ViPObject;
typedef ViObject ViSession;
typedef ViSession *ViPSession;
typedef ViUInt32 ViAttr;
/* Still a plain `char *`, the same type as ViString, not a pointer to one. */
typedef ViString ViPString;
typedef ViChar *ViAChar;

/* An integer zero, usable both as a null pointer and as an empty handle. In a variadic call it is
   passed as an int, so a pointer argument there needs a cast. */
#define VI_NULL 0
#define VI_TRUE ((ViBoolean)1)
#define VI_FALSE ((ViBoolean)0)

#endif /* __VISATYPE_HEADER__ */

#ifndef VI_SUCCESS
/* Has no cast, so unlike the codes below it can also be used in an `#if`. */
#define VI_SUCCESS 0
#endif

/* VXIplug&play / IVI parameter errors */
#ifndef VI_ERROR_PARAMETER1
#define VI_ERROR_PARAMETER1 ((ViStatus)0xBFFC0001)
/* The guard tests only VI_ERROR_PARAMETER1, so an earlier definition of that name skips this whole
   run. The low digit is the parameter's position: the fifth gives 0xBFFC0005. */
#define VI_ERROR_PARAMETER2 ((ViStatus)0xBFFC0002)
#define VI_ERROR_PARAMETER3 ((ViStatus)0xBFFC0003)
#define VI_ERROR_PARAMETER4 ((ViStatus)0xBFFC0004)
#define VI_ERROR_PARAMETER5 ((ViStatus)0xBFFC0005)
#define VI_ERROR_PARAMETER6 ((ViStatus)0xBFFC0006)
#define VI_ERROR_PARAMETER7 ((ViStatus)0xBFFC0007)
#define VI_ERROR_PARAMETER8 ((ViStatus)0xBFFC0008)
#endif
#ifndef VI_ERROR_FAIL_ID_QUERY
/* The hex literal alone is unsigned and would never test below zero; the cast makes it
   -1074003951. */
#define VI_ERROR_FAIL_ID_QUERY ((ViStatus)0xBFFC0011)
#define VI_ERROR_INV_RESPONSE ((ViStatus)0xBFFC0012)
#endif
#ifndef VI_WARN_NSUP_ID_QUERY
/* Top bit clear, so this is 1073479937 and passes a `status < 0` test as no failure. */
#define VI_WARN_NSUP_ID_QUERY ((ViStatus)0x3FFC0101)
#define VI_WARN_NSUP_RESET ((ViStatus)0x3FFC0102)
#define VI_WARN_NSUP_SELF_TEST ((ViStatus)0x3FFC0103)
#define VI_WARN_NSUP_ERROR_QUERY ((ViStatus)0x3FFC0104)
#define VI_WARN_NSUP_REV_QUERY ((ViStatus)0x3FFC0105)
#endif

/* VISA completion and error codes (VPP-4.3) */
#ifndef VI_SUCCESS_EVENT_EN
#define VI_SUCCESS_EVENT_EN ((ViStatus)0x3FFF0002)
#define VI_SUCCESS_EVENT_DIS ((ViStatus)0x3FFF0003)
#define VI_SUCCESS_QUEUE_EMPTY ((ViStatus)0x3FFF0004)
/* Successful yet not zero (1073676293), so comparing a result with VI_SUCCESS alone would treat a
   read ended by its termination character as a failure. */
#define VI_SUCCESS_TERM_CHAR ((ViStatus)0x3FFF0005)
/* The read stopped because the requested count was reached; more data may still be waiting. */
#define VI_SUCCESS_MAX_CNT ((ViStatus)0x3FFF0006)
#define VI_WARN_QUEUE_OVERFLOW ((ViStatus)0x3FFF000C)
#define VI_WARN_CONFIG_NLOADED ((ViStatus)0x3FFF0077)
#define VI_SUCCESS_DEV_NPRESENT ((ViStatus)0x3FFF007D)
#define VI_SUCCESS_TRIG_MAPPED ((ViStatus)0x3FFF007E)
#define VI_SUCCESS_QUEUE_NEMPTY ((ViStatus)0x3FFF0080)
#define VI_WARN_NULL_OBJECT ((ViStatus)0x3FFF0082)
#define VI_WARN_NSUP_ATTR_STATE ((ViStatus)0x3FFF0084)
#define VI_WARN_UNKNOWN_STATUS ((ViStatus)0x3FFF0085)
#define VI_WARN_NSUP_BUF ((ViStatus)0x3FFF0088)
#define VI_SUCCESS_NCHAIN ((ViStatus)0x3FFF0098)
#define VI_SUCCESS_NESTED_SHARED ((ViStatus)0x3FFF0099)
#define VI_SUCCESS_NESTED_EXCLUSIVE ((ViStatus)0x3FFF009A)
#define VI_SUCCESS_SYNC ((ViStatus)0x3FFF009B)
#define VI_WARN_EXT_FUNC_NIMPL ((ViStatus)0x3FFF00A9)

#define VI_ERROR_SYSTEM_ERROR ((ViStatus)0xBFFF0000)
#define VI_ERROR_INV_OBJECT ((ViStatus)0xBFFF000E)
#define VI_ERROR_RSRC_LOCKED ((ViStatus)0xBFFF000F)
#define VI_ERROR_INV_EXPR ((ViStatus)0xBFFF0010)
#define VI_ERROR_RSRC_NFOUND ((ViStatus)0xBFFF0011)
#define VI_ERROR_INV_RSRC_NAME ((ViStatus)0xBFFF0012)
#define VI_ERROR_INV_ACC_MODE ((ViStatus)0xBFFF0013)
/* As a signed value this is -1073807339, the form seen when a timeout is logged in decimal. */
#define VI_ERROR_TMO ((ViStatus)0xBFFF0015)
#define VI_ERROR_CLOSING_FAILED ((ViStatus)0xBFFF0016)
#define VI_ERROR_INV_DEGREE ((ViStatus)0xBFFF001B)
#define VI_ERROR_INV_JOB_ID ((ViStatus)0xBFFF001C)
#define VI_ERROR_NSUP_ATTR ((ViStatus)0xBFFF001D)
/* VI_WARN_NSUP_ATTR_STATE ends in 0084, this one in 001E: a warning can't be turned into its error
   by setting the top bit. */
#define VI_ERROR_NSUP_ATTR_STATE ((ViStatus)0xBFFF001E)
#define VI_ERROR_ATTR_READONLY ((ViStatus)0xBFFF001F)
#define VI_ERROR_INV_LOCK_TYPE ((ViStatus)0xBFFF0020)
#define VI_ERROR_INV_ACCESS_KEY ((ViStatus)0xBFFF0021)
#define VI_ERROR_INV_EVENT ((ViStatus)0xBFFF0026)
#define VI_ERROR_INV_MECH ((ViStatus)0xBFFF0027)
#define VI_ERROR_HNDLR_NINSTALLED ((ViStatus)0xBFFF0028)
#define VI_ERROR_INV_HNDLR_REF ((ViStatus)0xBFFF0029)
#define VI_ERROR_INV_CONTEXT ((ViStatus)0xBFFF002A)
#define VI_ERROR_QUEUE_OVERFLOW ((ViStatus)0xBFFF002D)
#define VI_ERROR_NENABLED ((ViStatus)0xBFFF002F)
#define VI_ERROR_ABORT ((ViStatus)0xBFFF0030)
#define VI_ERROR_RAW_WR_PROT_VIOL ((ViStatus)0xBFFF0034)
#define VI_ERROR_RAW_RD_PROT_VIOL ((ViStatus)0xBFFF0035)
#define VI_ERROR_OUTP_PROT_VIOL ((ViStatus)0xBFFF0036)
#define VI_ERROR_INP_PROT_VIOL ((ViStatus)0xBFFF0037)
#define VI_ERROR_BERR ((ViStatus)0xBFFF0038)
#define VI_ERROR_IN_PROGRESS ((ViStatus)0xBFFF0039)
#define VI_ERROR_INV_SETUP ((ViStatus)0xBFFF003A)
#define VI_ERROR_QUEUE_ERROR ((ViStatus)0xBFFF003B)
#define VI_ERROR_ALLOC ((ViStatus)0xBFFF003C)
#define VI_ERROR_INV_MASK ((ViStatus)0xBFFF003D)
#define VI_ERROR_IO ((ViStatus)0xBFFF003E)
#define VI_ERROR_INV_FMT ((ViStatus)0xBFFF003F)
#define VI_ERROR_NSUP_FMT ((ViStatus)0xBFFF0041)
#define VI_ERROR_LINE_IN_USE ((ViStatus)0xBFFF0042)
#define VI_ERROR_NSUP_MODE ((ViStatus)0xBFFF0046)
#define VI_ERROR_SRQ_NOCCURRED ((ViStatus)0xBFFF004A)
#define VI_ERROR_INV_SPACE ((ViStatus)0xBFFF004E)
#define VI_ERROR_INV_OFFSET ((ViStatus)0xBFFF0051)
#define VI_ERROR_INV_WIDTH ((ViStatus)0xBFFF0052)
#define VI_ERROR_NSUP_OFFSET ((ViStatus)0xBFFF0054)
#define VI_ERROR_NSUP_VAR_WIDTH ((ViStatus)0xBFFF0055)
#define VI_ERROR_WINDOW_NMAPPED ((ViStatus)0xBFFF0057)
#define VI_ERROR_RESP_PENDING ((ViStatus)0xBFFF0059)
#define VI_ERROR_NLISTENERS ((ViStatus)0xBFFF005F)
#define VI_ERROR_NCIC ((ViStatus)0xBFFF0060)
#define VI_ERROR_NSYS_CNTLR ((ViStatus)0xBFFF0061)
#define VI_ERROR_NSUP_OPER ((ViStatus)0xBFFF0067)
#define VI_ERROR_INTR_PENDING ((ViStatus)0xBFFF0068)
#define VI_ERROR_ASRL_PARITY ((ViStatus)0xBFFF006A)
#define VI_ERROR_ASRL_FRAMING ((ViStatus)0xBFFF006B)
#define VI_ERROR_ASRL_OVERRUN ((ViStatus)0xBFFF006C)
#define VI_ERROR_TRIG_NMAPPED ((ViStatus)0xBFFF006E)
#define VI_ERROR_NSUP_ALIGN_OFFSET ((ViStatus)0xBFFF0070)
#define VI_ERROR_USER_BUF ((ViStatus)0xBFFF0071)
#define VI_ERROR_RSRC_BUSY ((ViStatus)0xBFFF0072)
#define VI_ERROR_NSUP_WIDTH ((ViStatus)0xBFFF0076)
#define VI_ERROR_INV_PARAMETER ((ViStatus)0xBFFF0078)
#define VI_ERROR_INV_PROT ((ViStatus)0xBFFF0079)
#define VI_ERROR_INV_SIZE ((ViStatus)0xBFFF007B)
/* Shares its low 16 bits with VI_SUCCESS_QUEUE_NEMPTY (0x3FFF0080), so codes must be compared
   whole, never by the low half. */
#define VI_ERROR_WINDOW_MAPPED ((ViStatus)0xBFFF0080)
#define VI_ERROR_NIMPL_OPER ((ViStatus)0xBFFF0081)
#define VI_ERROR_INV_LENGTH ((ViStatus)0xBFFF0083)
#define VI_ERROR_INV_MODE ((ViStatus)0xBFFF0091)
#define VI_ERROR_SESN_NLOCKED ((ViStatus)0xBFFF009C)
#define VI_ERROR_MEM_NSHARED ((ViStatus)0xBFFF009D)
#define VI_ERROR_LIBRARY_NFOUND ((ViStatus)0xBFFF009E)
#define VI_ERROR_NSUP_INTR ((ViStatus)0xBFFF009F)
#define VI_ERROR_INV_LINE ((ViStatus)0xBFFF00A0)
#define VI_ERROR_FILE_ACCESS ((ViStatus)0xBFFF00A1)
#define VI_ERROR_FILE_IO ((ViStatus)0xBFFF00A2)
#define VI_ERROR_NSUP_LINE ((ViStatus)0xBFFF00A3)
#define VI_ERROR_NSUP_MECH ((ViStatus)0xBFFF00A4)
#define VI_ERROR_INTF_NUM_NCONFIG ((ViStatus)0xBFFF00A5)
#define VI_ERROR_CONN_LOST ((ViStatus)0xBFFF00A6)
#define VI_ERROR_NPERMISSION ((ViStatus)0xBFFF00A8)
#endif

#endif /* QUENRIX_VITYPES_H */
