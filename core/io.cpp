// VISA I/O: every text exchanged with the instrument passes here. Applies the
// session's delays and line-feed rules, answers in simulation, grows buffers
// for responses of unknown length and elaborates time-outs.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>

#include "core/io_internal.h"
#include "platform/platform.h"
#include "platform/trace.h"

namespace vkio {

AttrGuard::AttrGuard(ViSession vi, ViAttr attr, bool active, ViBoolean value, ViBoolean restoreTo)
    : vi_(vi), attr_(attr), active_(active), restoreTo_(restoreTo) {
  if (active_) status_ = viSetAttribute(vi_, attr_, value);
}

AttrGuard::~AttrGuard() {
  if (active_) viSetAttribute(vi_, attr_, restoreTo_);
}

ViStatus TimeoutGuard::set(ViUInt32 ms) {
  ViStatus status = VI_SUCCESS;
  if (!remembered_) {
    status = viGetAttribute(vi_, VI_ATTR_TMO_VALUE, &saved_);
    remembered_ = status >= VI_SUCCESS;
  }
  if (status >= VI_SUCCESS) status = viSetAttribute(vi_, VI_ATTR_TMO_VALUE, ms);
  return status;
}

ViStatus TimeoutGuard::restore() {
  ViStatus status = VI_SUCCESS;
  if (remembered_) {
    remembered_ = false;
    status = viSetAttribute(vi_, VI_ATTR_TMO_VALUE, saved_);
  }
  return status;
}

void ReadDelay(const VkCoreSession *s) {
  if (s->readDelay != 0) qxplat::SleepMs(s->readDelay);
}

ViStatus ReportUnknownLengthTimeout(ViSession vi, ViStatus status) {
  return status == VI_ERROR_TMO ? VkCore_ReportVisaError(vi, status, "VkCore_ReadViStringUnknownLength", nullptr)
                                : status;
}

ViUInt32 CurrentVisaTimeout(ViSession vi) {
  ViUInt32 ms = kDefaultVisaTimeoutMs;
  if (VkCore_Simulating(vi) || viGetAttribute(vi, VI_ATTR_TMO_VALUE, &ms) < VI_SUCCESS) ms = kDefaultVisaTimeoutMs;
  return ms;
}

size_t TrimSpaces(char *text, size_t length) {
  size_t start = 0;
  while (start < length && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
  while (length > start && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
  length -= start;
  if (start > 0) std::memmove(text, text + start, length);
  text[length] = '\0';
  return length;
}

ViStatus RecordF(ViSession vi, ViStatus primary, ViStatus secondary, size_t size, const char *fmt, ...) {
  char text[VK_ELAB_SIZE];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(text, std::min(size, sizeof text), fmt, args);
  va_end(args);
  VkCoreInt_RecordError(vi, primary, secondary, text);
  return primary;
}

ViInt64 MaxResponseBytes(const VkCoreSession *s) {
  const VkCoreAttribute *a = s ? s->maxResponseSizeAttr : nullptr;
  const ViInt64 bound = a && a->value ? *static_cast<const ViInt32 *>(a->value) : VK_DEFAULT_MAX_RESPONSE_SIZE;
  return std::clamp(bound, kMinResponseBound, kMaxResponseBytes);
}

ViStatus RefuseOverBound(ViSession vi, const VkCoreSession *s, const char *operation, ViInt64 read) {
  const ViInt64 bound = MaxResponseBytes(s);
  // Over VXI-11 and HiSLIP the device drops the rest of its answer; a socket
  // that gave up inside a message connects again.
  const ViStatus cleared = viClear(vi);
  if (qxtrace::On())
    qxtrace::Line(vi,
                  "response bound: %lld bytes or more, over the maximum response size of %lld; device clear -> 0x%08lX",
                  (long long)read, (long long)bound, static_cast<unsigned long>(static_cast<ViUInt32>(cleared)));
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_LENGTH_EXCEEDED, 0,
                                "%s: response longer than the maximum response size of %lld bytes (attribute "
                                "Maximum Response Size, option string key MaxResponseSize); the rest of it %s.",
                                operation, (long long)bound,
                                cleared >= VI_SUCCESS ? "was cleared" : "could not be cleared");
}

namespace {

// First chunk and growth limit of the unknown-length reader. A segment size of
// 0 or less sets no limit of its own.
ViUInt32 FirstChunk(ViInt32 segment) { return segment <= 0 ? 4096u : std::min<ViUInt32>(segment, 1024u); }
ViUInt32 ChunkLimit(ViInt32 segment) { return segment <= 0 ? (1u << 24) : static_cast<ViUInt32>(segment); }

// Makes room for `needed` more bytes plus a terminator. The capacity at
// least doubles, so that a long response is moved a few times at most (large
// blocks grow by remapping), but never past `ceiling` (the bound and its
// terminator); it is not zero-filled: only what arrives is written, and the
// terminator after it.
bool Reserve(Response *r, size_t needed, size_t ceiling) {
  const size_t used = static_cast<size_t>(r->length);
  bool ok = true;
  if (used + needed + 1 > r->capacity) {
    const size_t grown = std::max(used + needed + 1, std::min(r->capacity * 2, ceiling));
    void *p = std::realloc(r->text.get(), grown);
    ok = p != nullptr;
    if (ok) {
      r->text.release();
      r->text.reset(p);
      r->capacity = grown;
    }
  }
  return ok;
}

}  // namespace

// The spare text: larger ones are not kept.
constexpr size_t kMaxSpareText = 64u << 20;
thread_local Response spareText;

void TakeSpareText(Response *r) {
  r->capacity = spareText.capacity;
  r->text.reset(spareText.text.release());
  spareText.capacity = 0;
}

void KeepSpareText(Response *r) {
  if (r->capacity > kMaxSpareText || !r->text.get()) return;
  spareText.text.reset(r->text.release());
  spareText.capacity = r->capacity;
}

ViStatus ReadUnknownLength(ViSession vi, const VkCoreSession *s, ViBoolean waitForLf, const char *prefix,
                           size_t prefixLength, Response *response) {
  const char *failure = "VkCore_ReadViStringUnknownLength buffer allocation";
  const bool needLf = waitForLf && s->assureResponseEndWithLf;
  const ViUInt32 limit = ChunkLimit(s->ioSegmentSize);
  // The bound: no read asks for more than it leaves, the text never grows past it.
  const ViInt64 bound = std::max<ViInt64>(MaxResponseBytes(s), static_cast<ViInt64>(prefixLength));
  ViUInt32 chunk = static_cast<ViUInt32>(std::min<ViInt64>(FirstChunk(s->ioSegmentSize), bound - prefixLength));
  const size_t first = prefixLength + chunk + 1;
  response->length = 0;
  if (!response->text.get() || response->capacity < first) {
    response->text.reset(std::malloc(first));
    response->capacity = first;
  }
  ViStatus status = response->text.get() ? VI_SUCCESS : VK_ERROR_ALLOCATION;
  if (status == VI_SUCCESS && prefixLength > 0) {
    std::memcpy(response->text.get(), prefix, prefixLength);
    response->length = static_cast<ViInt64>(prefixLength);
  }
  bool complete = false;
  while (status >= VI_SUCCESS && !complete) {
    ViUInt32 got = 0;
    status = viRead(vi, reinterpret_cast<ViBuf>(response->text.get() + response->length), chunk, &got);
    if (status < VI_SUCCESS) break;
    response->length += std::min(got, chunk);
    const bool endsWithLf = response->length > 0 && response->text.get()[response->length - 1] == '\n';
    complete = ReadComplete(status, got, chunk, endsWithLf, needLf);
    if (!complete && response->length >= bound) {
      status = RefuseOverBound(vi, s, "VkCore_ReadViStringUnknownLength", response->length);
    } else if (!complete) {
      const ViInt64 room = bound - response->length;
      chunk = static_cast<ViUInt32>(std::min<ViInt64>({static_cast<ViInt64>(chunk) * 4, limit, room}));
      failure = "VkCore_ReadViStringUnknownLength buffer re-allocation";
      if (!Reserve(response, chunk, static_cast<size_t>(bound) + 1)) status = VK_ERROR_ALLOCATION;
    }
  }
  if (status == VK_ERROR_ALLOCATION) VkCoreInt_RecordError(vi, VK_ERROR_ALLOCATION, 0, failure);
  if (status < VI_SUCCESS) {
    response->text.reset(nullptr);
    response->length = 0;
    response->capacity = 0;
  } else {
    response->text.get()[response->length] = '\0';
  }
  return CountTermCharAsSuccess(status);
}

ViStatus CopyTextOut(ViChar *buffer, ViInt32 size, const char *text, ViInt64 length) {
  const size_t full = text ? static_cast<size_t>(std::max<ViInt64>(length, 0)) : 0;
  if (buffer && size > 0) {
    const size_t n = std::min(full, static_cast<size_t>(size) - 1);
    if (n > 0) std::memcpy(buffer, text, n);
    buffer[n] = '\0';
  }
  return full >= static_cast<size_t>(std::max<ViInt32>(size, 0)) ? static_cast<ViStatus>(full + 1) : VI_SUCCESS;
}

}  // namespace vkio

using vkio::MallocPtr;
using vkio::Response;

namespace {

constexpr size_t kWriteBufferSize = 4096;
constexpr size_t kMaxShortCommand = kWriteBufferSize - 5;  // 4091: room for LF and terminator

ViStatus WriteBytes(ViSession vi, const char *bytes, size_t count) {
  ViUInt32 written = 0;
  return viWrite(vi, reinterpret_cast<ViConstBuf>(bytes), static_cast<ViUInt32>(count), &written);
}

// A long command goes out as itself without END, then a lone line feed with END.
ViStatus WriteLongWithLf(ViSession vi, const char *command, size_t length) {
  vkio::AttrGuard noEnd(vi, VI_ATTR_SEND_END_EN, true, VI_FALSE, VI_TRUE);
  ViStatus status = noEnd.status();
  if (status >= VI_SUCCESS) status = WriteBytes(vi, command, length);
  if (status >= VI_SUCCESS) status = viSetAttribute(vi, VI_ATTR_SEND_END_EN, VI_TRUE);
  if (status >= VI_SUCCESS) status = WriteBytes(vi, "\n", 1);
  return status;
}

ViStatus WriteCommand(ViSession vi, const VkCoreSession *s, const char *command) {
  const size_t length = std::strlen(command);
  ViStatus status;
  if (!s->assureWriteWithLf || command[length - 1] == '\n') {
    status = WriteBytes(vi, command, length);
  } else if (length <= kMaxShortCommand) {
    char buffer[kWriteBufferSize];
    std::memcpy(buffer, command, length);
    buffer[length] = '\n';
    status = WriteBytes(vi, buffer, length + 1);
  } else {
    status = WriteLongWithLf(vi, command, length);
  }
  return status;
}

// The simulated answer of a read or query into a caller buffer.
void SimulatedAnswer(ViInt32 size, ViChar *buffer, ViInt32 *count, ViInt32 countOfOneByte) {
  ViInt32 n = 0;
  if (size >= 2) {
    buffer[0] = '0';
    buffer[1] = '\0';
    n = 2;
  } else if (size == 1) {
    buffer[0] = '\0';
    n = countOfOneByte;
  }
  if (count) *count = n;
}

// One viRead; `filled` tells whether it stopped only because the buffer was
// full (more of the message may follow).
ViStatus ReadOnce(ViSession vi, ViUInt32 size, ViChar *buffer, ViUInt32 *got, bool *filled) {
  *got = 0;
  const ViStatus status = viRead(vi, reinterpret_cast<ViBuf>(buffer), size, got);
  *got = std::min(*got, size);
  *filled = status == VI_SUCCESS_MAX_CNT;
  return vkio::CountTermCharAsSuccess(status);
}

bool NeedsMoreForLf(const VkCoreSession *s, ViBoolean waitForLf, ViUInt32 got, ViUInt32 size, const ViChar *buffer) {
  return waitForLf && s->assureResponseEndWithLf && got < size && (got == 0 || buffer[got - 1] != '\n');
}

ViStatus ReadIntoBuffer(ViSession vi, const VkCoreSession *s, ViBoolean waitForLf, ViInt32 size, ViChar *buffer,
                        ViInt32 *count, bool *filled) {
  ViUInt32 got = 0;
  ViStatus status = VI_SUCCESS;
  *filled = false;
  if (size > 0) {
    vkio::ReadDelay(s);
    status = ReadOnce(vi, static_cast<ViUInt32>(size), buffer, &got, filled);
    if (status >= VI_SUCCESS && NeedsMoreForLf(s, waitForLf, got, static_cast<ViUInt32>(size), buffer)) {
      ViUInt32 more = 0;
      status = ReadOnce(vi, static_cast<ViUInt32>(size) - got, buffer + got, &more, filled);
      got += more;
    }
  }
  if (count) *count = static_cast<ViInt32>(got);
  return status;
}

// Reads and drops the rest of a message that did not fit the caller's buffer,
// so that the next exchange reads its own answer and not this one's tail. The
// rest ends where a read stops for another reason than a full buffer (END or
// the termination character); a peer that never stops is cut off by the VISA
// time-out. Nothing is recorded: the too-long report stays the call's error.
void DiscardRestOfMessage(ViSession vi) {
  const int64_t deadline = qxplat::MonotonicMs() + vkio::CurrentVisaTimeout(vi);
  char scratch[4096];
  ViStatus status = VI_SUCCESS_MAX_CNT;
  while (status == VI_SUCCESS_MAX_CNT && qxplat::MonotonicMs() <= deadline) {
    ViUInt32 got = 0;
    status = viRead(vi, reinterpret_cast<ViBuf>(scratch), sizeof scratch, &got);
  }
}

// Step 4 of the query: terminate the response or refuse it as too long.
ViStatus TerminateResponse(ViSession vi, const char *command, ViInt32 size, ViChar *buffer, ViInt32 count) {
  ViStatus status = VI_SUCCESS;
  if (count < size) {
    buffer[count] = '\0';
  } else {
    buffer[size - 1] = '\0';
    if (size < 2 || buffer[size - 2] != '\n') {
      char start[64];
      std::snprintf(start, sizeof start, "%s", buffer);
      status = vkio::RecordF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0, 255,
                             "Unexpected response on query '%s', longer than maximum %ld bytes: '%64s...' The "
                             "response probably comes from a previous not completely read-out response",
                             command, (long)size, start);
    }
  }
  return status;
}

ViStatus QueryIntoBuffer(ViSession vi, const VkCoreSession *s, const char *command, ViBoolean trim, ViInt32 size,
                         ViChar *buffer, ViInt32 *length) {
  ViInt32 count = 0;
  bool filled = false;
  ViStatus status = VkCore_Write(vi, command);
  if (status >= VI_SUCCESS) {
    status = ReadIntoBuffer(vi, s, VI_TRUE, size, buffer, &count, &filled);
    // The read's own time-out report comes first and is kept (step V).
    if (status == VI_ERROR_TMO) VkCore_ReportVisaError(vi, status, "VkCoreInt_Read", nullptr);
  }
  if (status >= VI_SUCCESS) {
    status = TerminateResponse(vi, command, size, buffer, count);
    if (status < VI_SUCCESS && filled) DiscardRestOfMessage(vi);
  }
  if (status >= VI_SUCCESS && trim) count = static_cast<ViInt32>(vkio::TrimSpaces(buffer, std::strlen(buffer)));
  if (length) *length = status >= VI_SUCCESS ? count : 0;
  if (status < VI_SUCCESS) status = VkCore_ReportVisaError(vi, status, "Query", command);
  return status;
}

ViStatus SimulatedUnknownLength(ViSession vi, Response *r) {
  ViStatus status = VI_SUCCESS;
  r->text.reset(std::malloc(6));
  if (r->text.get()) {
    std::memcpy(r->text.get(), "0,0,0", 6);
    r->length = 5;
    r->capacity = 6;
  } else {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0, "VkCore_ReadViStringUnknownLength simulation buffer allocation");
  }
  return status;
}

ViStatus NullOutput(ViSession vi, const char *operation) {
  return VkCoreInt_RecordErrorF(vi, VK_ERROR_NULL_POINTER, 0, "%s: NULL output pointer", operation);
}

// The read of unknown length behind the public operations, one trailing line
// feed removed with `dropLf`. It reports its own time-out under its own name
// and without a command, so that this is the report a caller sees: the
// callers' reports then find a time-out already told and keep it.
ViStatus ReadText(ViSession vi, const VkCoreSession *s, ViBoolean waitForLf, bool dropLf, Response *r) {
  ViStatus status = VI_SUCCESS;
  if (VkCore_Simulating(vi)) {
    status = SimulatedUnknownLength(vi, r);
  } else {
    vkio::ReadDelay(s);
    status = vkio::ReportUnknownLengthTimeout(vi, vkio::ReadUnknownLength(vi, s, waitForLf, nullptr, 0, r));
  }
  if (status >= VI_SUCCESS && dropLf && r->length > 0 && r->text.get()[r->length - 1] == '\n')
    r->text.get()[--r->length] = '\0';
  return status;
}

// ReadText handing the text out; `caller` names a missing output.
ViStatus ReadTextUnknownLength(ViSession vi, ViBoolean waitForLf, const char *caller, bool dropLf, char **text,
                               ViInt64 *length) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (length) *length = 0;
  if (text) *text = nullptr;
  Response r;
  if (status < VI_SUCCESS) {
  } else if (!text) {
    status = NullOutput(vi, caller);
  } else if ((status = ReadText(vi, s, waitForLf, dropLf, &r)) >= VI_SUCCESS) {
    if (length) *length = r.length;
    *text = static_cast<char *>(r.text.release());
  }
  return status;
}

// The query with a read of unknown length into `r` (null: a missing output,
// reported once the command is written); a time-out is reported with the
// command.
ViStatus QueryText(ViSession vi, const char *command, Response *r) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_Write(vi, command);
  if (status >= VI_SUCCESS) status = VkCore_GetSession(vi, &s);
  if (status < VI_SUCCESS) {
  } else if (!r) {
    status = NullOutput(vi, "VkCore_QueryViStringUnknownLength");
  } else if ((status = ReadText(vi, s, VI_TRUE, true, r)) == VI_ERROR_TMO) {
    status = VkCore_ReportVisaError(vi, status, "VkCore_QueryViStringUnknownLength", command);
  }
  return status;
}

// The query into a caller buffer, after the status check when asked for.
// The length is the one the reader counted: a long text is not measured again.
ViStatus QueryTextCopy(ViSession vi, const char *command, bool check, ViInt32 size, ViChar *buffer, ViInt32 *length) {
  Response r;
  vkio::TakeSpareText(&r);
  ViStatus status = QueryText(vi, command, &r);
  if (length) *length = 0;
  if (status >= VI_SUCCESS && check) status = VkCore_CheckStatus(vi);
  if (status >= VI_SUCCESS) {
    if (length) *length = static_cast<ViInt32>(r.length);
    status = vkio::CopyTextOut(buffer, size, r.text.get(), r.length);
  }
  vkio::KeepSpareText(&r);
  return status;
}

// Flush: 8-byte reads first, doubling up to the scratch size.
constexpr ViUInt32 kFlushScratch = 4096;
constexpr int kFlushMaxReads = 100;

bool FlushPending(ViStatus status, ViUInt32 chunk, ViUInt32 got, const char *scratch) {
  return status == VI_SUCCESS_MAX_CNT ||
         (chunk == kFlushScratch && got == kFlushScratch && scratch[kFlushScratch - 1] != '\n');
}

}  // namespace

ViStatus VkCore_Write(ViSession vi, const char *command) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status < VI_SUCCESS || VkCore_Simulating(vi)) {
  } else if (!command || !*command) {
    status = VK_ERROR_INVALID_VALUE;
  } else {
    if (s->writeDelay != 0) qxplat::SleepMs(s->writeDelay);
    status = WriteCommand(vi, s, command);
  }
  return status;
}

ViStatus VkCoreInt_Read(ViSession vi, ViBoolean waitForLf, ViInt32 size, ViChar *buffer, ViInt32 *count) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status < VI_SUCCESS) {
  } else if (!buffer && size > 0) {
    status = NullOutput(vi, "VkCoreInt_Read");
  } else if (VkCore_Simulating(vi)) {
    SimulatedAnswer(size, buffer, count, 1);
  } else {
    bool filled = false;
    status = ReadIntoBuffer(vi, s, waitForLf, size, buffer, count, &filled);
    if (status == VI_ERROR_TMO) status = VkCore_ReportVisaError(vi, status, "VkCoreInt_Read", nullptr);
  }
  return status;
}

ViStatus VkCore_Query(ViSession vi, const char *command, ViBoolean trim, ViInt32 size, ViChar *buffer,
                      ViInt32 *length) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  // Without a caller buffer the response goes to one of the given size and is dropped.
  MallocPtr scratch(buffer || size <= 0 ? nullptr : std::malloc(static_cast<size_t>(size)));
  ViChar *target = buffer ? buffer : scratch.get();
  if (status < VI_SUCCESS) {
  } else if (VkCore_Simulating(vi)) {
    SimulatedAnswer(size, target, length, 0);
  } else if (size <= 0 || !target) {
    status = size <= 0 ? VK_ERROR_INVALID_VALUE : VK_ERROR_ALLOCATION;
  } else {
    status = QueryIntoBuffer(vi, s, command, trim, size, target, length);
  }
  return status;
}

ViStatus VkCore_ReadViStringUnknownLength(ViSession vi, ViBoolean waitForLf, char **text, ViInt64 *length) {
  return ReadTextUnknownLength(vi, waitForLf, "VkCore_ReadViStringUnknownLength", false, text, length);
}

ViStatus VkCore_QueryViStringUnknownLength(ViSession vi, const char *command, char **text) {
  if (text) *text = nullptr;
  Response r;
  const ViStatus status = QueryText(vi, command, text ? &r : nullptr);
  if (status >= VI_SUCCESS) *text = static_cast<char *>(r.text.release());
  return status;
}

ViStatus VkCore_QueryViString(ViSession vi, const char *command, ViInt32 size, ViChar *buffer, ViInt32 *length) {
  return QueryTextCopy(vi, command, false, size, buffer, length);
}

ViStatus VkCore_QueryViStringChecked(ViSession vi, const char *command, ViInt32 size, ViChar *buffer) {
  return QueryTextCopy(vi, command, true, size, buffer, nullptr);
}

ViStatus VkCore_ReadViString(ViSession vi, char **text) {
  return ReadTextUnknownLength(vi, VI_TRUE, "VkCore_ReadViString", true, text, nullptr);
}

ViStatus VkCore_ReadUpToCharacter(ViSession vi, ViChar stop, ViInt32 maxCount, ViChar *buffer, ViInt32 *count) {
  VkCoreSession *s = nullptr;
  if (count) *count = 0;
  if (buffer && maxCount > 0) buffer[0] = '\0';
  ViStatus status = VkCore_GetSession(vi, &s);
  ViInt32 read = 0;
  bool found = false;
  if (status >= VI_SUCCESS && !buffer) status = NullOutput(vi, "VkCore_ReadUpToCharacter");
  if (status >= VI_SUCCESS) {
    vkio::ReadDelay(s);
    bool ended = false;
    while (status >= VI_SUCCESS && !found && !ended && read < maxCount) {
      ViUInt32 got = 0;
      status = viRead(vi, reinterpret_cast<ViBuf>(buffer + read), 1, &got);
      if (status < VI_SUCCESS) break;
      if (got > 0) found = buffer[read++] == stop;
      ended = status != VI_SUCCESS_MAX_CNT;
    }
  }
  if (found) {
    std::memset(buffer + read, 0, static_cast<size_t>(maxCount - read));
    status = VI_SUCCESS;
  } else if (status >= VI_SUCCESS) {
    // Stopped at the limit inside a message: its tail would otherwise be
    // read as the answer to the next query.
    if (status == VI_SUCCESS_MAX_CNT) DiscardRestOfMessage(vi);
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                    "VkCore_ReadUpToCharacter: The required stop character was not read");
  }
  if (count) *count = read;
  return status;
}

ViStatus FlushJunkData(ViSession vi, ViBoolean unlimited) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status >= VI_SUCCESS) {
    vkio::ReadDelay(s);
    // Even an unlimited flush gives up once the VISA time-out has passed, so that
    // an instrument that never stops talking cannot hold the caller forever.
    const int64_t deadline = qxplat::MonotonicMs() + vkio::CurrentVisaTimeout(vi);
    char scratch[kFlushScratch];
    ViUInt32 chunk = 8;
    int reads = 0;
    bool pending = true;
    while (pending) {
      ViUInt32 got = 0;
      status = viRead(vi, reinterpret_cast<ViBuf>(scratch), chunk, &got);
      ++reads;
      pending = status >= VI_SUCCESS && FlushPending(status, chunk, got, scratch);
      chunk = std::min(chunk * 2, kFlushScratch);
      if (pending && (unlimited ? qxplat::MonotonicMs() > deadline : reads > kFlushMaxReads)) {
        status = VkCoreInt_RecordErrorF(vi, VK_ERROR_UNEXPECTED_RESPONSE, 0,
                                        "FlushJunkData: data length is too big to be completely read from the "
                                        "instrument.");
        pending = false;
      }
    }
  }
  return vkio::CountTermCharAsSuccess(status);
}

namespace {

constexpr ViInt32 kScalarBuffer = 64;

template <typename T, typename Convert>
ViStatus QueryScalar(ViSession vi, const char *command, ViBoolean trim, T *value, T simulated, Convert convert) {
  ViStatus status = VI_SUCCESS;
  if (VkCore_Simulating(vi)) {
    if (value) *value = simulated;
  } else {
    char buffer[kScalarBuffer];
    ViInt32 length = 0;
    status = VkCore_Query(vi, command, trim, kScalarBuffer, buffer, &length);
    if (status >= VI_SUCCESS && value) {
      const ViStatus converted = convert(buffer, length, value);
      if (converted != VI_SUCCESS) status = converted;
    }
  }
  return status;
}

}  // namespace

ViStatus VkCore_QueryViInt32(ViSession vi, const char *command, ViInt32 *value) {
  return QueryScalar<ViInt32>(vi, command, VI_FALSE, value, 1, [vi](const char *text, ViInt32 n, ViInt32 *v) {
    return Convert_BinOrAsciiData_To_ScalarInteger(vi, text, n, v);
  });
}

ViStatus VkCore_QueryViReal64(ViSession vi, const char *command, ViReal64 *value) {
  return QueryScalar<ViReal64>(vi, command, VI_FALSE, value, 1.0, [vi](const char *text, ViInt32 n, ViReal64 *v) {
    return Convert_BinOrAsciiData_To_ScalarFloat(vi, text, n, v);
  });
}

ViStatus VkCore_QueryViBoolean(ViSession vi, const char *command, ViBoolean *value) {
  return QueryScalar<ViBoolean>(vi, command, VI_TRUE, value, VI_FALSE, [](const char *text, ViInt32, ViBoolean *v) {
    *v = VkCore_ParseBoolean(text);
    return VI_SUCCESS;
  });
}

ViStatus VkCore_SetVisaTimeout(ViSession vi, ViUInt32 milliseconds) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status >= VI_SUCCESS && !VkCore_Simulating(vi)) status = viSetAttribute(vi, VI_ATTR_TMO_VALUE, milliseconds);
  return status;
}

ViStatus VkCore_GetVisaTimeout(ViSession vi, ViUInt32 *milliseconds) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  if (status < VI_SUCCESS || VkCore_Simulating(vi)) {
  } else if (!milliseconds) {
    status = NullOutput(vi, "VkCore_GetVisaTimeout");
  } else {
    status = viGetAttribute(vi, VI_ATTR_TMO_VALUE, milliseconds);
  }
  return status;
}

namespace {

// " Sent command: "...". " with the command trimmed, or nothing.
void CommandPart(const char *command, char *part, size_t size) {
  part[0] = '\0';
  if (command) {
    char copy[VK_ELAB_SIZE];
    std::snprintf(copy, sizeof copy, "%s", command);
    vkio::TrimSpaces(copy, std::strlen(copy));
    std::snprintf(part, size, " Sent command: \"%s\". ", copy);
  }
}

bool TimeoutAlreadyElaborated(const VkCoreSession *s) {
  return s && (std::strstr(s->errorElaboration, "VISA Read resulted in timeout") ||
               std::strstr(s->errorElaboration, "Waiting for OPC resulted in timeout"));
}

}  // namespace

ViStatus VkCore_ReportVisaError(ViSession vi, ViStatus status, const char *operation, const char *command) {
  if (status == VI_ERROR_TMO || status == VI_ERROR_INV_OBJECT) {
    VkCoreSession *s = nullptr;
    VkCore_GetSession(vi, &s);
    const char *name = operation ? operation : "";
    char part[VK_ELAB_SIZE + 32];
    CommandPart(command, part, sizeof part);
    if (status == VI_ERROR_INV_OBJECT) {
      vkio::RecordF(vi, status, 0, VK_ELAB_SIZE,
                    "%s Invalid VISA session '%lu' (0x%lx).%sThe session might have been closed outside the driver.",
                    name, (unsigned long)vi, (unsigned long)vi, part);
    } else if (!TimeoutAlreadyElaborated(s)) {
      vkio::RecordF(vi, status, 0, VK_ELAB_SIZE,
                    "%s VISA Read resulted in timeout.%s This usually means the instrument is not responding to a "
                    "query. Current VISA timeout is set to %lu ms. You can change it with the %s_SetVisaTimeout.",
                    name, part, (unsigned long)vkio::CurrentVisaTimeout(vi), s ? s->driverPrefix : "");
    }
  }
  return status;
}
