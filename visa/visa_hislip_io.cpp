// HiSLIP on the synchronous channel: program messages out as Data...DataEnd,
// responses in with the MessageID rules of synchronized mode (a response
// that does not belong to our latest message is dropped, so a query after
// an interrupted one never reads a stale answer), Trigger, and the device
// clear transaction that spans both channels.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "visa/visa_hislip.h"

namespace qxvisa {
namespace {

using hislip::Header;
using hislip::Type;

// What one message that arrived while reading means for the read.
enum class Arrival { Continue, Ended };

struct ReadCall {
  Session &s;
  ViByte *buf;
  ViUInt32 count;
  int64_t deadline;
  ViUInt32 n = 0;
  ViUInt32 responseStart = 0;  // where the response being assembled began in buf
  ViStatus status = VI_SUCCESS;
};

// A server Data/DataEnd belongs to our latest message when it carries its
// ID (an intermediate Data may also carry "no particular message"). In
// overlapped mode responses come back in order, each with its own ID.
bool BelongsToLatest(const HislipState &h, const Header &m) {
  if (h.overlapped) return true;
  if (m.parameter == LastSentId(h)) return true;
  return hislip::Is(m, Type::Data) && m.parameter == hislip::kUncorrelatedId;
}

bool DiscardingUntilInterrupted(HislipState &h) {
  std::scoped_lock guard(h.interruptLock);
  return h.discardUntilInterrupted;
}

// Data and DataEnd: start reading its payload, or drop it (and whatever of
// the response it would have ended) when it is stale.
Arrival OnData(ReadCall &r, const Header &m) {
  HislipState &h = *r.s.hislip;
  const bool stale = DiscardingUntilInterrupted(h) || !BelongsToLatest(h, m);
  if (!stale) {
    h.inMessage = true;
    h.messageIsEnd = hislip::Is(m, Type::DataEnd);
    h.messageLeft = m.length;
    return Arrival::Continue;
  }
  char line[160];
  std::snprintf(line, sizeof line, "%s of %llu bytes with MessageID 0x%08X; ours is 0x%08X", hislip::TypeName(m.type),
                static_cast<unsigned long long>(m.length), m.parameter, LastSentId(h));
  ReportHislip(r.s, HislipEvent::Discarded, line);
  r.n = r.responseStart;  // what came of that response in this call goes too
  r.status = SkipPayload(r.s, r.s.conn, m.length, r.deadline);
  return r.status == VI_SUCCESS ? Arrival::Continue : Arrival::Ended;
}

// The server dropped a response of ours: so do we.
Arrival OnInterrupted(ReadCall &r, const Header &m) {
  char line[96];
  std::snprintf(line, sizeof line, "Interrupted by MessageID 0x%08X; the response so far is dropped", m.parameter);
  ReportHislip(r.s, HislipEvent::Discarded, line);
  r.n = r.responseStart;
  NoteInterrupted(r.s);
  r.status = SkipPayload(r.s, r.s.conn, m.length, r.deadline);
  return r.status == VI_SUCCESS ? Arrival::Continue : Arrival::Ended;
}

// A DeviceClearAcknowledge outside a device clear is left over from one
// that timed out.
Arrival OnStray(ReadCall &r, const Header &m) {
  if (r.s.hislip->lateClearAcks > 0) --r.s.hislip->lateClearAcks;
  ReportHislip(r.s, HislipEvent::Discarded, std::string("a ") + hislip::TypeName(m.type) + " outside a device clear");
  r.status = SkipPayload(r.s, r.s.conn, m.length, r.deadline);
  return r.status == VI_SUCCESS ? Arrival::Continue : Arrival::Ended;
}

Arrival OnError(ReadCall &r, const Header &m) {
  std::string text;
  r.status = RecvPayload(r.s, r.s.conn, m.length, r.deadline, &text, 256);
  if (r.status == VI_SUCCESS) r.status = ReceivedError(r.s, m, text);
  return Arrival::Ended;
}

Arrival OnFatalError(ReadCall &r, const Header &m) {
  std::string text;
  r.status = RecvPayload(r.s, r.s.conn, m.length, r.deadline, &text, 256);
  if (r.status == VI_SUCCESS) r.status = ReceivedFatalError(r.s, m, text);
  return Arrival::Ended;
}

struct SyncRow {
  Type type;
  Arrival (*on)(ReadCall &r, const Header &m);
};

// What the client takes on the synchronous channel; anything else is refused.
constexpr SyncRow kSyncRows[] = {
    {Type::Data, OnData},
    {Type::DataEnd, OnData},
    {Type::Interrupted, OnInterrupted},
    {Type::DeviceClearAcknowledge, OnStray},
    {Type::Error, OnError},
    {Type::FatalError, OnFatalError},
};

const SyncRow *FindSyncRow(uint8_t type) {
  for (const SyncRow &row : kSyncRows)
    if (static_cast<uint8_t>(row.type) == type) return &row;
  return nullptr;
}

// Reads the next message header and deals with it.
Arrival NextMessage(ReadCall &r) {
  Header m;
  r.status = RecvHeader(r.s, r.s.conn, r.deadline, &m);
  if (r.status == VI_SUCCESS) r.status = CheckLength(r.s, r.s.conn, m);
  if (r.status != VI_SUCCESS) return Arrival::Ended;
  if (const SyncRow *row = FindSyncRow(m.type)) return row->on(r, m);
  r.status = RefuseMessage(r.s, r.s.conn, m, r.deadline);
  return r.status == VI_SUCCESS ? Arrival::Continue : Arrival::Ended;
}

struct ReadRules {
  bool termEn;
  uint8_t term;
  bool suppressEnd;
};

// Payload of the current message into the caller's buffer, up to the
// termination character when that is on.
Arrival TakePayload(ReadCall &r, const ReadRules &rules) {
  HislipState &h = *r.s.hislip;
  const size_t want = static_cast<size_t>(std::min<uint64_t>(r.count - r.n, h.messageLeft));
  size_t k = 0;
  r.status = ConnRecvSome(r.s.conn, r.buf + r.n, want, r.deadline, &k);
  if (r.status != VI_SUCCESS) {
    r.status = ChannelFailed(r.s, r.status);
    return Arrival::Ended;
  }
  const void *hit = rules.termEn ? std::memchr(r.buf + r.n, rules.term, k) : nullptr;
  if (hit != nullptr) {
    const size_t used = static_cast<size_t>(static_cast<const ViByte *>(hit) - (r.buf + r.n)) + 1;
    ConnUnread(r.s.conn, r.buf + r.n + used, k - used);
    k = used;
  }
  r.n += static_cast<ViUInt32>(k);
  h.messageLeft -= k;
  if (hit == nullptr) return Arrival::Continue;
  // END on the same byte takes precedence over the termination character.
  if (h.messageLeft == 0 && h.messageIsEnd && !rules.suppressEnd) return Arrival::Continue;
  if (h.messageLeft == 0) {
    h.inMessage = false;
    if (h.messageIsEnd) h.rmtDelivered = true;
  }
  r.status = VI_SUCCESS_TERM_CHAR;
  return Arrival::Ended;
}

// The rest of a message a newer one of ours made stale.
Arrival DropStaleRest(ReadCall &r) {
  HislipState &h = *r.s.hislip;
  ReportHislip(r.s, HislipEvent::Discarded, "the unread rest of a response to an earlier message");
  r.status = SkipPayload(r.s, r.s.conn, h.messageLeft, r.deadline);
  h.inMessage = false;
  h.messageStale = false;
  h.messageLeft = 0;
  return r.status == VI_SUCCESS ? Arrival::Continue : Arrival::Ended;
}

// One step of a read: payload of the current message, its end, or the next message.
Arrival ReadStep(ReadCall &r, const ReadRules &rules) {
  HislipState &h = *r.s.hislip;
  if (h.inMessage && h.messageStale) return DropStaleRest(r);
  if (h.inMessage && h.messageLeft > 0) {
    if (r.n == r.count) {
      r.status = VI_SUCCESS_MAX_CNT;
      return Arrival::Ended;
    }
    return TakePayload(r, rules);
  }
  if (h.inMessage) {
    h.inMessage = false;
    if (h.messageIsEnd) {
      h.rmtDelivered = true;
      r.responseStart = r.n;
      if (!rules.suppressEnd) {
        r.status = VI_SUCCESS;
        return Arrival::Ended;
      }
    }
    return Arrival::Continue;
  }
  if (r.n == r.count && r.count > 0) {
    r.status = VI_SUCCESS_MAX_CNT;
    return Arrival::Ended;
  }
  return NextMessage(r);
}

}  // namespace

ViStatus ReadHislip(Session &s, ViByte *buf, ViUInt32 count, ViUInt32 *got) {
  *got = 0;
  if (s.hislip->broken) return VI_ERROR_CONN_LOST;
  if (count == 0) return VI_SUCCESS_MAX_CNT;  // nothing asked for, nothing read
  ReadCall r{s, buf, count, IoDeadline(s)};
  const ReadRules rules{Value(s, kAttrTermCharEn) != 0, static_cast<uint8_t>(Value(s, kAttrTermChar)),
                        Value(s, kAttrSuppressEndEn) != 0};
  while (ReadStep(r, rules) == Arrival::Continue) {
  }
  *got = r.n;
  if (r.status == VI_ERROR_TMO && r.n == 0) return ExplainTimeout(s, r.status);
  return r.status;
}

namespace {

// Before a message goes out: what is left of a response becomes stale, and
// after Interrupted its AsyncInterrupted must have come.
ViStatus BeforeSending(Session &s, int64_t deadline) {
  HislipState &h = *s.hislip;
  if (h.broken) return VI_ERROR_CONN_LOST;
  if (h.inMessage) h.messageStale = true;
  return SettleInterrupted(s, deadline);
}

// Sends one message that takes a MessageID.
ViStatus SendNumbered(Session &s, Type type, const ViByte *payload, size_t size, int64_t deadline) {
  HislipState &h = *s.hislip;
  const ViStatus status =
      SendMessage(s, s.conn, hislip::MakeHeader(type, RmtControl(h), h.nextId, size), payload, deadline);
  if (status != VI_SUCCESS) return status;
  h.rmtDelivered = false;
  h.nextId = hislip::NextMessageId(h.nextId);
  return VI_SUCCESS;
}

}  // namespace

// Data messages within the server's limit; the last is DataEnd when
// VI_ATTR_SEND_END_EN asks for END (an empty write then sends END alone).
ViStatus WriteHislip(Session &s, const ViByte *buf, ViUInt32 count, ViUInt32 *done) {
  *done = 0;
  const int64_t deadline = IoDeadline(s);
  ViStatus status = BeforeSending(s, deadline);
  if (status != VI_SUCCESS) return status;
  const bool sendEnd = Value(s, kAttrSendEndEn) != 0;
  const uint64_t most = hislip::PayloadWithin(s.hislip->sendLimit);
  ViUInt32 n = 0;
  while (n < count || (n == 0 && sendEnd)) {
    const auto piece = static_cast<ViUInt32>(std::min<uint64_t>(count - n, most));
    const bool last = n + piece == count;
    status = SendNumbered(s, last && sendEnd ? Type::DataEnd : Type::Data, buf + n, piece, deadline);
    if (status != VI_SUCCESS) break;
    n += piece;
    if (last) break;
  }
  *done = n;
  if (status == VI_ERROR_TMO && n < count) return ExplainTimeout(s, status);
  return status;
}

ViStatus TriggerHislip(Session &s) {
  const int64_t deadline = IoDeadline(s);
  const ViStatus status = BeforeSending(s, deadline);
  if (status != VI_SUCCESS) return status;
  return SendNumbered(s, Type::Trigger, nullptr, 0, deadline);
}

namespace {

// Sync messages until DeviceClearAcknowledge; everything before it is left
// over from before the clear.
ViStatus AwaitClearAcknowledge(Session &s, int64_t deadline, uint8_t *features) {
  HislipState &h = *s.hislip;
  if (h.inMessage) {
    const ViStatus status = SkipPayload(s, s.conn, h.messageLeft, deadline);
    if (status != VI_SUCCESS) return status;
    h.inMessage = false;
  }
  for (;;) {
    Header m;
    ViStatus status = RecvHeader(s, s.conn, deadline, &m);
    if (status == VI_SUCCESS) status = CheckLength(s, s.conn, m);
    if (status != VI_SUCCESS) return status;
    if (hislip::Is(m, Type::DeviceClearAcknowledge) && h.lateClearAcks == 0) {
      *features = m.control;
      return SkipPayload(s, s.conn, m.length, deadline);
    }
    if (hislip::Is(m, Type::DeviceClearAcknowledge)) --h.lateClearAcks;
    std::string text;
    status = RecvPayload(s, s.conn, m.length, deadline, &text, 256);
    if (status != VI_SUCCESS) return status;
    if (hislip::Is(m, Type::FatalError)) return ReceivedFatalError(s, m, text);
  }
}

}  // namespace

// AsyncDeviceClear and its acknowledgement on the asynchronous channel,
// then DeviceClearComplete and DeviceClearAcknowledge on the synchronous
// one; afterwards both ends count MessageIDs from the start again.
ViStatus ClearHislip(Session &s) {
  HislipState &h = *s.hislip;
  if (h.broken) return VI_ERROR_CONN_LOST;
  const int64_t deadline = IoDeadline(s);
  ViStatus status = VI_SUCCESS;
  {
    std::scoped_lock guard(h.asyncLock);
    status = SendMessage(s, h.async, hislip::MakeHeader(Type::AsyncDeviceClear, 0, 0, 0), nullptr, deadline);
    Header ack;
    uint8_t payload[hislip::kMaximumMessageSizePayload];
    if (status == VI_SUCCESS)
      status = AwaitAsyncResponse(s, Type::AsyncDeviceClearAcknowledge, deadline, &ack, payload);
  }
  if (status != VI_SUCCESS) return status;
  const uint8_t request = Value(s, kAttrHislipOverlapEn) != 0 ? hislip::kFeatureOverlap : 0;
  status = SendMessage(s, s.conn, hislip::MakeHeader(Type::DeviceClearComplete, request, 0, 0), nullptr, deadline);
  uint8_t granted = 0;
  if (status == VI_SUCCESS) {
    status = AwaitClearAcknowledge(s, deadline, &granted);
    if (status == VI_ERROR_TMO) ++h.lateClearAcks;
  }
  if (status != VI_SUCCESS) return status;
  h.overlapped = (granted & hislip::kFeatureOverlap) != 0;
  s.values[kAttrHislipOverlapEn].store(h.overlapped ? VI_TRUE : VI_FALSE);
  h.nextId = hislip::kFirstMessageId;
  h.rmtDelivered = false;
  h.inMessage = h.messageStale = false;
  h.messageLeft = 0;
  std::scoped_lock guard(h.interruptLock);
  h.awaitAsyncInterrupted = h.discardUntilInterrupted = false;
  return VI_SUCCESS;
}

void ApplyHislipOverlap(Session &s) {
  if (ClearHislip(s) != VI_SUCCESS) ReportHislip(s, HislipEvent::Error, "the device clear for a new mode failed");
}

void ApplyHislipMaxMessage(Session &s) {
  if (s.hislip->broken) return;
  std::scoped_lock guard(s.hislip->asyncLock);
  if (ExchangeMessageSizes(s, IoDeadline(s)) != VI_SUCCESS)
    ReportHislip(s, HislipEvent::Error, "the new maximum message size could not be announced");
}

}  // namespace qxvisa
