// The status check after a call, the reading of the instrument's error queue
// (SCPI SYSTem:ERRor) and the clearing of its status reporting (IEEE 488.2
// *CLS, *ESR?, *STB?).
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

#include "core/io_internal.h"
#include "platform/trace.h"

namespace {

constexpr ViInt32 kSmallBuffer = 64;
constexpr ViInt32 kErrorResponseSize = 4096;
// Bounds the loop in VkCore_ReadErrorQueue: an instrument that keeps answering with a non-zero
// entry would otherwise hold the caller there for good.
constexpr int kMaxErrorQueueRounds = 50;
constexpr size_t kMaxErrorMessage = 254;
constexpr size_t kQuotedResponse = 60;
constexpr ViUInt32 kTimeoutReportReadMs = 500;
constexpr int kMaxClearRounds = 50;

// A null session gives an empty string, so the result can go straight into a "%s" or a
// std::string.
const char *Prefix(const VkCoreSession *s) { return s ? s->driverPrefix : ""; }

// "*STB?" as text, through the integer conversion.
ViStatus QueryStatusByte(ViSession vi, ViUInt16 *stb) {
  char answer[kSmallBuffer];
  ViInt32 length = 0;
  ViInt32 value = 0;
  ViStatus status = VkCore_Query(vi, "*STB?", VI_FALSE, kSmallBuffer, answer, &length);
  // A failed query leaves value at 0, so the caller sees no bits set, whatever it had preset in
  // *stb.
  if (status >= VI_SUCCESS) value = VkCore_ParseInt32(answer);
  *stb = static_cast<ViUInt16>(value);
  return status;
}

// One "SYST:ERR?" answer split into number and message.
struct QueueEntry {
  // -1 marks an entry whose number is not known. It must differ from 0, which QueueEmpty takes as
  // the end of the queue.
  long number = -1;
  char message[kMaxErrorMessage + 1] = {};
};

// Cuts the response in place at the first comma followed by a quote. For -113,"Undefined header"
// the number becomes -113 and the message starts at the opening quote, which is left to the trim.
// Without that separator the whole response is the message and the number stays -1.
void SplitErrorResponse(char *response, QueueEntry *e) {
  char *separator = std::strstr(response, ",\"");
  const char *message = response;
  e->number = -1;
  if (separator) {
    *separator = '\0';
    const char *digits = response;
    while (std::isspace(static_cast<unsigned char>(*digits))) ++digits;
    // std::from_chars accepts a minus sign but neither leading blanks nor a plus, so an answer
    // such as +0,"No error" needs both skipped first.
    if (*digits == '+') ++digits;
    // from_chars leaves its target untouched when it finds no digits, so this 0 is also the result
    // for an unreadable number.
    e->number = 0;
    std::from_chars(digits, digits + std::strlen(digits), e->number);
    message = separator + 1;
  }
  std::string text(message);
  VkCore_TrimString(text.data(), VK_TRIM_ALL_QUOTES);
  // "%s" stops at the first terminator, so the length std::string still holds after the in-place
  // trim does not matter. Messages over 254 characters are cut.
  std::snprintf(e->message, sizeof e->message, "%s", text.c_str());
}

// Either sign is enough: the number 0, or a text starting with "no error" in any case. The text
// test also ends the queue for an answer without the separator, whose number is -1.
bool QueueEmpty(const QueueEntry &e) {
  // One byte more than the eight copied, all zero, keeps a short message terminated for strncmp.
  char lower[9] = {};
  for (size_t i = 0; i < 8 && e.message[i]; ++i) lower[i] = static_cast<char>(std::tolower((unsigned char)e.message[i]));
  return e.number == 0 || std::strncmp(lower, "no error", 8) == 0;
}

// Appends within `size` - 1 characters, a line feed between two messages.
void AppendMessage(ViChar *text, ViInt32 size, size_t *used, const char *message) {
  if (!text || size <= 0) return;
  const size_t room = static_cast<size_t>(size) - 1;
  auto put = [&](const char *part, size_t n) {
    // The inner min keeps the unsigned subtraction from wrapping round if *used were ever above
    // room; a full buffer gives n = 0.
    n = std::min(n, room - std::min(room, *used));
    std::memcpy(text + *used, part, n);
    *used += n;
    text[*used] = '\0';
  };
  if (*used > 0) put("\n", 1);
  put(message, std::strlen(message));
}

// Reads and clears the current error; `elaboration` gets its text.
void TakeCurrentError(ViSession vi, char *elaboration) {
  ViStatus primary = 0;
  ViStatus secondary = 0;
  // Leaves a valid empty string should the call below not fill the buffer. No size is passed
  // along, so callers hand in VK_ELAB_SIZE characters.
  elaboration[0] = '\0';
  VkCore_GetErrorInfo(vi, &primary, &secondary, elaboration);
}

// Puts back the text fetched by TakeCurrentError with the addition behind it. The time-out stays
// the primary code; the secondary one tells what was found afterwards.
void RecordAppended(ViSession vi, ViStatus secondary, const char *earlier, const std::string &addition) {
  VkCoreInt_RecordError(vi, VI_ERROR_TMO, secondary, (std::string(earlier) + addition).c_str());
}

// A waiting response quoted in 60 printable characters.
std::string QuoteResponse(const char *text, ViInt64 length) {
  std::string quoted(text, static_cast<size_t>(std::min<ViInt64>(length, kQuotedResponse)));
  // A longer response keeps its first 57 characters, so that the dots still fit into the 60.
  if (length > static_cast<ViInt64>(kQuotedResponse)) quoted.replace(kQuotedResponse - 3, 3, "...");
  for (char &c : quoted) {
    if (c == '\n') c = '.';
    else if (!std::isprint(static_cast<unsigned char>(c))) c = '*';
  }
  return quoted;
}

// The response left waiting after a time-out, read with a short VISA time-out
// where the interface cannot tell whether one is there.
ViStatus ReadWaitingResponse(ViSession vi, const VkCoreSession *s, vkio::Response *r, ViUInt16 *stb) {
  ViStatus status = VI_SUCCESS;
  if (s->hardwareMessageEnd) {
    // Here the status byte tells whether a response is waiting, so nothing is read, and no
    // time-out spent, when there is none.
    status = VkCoreInt_ReadStatusByte(vi, stb, VI_FALSE);
    if (status >= VI_SUCCESS && (*stb & vkio::kStbMessageAvailable))
      status = vkio::ReadUnknownLength(vi, s, VI_FALSE, nullptr, 0, r);
  } else {
    vkio::TimeoutGuard timeout(vi);
    if (!VkCore_Simulating(vi)) {
      timeout.set(kTimeoutReportReadMs);
      // The result is dropped on purpose: running into the short time-out only means that nothing
      // was waiting, which r shows by its length.
      vkio::ReadUnknownLength(vi, s, VI_FALSE, nullptr, 0, r);
    }
    *stb = vkio::kStbErrorQueue;
    if (s->stbQueryFirst) status = VkCoreInt_ReadStatusByte(vi, stb, VI_FALSE);
    // Restored explicitly to get the status of doing so; an earlier failure takes precedence over
    // it.
    const ViStatus restored = timeout.restore();
    if (status >= VI_SUCCESS) status = restored;
  }
  return status;
}

// Step of the time-out report that adds what the error queue holds.
void ReportQueueAfterTimeout(ViSession vi, const VkCoreSession *s, ViUInt16 stb) {
  char queue[VK_ELAB_SIZE] = {};
  char earlier[VK_ELAB_SIZE];
  ViInt32 first = 0;
  if (s->stbQueryFirst && (stb & vkio::kStbErrorQueue)) {
    // The record is taken before the queue is queried and kept in `earlier`, so the new text can
    // be put behind it.
    TakeCurrentError(vi, earlier);
    if (!s->autoSystemErrorQuery) {
      const std::string p = Prefix(s);
      RecordAppended(vi, VK_ERROR_INSTRUMENT_STATUS, earlier,
                     "\nAdditionally, the instrument reports error(s) in the error queue. Call the function " + p +
                         "_error_query() to read them out. Alternatively, use the " + p +
                         "_ConfigureAutoSystemErrQuery(io, VI_TRUE) to read them automatically.");
    } else if (VkCore_ReadErrorQueue(vi, &first, sizeof queue, queue) >= VI_SUCCESS) {
      RecordAppended(vi, VK_ERROR_INSTRUMENT_STATUS, earlier,
                     std::string("\nAdditionally, the instrument reports error(s) in the error queue:\n") + queue);
    }
  } else if (!s->stbQueryFirst && VkCore_ReadErrorQueue(vi, &first, sizeof queue, queue) >= VI_SUCCESS &&
             (queue[0] != '\0' || first != 0)) {
    // Without the status byte the queue has to be read to learn whether it holds something. The
    // record is taken only once an entry was found, so an empty queue leaves the time-out report
    // as it is.
    TakeCurrentError(vi, earlier);
    RecordAppended(vi, VK_ERROR_INSTRUMENT_STATUS, earlier,
                   std::string("\nAdditionally, the instrument reports error(s) in the error queue:\n") + queue);
  }
}

// The call timed out: say what the instrument still holds. Always a time-out.
ViStatus TimeoutReport(ViSession vi, const VkCoreSession *s) {
  vkio::Response waiting;
  ViUInt16 stb = 0;
  // The leftover response is read before the queue is queried; otherwise the read after SYST:ERR?
  // could pick it up as its own answer. If this step fails, the additions are skipped and the
  // time-out is returned all the same.
  if (ReadWaitingResponse(vi, s, &waiting, &stb) >= VI_SUCCESS) {
    if (waiting.length > 0) {
      char earlier[VK_ELAB_SIZE];
      // Each step takes the current record and stores it again with its own paragraph, so the
      // report grows in order: time-out, unread response, error queue.
      TakeCurrentError(vi, earlier);
      char paragraph[256];
      std::snprintf(paragraph, sizeof paragraph,
                    "\nAfterwards:\nUnread %lld bytes long response in the instrument's output buffer: '%s'",
                    (long long)waiting.length, QuoteResponse(waiting.text.get(), waiting.length).c_str());
      RecordAppended(vi, VK_ERROR_UNEXPECTED_RESPONSE, earlier, paragraph);
    }
    ReportQueueAfterTimeout(vi, s, stb);
  }
  return VI_ERROR_TMO;
}

// Status byte first: one "*STB?" when all is well, the queue only when it is not empty.
ViStatus CheckByStatusByte(ViSession vi, const VkCoreSession *s, bool *errors) {
  ViUInt16 stb = 1;
  ViStatus status = VkCore_Simulating(vi) ? VI_SUCCESS : QueryStatusByte(vi, &stb);
  *errors = status >= VI_SUCCESS && (stb & vkio::kStbErrorQueue);
  // Fetching the texts empties the queue. Without the automatic query the entries stay in the
  // instrument, and the message names the functions that read them.
  if (*errors && s->autoSystemErrorQuery) {
    char queue[VK_ELAB_SIZE] = {};
    status = VkCore_ReadErrorQueue(vi, nullptr, sizeof queue, queue);
    if (status >= VI_SUCCESS)
      VkCoreInt_RecordErrorF(vi, VK_ERROR_INSTRUMENT_STATUS, 0, "Instrument reports error(s) in the error queue:\n%s",
                             queue);
  } else if (*errors) {
    VkCoreInt_RecordErrorF(vi, VK_ERROR_INSTRUMENT_STATUS, 0,
                           "Instrument reports error(s) in the error queue. To query these errors, call the function "
                           "%s_error_query(). Alternatively, use the %s_ConfigureAutoSystemErrQuery(io, VI_TRUE) to "
                           "read them automatically.",
                           Prefix(s), Prefix(s));
  }
  return status;
}

// Costs at least one SYST:ERR? for each check and takes the entries out of the instrument. The
// first number is tested as well, because an entry can have an empty message.
ViStatus CheckByErrorQueue(ViSession vi, bool *errors) {
  char queue[VK_ELAB_SIZE] = {};
  ViInt32 first = 0;
  ViStatus status = VkCore_ReadErrorQueue(vi, &first, sizeof queue, queue);
  *errors = status >= VI_SUCCESS && (queue[0] != '\0' || first != 0);
  if (*errors)
    VkCoreInt_RecordErrorF(vi, VK_ERROR_INSTRUMENT_STATUS, 0, "Instrument reports error(s) in the error queue:\n%s",
                           queue);
  return status;
}

// Status byte for the status clear; *STB? unless viReadSTB is fast and available.
ViStatus ClearStatusByte(ViSession vi, const VkCoreSession *s, ViUInt16 *stb) {
  ViStatus status = VI_SUCCESS;
  *stb = 1;
  if (VkCore_Simulating(vi)) {
  } else if (s->hardwareMessageEnd && s->fastSweep > 0) {
    status = VkCoreInt_ReadStatusByte(vi, stb, VI_FALSE);
  } else if (s->hardwareMessageEnd) {
    status = QueryStatusByte(vi, stb);
  } else {
    ViInt32 value = 1;
    status = VkCore_QueryViInt32(vi, "*STB?", &value);
    *stb = static_cast<ViUInt16>(value);
  }
  return status;
}

constexpr int kMaxStaleResponses = 50;

// Accepts "1" alone or followed by a line feed, and refuses "10" or "1.5". The length is tested
// first, so the text is not touched before anything was read.
bool IsOpcAnswer(const vkio::Response &r) {
  return r.length >= 1 && r.text.get()[0] == '1' && (r.length == 1 || r.text.get()[1] == '\n');
}

// Without message ends from the interface: *CLS, then *OPC? to know it was
// done. Responses left over from earlier queries come first on the stream and
// are read past, so that the status byte query after this one reads its own answer.
ViStatus ClearBySocket(ViSession vi, const VkCoreSession *s) {
  ViStatus status = VkCore_Write(vi, "*CLS");
  if (status >= VI_SUCCESS) status = VkCore_Write(vi, "*OPC?");
  if (status >= VI_SUCCESS && !VkCore_Simulating(vi)) {
    vkio::Response answer;
    vkio::ReadDelay(s);
    // The condition runs once on the still empty answer, which starts the first read. With "5.0"
    // left over, the first read returns that, the second the "1", and the loop ends. The bound
    // stops a stream that never brings the answer.
    for (int i = 0; i < kMaxStaleResponses && status >= VI_SUCCESS && !IsOpcAnswer(answer); ++i)
      status = vkio::ReadUnknownLength(vi, s, VI_TRUE, nullptr, 0, &answer);
    // The read's own report comes first and stays; the query's finds it told.
    status = vkio::ReportUnknownLengthTimeout(vi, status);
    if (status == VI_ERROR_TMO) status = VkCore_ReportVisaError(vi, status, "VkCore_QueryViStringUnknownLength", "*OPC?");
  }
  return status;
}

// Works through the set bits in a fixed order, each step only if the one before succeeded. It does
// not check its own effect: the caller reads the status byte again.
ViStatus ClearBits(ViSession vi, ViUInt16 stb) {
  ViStatus status = VI_SUCCESS;
  if (stb & vkio::kStbErrorQueue) {
    status = VkCore_Write(vi, "*CLS");
    char discarded[VK_ELAB_SIZE];
    if (status >= VI_SUCCESS) status = VkCore_ReadErrorQueue(vi, nullptr, sizeof discarded, discarded);
  }
  if (status >= VI_SUCCESS && (stb & vkio::kStbEventSummary)) {
    status = VkCore_Write(vi, "*CLS");
    // Reading the event status register clears it by IEEE 488.2, so the answer itself is not
    // needed.
    if (status >= VI_SUCCESS) status = VkCoreInt_ReadEsr(vi);
  }
  if (status >= VI_SUCCESS && (stb & vkio::kStbMessageAvailable)) {
    status = FlushJunkData(vi, VI_TRUE);
    if (status == VI_ERROR_TMO) status = VI_SUCCESS;  // nothing (more) to send: the bit is checked again
  }
  return status;
}

// The check itself, without its trace line.
ViStatus CheckStatusOnce(ViSession vi, ViStatus status) {
  VkCoreSession *s = nullptr;
  // Without a valid session this failure is returned, and the status passed in is dropped.
  ViStatus result = VkCore_GetSession(vi, &s);
  if (result < VI_SUCCESS) {
  } else if (status == VI_ERROR_TMO) {
    result = TimeoutReport(vi, s);
  } else {
    bool errors = false;
    // Only for exactly VI_SUCCESS: neither a failed call nor one that ended with a positive
    // completion code triggers the *OPC? query.
    if (status == VI_SUCCESS && s->sendOpcQueryInCheckStatus) result = VkCore_QueryViInt32(vi, "*OPC?", nullptr);
    if (result >= VI_SUCCESS)
      result = s->stbQueryFirst ? CheckByStatusByte(vi, s, &errors) : CheckByErrorQueue(vi, &errors);
    // Errors reported by the instrument outrank the status passed in, and also a failure while
    // reading their texts. Next comes the caller's own failure, and last the result of the check.
    if (errors) result = VK_ERROR_INSTRUMENT_STATUS;
    else if (status < VI_SUCCESS) result = status;
  }
  return result;
}

// The trace line of a status check: its result and, when the instrument
// reported errors, what was recorded about them.
void TraceStatusCheck(ViSession vi, ViStatus result, int64_t startUs) {
  VkCoreSession *s = nullptr;
  const char *recorded = "";
  // Points into the session, not to a copy, so the line has to be written before another error is
  // recorded.
  if (result < VI_SUCCESS && VkCore_GetSession(vi, &s) == VI_SUCCESS) recorded = s->errorElaboration;
  char shown[qxtrace::kBytesTextSize];
  qxtrace::DescribeBytes(recorded, std::strlen(recorded), shown);
  qxtrace::Line(vi, "status check -> 0x%08lX%s%s (%.1f ms)", static_cast<unsigned long>(static_cast<ViUInt32>(result)),
                recorded[0] != '\0' ? ", recorded " : "", recorded[0] != '\0' ? shown : "", qxtrace::MsSince(startUs));
}

}  // namespace

ViStatus VkCore_CheckStatus(ViSession vi) {
  return VkCore_StatusChecking(vi) && !VkCore_Simulating(vi) ? VkCoreInt_CheckStatus(vi, VI_SUCCESS) : VI_SUCCESS;
}

ViStatus VkCoreInt_CheckStatus(ViSession vi, ViStatus status) {
  if (!qxtrace::On()) return CheckStatusOnce(vi, status);
  const int64_t startUs = qxtrace::NowUs();
  const ViStatus result = CheckStatusOnce(vi, status);
  TraceStatusCheck(vi, result, startUs);
  return result;
}

ViStatus VkCoreInt_CheckStatusAfterOpc(ViSession vi, ViStatus status) {
  VkCoreSession *s = nullptr;
  VkCore_GetSession(vi, &s);
  // Recognised by wording alone: the text must match what is recorded for the OPC time-out. The
  // status is then returned as it is, without sending more queries. If no session is found, the
  // normal check runs and reports that itself.
  const bool opcTimedOut = s && std::strstr(s->errorElaboration, "Waiting for OPC resulted in timeout");
  return opcTimedOut ? status : VkCoreInt_CheckStatus(vi, status);
}

ViStatus VkCoreInt_ReadEsr(ViSession vi) {
  char answer[kSmallBuffer];
  return VkCore_Query(vi, "*ESR?", VI_TRUE, kSmallBuffer, answer, nullptr);
}

// Both outputs are optional; with a null text the queue is still emptied. Entries -113,"Undefined
// header" and -222,"Data out of range" give firstError -113 and the two messages on separate
// lines, after a third round that reads the 0. If a query fails, the messages gathered so far stay
// in text.
ViStatus VkCore_ReadErrorQueue(ViSession vi, ViInt32 *firstError, ViInt32 size, ViChar *text) {
  if (firstError) *firstError = 0;
  if (text && size > 0) text[0] = '\0';
  ViStatus status = VI_SUCCESS;
  bool firstSet = false;
  size_t used = 0;
  bool empty = false;
  for (int round = 0; round < kMaxErrorQueueRounds && !empty && status >= VI_SUCCESS; ++round) {
    // This preset is the whole answer in simulation, where it ends the loop in the first round.
    char response[kErrorResponseSize] = "0,\"No error.\"";
    if (!VkCore_Simulating(vi)) status = VkCore_Query(vi, "SYST:ERR?", VI_TRUE, kErrorResponseSize, response, nullptr);
    if (status < VI_SUCCESS) break;
    QueueEntry entry;
    SplitErrorResponse(response, &entry);
    empty = QueueEmpty(entry);
    if (!empty) {
      if (firstError && !firstSet) *firstError = static_cast<ViInt32>(entry.number);
      firstSet = true;
      AppendMessage(text, size, &used, entry.message);
    }
  }
  if (text && size > 0) vkio::TrimSpaces(text, std::strlen(text));
  return status;
}

ViStatus VkCoreInt_ClearStatus(ViSession vi) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  ViUInt16 stb = 1;
  // Has to come before the first status byte query, which would otherwise read a leftover response
  // from the stream.
  if (status >= VI_SUCCESS && !s->hardwareMessageEnd) status = ClearBySocket(vi, s);
  if (status >= VI_SUCCESS) status = ClearStatusByte(vi, s, &stb);
  // A status byte that keeps changing without ever clearing counts as stuck too.
  int rounds = 0;
  while (status >= VI_SUCCESS && (stb & (vkio::kStbErrorQueue | vkio::kStbEventSummary | vkio::kStbMessageAvailable))) {
    const ViUInt16 previous = stb;
    status = ClearBits(vi, stb);
    if (status >= VI_SUCCESS) status = ClearStatusByte(vi, s, &stb);
    // An unchanged byte means the last round achieved nothing, so it fails at once. A changed byte
    // gets another round, up to kMaxClearRounds; the recorded error becomes the status and ends
    // the loop.
    if (status >= VI_SUCCESS && (stb == previous || ++rounds >= kMaxClearRounds)) {
      status = VkCoreInt_RecordErrorF(vi, VK_ERROR_CANNOT_RECOVER, 0, "Cannot clear the instrument status. Last STB value: %ld",
                                      (long)stb);
    }
  }
  return status;
}

ViStatus VkCore_ResetStatus(ViSession vi) {
  VkCoreSession *s = nullptr;
  ViStatus status = VkCore_GetSession(vi, &s);
  // The VISA device clear goes first, so that the status is cleared on an interface already reset;
  // if it fails, the status clear is not tried.
  if (status >= VI_SUCCESS && !VkCore_Simulating(vi) && s->clearDeviceAtStart) status = viClear(vi);
  if (status >= VI_SUCCESS) status = VkCoreInt_ClearStatus(vi);
  return status;
}
