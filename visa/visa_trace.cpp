// The trace lines of our VISA layer (platform/trace.h): what an open tried
// and why it failed, and every read, write, status read, clear and close with
// its status and duration. Called only while the trace is on.
#include <cstdio>
#include <cstring>

#include "platform/trace.h"
#include "visa/visa_internal.h"

namespace qxvisa {

// Turns the outcome of a VISA operation into one trace line. Each tracer builds its text in fixed
// buffers on its own stack, gets the status text from FormatStatus, and hands everything to a
// single qxtrace::Line call. Tracers given a session add TimeoutNote's text; TraceOpen has only a
// handle and relies on its detail argument instead. The duration runs from startUs to the moment
// the line is built, so callers take startUs before the operation.
void FormatStatus(ViStatus status, char (&text)[kStatusNameSize]) {
  // The cast through ViUInt32 keeps a negative status at eight digits where long has 64 bits:
  // 0xBFFF0015 would otherwise print as 0xFFFFFFFFBFFF0015.
  if (const char *name = StatusName(status); name != nullptr)
    std::snprintf(text, sizeof text, "%s", name);
  else
    std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(static_cast<ViUInt32>(status)));
}

namespace {

// ": the time-out of 2000 ms ran out" for a time-out, else "".
void TimeoutNote(const Session &s, ViStatus status, char (&text)[96]) {
  // Emptied first, so callers can print the note with %s whatever the status.
  text[0] = '\0';
  if (status == VI_ERROR_TMO)
    std::snprintf(text, sizeof text, ": the time-out of %lu ms ran out", static_cast<unsigned long>(Value(s, kAttrTmo)));
}

}  // namespace

void TraceOpen(ViSession handle, const char *name, const char *canonical, ViStatus status, const char *detail,
               int64_t startUs) {
  char shown[qxtrace::kBytesTextSize];
  // A null name gets length 0 because strlen must not see it.
  qxtrace::DescribeBytes(name, name != nullptr ? std::strlen(name) : 0, shown);
  char result[kStatusNameSize];
  FormatStatus(status, result);
  const bool named = canonical != nullptr && *canonical;
  const bool explained = detail != nullptr && *detail;
  qxtrace::Line(handle, "viOpen %s%s%s -> %s%s%s (%.1f ms)", shown, named ? " as " : "", named ? canonical : "", result,
                explained ? ": " : "", explained ? detail : "", qxtrace::MsSince(startUs));
}

void TraceWrite(const Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 done, ViStatus status,
                int64_t startUs) {
  char shown[qxtrace::kBytesTextSize];
  // Describes all count bytes, even when done is smaller after a partial write.
  qxtrace::DescribeCommand(buf, count, shown);
  char result[kStatusNameSize];
  FormatStatus(status, result);
  char note[96];
  TimeoutNote(s, status, note);
  const bool end = Value(s, kAttrSendEndEn) != 0;
  qxtrace::Line(s.handle, "viWrite %s%s -> %lu sent, %s%s (%.1f ms)", shown, end ? "" : " without END",
                static_cast<unsigned long>(done), result, note, qxtrace::MsSince(startUs));
}

void TraceRead(const Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 got, ViStatus status,
               int64_t startUs) {
  char shown[qxtrace::kBytesTextSize];
  // Only the first got bytes belong to this read: with count 1024 and got 5, five are described.
  qxtrace::DescribeBytes(buf, got, shown);
  char result[kStatusNameSize];
  FormatStatus(status, result);
  char note[96];
  TimeoutNote(s, status, note);
  qxtrace::Line(s.handle, "viRead up to %lu -> %s, %s%s (%.1f ms)", static_cast<unsigned long>(count), shown, result,
                note, qxtrace::MsSince(startUs));
}

void TraceSession(const Session &s, const char *operation, ViStatus status, const char *detail, int64_t startUs) {
  char result[kStatusNameSize];
  FormatStatus(status, result);
  char note[96];
  TimeoutNote(s, status, note);
  // A null or empty detail also drops its leading space, and %s never receives null.
  qxtrace::Line(s.handle, "%s%s%s -> %s%s (%.1f ms)", operation, detail != nullptr && *detail ? " " : "",
                detail != nullptr ? detail : "", result, note, qxtrace::MsSince(startUs));
}

}  // namespace qxvisa
