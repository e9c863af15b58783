// Private helpers shared by the I/O, block, OPC and status files of the core:
// owning buffers, VISA attribute guards and the raw reads the public
// operations are built from. Not part of the core's contract.
#ifndef QUENRIX_CORE_IO_INTERNAL_H
#define QUENRIX_CORE_IO_INTERNAL_H

#include <cstddef>
#include <cstdlib>

#include "core/vkcore.h"
#include "proto/ieee488.h"
#include "visa/visa.h"

namespace vkio {

// Status byte bits the core looks at (IEEE 488.2 11.2), named once for the
// core and the emulator.
constexpr ViUInt16 kStbErrorQueue = ieee488::kStbErrorQueue;
constexpr ViUInt16 kStbMessageAvailable = ieee488::kStbMessageAvailable;
constexpr ViUInt16 kStbEventSummary = ieee488::kStbEventSummary;

// The VISA time-out assumed when it cannot be read (and in simulation).
constexpr ViUInt32 kDefaultVisaTimeoutMs = 10000;

// Largest response any reader accepts, as the block reader; the session's
// own bound (MaxResponseBytes) lies at or below it.
constexpr ViInt64 kMaxResponseBytes = 2147483646;
// The smallest bound a session may set: every short answer fits.
constexpr ViInt64 kMinResponseBound = 4096;

// The session's bound on a response held in memory: the attribute
// VK_ATTR_MAX_RESPONSE_SIZE within [kMinResponseBound, kMaxResponseBytes].
ViInt64 MaxResponseBytes(const VkCoreSession *s);
// A response found to pass the bound at `read` bytes: records the refusal
// (VK_ERROR_LENGTH_EXCEEDED, naming `operation`), then clears the device so
// that the next exchange does not read the rest of it. Returns the refusal.
ViStatus RefuseOverBound(ViSession vi, const VkCoreSession *s, const char *operation, ViInt64 read);

// malloc'ed memory owned for a scope; release() hands it on.
class MallocPtr {
 public:
  MallocPtr() = default;
  explicit MallocPtr(void *p) : p_(p) {}
  ~MallocPtr() { std::free(p_); }
  MallocPtr(const MallocPtr &) = delete;
  MallocPtr &operator=(const MallocPtr &) = delete;
  char *get() const { return static_cast<char *>(p_); }
  void reset(void *p) {
    std::free(p_);
    p_ = p;
  }
  void *release() {
    void *p = p_;
    p_ = nullptr;
    return p;
  }

 private:
  void *p_ = nullptr;
};

// Sets a boolean VISA attribute for a scope and sets it to `restoreTo` on the
// way out. Inactive guards do nothing (e.g. with hardware message ends).
class AttrGuard {
 public:
  AttrGuard(ViSession vi, ViAttr attr, bool active, ViBoolean value, ViBoolean restoreTo);
  ~AttrGuard();
  AttrGuard(const AttrGuard &) = delete;
  AttrGuard &operator=(const AttrGuard &) = delete;
  ViStatus status() const { return status_; }

 private:
  ViSession vi_;
  ViAttr attr_;
  bool active_;
  ViBoolean restoreTo_;
  ViStatus status_ = VI_SUCCESS;
};

// Remembers the VISA time-out and puts it back once: explicitly through
// restore() (whose status callers may need) or at the end of the scope.
class TimeoutGuard {
 public:
  explicit TimeoutGuard(ViSession vi) : vi_(vi) {}
  ~TimeoutGuard() { restore(); }
  TimeoutGuard(const TimeoutGuard &) = delete;
  TimeoutGuard &operator=(const TimeoutGuard &) = delete;
  // Remembers the current time-out (once) and sets `ms`.
  ViStatus set(ViUInt32 ms);
  ViStatus restore();

 private:
  ViSession vi_;
  bool remembered_ = false;
  ViUInt32 saved_ = 0;
};

// A response read whole: text with a terminator after `length` bytes, in
// `capacity` bytes. A reader given a text with room already reads into it.
struct Response {
  MallocPtr text;
  ViInt64 length = 0;
  size_t capacity = 0;
};

// Sleeps for the session's read delay.
void ReadDelay(const VkCoreSession *s);

// VI_SUCCESS_TERM_CHAR counts as success.
inline ViStatus CountTermCharAsSuccess(ViStatus status) {
  return status == VI_SUCCESS_TERM_CHAR ? VI_SUCCESS : status;
}

// Whether a text of unknown length has ended with a read that asked for
// `asked` bytes and got `got`: the message ended there, and the read came
// short (unless the text must end in a line feed) or the text ends in one.
inline bool ReadComplete(ViStatus status, ViUInt32 got, ViUInt32 asked, bool endsWithLf, bool needLf) {
  return status != VI_SUCCESS_MAX_CNT && ((got < asked && !needLf) || endsWithLf);
}

// The unknown-length read without delay and without elaboration of a
// time-out: `prefix` (prefixLength bytes, may be 0) comes first in the text.
// It reads into the response's own text when that has room for the first
// chunk, else into a new one.
ViStatus ReadUnknownLength(ViSession vi, const VkCoreSession *s, ViBoolean waitForLf, const char *prefix,
                           size_t prefixLength, Response *response);

// Copies a text of `length` bytes into a caller buffer of `size`, cut to
// size - 1 and terminated; 0 when it fits, else length + 1 (the size needed).
ViStatus CopyTextOut(ViChar *buffer, ViInt32 size, const char *text, ViInt64 length);

// A text buffer kept on this thread for the next long response that is read
// and consumed within the core (copied out or parsed, not handed out): such
// a response then lands in memory that is mapped already and does not grow
// again. Take leaves `r` with the buffer (or none); Keep takes it back
// unless it is very large.
void TakeSpareText(Response *r);
void KeepSpareText(Response *r);

// A time-out of the read of unknown length, reported as that read reports it
// (its own name, no command). Callers that add their own report afterwards
// find it already told and keep it. Other statuses pass unchanged.
ViStatus ReportUnknownLengthTimeout(ViSession vi, ViStatus status);

// The current VISA time-out, 10000 ms when it cannot be read or in simulation.
ViUInt32 CurrentVisaTimeout(ViSession vi);

// Removes white space at both ends in place; returns the new length.
size_t TrimSpaces(char *text, size_t length);

// snprintf into a fixed buffer, then recording (overwriting).
ViStatus RecordF(ViSession vi, ViStatus primary, ViStatus secondary, size_t size, const char *fmt, ...)
    __attribute__((format(printf, 5, 6)));

}  // namespace vkio

#endif  // QUENRIX_CORE_IO_INTERNAL_H
