// What the HiSLIP client's files share: the session state, the helpers that
// move one message over a channel, and the one function through which every
// protocol violation, fatal error and discarded message is reported.
//   visa_hislip.cpp        opening, closing, channel helpers, errors
//   visa_hislip_io.cpp     data (Data/DataEnd), trigger, device clear
//   visa_hislip_async.cpp  the asynchronous channel: status, service
//                          requests, locks, remote/local, message sizes
// The protocol's numbers and the header codec are proto/hislip.h. Like the
// rest of the layer the client starts no thread: the asynchronous channel is
// read by whichever call needs it, which sorts out what else arrived.
#ifndef QUENRIX_VISA_VISA_HISLIP_H
#define QUENRIX_VISA_VISA_HISLIP_H

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "proto/hislip.h"
#include "visa/visa_internal.h"

namespace qxvisa {

// What we offer in Initialize. 1.1 is the newest version whose behaviour we
// build in full; a 2.0 server answers 1.1 and leaves its secure connection
// and descriptors out.
inline constexpr hislip::Version kHislipClientVersion = hislip::kVersion11;
inline constexpr uint16_t kHislipClientVendor = hislip::VendorId('Q', 'X');

struct HislipState {
  Conn async;                       // the asynchronous channel; Session::conn is the synchronous one
  std::mutex asyncLock;             // one reader or writer of the asynchronous channel at a time
  std::atomic<bool> broken{false};  // out of step or closed: later calls fail at once

  // From the opening handshake.
  hislip::Version version;
  uint16_t sessionId = 0;
  uint16_t serverVendor = 0;
  bool overlapped = false;                                     // the mode in use (synchronized when false)
  uint64_t sendLimit = hislip::kAssumedMaximumMessageSize;     // largest message the server takes
  uint64_t receiveLimit = hislip::kAssumedMaximumMessageSize;  // largest we told it we take

  // MessageIDs and the RMT-delivered flag (under Session::io).
  uint32_t nextId = hislip::kFirstMessageId;
  bool rmtDelivered = false;

  // The server message being read on the synchronous channel (Session::io).
  bool inMessage = false;
  bool messageIsEnd = false;
  bool messageStale = false;  // a newer message of ours went out: its rest is dropped
  uint64_t messageLeft = 0;

  // Interrupted (sync) and AsyncInterrupted pair up, in either order.
  std::mutex interruptLock;
  bool awaitAsyncInterrupted = false;    // Interrupted came first: nothing goes out on sync yet
  bool discardUntilInterrupted = false;  // AsyncInterrupted came first: data is stale until Interrupted

  // Async responses whose request timed out, per type: dropped when they come (asyncLock).
  uint16_t lateResponses[hislip::kTypeCount] = {};
  // DeviceClearAcknowledges of device clears that timed out (Session::io).
  uint16_t lateClearAcks = 0;

  // Locks held through this session, innermost last (Session::io).
  std::vector<ViAccessMode> locks;
  std::string sharedKey;
  std::atomic<ViAccessMode> lockState{VI_NO_LOCK};  // what locks say, for readers without Session::io

  // Reports (reportLock).
  std::mutex reportLock;
  std::string lastReport;
  uint64_t reportCount = 0;
};

// ---------------------------------------------------------------------------
// Reports: the one place every protocol violation (ours to detect), fatal
// error (sent or received) and message dropped by the protocol's rules
// passes, with one line of text. A trace hooks in here.
// ---------------------------------------------------------------------------
enum class HislipEvent { Violation, FatalError, Error, Discarded };
void ReportHislip(Session &s, HislipEvent event, const std::string &line) noexcept;
// The last line reported and how many there were (tests read them).
std::string HislipLastReport(Session &s);
uint64_t HislipReportCount(Session &s);

// ---------------------------------------------------------------------------
// Channel helpers (visa_hislip.cpp)
// ---------------------------------------------------------------------------
// Sends one message, header and payload in one gathered write. A message cut
// short leaves the channel unusable: the session breaks.
ViStatus SendMessage(Session &s, Conn &c, const hislip::Header &h, const void *payload, int64_t deadline);
// Reads one header. Waits for its first byte until `deadline` (VI_ERROR_TMO:
// nothing came, the channel is intact); the rest must follow promptly. A
// poorly formed header is a violation.
ViStatus RecvHeader(Session &s, Conn &c, int64_t deadline, hislip::Header *h);
// A message's payload once its header is in: skipped, or its first `keep`
// bytes kept (the rest skipped). Time-outs break the session (out of step).
ViStatus SkipPayload(Session &s, Conn &c, uint64_t length, int64_t deadline);
ViStatus RecvPayload(Session &s, Conn &c, uint64_t length, int64_t deadline, std::string *kept, size_t keep);
// A payload longer than we announced we take: a violation.
ViStatus CheckLength(Session &s, Conn &c, const hislip::Header &h);
// The peer broke the protocol: report, tell it (FatalError, best effort) and
// break the session. Returns VI_ERROR_IO.
ViStatus Violation(Session &s, Conn &c, uint8_t fatalCode, const std::string &line);
// A FatalError or Error arrived (payload read): its VISA status. A FatalError breaks the session.
ViStatus ReceivedFatalError(Session &s, const hislip::Header &h, const std::string &text);
ViStatus ReceivedError(Session &s, const hislip::Header &h, const std::string &text);
// A message we do not take on this channel: Error back, payload skipped.
ViStatus RefuseMessage(Session &s, Conn &c, const hislip::Header &h, int64_t deadline);
// Stops the session: both channels shut down, later calls fail at once.
void BreakHislip(Session &s);
// The status of a call whose channel I/O failed: a closing session's call
// was aborted; a lost connection breaks the session.
ViStatus ChannelFailed(Session &s, ViStatus status);
// The ID of the most recent Data, DataEnd or Trigger we sent.
inline uint32_t LastSentId(const HislipState &h) { return hislip::PreviousMessageId(h.nextId); }
// The control code of a message that carries RMT-delivered.
inline uint8_t RmtControl(const HislipState &h) { return h.rmtDelivered ? hislip::kRmtDelivered : 0; }

// Interrupted / AsyncInterrupted bookkeeping.
void NoteInterrupted(Session &s);
void NoteAsyncInterrupted(Session &s);

// ---------------------------------------------------------------------------
// The asynchronous channel (visa_hislip_async.cpp). Callers hold asyncLock.
// ---------------------------------------------------------------------------
// Waits for the response of type `want` to the request just sent, dealing
// with whatever comes before it; its first 8 payload bytes go to *payload.
ViStatus AwaitAsyncResponse(Session &s, hislip::Type want, int64_t deadline, hislip::Header *response,
                            uint8_t payload[hislip::kMaximumMessageSizePayload]);
// AsyncMaximumMessageSize with VI_ATTR_TCPIP_HISLIP_MAX_MESSAGE_KB.
ViStatus ExchangeMessageSizes(Session &s, int64_t deadline);
// Before anything goes out on the synchronous channel after Interrupted:
// waits for its AsyncInterrupted.
ViStatus SettleInterrupted(Session &s, int64_t deadline);
// A read or write that timed out: VI_ERROR_RSRC_LOCKED when another client
// holds a lock we do not share (the server holds our messages), else the
// time-out. Asking costs one round trip on the asynchronous channel (1.1 on).
ViStatus ExplainTimeout(Session &s, ViStatus status);

ViStatus ReadStbHislip(Session &s, ViUInt16 *stb);
ViStatus EnableSrqHislip(Session &s, bool on);
void CollectSrqHislip(Session &s, int64_t deadline);
ViStatus RemoteLocalHislip(Session &s, ViUInt16 mode);
ViStatus LockHislip(Session &s, ViAccessMode lockType, ViUInt32 timeout, const std::string &key, std::string *granted);
ViStatus UnlockHislip(Session &s);
ViAccessMode LockStateHislip(const Session &s);

// visa_hislip_io.cpp
ViStatus ReadHislip(Session &s, ViByte *buf, ViUInt32 count, ViUInt32 *got);
ViStatus WriteHislip(Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 *done);
ViStatus TriggerHislip(Session &s);
ViStatus ClearHislip(Session &s);
// After VI_ATTR_TCPIP_HISLIP_OVERLAP_EN / _MAX_MESSAGE_KB changed (Session::io held).
void ApplyHislipOverlap(Session &s);
void ApplyHislipMaxMessage(Session &s);

}  // namespace qxvisa

#endif  // QUENRIX_VISA_VISA_HISLIP_H
