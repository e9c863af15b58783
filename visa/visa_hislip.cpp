// TCPIP INSTR over HiSLIP: the two channels to one server port, the opening
// handshake (Initialize, AsyncInitialize, AsyncMaximumMessageSize), closing,
// and the helpers that move one message over a channel and deal with a peer
// that breaks the protocol.
#include "visa/visa_hislip.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "platform/trace.h"

namespace qxvisa {
namespace {

// Once a message's first byte is in, the rest of its header (and of a
// payload we skip or keep) may take this much longer than the call's own
// time-out: a message cut short cannot be followed any further.
constexpr int64_t kMessageGraceMs = 1000;
// Telling a peer it broke the protocol is best effort.
constexpr int64_t kFatalSendMs = 200;
// Error and FatalError texts beyond this are skipped.
constexpr size_t kKeptTextBytes = 256;

// One row of the tables below, which list only codes with a VISA status of their own. Others fall
// back to the default the caller of StatusOfCode names.
struct CodeStatus {
  uint8_t code;
  ViStatus status;
};

// FatalError codes as VISA statuses: the sender closes the connection.
constexpr CodeStatus kFatalStatuses[] = {
    {hislip::kFatalTooManyClients, VI_ERROR_RSRC_BUSY},
    {hislip::kFatalSecureConnectionFailed, VI_ERROR_NPERMISSION},
};
// Error codes: the server did not take a message of ours.
constexpr CodeStatus kErrorStatuses[] = {
    {hislip::kErrorUnrecognizedType, VI_ERROR_NSUP_OPER},
    {hislip::kErrorUnrecognizedControl, VI_ERROR_NSUP_MODE},
    {hislip::kErrorUnrecognizedVendorType, VI_ERROR_NSUP_OPER},
    {hislip::kErrorAuthenticationFailed, VI_ERROR_NPERMISSION},
};

ViStatus StatusOfCode(const CodeStatus *table, size_t count, uint8_t code, ViStatus otherwise) {
  for (size_t i = 0; i < count; ++i)
    if (table[i].code == code) return table[i].status;
  return otherwise;
}

// Returns the later of the deadline and one grace period from now, not their sum: 200 ms left
// becomes 1000 ms, while 5000 ms left stays 5000 ms. A deadline already past still gets the full
// grace, and an endless one stays endless.
int64_t Grace(int64_t deadline) {
  if (deadline == qxplat::kNoDeadline) return deadline;
  return std::max(deadline, qxplat::MonotonicMs() + kMessageGraceMs);
}

// Server text goes into one-line reports, so control characters such as line breaks become dots.
// The cast matters where char is signed: bytes from 0x80 up would otherwise compare as negative
// and be replaced too.
std::string Printable(const std::string &text) {
  std::string shown;
  for (char c : text) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '.' : c;
  return shown;
}

// Indexed by the value of HislipEvent, so the order here must follow the enum.
const char *kEventNames[] = {"violation", "fatal error", "error", "discarded"};

}  // namespace

// ---------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------
void ReportHislip(Session &s, HislipEvent event, const std::string &line) noexcept {
  // The state exists only from ConnectHislip on; before that there is nowhere to keep a report.
  if (s.hislip == nullptr) return;
  try {
    std::string text = "HiSLIP ";
    text += kEventNames[static_cast<int>(event)];
    text += ": ";
    text += line;
    if (qxtrace::On()) qxtrace::Line(s.handle, "%s", text.c_str());
    std::scoped_lock guard(s.hislip->reportLock);
    // The text is built before the lock is taken, so the lock covers only a swap and a count, and
    // a failed allocation leaves the previous report in place.
    s.hislip->lastReport.swap(text);
    ++s.hislip->reportCount;
  } catch (...) {
    // A report that cannot be made is lost, never the call's status.
  }
}

// Returns a copy, because another thread may replace the line as soon as the lock is released.
std::string HislipLastReport(Session &s) {
  if (s.hislip == nullptr) return {};
  std::scoped_lock guard(s.hislip->reportLock);
  return s.hislip->lastReport;
}

uint64_t HislipReportCount(Session &s) {
  if (s.hislip == nullptr) return 0;
  std::scoped_lock guard(s.hislip->reportLock);
  return s.hislip->reportCount;
}

// ---------------------------------------------------------------------------
// Channel helpers
// ---------------------------------------------------------------------------
void BreakHislip(Session &s) {
  HislipState &h = *s.hislip;
  // Set before the channels go down, so that a reader woken by the shutdown finds the flag and
  // ChannelFailed does not report the same end twice. The channels are only interrupted here;
  // CloseHislip closes them.
  h.broken = true;
  // Shutting both down tells the server the session is over (it releases
  // our locks) and wakes a reader of the other channel.
  ConnInterrupt(s.conn);
  ConnInterrupt(h.async);
}

ViStatus ChannelFailed(Session &s, ViStatus status) {
  // Comes first because closing interrupts the channels, which would otherwise look like a lost
  // connection to the call being aborted.
  if (s.closing) return VI_ERROR_ABORT;
  // Other statuses, a time-out above all, pass through unchanged and leave the session usable. The
  // broken test keeps one failure from being reported and handled twice.
  if ((status == VI_ERROR_CONN_LOST || status == VI_ERROR_IO) && !s.hislip->broken) {
    ReportHislip(s, HislipEvent::Violation,
                 status == VI_ERROR_CONN_LOST ? "a channel closed; the session is over"
                                              : "a channel failed; the session is over");
    BreakHislip(s);
  }
  return status;
}

ViStatus SendMessage(Session &s, Conn &c, const hislip::Header &h, const void *payload, int64_t deadline) {
  uint8_t header[hislip::kHeaderSize];
  hislip::EncodeHeader(h, header);
  // A message without payload goes out as the header alone, so payload may be null when h.length
  // is 0.
  const qxplat::ConstSpan parts[] = {{header, sizeof header}, {payload, static_cast<size_t>(h.length)}};
  size_t sent = 0;
  const ViStatus status = ConnSend(c, parts, h.length > 0 ? 2 : 1, deadline, &sent);
  if (status == VI_SUCCESS) return status;
  // Even a time-out is fatal once some bytes are out. If 40 bytes of a 16-byte header and 100-byte
  // payload were sent, the server would take the first 76 bytes of the next message as the missing
  // rest. With nothing sent, the channel is still in step and the status is simply passed on.
  if (sent > 0 && !s.hislip->broken) {
    ReportHislip(s, HislipEvent::Violation,
                 std::string("a ") + hislip::TypeName(h.type) + " went out in part; the channel is out of step");
    BreakHislip(s);
  }
  return ChannelFailed(s, status);
}

ViStatus Violation(Session &s, Conn &c, uint8_t fatalCode, const std::string &line) {
  HislipState &h = *s.hislip;
  ReportHislip(s, HislipEvent::Violation, line);
  // On a session already broken, or a channel not open, there is nobody left to tell.
  if (!h.broken && ConnOpen(c)) {
    const std::string text = hislip::FatalErrorText(fatalCode);
    uint8_t header[hislip::kHeaderSize];
    hislip::EncodeHeader(hislip::MakeHeader(hislip::Type::FatalError, fatalCode, 0, text.size()), header);
    const qxplat::ConstSpan parts[] = {{header, sizeof header}, {text.data(), text.size()}};
    size_t sent = 0;
    // Uses ConnSend directly, since a failure in SendMessage would report and break the session a
    // second time. The result is ignored because the session ends next whatever it is; breaking it
    // first would shut the channel before the text could go out.
    ConnSend(c, parts, 2, qxplat::DeadlineAfter(kFatalSendMs), &sent);
  }
  BreakHislip(s);
  return VI_ERROR_IO;
}

ViStatus RecvHeader(Session &s, Conn &c, int64_t deadline, hislip::Header *h) {
  uint8_t bytes[hislip::kHeaderSize];
  size_t got = 0;
  // May return with only part of the header. A time-out here means no byte was taken, so the
  // caller can try again on the same channel.
  ViStatus status = ConnRecvSome(c, bytes, sizeof bytes, deadline, &got);
  if (status != VI_SUCCESS) return ChannelFailed(s, status);
  if (got < sizeof bytes) {
    // If 5 of the 16 bytes came, the other 11 are awaited under the grace period, even when the
    // call's own deadline is about to pass. Stopping in between would leave the next read starting
    // in mid-header.
    status = ConnRecvExact(c, bytes + got, sizeof bytes - got, Grace(deadline));
    if (status == VI_ERROR_TMO) return Violation(s, c, hislip::kFatalBadHeader, "a message header stopped short");
    if (status != VI_SUCCESS) return ChannelFailed(s, status);
  }
  if (!hislip::DecodeHeader(bytes, h)) {
    char line[96];
    std::snprintf(line, sizeof line, "poorly formed header (prologue %02X %02X)", bytes[0], bytes[1]);
    return Violation(s, c, hislip::kFatalBadHeader, line);
  }
  return VI_SUCCESS;
}

ViStatus RecvPayload(Session &s, Conn &c, uint64_t length, int64_t deadline, std::string *kept, size_t keep) {
  // Computed once, so the grace covers the whole payload and not each piece of it.
  const int64_t until = Grace(deadline);
  uint8_t scratch[16 * 1024];
  // Reads until exactly length bytes are consumed, so the next read on the channel starts at a
  // header. For 40000 bytes with keep at 256, each turn takes at most 16384, the first 256 go to
  // kept and the rest is dropped. A length of 0 reads nothing.
  while (length > 0) {
    size_t n = 0;
    const ViStatus status =
        ConnRecvSome(c, scratch, static_cast<size_t>(std::min<uint64_t>(length, sizeof scratch)), until, &n);
    if (status == VI_ERROR_TMO) return Violation(s, c, hislip::kFatalUnidentified, "a payload stopped short");
    if (status != VI_SUCCESS) return ChannelFailed(s, status);
    if (kept != nullptr && kept->size() < keep)
      kept->append(reinterpret_cast<const char *>(scratch), std::min(n, keep - kept->size()));
    length -= n;
  }
  return VI_SUCCESS;
}

ViStatus SkipPayload(Session &s, Conn &c, uint64_t length, int64_t deadline) {
  return RecvPayload(s, c, length, deadline, nullptr, 0);
}

ViStatus CheckLength(Session &s, Conn &c, const hislip::Header &h) {
  // Needs only the header, so it can run before any payload is read. An oversized payload need not
  // be skipped, as Violation ends the session.
  if (h.length <= hislip::PayloadWithin(s.hislip->receiveLimit)) return VI_SUCCESS;
  char line[160];
  std::snprintf(line, sizeof line, "%s of %llu payload bytes, more than the %llu bytes a message may have",
                hislip::TypeName(h.type), static_cast<unsigned long long>(h.length),
                static_cast<unsigned long long>(s.hislip->receiveLimit));
  return Violation(s, c, hislip::kFatalUnidentified, line);
}

ViStatus ReceivedFatalError(Session &s, const hislip::Header &h, const std::string &text) {
  // snprintf cuts an overlong text to fit, so the server's text cannot overrun the line.
  char line[400];
  std::snprintf(line, sizeof line, "the server ended the session with code %u (%s): %s", h.control,
                hislip::FatalErrorText(h.control), Printable(text).c_str());
  ReportHislip(s, HislipEvent::FatalError, line);
  BreakHislip(s);
  // A code without a row counts as a lost connection, which is what the session is by now. The two
  // listed statuses also pass unchanged through OpenFailed, so opening can tell a busy server from
  // a missing one.
  return StatusOfCode(kFatalStatuses, std::size(kFatalStatuses), h.control, VI_ERROR_CONN_LOST);
}

// Unlike a FatalError this leaves the session running: only the one message was refused, and the
// channel is still in step.
ViStatus ReceivedError(Session &s, const hislip::Header &h, const std::string &text) {
  char line[400];
  std::snprintf(line, sizeof line, "the server refused a message with code %u (%s): %s", h.control,
                hislip::ErrorText(h.control), Printable(text).c_str());
  ReportHislip(s, HislipEvent::Error, line);
  return StatusOfCode(kErrorStatuses, std::size(kErrorStatuses), h.control, VI_ERROR_IO);
}

ViStatus RefuseMessage(Session &s, Conn &c, const hislip::Header &h, int64_t deadline) {
  const bool vendor = h.type >= hislip::kFirstVendorType;
  const uint8_t code = vendor ? hislip::kErrorUnrecognizedVendorType : hislip::kErrorUnrecognizedType;
  char line[128];
  std::snprintf(line, sizeof line, "a %s message (type %u) is not one we take here", hislip::TypeName(h.type), h.type);
  ReportHislip(s, HislipEvent::Discarded, line);
  // The payload has to be consumed before anything else, or the next RecvHeader would take its
  // bytes for a header. VI_SUCCESS from this function means that the refusal went out and the
  // caller can go on reading.
  ViStatus status = SkipPayload(s, c, h.length, deadline);
  if (status != VI_SUCCESS) return status;
  const std::string text = hislip::ErrorText(code);
  return SendMessage(s, c, hislip::MakeHeader(hislip::Type::Error, code, 0, text.size()), text.data(), deadline);
}

void NoteInterrupted(Session &s) {
  HislipState &h = *s.hislip;
  // The two notices arrive on different channels, possibly read by different threads, so both
  // flags change together under this lock.
  std::scoped_lock guard(h.interruptLock);
  // The second of the pair ends the wait for it; the first starts one.
  h.awaitAsyncInterrupted = !h.discardUntilInterrupted;
  // From rest, Interrupted sets awaitAsyncInterrupted, and the AsyncInterrupted that follows
  // clears it. In the other order discardUntilInterrupted is already set, so this call only clears
  // it. Either way both flags are false after the pair, and they are never both true. The line
  // above must read the flag before it is cleared here.
  h.discardUntilInterrupted = false;
}

// The mirror image of NoteInterrupted: coming first, it marks data on the synchronous channel as
// stale until Interrupted arrives; coming second, it ends the wait.
void NoteAsyncInterrupted(Session &s) {
  HislipState &h = *s.hislip;
  std::scoped_lock guard(h.interruptLock);
  h.discardUntilInterrupted = !h.awaitAsyncInterrupted;
  h.awaitAsyncInterrupted = false;
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------
namespace {

// Whatever the handshake meets other than its answers means the peer is no
// HiSLIP server we can use: not found, unless it said why.
ViStatus OpenFailed(Session &s, ViStatus status) {
  // These statuses say why the open failed and are kept. Everything else, a time-out included,
  // becomes VI_ERROR_RSRC_NFOUND.
  if (status == VI_ERROR_RSRC_BUSY || status == VI_ERROR_NPERMISSION || status == VI_ERROR_ALLOC) return status;
  if (s.hislip != nullptr) BreakHislip(s);
  return VI_ERROR_RSRC_NFOUND;
}

ViStatus ConnectHislip(Session &s, int64_t deadline) {
  // Made anew for each connection and before connecting, so flags, MessageIDs and locks start from
  // their initial values and the handshake steps can rely on the state being there.
  s.hislip = std::make_shared<HislipState>();
  return ConnConnectForOpen(s.conn, s.rsrc.host, s.rsrc.port, deadline, s.handle, "to the HiSLIP synchronous channel");
}

// One answer of the handshake on channel c: `want`, or a FatalError.
ViStatus AwaitHandshake(Session &s, Conn &c, hislip::Type want, int64_t deadline, hislip::Header *h) {
  ViStatus status = RecvHeader(s, c, deadline, h);
  if (status != VI_SUCCESS) {
    // RecvHeader treats silence as harmless and does not report it, so it is reported here, where
    // an answer was due.
    if (status == VI_ERROR_TMO) ReportHislip(s, HislipEvent::Violation, "the server did not answer the handshake");
    return status;
  }
  // Up to 4096 bytes of text are read, of which the first 256 are kept. A FatalError claiming more
  // falls through to the check below and is handled as a violation, without its payload being
  // read.
  if (hislip::Is(*h, hislip::Type::FatalError) && h->length <= kKeptTextBytes * 16) {
    std::string text;
    status = RecvPayload(s, c, h->length, deadline, &text, kKeptTextBytes);
    return status != VI_SUCCESS ? status : ReceivedFatalError(s, *h, text);
  }
  // Neither expected response has a payload, so any length other than 0 is as wrong as another
  // type.
  if (!hislip::Is(*h, want) || h->length != 0) {
    char line[160];
    std::snprintf(line, sizeof line, "%s (type %u, %llu payload bytes) where %s was due", hislip::TypeName(h->type),
                  h->type, static_cast<unsigned long long>(h->length), hislip::kTypes[static_cast<int>(want)].name);
    return Violation(s, c, hislip::kFatalInvalidInitialization, line);
  }
  return VI_SUCCESS;
}

ViStatus InitializeSync(Session &s, int64_t deadline) {
  HislipState &h = *s.hislip;
  const std::string &subAddress = s.rsrc.device;
  // The device name from the resource goes out as the payload and picks the device behind the
  // server. An empty name gives length 0 and a message of just a header.
  const hislip::Header init =
      hislip::MakeHeader(hislip::Type::Initialize, 0,
                         hislip::VersionParameter(kHislipClientVersion, kHislipClientVendor), subAddress.size());
  ViStatus status = SendMessage(s, s.conn, init, subAddress.data(), deadline);
  hislip::Header answer;
  if (status == VI_SUCCESS) status = AwaitHandshake(s, s.conn, hislip::Type::InitializeResponse, deadline, &answer);
  if (status != VI_SUCCESS) return status;
  // The session runs at the lower of the two versions: a server answering 1.0 gives 1.0, one
  // answering 2.0 still gives 1.1.
  h.version = hislip::Lower(hislip::VersionOf(answer.parameter), kHislipClientVersion);
  h.sessionId = hislip::LowHalf(answer.parameter);
  h.overlapped = (answer.control & hislip::kPreferOverlap) != 0;
  constexpr uint8_t kEncryption = hislip::kEncryptionMandatory | hislip::kInitialEncryption;
  // Looks at the version the server answered, not the lowered one kept in h.version, which never
  // exceeds 1.1. The encryption bits are ignored in answers from before 2.0.
  if (!hislip::Before(hislip::VersionOf(answer.parameter), hislip::kVersion20) && (answer.control & kEncryption) != 0) {
    ReportHislip(s, HislipEvent::Violation, "the server requires an encrypted connection, which we do not offer");
    BreakHislip(s);
    return VI_ERROR_NPERMISSION;
  }
  return VI_SUCCESS;
}

ViStatus InitializeAsync(Session &s, int64_t deadline) {
  HislipState &h = *s.hislip;
  // Can only follow InitializeSync: the session ID sent below comes from its answer, and it is how
  // the server ties this second connection to the first.
  ViStatus status = ConnConnectSibling(s.conn, s.rsrc.port, deadline, &h.async);
  if (status != VI_SUCCESS) return status;
  ApplyLinkOptions(s);  // both channels
  status =
      SendMessage(s, h.async, hislip::MakeHeader(hislip::Type::AsyncInitialize, 0, h.sessionId, 0), nullptr, deadline);
  hislip::Header answer;
  if (status == VI_SUCCESS)
    status = AwaitHandshake(s, h.async, hislip::Type::AsyncInitializeResponse, deadline, &answer);
  if (status != VI_SUCCESS) return status;
  h.serverVendor = hislip::LowHalf(answer.parameter);
  return VI_SUCCESS;
}

ViStatus OpenHislip(Session &s, ViAccessMode mode, ViUInt32 openTimeout, int64_t deadline) {
  // The order is fixed: the synchronous channel yields the session ID, the asynchronous channel
  // needs it, and the message sizes are exchanged over the asynchronous one. A failed step skips
  // the rest and goes to OpenFailed.
  ViStatus status = InitializeSync(s, deadline);
  if (status == VI_SUCCESS) status = InitializeAsync(s, deadline);
  if (status == VI_SUCCESS) {
    // ExchangeMessageSizes expects its caller to hold asyncLock. The scope ends with the exchange,
    // before any lock is requested.
    std::scoped_lock guard(s.hislip->asyncLock);
    status = ExchangeMessageSizes(s, deadline);
  }
  if (status != VI_SUCCESS) return OpenFailed(s, status);
  // The attribute starts out as the mode the server chose in its answer, so a program reading it
  // sees what is in use.
  s.values[kAttrHislipOverlapEn].store(s.hislip->overlapped ? VI_TRUE : VI_FALSE);
  if ((mode & (VI_EXCLUSIVE_LOCK | VI_SHARED_LOCK)) == 0) return VI_SUCCESS;
  std::string key;
  // If both lock bits are set, exclusive wins. The key requested is empty.
  status = LockHislip(s, (mode & VI_EXCLUSIVE_LOCK) != 0 ? VI_EXCLUSIVE_LOCK : VI_SHARED_LOCK, openTimeout, "", &key);
  // A refused lock fails the open with its own status, not through OpenFailed, so the caller does
  // not see it as a missing instrument. Positive completion codes are reduced to VI_SUCCESS.
  return status < VI_SUCCESS ? status : VI_SUCCESS;
}

void CloseHislip(Session &s) {
  // The state is missing if the session is closed before it ever tried to connect.
  if (s.hislip != nullptr) {
    std::scoped_lock guard(s.hislip->asyncLock);  // a waiter for events lets go within a step
    ConnClose(s.hislip->async);
  }
  ConnClose(s.conn);  // the server releases our locks when the channels close
}

void InterruptHislip(Session &s) {
  // Takes no lock on purpose: the call to be woken may be blocked while holding asyncLock, and
  // waiting for that lock would mean waiting for the very call this should end.
  ConnInterrupt(s.conn);
  if (s.hislip != nullptr) ConnInterrupt(s.hislip->async);
}

}  // namespace

// The VISA calls reach this transport only through these pointers, and a null one is how they
// learn that an operation is not offered. Designated initializers must follow the declaration
// order of TransportOps, so a new entry goes in at its place there.
const TransportOps kHislipOps = {
    .name = "TCPIP INSTR (HiSLIP)",
    .connect = ConnectHislip,
    .open = OpenHislip,
    .close = CloseHislip,
    .read = ReadHislip,
    .write = WriteHislip,
    .readStb = ReadStbHislip,
    .clear = ClearHislip,
    .enableSrq = EnableSrqHislip,
    .collectSrq = CollectSrqHislip,
    .interrupt = InterruptHislip,
    .trigger = TriggerHislip,
    .remoteLocal = RemoteLocalHislip,
    .lock = LockHislip,
    .unlock = UnlockHislip,
    .lockState = LockStateHislip,
};

}  // namespace qxvisa
