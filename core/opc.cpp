// Operation-complete synchronisation: the five wait modes, the status-byte
// polling schedules, the writes and queries that wait, and the time-out report.
// Elapsed time runs on the monotonic wall clock: the processor clock hardly
// moves while the driver sleeps between polls.
#include <algorithm>
#include <cstring>

#include "core/io_internal.h"
#include "platform/platform.h"

namespace {

// Pause before the next status byte read, by time elapsed since the wait began.
struct PollStep {
  // Exclusive upper bound: a wait that has lasted exactly 10 ms has already left the row with
  // below = 10.
  int64_t below;  // elapsed ms
  int64_t fast;   // StbPolling (and every mode without a column of its own)
  int64_t slow;   // StbPollingSlow
  int64_t superSlow;
};

// The pauses grow with the wait, so short operations are noticed quickly and long ones cost little
// bus traffic. The INT64_MAX row catches every longer wait, which is why PollPause() can use the
// search result without testing for the end of the table.
constexpr PollStep kSchedule[] = {
    {.below = 10, .fast = 0, .slow = 1, .superSlow = 100},
    {.below = 100, .fast = 5, .slow = 20, .superSlow = 100},
    {.below = 1000, .fast = 20, .slow = 20, .superSlow = 100},
    {.below = 5000, .fast = 50, .slow = 100, .superSlow = 500},
    {.below = 10000, .fast = 100, .slow = 200, .superSlow = 500},
    {.below = 20000, .fast = 500, .slow = 500, .superSlow = 1000},
    {.below = 50000, .fast = 500, .slow = 1000, .superSlow = 2000},
    {.below = INT64_MAX, .fast = 1000, .slow = 1000, .superSlow = 2000},
};

// PollPause() takes the first row whose bound exceeds the elapsed time, so a row placed after one
// with an equal or larger bound could never be chosen. Checking this at compile time turns a
// misordered edit of the table into a build error.
consteval bool ScheduleAscending() {
  for (size_t i = 1; i < std::size(kSchedule); ++i)
    if (kSchedule[i].below <= kSchedule[i - 1].below) return false;
  return true;
}
static_assert(ScheduleAscending());

// Picks the row by elapsed time and the column by mode. For example, 150 ms into the wait the row
// with below = 1000 applies: 20 ms for the fast and slow columns, 100 ms for superSlow.
int64_t PollPause(ViInt32 mode, int64_t elapsed) {
  const PollStep *step = std::find_if(std::begin(kSchedule), std::end(kSchedule),
                                      [elapsed](const PollStep &p) { return elapsed < p.below; });
  return mode == VK_OPC_STB_POLLING_SLOW ? step->slow
         : mode == VK_OPC_STB_POLLING_SUPER_SLOW ? step->superSlow
                                                 : step->fast;
}

constexpr ViInt32 kOpcQueryBuffer = 64;
constexpr size_t kCommandBuffer = 4096;

// The "Operation Complete (OPC) Timeout" attribute; `*ms` stays when it cannot be read.
ViStatus OpcTimeoutAttribute(ViSession vi, ViInt32 *ms) {
  return VkCore_GetAttributeViInt32(vi, "", VK_ATTR_OPC_TIMEOUT, 0, ms);
}

// A time-out of zero or less means "use the session's attribute"; a positive one is kept as
// entered. The status is a failure only when the attribute had to be read and could not be.
ViStatus ResolveTimeout(ViSession vi, ViInt32 *timeoutMs) {
  return *timeoutMs > 0 ? VI_SUCCESS : OpcTimeoutAttribute(vi, timeoutMs);
}

// The content of the answer is ignored. Its arrival is the signal, since "*OPC?" is answered only
// once the pending operations are finished, so the VISA time-out in force decides how long this
// waits.
ViStatus QueryOpc(ViSession vi) {
  char answer[kOpcQueryBuffer];
  return VkCore_Query(vi, "*OPC?", VI_TRUE, kOpcQueryBuffer, answer, nullptr);
}

// An instrument error or a time-out still leads to CompleteWait(), where the status check can run.
// Other failures skip that step and go straight back to the caller.
bool GoesOnToCompletion(ViStatus status) {
  return status >= VI_SUCCESS || status == VK_ERROR_INSTRUMENT_STATUS || status == VI_ERROR_TMO;
}

// The text written in the polling and service-request modes: the command with
// ";*OPC" appended (and a line feed when writes are to end with one).
class OpcCommand {
 public:
  // Leaves text() null when the allocation fails, so the caller must test the status before
  // writing.
  ViStatus build(ViSession vi, const VkCoreSession *s, const char *command) {
    size_t length = std::strlen(command);
    ViStatus status = VI_SUCCESS;
    char *text = fixed_;
    // The reserve of 10 covers the longest suffix, ";*OPC\n" with its terminator, 7 bytes. With a
    // 4096-byte array, a command of 4086 characters still fits and one of 4087 goes to the heap.
    if (length + 10 > kCommandBuffer) {
      dynamic_.reset(std::malloc(length + 10));
      text = dynamic_.get();
      if (!text)
        status = VkCoreInt_RecordErrorF(vi, VK_ERROR_ALLOCATION, 0,
                                        "VkCoreInt_WriteWithOpc: Allocation of a dynamic buffer for long command");
    }
    if (text) {
      std::memcpy(text, command, length + 1);
      // A line feed at the end of the command would finish the message before ";*OPC", so the tail
      // is trimmed first and the suffix is copied over the shortened text.
      if (length > 0 && text[length - 1] == '\n') length = vkio::TrimSpaces(text, length);
      // The counts 7 and 6 include the terminating zero, so the joined text is a complete C
      // string.
      std::memcpy(text + length, s->assureWriteWithLf ? ";*OPC\n" : ";*OPC", s->assureWriteWithLf ? 7 : 6);
      text_ = text;
    }
    return status;
  }
  const char *text() const { return text_; }

 private:
  char fixed_[kCommandBuffer] = {};
  vkio::MallocPtr dynamic_;
  // May point into fixed_ of this same object, so the object has to stay where it was built for as
  // long as the text is used.
  const char *text_ = nullptr;
};

// The service request is enabled only for the duration of one wait.
class ServiceRequestEvent {
 public:
  explicit ServiceRequestEvent(ViSession vi) : vi_(vi) {}
  ~ServiceRequestEvent() { disable(); }
  ServiceRequestEvent(const ServiceRequestEvent &) = delete;
  ServiceRequestEvent &operator=(const ServiceRequestEvent &) = delete;
  ViStatus enable() {
    // Requests left in the queue from earlier are dropped before enabling, otherwise the next wait
    // could end at once on a stale one. The comparison is >= VI_SUCCESS because VISA reports an
    // already empty queue with a positive completion code.
    ViStatus status = viDiscardEvents(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE | VI_SUSPEND_HNDLR);
    if (status >= VI_SUCCESS) status = viEnableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE, VI_NULL);
    enabled_ = status >= VI_SUCCESS;
    return status;
  }
  // Clearing enabled_ makes a second call do nothing, so the early call in WaitForServiceRequest()
  // and the one from the destructor do not disable the event twice.
  void disable() {
    if (enabled_) viDisableEvent(vi_, VI_EVENT_SERVICE_REQ, VI_QUEUE);
    enabled_ = false;
  }

 private:
  ViSession vi_;
  bool enabled_ = false;
};

// The status byte is read after a request and also after a time-out. A set error-queue bit
// replaces either outcome with VK_ERROR_INSTRUMENT_STATUS; without it a time-out stays a time-out,
// unless the read itself fails and supplies its own error.
ViStatus WaitForServiceRequest(ViSession vi, ServiceRequestEvent *event, ViInt32 timeoutMs) {
  ViEventType type = 0;
  ViUInt16 stb = 0;
  ViStatus status = viWaitOnEvent(vi, VI_EVENT_SERVICE_REQ, static_cast<ViUInt32>(timeoutMs), &type, nullptr);
  if (status >= VI_SUCCESS) {
    status = VkCoreInt_ReadStatusByte(vi, &stb, VI_FALSE);
  } else if (status == VI_ERROR_TMO) {
    const ViStatus read = VkCoreInt_ReadStatusByte(vi, &stb, VI_FALSE);
    if (read < VI_SUCCESS) status = read;
  }
  event->disable();
  if (stb & vkio::kStbErrorQueue) status = VK_ERROR_INSTRUMENT_STATUS;
  return status;
}

// VK_OPC_QUERY has no case here because VkCoreInt_WriteWithOpc() sends that mode to
// WaitByOpcQuery() instead.
ViStatus WaitByMode(ViSession vi, const VkCoreSession *s, ServiceRequestEvent *event, ViInt32 timeoutMs) {
  ViStatus status;
  switch (s->opcWaitMode) {
    case VK_OPC_STB_POLLING:
    case VK_OPC_STB_POLLING_SLOW:
    case VK_OPC_STB_POLLING_SUPER_SLOW:
      status = VkCoreInt_PollStatusByte(vi, timeoutMs);
      break;
    case VK_OPC_SERVICE_REQUEST:
      status = WaitForServiceRequest(vi, event, timeoutMs);
      break;
    default:
      status = VK_ERROR_INVALID_VALUE;
      break;
  }
  return status;
}

// "*OPC?" with the VISA time-out set to the OPC time-out.
ViStatus WaitByOpcQuery(ViSession vi, const char *command, ViInt32 timeoutMs, vkio::TimeoutGuard *timeout) {
  ViStatus status = VkCoreInt_ClearStatus(vi);
  if (status >= VI_SUCCESS) status = VkCore_Write(vi, command);
  // The longer time-out is set only after the write, so it governs the "*OPC?" answer and not the
  // sending of the command. The guard belongs to the caller, and restore() is called here only on
  // success.
  if (status >= VI_SUCCESS && !VkCore_Simulating(vi)) status = timeout->set(static_cast<ViUInt32>(timeoutMs));
  if (status >= VI_SUCCESS) status = VkCoreInt_ReportOpcTimeout(vi, QueryOpc(vi), timeoutMs);
  if (status >= VI_SUCCESS) timeout->restore();
  return status;
}

// The order matters: old status is cleared first, then the service request is enabled, and only
// then is the command written. Enabling after the write could miss the request of an operation
// that finishes quickly. The local event object disables the request on every way out, including a
// failed write.
ViStatus WaitByOpcBit(ViSession vi, const VkCoreSession *s, const char *command, ViInt32 timeoutMs, OpcCommand *text) {
  ServiceRequestEvent event(vi);
  ViStatus status = text->build(vi, s, command);
  if (status >= VI_SUCCESS) status = VkCoreInt_ClearStatus(vi);
  if (status >= VI_SUCCESS && s->opcWaitMode == VK_OPC_SERVICE_REQUEST) status = event.enable();
  if (status >= VI_SUCCESS) status = VkCore_Write(vi, text->text());
  if (status >= VI_SUCCESS && !VkCore_Simulating(vi))
    status = VkCoreInt_ReportOpcTimeout(vi, WaitByMode(vi, s, &event, timeoutMs), timeoutMs);
  return status;
}

// Completion of a wait: the status check when asked for, and clearing the
// operation-complete event by reading "*ESR?".
// A time-out or an instrument error found while waiting stays the result.
ViStatus CompleteWait(ViSession vi, ViStatus result, ViBoolean checkStatus, bool readEsr) {
  // The check receives the result so far and returns the one to go on with, so a wait that ended
  // in an error can also pass through it.
  if (checkStatus && VkCore_StatusChecking(vi) == VI_TRUE) result = VkCoreInt_CheckStatusAfterOpc(vi, result);
  const bool checkedAndFailed = checkStatus && VkCore_StatusChecking(vi) == VI_TRUE && result < VI_SUCCESS;
  // "*ESR?" is left out when the check was active and ended in failure. In the remaining cases its
  // status becomes the result, except over a time-out or an instrument error: with status checking
  // off, a timed-out wait still reads the register and still returns VI_ERROR_TMO.
  if (checkStatus && readEsr && !checkedAndFailed) {
    const ViStatus esr = VkCoreInt_ReadEsr(vi);
    if (result != VI_ERROR_TMO && result != VK_ERROR_INSTRUMENT_STATUS) result = esr;
  }
  return result;
}

}  // namespace

// Takes one of two ways to the status byte: the text query "*STB?" when the interface does not
// mark message ends, or viReadSTB() when it does. A failed session lookup or a simulated session
// yields 0 in *stb, which may be null.
ViStatus VkCoreInt_ReadStatusByte(ViSession vi, ViUInt16 *stb, ViBoolean keepTimeout) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  ViUInt16 value = 0;
  if (status < VI_SUCCESS || VkCore_Simulating(vi)) {
  } else if (!s->hardwareMessageEnd) {
    char answer[kOpcQueryBuffer];
    status = VkCore_Query(vi, "*STB?", VI_TRUE, kOpcQueryBuffer, answer, nullptr);
    if (status >= VI_SUCCESS) value = static_cast<ViUInt16>(VkCore_ParseInt32(answer));
  } else {
    vkio::TimeoutGuard timeout(vi);
    // keepTimeout is VI_TRUE when the caller has already set the VISA time-out, as the polling
    // loop does once for all its reads.
    if (s->viReadStbVisaTimeout > 0 && !keepTimeout)
      status = timeout.set(static_cast<ViUInt32>(s->viReadStbVisaTimeout));
    if (status >= VI_SUCCESS) status = viReadSTB(vi, &value);
    // Runs even when the read failed, and a failure to restore takes precedence over the read's
    // own status.
    const ViStatus restored = timeout.restore();
    if (restored < VI_SUCCESS) status = restored;
  }
  if (stb) *stb = value;
  return status;
}

// Reads at least once, whatever the time-out, and judges each byte in a fixed order: event
// summary, error queue, elapsed time. Completion seen in a late read therefore still counts as
// success, and a byte with both bits set ends the wait without an error here.
ViStatus VkCoreInt_PollStatusByte(ViSession vi, ViInt32 timeoutMs) {
  const int64_t start = qxplat::MonotonicMs();
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  bool done = status < VI_SUCCESS || VkCore_Simulating(vi);
  vkio::TimeoutGuard timeout(vi);
  if (!done && s->hardwareMessageEnd && s->viReadStbVisaTimeout > 0) {
    status = timeout.set(static_cast<ViUInt32>(s->viReadStbVisaTimeout));
    done = status < VI_SUCCESS;
  }
  while (!done) {
    ViUInt16 stb = 0;
    status = VkCoreInt_ReadStatusByte(vi, &stb, VI_TRUE);
    const int64_t elapsed = qxplat::MonotonicMs() - start;
    // Each pass is assumed to be the last; only the branch that sleeps asks for another.
    done = true;
    if (status < VI_SUCCESS || (stb & vkio::kStbEventSummary)) {
    } else if (stb & vkio::kStbErrorQueue) {
      status = VK_ERROR_INSTRUMENT_STATUS;
    } else if (elapsed > timeoutMs) {
      status = VI_ERROR_TMO;
    } else {
      // The last pause ends just past the time-out, not a schedule step later.
      qxplat::SleepMs(std::min(PollPause(s->opcWaitMode, elapsed), timeoutMs - elapsed + 1));
      done = false;
    }
  }
  return status;
}

// Passes every status but VI_ERROR_TMO through untouched, so callers can wrap any wait or read in
// it.
ViStatus VkCoreInt_ReportOpcTimeout(ViSession vi, ViStatus status, ViInt32 timeoutMs) {
  if (status != VI_ERROR_TMO) return status;
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi, &s);
  const ViUInt32 visaTimeout = vkio::CurrentVisaTimeout(vi);
  // Stays -1 when the attribute cannot be read. A positive time-out then never equals it, and the
  // text speaks of an entered time-out instead of the attribute.
  ViInt32 attribute = -1;
  OpcTimeoutAttribute(vi, &attribute);
  if (timeoutMs <= 0) timeoutMs = attribute;
  const char *prefix = s ? s->driverPrefix : "";
  char text[VK_ELAB_SIZE];
  int n = timeoutMs == attribute
              ? std::snprintf(text, sizeof text,
                              "Waiting for OPC resulted in timeout. OPC timeout is set to %ld ms. Change it with "
                              "%s_SetTimeout / %s_SetOpcTimeout. Note, that the OPC Timeout is not the same as VISA "
                              "Timeout.",
                              (long)timeoutMs, prefix, prefix)
              : std::snprintf(text, sizeof text,
                              "Waiting for OPC resulted in timeout. Entered timeout: %ld ms. Note, that the OPC "
                              "Timeout is not the same as VISA Timeout.",
                              (long)timeoutMs);
  // The addition is made only when the first text fitted completely; otherwise n, the length it
  // would have needed, would point past the end of the buffer.
  if (s && s->hardwareMessageEnd && s->opcWaitMode != VK_OPC_QUERY && n > 0 && static_cast<size_t>(n) < sizeof text)
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), " VISA timeout current value: %lu ms.",
                  (unsigned long)visaTimeout);
  VkCoreInt_RecordError(vi, VI_ERROR_TMO, 0, text);
  return VI_ERROR_TMO;
}

// Both wait forms meet in CompleteWait(). Only the ";*OPC" form asks it to read the event
// register, because "*OPC?" does not set the operation-complete bit.
ViStatus VkCoreInt_WriteWithOpc(ViSession vi, const char *command, ViBoolean checkStatus, ViInt32 timeoutMs) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  vkio::TimeoutGuard timeout(vi);
  OpcCommand text;
  if (status < VI_SUCCESS) {
  } else if (!command || !*command) {
    status = VkCoreInt_RecordErrorF(vi, VK_ERROR_INVALID_VALUE, 0,
                                    command ? "VkCoreInt_WriteWithOpc: input parameter command string is empty"
                                            : "VkCoreInt_WriteWithOpc: input parameter command is NULL");
  } else if ((status = ResolveTimeout(vi, &timeoutMs)) >= VI_SUCCESS) {
    const bool opcQuery = s->opcWaitMode == VK_OPC_QUERY;
    status = opcQuery ? WaitByOpcQuery(vi, command, timeoutMs, &timeout) : WaitByOpcBit(vi, s, command, timeoutMs, &text);
    if (GoesOnToCompletion(status)) status = CompleteWait(vi, status, checkStatus, !opcQuery);
  }
  return status;
}

namespace {

// The two roads of a query that waits: with message ends marked by the
// interface, the OPC write and then the read; otherwise the read first and
// "*OPC?" after it, both under the OPC time-out. `read` takes the response.
template <typename Read>
ViStatus QueryWithOpcRoad(ViSession vi, const char *command, ViBoolean checkStatus, ViInt32 timeoutMs, Read read) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  vkio::TimeoutGuard timeout(vi);
  bool viaOpcWrite = false;
  if (status >= VI_SUCCESS && s->hardwareMessageEnd && s->opcWaitMode != VK_OPC_QUERY) {
    viaOpcWrite = true;
    // The status check is turned off for the write, so that it runs once, in CompleteWait() below,
    // after the response has been read.
    status = VkCoreInt_WriteWithOpc(vi, command, VI_FALSE, timeoutMs);
    if (status >= VI_SUCCESS) status = read();
  } else if (status >= VI_SUCCESS) {
    status = VkCoreInt_ClearStatus(vi);
    if (status >= VI_SUCCESS) status = VkCore_Write(vi, command);
    if (status >= VI_SUCCESS && !VkCore_Simulating(vi)) status = timeout.set(static_cast<ViUInt32>(timeoutMs));
    // The response has to be taken before "*OPC?" is sent, since a new query while an answer is
    // still unread would disturb it.
    if (status >= VI_SUCCESS) status = VkCoreInt_ReportOpcTimeout(vi, read(), timeoutMs);
    if (status >= VI_SUCCESS) status = VkCoreInt_ReportOpcTimeout(vi, QueryOpc(vi), timeoutMs);
    if (status >= VI_SUCCESS) timeout.restore();
  }
  if (GoesOnToCompletion(status)) status = CompleteWait(vi, status, checkStatus, viaOpcWrite);
  return status;
}

}  // namespace

// On success *text is a malloc'ed block that passes to the caller. On failure it is null and
// *length is 0. With a null text the response is not handed over and *length stays 0.
ViStatus VkCoreInt_QueryUnknownLengthWithOpc(ViSession vi, const char *command, ViBoolean checkStatus,
                                             ViInt32 timeoutMs, char **text, ViInt64 *length) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  vkio::Response response;
  if (text) *text = nullptr;
  if (length) *length = 0;
  if (status >= VI_SUCCESS) status = ResolveTimeout(vi, &timeoutMs);
  if (status < VI_SUCCESS) {
  } else if (VkCore_Simulating(vi)) {
    // Six bytes hold the five characters of "0,0,0" and the terminator, so the length reported is
    // 5.
    response.text.reset(std::malloc(6));
    if (response.text.get()) std::memcpy(response.text.get(), "0,0,0", 6);
    response.length = 5;
    status = response.text.get() ? VI_SUCCESS : VK_ERROR_ALLOCATION;
  } else {
    status = QueryWithOpcRoad(vi, command, checkStatus, timeoutMs, [&] {
      vkio::ReadDelay(s);
      return vkio::ReportUnknownLengthTimeout(vi, vkio::ReadUnknownLength(vi, s, VI_TRUE, nullptr, 0, &response));
    });
    if (status < VI_SUCCESS)
      status = VkCore_ReportVisaError(vi, status, "VkCoreInt_QueryUnknownLengthWithOpc", command);
  }
  if (status >= VI_SUCCESS && text) {
    if (length) *length = response.length;
    *text = static_cast<char *>(response.text.release());
  }
  return status;
}

// *length gives the full length even when the copy is cut short. A buffer too small is reported by
// a positive status, the size needed: "ABCDE" with size 5 returns 6, with size 6 it returns plain
// success.
ViStatus VkCore_QueryViStringWithOpc(ViSession vi, const char *command, ViInt32 timeoutMs, ViInt32 size,
                                     ViChar *buffer, ViInt32 *length) {
  char *text = nullptr;
  ViStatus status = VkCore_QueryViStringWithOpcAlloc(vi, command, timeoutMs, &text);
  vkio::MallocPtr owned(text);
  if (length) *length = 0;
  if (status >= VI_SUCCESS) {
    const size_t full = std::strlen(text);
    VkCore_CopyStringOut(buffer, size, text);
    if (length) *length = static_cast<ViInt32>(full);
    if (full >= static_cast<size_t>(std::max<ViInt32>(size, 0))) status = static_cast<ViStatus>(full + 1);
  }
  return status;
}

ViStatus VkCore_QueryViStringWithOpcAlloc(ViSession vi, const char *command, ViInt32 timeoutMs, char **text) {
  ViInt64 length = 0;
  ViStatus status = VkCoreInt_QueryUnknownLengthWithOpc(vi, command, VI_TRUE, timeoutMs, text, &length);
  if (status >= VI_SUCCESS && text && *text) vkio::TrimSpaces(*text, static_cast<size_t>(length));
  return status;
}

ViStatus VkCoreInt_QueryWithOpc(ViSession vi, const char *command, ViBoolean checkStatus, ViInt32 timeoutMs,
                                ViBoolean trim, ViInt32 size, ViChar *buffer, ViInt32 *count) {
  ViInt32 n = 0;
  ViStatus status = ResolveTimeout(vi, &timeoutMs);
  if (status >= VI_SUCCESS) {
    status = QueryWithOpcRoad(vi, command, checkStatus, timeoutMs,
                              [&] { return VkCoreInt_Read(vi, VI_TRUE, size, buffer, &n); });
  }
  // Runs after a failure too, so a usable buffer is always terminated. The clamp keeps the index
  // inside it. For "1\n" n is 2 and the zero replaces the line feed; *count is then 1 with trim
  // and 2 without.
  if (buffer && size > 0) {
    n = std::clamp<ViInt32>(n, 0, size);
    buffer[n > 0 ? n - 1 : 0] = '\0';  // the last byte received (the line feed) ends the text
    if (trim) n = static_cast<ViInt32>(vkio::TrimSpaces(buffer, std::strlen(buffer)));
  }
  if (count) *count = n;
  if (status < VI_SUCCESS) status = VkCore_ReportVisaError(vi, status, "QueryWithOpc", command);
  return status;
}

ViStatus VkCoreInt_QueryBinaryWithOpc(ViSession vi, const char *command, ViInt32 binaryFormat, ViBoolean checkStatus,
                                      ViInt32 headerLength, ViChar headerStop, ViChar *header, ViInt32 timeoutMs,
                                      char **data, ViInt64 *length) {
  vkio::MallocPtr block;
  ViInt64 n = 0;
  ViStatus status = ResolveTimeout(vi, &timeoutMs);
  if (data) *data = nullptr;
  if (status < VI_SUCCESS) {
  } else if (VkCore_Simulating(vi)) {
    block.reset(std::calloc(2, 1));
    n = 1;
    status = block.get() ? VI_SUCCESS : VK_ERROR_ALLOCATION;
  } else {
    status = QueryWithOpcRoad(vi, command, checkStatus, timeoutMs, [&] {
      ViStatus st = VI_SUCCESS;
      if (headerLength > 0) {
        ViInt32 got = 0;
        st = VkCore_ReadUpToCharacter(vi, headerStop, headerLength, header, &got);
        // The zero overwrites the last byte read, so the header needs no room beyond headerLength.
        if (st >= VI_SUCCESS && got > 0) header[got - 1] = '\0';
      }
      char *bytes = nullptr;
      ViInt32 kind = 0;
      if (st >= VI_SUCCESS) st = ReadBinaryDataBlock(vi, binaryFormat != 0, &kind, &bytes, &n);
      // Ownership is taken before the status is looked at, so a block handed back together with an
      // error is released by the reset further down.
      block.reset(bytes);
      return st;
    });
    if (status < VI_SUCCESS) status = VkCore_ReportVisaError(vi, status, "VkCoreInt_QueryUnknownLengthWithOpc", command);
  }
  if (status < VI_SUCCESS) {
    block.reset(nullptr);
    n = 0;
  }
  if (length) *length = n;
  // Released only when the caller can receive it; with a null data the block remains owned here.
  if (data) *data = static_cast<char *>(block.release());
  return status;
}
