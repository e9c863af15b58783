// Every status our VISA layer can return, with its standard description, in
// one table that viStatusDesc reads.
#include <cstdio>
#include <cstring>
#include <iterator>

#include "visa/visa_internal.h"

namespace qxvisa {
namespace {

// Turns a status code into its symbolic name and a sentence of explanation, from one constant
// table built into the program. A single linear search serves both ways out: one function hands
// back the bare name, the other writes name and sentence together into a caller's buffer. A
// compile-time check on the table keeps each code to one row, so a search has one possible answer.
// A code without a row is not a failure of the lookup: the name comes back as a null pointer, and
// the description becomes a line with the number in hex. Nothing here changes at run time, so the
// functions need no lock and no set-up call.
struct StatusText {
  // The search key. Errors are negative, VI_SUCCESS is zero, and warnings and the other success
  // codes are positive, so a lookup has to compare the whole value and not just its sign.
  ViStatus code;
  // The spelling of the constant in `code`, typed by hand as a literal. The compiler does not
  // compare the two, so a row that is copied and edited needs both changed.
  const char *name;
  // The sentence alone, without the name: StatusDesc puts the name and a colon in front, and a
  // text that repeated the name would show it twice.
  const char *text;
};

// Rows may stand in any order, since the search goes from top to bottom and relies on no sorting.
// A code that gets no row here still works as a return value, but viStatusDesc then reports it as
// unknown. Name, colon, space and text must fit in 255 characters plus the terminator, or the end
// is cut off in the caller's buffer; the longest row now, VI_ERROR_CLOSING_FAILED, takes a little
// under 230. The table is constexpr so that the uniqueness check below can read it during
// compilation.
constexpr StatusText kStatusTexts[] = {
    {VI_SUCCESS, "VI_SUCCESS", "Operation completed successfully."},
    {VI_SUCCESS_EVENT_EN, "VI_SUCCESS_EVENT_EN", "Specified event is already enabled for at least one of the specified mechanisms."},
    {VI_SUCCESS_EVENT_DIS, "VI_SUCCESS_EVENT_DIS", "Specified event is already disabled for at least one of the specified mechanisms."},
    {VI_SUCCESS_QUEUE_EMPTY, "VI_SUCCESS_QUEUE_EMPTY", "Operation completed successfully, but queue was already empty."},
    {VI_SUCCESS_TERM_CHAR, "VI_SUCCESS_TERM_CHAR", "The specified termination character was read."},
    {VI_SUCCESS_MAX_CNT, "VI_SUCCESS_MAX_CNT", "The number of bytes transferred is equal to the requested input count. More data may be available."},
    {VI_SUCCESS_DEV_NPRESENT, "VI_SUCCESS_DEV_NPRESENT", "Session opened successfully, but the device at the specified address is not responding."},
    {VI_SUCCESS_QUEUE_NEMPTY, "VI_SUCCESS_QUEUE_NEMPTY", "Wait terminated successfully on receipt of an event notification. There is at least one more event object of the requested type(s) available for this session."},
    {VI_SUCCESS_NCHAIN, "VI_SUCCESS_NCHAIN", "Event handled successfully. Do not invoke any other handlers on this session for this event."},
    {VI_SUCCESS_NESTED_SHARED, "VI_SUCCESS_NESTED_SHARED", "Operation completed successfully, and this session has nested shared locks."},
    {VI_SUCCESS_NESTED_EXCLUSIVE, "VI_SUCCESS_NESTED_EXCLUSIVE", "Operation completed successfully, and this session has nested exclusive locks."},
    {VI_SUCCESS_SYNC, "VI_SUCCESS_SYNC", "Operation completed successfully, but the operation was actually synchronous rather than asynchronous."},
    {VI_WARN_QUEUE_OVERFLOW, "VI_WARN_QUEUE_OVERFLOW", "VISA received more event information of the specified type than the configured queue size could hold."},
    {VI_WARN_CONFIG_NLOADED, "VI_WARN_CONFIG_NLOADED", "The specified configuration either does not exist or could not be loaded. VISA-specified defaults will be used."},
    {VI_WARN_NULL_OBJECT, "VI_WARN_NULL_OBJECT", "The specified object reference is uninitialized."},
    {VI_WARN_NSUP_ATTR_STATE, "VI_WARN_NSUP_ATTR_STATE", "Although the specified state of the attribute is valid, it is not supported by this implementation."},
    {VI_WARN_UNKNOWN_STATUS, "VI_WARN_UNKNOWN_STATUS", "The status code passed to the operation could not be interpreted."},
    {VI_WARN_NSUP_BUF, "VI_WARN_NSUP_BUF", "The specified I/O buffer type is not supported."},
    {VI_ERROR_SYSTEM_ERROR, "VI_ERROR_SYSTEM_ERROR", "Unknown system error (miscellaneous error)."},
    {VI_ERROR_INV_OBJECT, "VI_ERROR_INV_OBJECT", "The given session or object reference is invalid."},
    {VI_ERROR_RSRC_LOCKED, "VI_ERROR_RSRC_LOCKED", "Specified type of lock cannot be obtained, or specified operation cannot be performed, because the resource is locked."},
    {VI_ERROR_INV_EXPR, "VI_ERROR_INV_EXPR", "Invalid expression specified for search."},
    {VI_ERROR_RSRC_NFOUND, "VI_ERROR_RSRC_NFOUND", "Insufficient location information or the requested device or resource is not present in the system."},
    {VI_ERROR_INV_RSRC_NAME, "VI_ERROR_INV_RSRC_NAME", "Invalid resource reference specified. Parsing error."},
    {VI_ERROR_INV_ACC_MODE, "VI_ERROR_INV_ACC_MODE", "Invalid access mode."},
    {VI_ERROR_TMO, "VI_ERROR_TMO", "Timeout expired before operation completed."},
    {VI_ERROR_CLOSING_FAILED, "VI_ERROR_CLOSING_FAILED", "The VISA driver failed to properly close the session or object reference. This might be due to an error freeing internal or OS resources, a failed network connection, or a lower-level driver or OS error."},
    {VI_ERROR_INV_DEGREE, "VI_ERROR_INV_DEGREE", "Specified degree is invalid."},
    {VI_ERROR_INV_JOB_ID, "VI_ERROR_INV_JOB_ID", "Specified job identifier is invalid."},
    {VI_ERROR_NSUP_ATTR, "VI_ERROR_NSUP_ATTR", "The specified attribute is not defined or supported by the referenced object."},
    {VI_ERROR_NSUP_ATTR_STATE, "VI_ERROR_NSUP_ATTR_STATE", "The specified state of the attribute is not valid, or is not supported as defined by the object."},
    {VI_ERROR_ATTR_READONLY, "VI_ERROR_ATTR_READONLY", "The specified attribute is read-only."},
    {VI_ERROR_INV_LOCK_TYPE, "VI_ERROR_INV_LOCK_TYPE", "The specified type of lock is not supported by this resource."},
    {VI_ERROR_INV_ACCESS_KEY, "VI_ERROR_INV_ACCESS_KEY", "The access key to the resource associated with the specified session is invalid."},
    {VI_ERROR_INV_EVENT, "VI_ERROR_INV_EVENT", "Specified event type is not supported by the resource."},
    {VI_ERROR_INV_MECH, "VI_ERROR_INV_MECH", "Invalid mechanism specified."},
    {VI_ERROR_HNDLR_NINSTALLED, "VI_ERROR_HNDLR_NINSTALLED", "A handler was not installed."},
    {VI_ERROR_INV_HNDLR_REF, "VI_ERROR_INV_HNDLR_REF", "The given handler reference is either invalid or was not installed."},
    {VI_ERROR_INV_CONTEXT, "VI_ERROR_INV_CONTEXT", "Specified event context is invalid."},
    {VI_ERROR_QUEUE_OVERFLOW, "VI_ERROR_QUEUE_OVERFLOW", "The event queue for the specified type has overflowed (usually due to previous events not having been closed)."},
    {VI_ERROR_NENABLED, "VI_ERROR_NENABLED", "You must be enabled for events of the specified type in order to receive them."},
    {VI_ERROR_ABORT, "VI_ERROR_ABORT", "User abort occurred during transfer."},
    {VI_ERROR_RAW_WR_PROT_VIOL, "VI_ERROR_RAW_WR_PROT_VIOL", "Violation of raw write protocol occurred during transfer."},
    {VI_ERROR_RAW_RD_PROT_VIOL, "VI_ERROR_RAW_RD_PROT_VIOL", "Violation of raw read protocol occurred during transfer."},
    {VI_ERROR_OUTP_PROT_VIOL, "VI_ERROR_OUTP_PROT_VIOL", "Device reported an output protocol error during transfer."},
    {VI_ERROR_INP_PROT_VIOL, "VI_ERROR_INP_PROT_VIOL", "Device reported an input protocol error during transfer."},
    {VI_ERROR_BERR, "VI_ERROR_BERR", "Bus error occurred during transfer."},
    {VI_ERROR_IN_PROGRESS, "VI_ERROR_IN_PROGRESS", "Unable to queue the asynchronous operation because there is already an operation in progress."},
    {VI_ERROR_INV_SETUP, "VI_ERROR_INV_SETUP", "Unable to start operation because setup is invalid (usually due to attributes being set to an inconsistent state)."},
    {VI_ERROR_QUEUE_ERROR, "VI_ERROR_QUEUE_ERROR", "Unable to queue the asynchronous operation (usually due to the I/O completion event not being enabled or insufficient space in the session's queue)."},
    {VI_ERROR_ALLOC, "VI_ERROR_ALLOC", "Insufficient system resources to perform necessary memory allocation."},
    {VI_ERROR_INV_MASK, "VI_ERROR_INV_MASK", "Invalid buffer mask specified."},
    {VI_ERROR_IO, "VI_ERROR_IO", "Could not perform operation because of I/O error."},
    {VI_ERROR_INV_FMT, "VI_ERROR_INV_FMT", "A format specifier in the format string is invalid."},
    {VI_ERROR_NSUP_FMT, "VI_ERROR_NSUP_FMT", "A format specifier in the format string is not supported."},
    {VI_ERROR_LINE_IN_USE, "VI_ERROR_LINE_IN_USE", "The specified trigger line is currently in use."},
    {VI_ERROR_NSUP_MODE, "VI_ERROR_NSUP_MODE", "The specified mode is not supported by this VISA implementation."},
    {VI_ERROR_SRQ_NOCCURRED, "VI_ERROR_SRQ_NOCCURRED", "Service request has not been received for the session."},
    {VI_ERROR_INV_SPACE, "VI_ERROR_INV_SPACE", "Invalid address space specified."},
    {VI_ERROR_INV_OFFSET, "VI_ERROR_INV_OFFSET", "Invalid offset specified."},
    {VI_ERROR_INV_WIDTH, "VI_ERROR_INV_WIDTH", "Invalid access width specified."},
    {VI_ERROR_NSUP_OFFSET, "VI_ERROR_NSUP_OFFSET", "Specified offset is not accessible from this hardware."},
    {VI_ERROR_NSUP_VAR_WIDTH, "VI_ERROR_NSUP_VAR_WIDTH", "Cannot support source and destination widths that are different."},
    {VI_ERROR_WINDOW_NMAPPED, "VI_ERROR_WINDOW_NMAPPED", "The specified session is not currently mapped."},
    {VI_ERROR_RESP_PENDING, "VI_ERROR_RESP_PENDING", "A previous response is still pending, causing a multiple query error."},
    {VI_ERROR_NLISTENERS, "VI_ERROR_NLISTENERS", "No listeners condition is detected (both NRFD and NDAC are deasserted)."},
    {VI_ERROR_NCIC, "VI_ERROR_NCIC", "The interface associated with this session is not currently the controller in charge."},
    {VI_ERROR_NSYS_CNTLR, "VI_ERROR_NSYS_CNTLR", "The interface associated with this session is not the system controller."},
    {VI_ERROR_NSUP_OPER, "VI_ERROR_NSUP_OPER", "The given session or object reference does not support this operation."},
    {VI_ERROR_INTR_PENDING, "VI_ERROR_INTR_PENDING", "An interrupt is still pending from a previous call."},
    {VI_ERROR_ASRL_PARITY, "VI_ERROR_ASRL_PARITY", "A parity error occurred during transfer."},
    {VI_ERROR_ASRL_FRAMING, "VI_ERROR_ASRL_FRAMING", "A framing error occurred during transfer."},
    {VI_ERROR_ASRL_OVERRUN, "VI_ERROR_ASRL_OVERRUN", "An overrun error occurred during transfer. A character was not read from the hardware before the next character arrived."},
    {VI_ERROR_TRIG_NMAPPED, "VI_ERROR_TRIG_NMAPPED", "The path from trigSrc to trigDest is not currently mapped."},
    {VI_ERROR_NSUP_ALIGN_OFFSET, "VI_ERROR_NSUP_ALIGN_OFFSET", "The specified offset is not properly aligned for the access width of the operation."},
    {VI_ERROR_USER_BUF, "VI_ERROR_USER_BUF", "A specified user buffer is not valid or cannot be accessed for the required size."},
    {VI_ERROR_RSRC_BUSY, "VI_ERROR_RSRC_BUSY", "The resource is valid, but VISA cannot currently access it."},
    {VI_ERROR_NSUP_WIDTH, "VI_ERROR_NSUP_WIDTH", "Specified width is not supported by this hardware."},
    {VI_ERROR_INV_PARAMETER, "VI_ERROR_INV_PARAMETER", "The value of some parameter (which parameter is not known) is invalid."},
    {VI_ERROR_INV_PROT, "VI_ERROR_INV_PROT", "The protocol specified is invalid."},
    {VI_ERROR_INV_SIZE, "VI_ERROR_INV_SIZE", "Invalid size of window specified."},
    {VI_ERROR_WINDOW_MAPPED, "VI_ERROR_WINDOW_MAPPED", "The specified session currently contains a mapped window."},
    {VI_ERROR_NIMPL_OPER, "VI_ERROR_NIMPL_OPER", "The given operation is not implemented."},
    {VI_ERROR_INV_LENGTH, "VI_ERROR_INV_LENGTH", "Invalid length specified."},
    {VI_ERROR_INV_MODE, "VI_ERROR_INV_MODE", "Invalid mode specified."},
    {VI_ERROR_SESN_NLOCKED, "VI_ERROR_SESN_NLOCKED", "The current session did not have a lock on the resource."},
    {VI_ERROR_MEM_NSHARED, "VI_ERROR_MEM_NSHARED", "The device does not export any memory."},
    {VI_ERROR_LIBRARY_NFOUND, "VI_ERROR_LIBRARY_NFOUND", "A code library required by VISA could not be located or loaded."},
    {VI_ERROR_NSUP_INTR, "VI_ERROR_NSUP_INTR", "The interface cannot generate an interrupt on the requested level or with the requested statusID value."},
    {VI_ERROR_INV_LINE, "VI_ERROR_INV_LINE", "The value specified by the line parameter is invalid."},
    {VI_ERROR_FILE_ACCESS, "VI_ERROR_FILE_ACCESS", "An error occurred while trying to open the specified file. Possible reasons include an invalid path or lack of access rights."},
    {VI_ERROR_FILE_IO, "VI_ERROR_FILE_IO", "An error occurred while performing I/O on the specified file."},
    {VI_ERROR_NSUP_LINE, "VI_ERROR_NSUP_LINE", "One of the specified lines (trigSrc or trigDest) is not supported by this VISA implementation, or the combination of lines is not a valid mapping."},
    {VI_ERROR_NSUP_MECH, "VI_ERROR_NSUP_MECH", "The specified mechanism is not supported for the given event type."},
    {VI_ERROR_INTF_NUM_NCONFIG, "VI_ERROR_INTF_NUM_NCONFIG", "The interface type is valid but the specified interface number is not configured."},
    {VI_ERROR_CONN_LOST, "VI_ERROR_CONN_LOST", "The connection for the given session has been lost."},
    {VI_ERROR_NPERMISSION, "VI_ERROR_NPERMISSION", "Access to the resource or remote machine is denied. This is due to lack of sufficient privileges for the current user or machine"},
};

// Compares each row with the rows after it. Being consteval, it can run only during compilation
// and costs nothing in the running program. The work grows with the square of the table: just
// under a hundred rows make a few thousand comparisons, which is little for a compiler.
consteval bool CodesAreUnique() {
  // The inner loop starts at i + 1 because a row compared with itself would always count as a
  // duplicate, and earlier pairs were already seen the other way round. For the last row the inner
  // loop is empty.
  for (size_t i = 0; i < std::size(kStatusTexts); ++i)
    for (size_t j = i + 1; j < std::size(kStatusTexts); ++j)
      if (kStatusTexts[i].code == kStatusTexts[j].code) return false;
  // Reached when no pair matched; a table with a single row would get here too.
  return true;
}
// Stops the build when two rows share a code. Without it the second row would compile and then
// never be found, because FindStatus returns at the first match. It looks at codes alone: two rows
// with the same name or text would pass.
static_assert(CodesAreUnique(), "a status code appears twice");

// The one search behind both public functions, so that a name and a description cannot disagree
// about which codes are known. The result points into the constant table: it stays valid for the
// life of the program and is not to be freed.
const StatusText *FindStatus(ViStatus code) {
  // The loop variable has to be a reference. With a copy, the address returned from the loop would
  // be that of a local object that is gone once the function returns.
  for (const StatusText &row : kStatusTexts)
    if (row.code == code) return &row;
  // No row has this code. That is an ordinary outcome, as callers may pass any number, and both
  // users of this function test for it before they touch a row.
  return nullptr;
}

}  // namespace

// Gives the name alone, for callers that want no sentence with it. For VI_ERROR_TMO the result is
// "VI_ERROR_TMO".
const char *StatusName(ViStatus status) {
  const StatusText *row = FindStatus(status);
  // An unknown code yields a null pointer, not an empty string or a number, so a caller must test
  // the result before printing it. A name that is returned is a string literal and needs no copy
  // to outlive the call.
  return row != nullptr ? row->name : nullptr;
}

// The caller's buffer holds at least 256 bytes (VISA convention); we never
// write more than that.
ViStatus op::StatusDesc(ViObject vi, ViStatus status, ViChar desc[]) {
  (void)vi;  // descriptions do not depend on the session
  // Has to come before either snprintf: both are told that 256 bytes are there, and would write
  // through the null pointer.
  if (desc == nullptr) return VI_ERROR_USER_BUF;
  const StatusText *row = FindStatus(status);
  // The buffer is filled in this case as well, so a caller that ignores the warning still has a
  // terminated string to show.
  if (row == nullptr) {
    // The inner cast to ViUInt32 keeps a negative code at eight digits where unsigned long has 64
    // bits: -1 prints as 0xFFFFFFFF, while a direct cast would extend the sign and print sixteen
    // digits. The outer cast matches the type that %lX expects. The size is written out as 256
    // because `desc` is a pointer here, and sizeof would give the size of the pointer.
    snprintf(desc, 256, "Unknown status value 0x%08lX.", static_cast<unsigned long>(static_cast<ViUInt32>(status)));
    // A warning and not an error: the value is positive, so a caller that checks for results below
    // VI_SUCCESS goes on and uses the text.
    return VI_WARN_UNKNOWN_STATUS;
  }
  // VI_ERROR_TMO, for example, becomes "VI_ERROR_TMO: Timeout expired before operation completed."
  snprintf(desc, 256, "%s: %s", row->name, row->text);
  // Tells that the lookup worked, whatever was looked up: describing an error code also returns
  // VI_SUCCESS.
  return VI_SUCCESS;
}

}  // namespace qxvisa
