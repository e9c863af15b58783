// The error store (per session and process-wide), the parameter report and
// checks, status texts and the error report, and the two text helpers every
// option and identification step uses.
#include <charconv>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "core/vkcore.h"
#include "visa/visa.h"

namespace {

constexpr ViInt32 kCheckTextSize = 255;
// Size of the message buffer VkCore_FormatError hands to a message source, and the cap
// VkCore_StatusMessage puts on its size argument. A looked-up text therefore holds at most 255
// characters plus the terminator.
constexpr ViInt32 kMessageSize = 256;
constexpr ViInt32 kVisaDescSize = 1024;  // VISA writes its description unbounded

constexpr char kUnknownStatusText[] = "The status code passed to the operation could not be interpreted.";

// Written by any thread that records a failure, so it has a lock of its own.
struct ProcessError {
  std::mutex lock;
  ViStatus primary = 0;
  ViStatus secondary = 0;
  char *elaboration = nullptr;  // VK_ELAB_SIZE bytes, allocated on first use
};

// The function-local static is built once, on first use, even when several threads arrive
// together. Errors can thus be recorded while other globals are still being constructed.
ProcessError &TheProcessError() {
  static ProcessError store;
  return store;
}

// Caller holds the lock. False when the buffer cannot be allocated.
bool EnsureProcessBuffer(ProcessError &p) {
  // calloc zero-fills, so a fresh buffer already reads as an empty string. A failed allocation
  // leaves the pointer null and is tried again on the next call.
  if (!p.elaboration) p.elaboration = static_cast<char *>(std::calloc(1, VK_ELAB_SIZE));
  return p.elaboration != nullptr;
}

// The two codes are stored even when the text buffer cannot be allocated. This takes the lock
// itself, and std::mutex is not recursive, so code that already holds the lock must not call it.
void StoreProcessWide(ViStatus primary, ViStatus secondary, const char *elaboration) {
  ProcessError &p = TheProcessError();
  std::scoped_lock guard(p.lock);
  p.primary = primary;
  p.secondary = secondary;
  if (EnsureProcessBuffer(p)) VkCore_CopyString(p.elaboration, VK_ELAB_SIZE, elaboration);
}

void ClearProcessWide() {
  ProcessError &p = TheProcessError();
  std::scoped_lock guard(p.lock);
  p.primary = 0;
  p.secondary = 0;
  if (EnsureProcessBuffer(p)) p.elaboration[0] = '\0';
}

// The three error attributes have no command, range or callback: storing their
// values directly is what a Set of them would do, without recursing into Set.
void MirrorToAttributes(VkCoreSession *s) {
  // The session fields are the source here, so they must be written before this runs.
  // StoreInSession and VkCore_ClearErrorInfo both call it last, otherwise the attributes would go
  // on showing the previous error. An attribute the lookup does not find is skipped.
  ViInt32 primary = s->primaryError;
  ViInt32 secondary = s->secondaryError;
  if (VkCoreAttribute *a = VkCoreInt_LookupAttribute(s, VK_ATTR_PRIMARY_ERROR))
    VkCore_SetAttributeP2Value(s->handle, a, &primary);
  if (VkCoreAttribute *a = VkCoreInt_LookupAttribute(s, VK_ATTR_SECONDARY_ERROR))
    VkCore_SetAttributeP2Value(s->handle, a, &secondary);
  if (VkCoreAttribute *a = VkCoreInt_LookupAttribute(s, VK_ATTR_ERROR_ELABORATION))
    VkCore_SetAttributeP2Value(s->handle, a, s->errorElaboration);
}

// The elaboration must not point into s->errorElaboration, because VkCore_CopyString uses memcpy
// and that forbids overlap. VkCore_ReportParameterError therefore works on local copies.
void StoreInSession(VkCoreSession *s, ViStatus primary, ViStatus secondary, const char *elaboration) {
  s->primaryError = primary;
  s->secondaryError = secondary;
  VkCore_CopyString(s->errorElaboration, VK_ELAB_SIZE, elaboration);
  MirrorToAttributes(s);
}

VkCoreSession *SessionOrNull(ViSession vi) {
  // The lookup status is dropped on purpose: starting from null makes the pointer alone tell
  // whether there is a session.
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi, &s);
  return s;
}

// The range '\t'..'\r' covers tab, line feed, vertical tab, form feed and carriage return. Unlike
// std::isspace this ignores the locale and accepts negative char values.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// White space off both ends, in place; returns the new length.
size_t TrimSpace(char *text) {
  size_t length = std::strlen(text);
  size_t start = 0;
  while (start < length && IsSpace(text[start])) ++start;
  while (length > start && IsSpace(text[length - 1])) --length;
  // For "  ab " the loops end with start 2 and length 4, which leaves 2 characters. A text of
  // nothing but white space ends with start equal to length and becomes empty. The ranges can
  // overlap, hence memmove.
  length -= start;
  std::memmove(text, text + start, length);
  text[length] = '\0';
  return length;
}

bool QuoteAllowed(char c, ViInt32 mode) {
  if (c == '\'') return mode == VK_TRIM_ALL_QUOTES || mode == VK_TRIM_SINGLE_QUOTES;
  if (c == '"') return mode == VK_TRIM_ALL_QUOTES || mode == VK_TRIM_DOUBLE_QUOTES;
  return false;
}

// "%.12lG" whatever the process locale says about the decimal separator.
void FormatReal(char *buffer, size_t size, ViReal64 value) {
  // One byte is held back for the terminator, which to_chars does not write. 0.00000025 becomes
  // "2.5e-07" here and "2.5E-07" after the loop below; a value that does not fit gives an empty
  // string.
  std::to_chars_result r = std::to_chars(buffer, buffer + size - 1, value, std::chars_format::general, 12);
  char *end = r.ec == std::errc() ? r.ptr : buffer;
  *end = '\0';
  for (char *p = buffer; p < end; ++p)
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
}

// Appends formatted text to a VK_ELAB_SIZE buffer, cut at its end.
void AppendF(char *text, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void AppendF(char *text, const char *fmt, ...) {
  // The text must already be terminated, since the end is found by strlen. Once the buffer is
  // full, further appends do nothing.
  size_t used = std::strlen(text);
  if (used + 1 >= VK_ELAB_SIZE) return;
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text + used, VK_ELAB_SIZE - used, fmt, args);
  va_end(args);
}

// ParameterNumber and VkCore_ParameterPosition convert between numbers and codes by plain addition
// and subtraction, which a gap between the codes would break.
static_assert(VK_ERROR_PARAMETER8 - VK_ERROR_PARAMETER1 == 7, "the eight parameter codes are consecutive");

// Parameter number of a position code: 1..8, 0 for "unknown", -1 for a foreign code.
long ParameterNumber(ViStatus position) {
  if (position >= VK_ERROR_PARAMETER1 && position <= VK_ERROR_PARAMETER8) return position - VK_ERROR_PARAMETER1 + 1;
  if (position == VK_ERROR_INVALID_PARAMETER) return 0;
  return -1;
}

// Chooses the wording by what is known: number and name, name, number, or neither. Number 3 with
// name "Range" gives "Error related to function parameter no. 3 - 'Range'." followed by the
// earlier text on a new line. A negative number means the name is free text, which goes after the
// earlier text instead. The out buffer must hold VK_ELAB_SIZE bytes and must not overlap the
// earlier text.
void ComposeParameterReport(char *out, long number, const char *name, const char *earlier) {
  bool named = name && name[0];
  if (number < 0)
    std::snprintf(out, VK_ELAB_SIZE, "%s\n%s", earlier, name ? name : "");
  else if (named && number > 0)
    std::snprintf(out, VK_ELAB_SIZE, "Error related to function parameter no. %ld - '%s'.\n%s", number, name, earlier);
  else if (named)
    std::snprintf(out, VK_ELAB_SIZE, "Error related to function parameter '%s'.\n%s", name, earlier);
  else if (number > 0)
    std::snprintf(out, VK_ELAB_SIZE, "Error related to function parameter no. %ld.\n%s", number, earlier);
  else
    std::snprintf(out, VK_ELAB_SIZE, "Error related to unknown function parameter.\n%s", earlier);
}

// Replaces whatever error was stored before. If the caller then uses VkCore_ReportParameterError,
// the text recorded here becomes the second part of that report.
ViStatus RefuseValue(ViSession vi, const char *text) {
  VkCoreInt_RecordError(vi, VK_ERROR_INVALID_PARAMETER, 0, text);
  return VK_ERROR_INVALID_PARAMETER;
}

// Null means "code not in the table", while an entry with a null text counts as found and yields
// "". The first of several entries with the same code wins, and a null table is simply searched as
// empty.
const char *FindText(const VkCoreStatusText *table, ViInt32 count, ViStatus code) {
  for (ViInt32 i = 0; table && i < count; ++i)
    if (table[i].code == code) return table[i].text ? table[i].text : "";
  return nullptr;
}

// VISA's description of a code without its leading "VI_ERROR_...: " name; false
// when VISA does not know the code.
bool VisaDescription(ViStatus code, char desc[kVisaDescSize]) {
  std::memset(desc, 0, kVisaDescSize);
  ViStatus status = viStatusDesc(VI_NULL, code, desc);
  desc[kVisaDescSize - 1] = '\0';
  // "VI_ERROR_TMO: Timeout" is reduced to "Timeout". Source and target overlap, so memmove is
  // needed, and the extra byte carries the terminator along. Without a ": " the text stays whole.
  if (std::strncmp(desc, "VI_ERROR_", 9) == 0) {
    if (const char *rest = std::strstr(desc, ": ")) std::memmove(desc, rest + 2, std::strlen(rest + 2) + 1);
  }
  // Both tests must pass: the status has to be exactly VI_SUCCESS, so a warning counts as unknown
  // too, and the text must not itself say that the value is unknown.
  return status == VI_SUCCESS && !std::strstr(desc, "Unknown status value");
}

}  // namespace

// ---------------------------------------------------------------------------
// Recording and reading
// ---------------------------------------------------------------------------

void VkCoreInt_RecordError(ViSession vi, ViStatus primary, ViStatus secondary, const char *elaboration) {
  // The process-wide store is written even when the handle has a session, so it holds the latest
  // failure recorded for whichever handle. Without a session it is the sole place the error goes.
  if (!elaboration) elaboration = "";
  if (VkCoreSession *s = SessionOrNull(vi)) StoreInSession(s, primary, secondary, elaboration);
  StoreProcessWide(primary, secondary, elaboration);
}

// Returns the primary code, so a caller can record and fail in a single return statement. Text
// beyond VK_ELAB_SIZE - 1 characters is cut, and a null format records an empty elaboration.
ViStatus VkCoreInt_RecordErrorF(ViSession vi, ViStatus primary, ViStatus secondary, const char *fmt, ...) {
  char text[VK_ELAB_SIZE] = "";
  if (fmt) {
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
  }
  VkCoreInt_RecordError(vi, primary, secondary, text);
  return primary;
}

ViStatus VkCore_SetErrorInfo(ViSession vi, ViBoolean overwrite, ViStatus primary, ViStatus secondary,
                             const char *elaboration) {
  if (VkCoreSession *s = SessionOrNull(vi)) {
    // Keeps the first error of a call; a warning never replaces an error.
    if (!overwrite && (s->primaryError < 0 || primary >= 0)) return VI_SUCCESS;
    // Without overwrite this is reached only when the stored code is 0 or a warning and the new
    // one is negative. A stored -3 survives a new -7, whereas a stored warning 5 gives way to -7.
    // The caller gets VI_SUCCESS either way.
    VkCoreInt_RecordError(vi, primary, secondary, elaboration);
    return VI_SUCCESS;
  }
  ProcessError &p = TheProcessError();
  // The lock is held from the comparison to the last store, so no other thread can record an error
  // in between. For the same reason the store is written directly here: StoreProcessWide would
  // lock the mutex a second time.
  std::scoped_lock guard(p.lock);
  // Nothing stored: without a session the report is that the handle names no object.
  if (!overwrite && !(p.primary >= 0 && primary < 0)) return VI_ERROR_INV_OBJECT;
  p.primary = primary;
  p.secondary = secondary;
  if (EnsureProcessBuffer(p)) VkCore_CopyString(p.elaboration, VK_ELAB_SIZE, elaboration ? elaboration : "");
  return primary;
}

// Reading consumes the error: whichever store is read is cleared afterwards, even if the output
// pointers are null. A second call in a row reports 0 and an empty text unless something was
// recorded in between.
ViStatus VkCore_GetErrorInfo(ViSession vi, ViStatus *primary, ViStatus *secondary, ViChar elaboration[VK_ELAB_SIZE]) {
  if (VkCoreSession *s = SessionOrNull(vi)) {
    if (primary) *primary = s->primaryError;
    if (secondary) *secondary = s->secondaryError;
    if (elaboration) VkCore_CopyString(elaboration, VK_ELAB_SIZE, s->errorElaboration);
    // Must come after the copies above. It also empties the process-wide store and refreshes the
    // mirrored attributes.
    return VkCore_ClearErrorInfo(vi);
  }
  ProcessError &p = TheProcessError();
  std::scoped_lock guard(p.lock);
  if (primary) *primary = p.primary;
  if (secondary) *secondary = p.secondary;
  if (elaboration) VkCore_CopyString(elaboration, VK_ELAB_SIZE, p.elaboration ? p.elaboration : "");
  // Cleared by hand under the lock already held, since ClearProcessWide would lock it again.
  p.primary = 0;
  p.secondary = 0;
  if (p.elaboration) p.elaboration[0] = '\0';
  return VI_SUCCESS;
}

// The process-wide store is cleared for any handle, so an error recorded there through another
// session goes as well.
ViStatus VkCore_ClearErrorInfo(ViSession vi) {
  ClearProcessWide();
  if (VkCoreSession *s = SessionOrNull(vi)) {
    s->primaryError = 0;
    s->secondaryError = 0;
    std::memset(s->errorElaboration, 0, sizeof s->errorElaboration);
    MirrorToAttributes(s);
  }
  return VI_SUCCESS;
}

// ---------------------------------------------------------------------------
// Parameter report and checks
// ---------------------------------------------------------------------------

ViStatus VkCore_ReportParameterError(ViSession vi, ViStatus status, ViStatus position, const char *displayName) {
  // A successful status leaves the stored error untouched, so this can be called after a check
  // without testing its result first.
  if (status == VI_SUCCESS) return VI_SUCCESS;
  char earlier[VK_ELAB_SIZE] = "";
  // Fetching the earlier text also clears it, which does no harm because the combined text is
  // recorded again below.
  VkCore_GetErrorInfo(vi, nullptr, nullptr, earlier);
  char text[VK_ELAB_SIZE] = "";
  ComposeParameterReport(text, ParameterNumber(position), displayName, earlier);
  // With no earlier text the report ends in a bare newline, and with a foreign position code it
  // begins with one; trimming removes both.
  TrimSpace(text);
  VkCoreInt_RecordError(vi, status, position, text);
  // This says nothing about the status passed in; the caller still has to return that one itself.
  return VI_SUCCESS;
}

// The inverse of ParameterNumber: position 3 gives VK_ERROR_PARAMETER1 + 2, which is read back as
// 3. A position outside 1..8 gives the code that ParameterNumber maps to 0, "unknown".
ViStatus VkCore_ParameterPosition(ViInt32 position) {
  if (position >= 1 && position <= 8) return VK_ERROR_PARAMETER1 + (position - 1);
  return VK_ERROR_INVALID_PARAMETER;
}

// Both limits are allowed values: with 1..10, 10 passes and 11 is refused. With range checking
// switched off for the session nothing is compared or recorded.
ViStatus InvalidViInt32Range(ViSession vi, ViInt32 value, ViInt32 minimum, ViInt32 maximum) {
  if (!VkCore_RangeChecking(vi) || (value >= minimum && value <= maximum)) return VI_SUCCESS;
  char text[kCheckTextSize];
  std::snprintf(text, sizeof text, "InvalidViInt32Range: value %ld is out of allowed range %ld..%ld", (long)value,
                (long)minimum, (long)maximum);
  return RefuseValue(vi, text);
}

ViStatus InvalidViInt32RangeMin(ViSession vi, ViInt32 value, ViInt32 minimum) {
  if (!VkCore_RangeChecking(vi) || value >= minimum) return VI_SUCCESS;
  char text[kCheckTextSize];
  std::snprintf(text, sizeof text, "InvalidViInt32RangeMin: value %ld is smaller than allowed minimum %ld",
                (long)value, (long)minimum);
  return RefuseValue(vi, text);
}

// Its message carries the minimum form's name: callers and logs know it so.
ViStatus InvalidViInt32RangeMax(ViSession vi, ViInt32 value, ViInt32 maximum) {
  if (!VkCore_RangeChecking(vi) || value <= maximum) return VI_SUCCESS;
  char text[kCheckTextSize];
  std::snprintf(text, sizeof text, "InvalidViInt32RangeMin: value %ld is bigger than allowed maximum %ld", (long)value,
                (long)maximum);
  return RefuseValue(vi, text);
}

// Makes no comparison of its own. The caller has already found the value unacceptable, and the
// range checking switch alone decides whether it is refused.
ViStatus InvalidViInt32Value(ViSession vi, ViInt32 value) {
  if (!VkCore_RangeChecking(vi)) return VI_SUCCESS;
  char text[kCheckTextSize];
  std::snprintf(text, sizeof text, "InvalidViInt32Value: value %ld is invalid", (long)value);
  return RefuseValue(vi, text);
}

ViStatus InvalidViReal64Range(ViSession vi, ViReal64 value, ViReal64 minimum, ViReal64 maximum) {
  // Written so that a NaN value is never refused.
  if (!VkCore_RangeChecking(vi) || !(minimum > value || value > maximum)) return VI_SUCCESS;
  // Twelve significant digits need at most 19 characters, as in "-1.23456789012E-308", so 40 bytes
  // leave ample room.
  char v[40], lo[40], hi[40];
  FormatReal(v, sizeof v, value);
  FormatReal(lo, sizeof lo, minimum);
  FormatReal(hi, sizeof hi, maximum);
  char text[kCheckTextSize];
  std::snprintf(text, sizeof text, "InvalidViReal64Range: value %s is out of allowed range %s..%s", v, lo, hi);
  return RefuseValue(vi, text);
}

// Unlike the value checks this ignores the range checking switch, so a null pointer is refused
// even when checking is off.
ViStatus InvalidNullPointer(ViSession vi, const void *pointer) {
  if (pointer) return VI_SUCCESS;
  return RefuseValue(vi, "InvalidNullPointer: parameter pointer is NULL");
}

// ---------------------------------------------------------------------------
// Status texts and the error report
// ---------------------------------------------------------------------------

ViStatus VkCore_StatusMessage(ViSession vi, ViStatus code, ViInt32 size, ViChar *text,
                              const VkCoreStatusText *driverTable, ViInt32 driverCount) {
  (void)vi;  // the text of a code is the same for every session
  // A null text or negative size becomes size 0, so nothing is written but the return value still
  // tells whether the code is known.
  if (!text || size < 0) size = 0;
  if (size > kMessageSize) size = kMessageSize;
  if (size > 0) text[0] = '\0';
  if (const char *core = FindText(VkCore_StatusTexts, VkCore_StatusTextCount, code)) {
    VkCore_CopyString(text, size, core);
    return VI_SUCCESS;
  }
  char desc[kVisaDescSize];
  if (VisaDescription(code, desc)) {
    VkCore_CopyString(text, size, desc);
    return VI_SUCCESS;
  }
  // Asked last: a driver text is used only for codes that neither the core table nor VISA can
  // describe.
  if (const char *driver = FindText(driverTable, driverCount, code)) {
    VkCore_CopyString(text, size, driver);
    return VI_SUCCESS;
  }
  VkCore_CopyString(text, size, kUnknownStatusText);
  return VI_WARN_UNKNOWN_STATUS;
}

// Takes the stored error with VkCore_GetErrorInfo, so the report can be built once per error.
// Primary and secondary lines appear only for nonzero codes, and the returned status is that of
// the last lookup made.
ViStatus VkCore_FormatError(ViSession vi, VkCoreMessageSource source, ViStatus *code, ViInt32 size, ViChar *text) {
  ViStatus primary = 0, secondary = 0;
  char elaboration[VK_ELAB_SIZE] = "";
  VkCore_GetErrorInfo(vi, &primary, &secondary, elaboration);
  char report[VK_ELAB_SIZE] = "";
  ViStatus lookup = VI_SUCCESS;
  const struct {
    ViStatus value;
    const char *format;
  } lines[] = {
      {primary, "Primary Error: (Hex 0x%08X) %s\n"},
      {secondary, "Secondary Error: (Hex 0x%08X) %s\n"},
  };
  for (const auto &line : lines) {
    if (line.value == 0) continue;
    char message[kMessageSize] = "";
    lookup = source ? source(vi, line.value, message) : VkCore_StatusMessage(vi, line.value, kMessageSize, message, nullptr, 0);
    if (lookup < 0) return lookup;
    // The cast prints the bit pattern of a negative code: -1073807339 appears as 0xBFFF0015. Each
    // format in the table must take exactly one unsigned and one string.
    AppendF(report, line.format, static_cast<unsigned>(line.value), message);
  }
  if (elaboration[0]) AppendF(report, "Elaboration: %s", elaboration);
  if (code) *code = primary;
  if (text && size > 0) VkCore_CopyString(text, size, report);
  return lookup;
}

// ---------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------

ViBoolean VkCore_CopyString(ViChar *destination, ViInt32 size, const char *source) {
  // VI_TRUE means the text did not arrive whole, which includes having no destination at all.
  if (!destination || size <= 0) return VI_TRUE;
  if (!source) source = "";
  size_t length = std::strlen(source);
  if (length < static_cast<size_t>(size)) {
    std::memcpy(destination, source, length + 1);
    return VI_FALSE;
  }
  // With size 4, "abcd" is stored as "abc" plus the terminator. Source and destination must not
  // overlap.
  std::memcpy(destination, source, static_cast<size_t>(size) - 1);
  destination[size - 1] = '\0';
  return VI_TRUE;
}

ViInt32 VkCore_TrimString(ViChar *text, ViInt32 mode) {
  if (!text) return 0;
  size_t length = TrimSpace(text);
  size_t start = 0;
  // Layer by layer from the outside; a layer whose quote occurs again inside
  // stays, and with it everything inside.
  while (length - start >= 2 && text[start] == text[length - 1] && QuoteAllowed(text[start], mode)) {
    const char quote = text[start];
    // In 'a','b' the outer quotes are equal, but the same quote occurs inside, so they belong to
    // separate items and stay. With two characters left the searched length is 0, so a bare pair
    // of quotes becomes empty.
    if (std::memchr(text + start + 1, quote, length - start - 2)) break;
    ++start;
    --length;
  }
  // White space inside the removed quotes is kept, because trimming ran before the layers were
  // taken off.
  length -= start;
  std::memmove(text, text + start, length);
  text[length] = '\0';
  return static_cast<ViInt32>(length);
}
