// HiSLIP on the asynchronous channel: every request there has one response,
// while service requests and AsyncInterrupted may come at any time, so one
// reader takes one message at a time and sorts it by type. Status queries,
// service requests, locks, remote/local control and message sizes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"
#include "visa/visa_hislip.h"

namespace qxvisa {
namespace {

using hislip::Header;
using hislip::Type;

// A lock request may take its whole time-out on the server; its answer
// may take this much longer to come back.
constexpr int64_t kLockReplyMarginMs = 2000;
// Asking who holds locks after a time-out: a server answers at once.
constexpr int64_t kLockInfoMs = 500;
// Service requests are waited for in steps, so that closing is noticed.
constexpr int64_t kSrqStepMs = 100;

struct AsyncArrival {
  bool response = false;
  bool serviceRequest = false;
  Header header;
  uint8_t payload[hislip::kMaximumMessageSizePayload] = {};
};

ViStatus OnResponse(Session &s, const Header &m, int64_t deadline, AsyncArrival *out) {
  HislipState &h = *s.hislip;
  std::string kept;
  const ViStatus status = RecvPayload(s, h.async, m.length, deadline, &kept, sizeof out->payload);
  if (status != VI_SUCCESS) return status;
  if (h.lateResponses[m.type] > 0) {
    --h.lateResponses[m.type];
    ReportHislip(s, HislipEvent::Discarded, std::string("a late ") + hislip::TypeName(m.type));
    return VI_SUCCESS;
  }
  out->response = true;
  out->header = m;
  std::memcpy(out->payload, kept.data(), kept.size());
  return VI_SUCCESS;
}

ViStatus OnServiceRequest(Session &s, const Header &m, int64_t deadline, AsyncArrival *out) {
  const ViStatus status = SkipPayload(s, s.hislip->async, m.length, deadline);
  if (status != VI_SUCCESS) return status;
  out->serviceRequest = true;
  std::scoped_lock events(s.eventLock);
  if (s.srqQueueEnabled) QueueEvent(s, VI_EVENT_SERVICE_REQ);
  return VI_SUCCESS;
}

ViStatus OnAsyncInterrupted(Session &s, const Header &m, int64_t deadline, AsyncArrival *) {
  char line[80];
  std::snprintf(line, sizeof line, "AsyncInterrupted by MessageID 0x%08X", m.parameter);
  ReportHislip(s, HislipEvent::Discarded, line);
  NoteAsyncInterrupted(s);
  return SkipPayload(s, s.hislip->async, m.length, deadline);
}

ViStatus OnError(Session &s, const Header &m, int64_t deadline, AsyncArrival *) {
  std::string text;
  const ViStatus status = RecvPayload(s, s.hislip->async, m.length, deadline, &text, 256);
  return status != VI_SUCCESS ? status : ReceivedError(s, m, text);
}

ViStatus OnFatalError(Session &s, const Header &m, int64_t deadline, AsyncArrival *) {
  std::string text;
  const ViStatus status = RecvPayload(s, s.hislip->async, m.length, deadline, &text, 256);
  return status != VI_SUCCESS ? status : ReceivedFatalError(s, m, text);
}

struct AsyncRow {
  Type type;
  ViStatus (*on)(Session &s, const Header &m, int64_t deadline, AsyncArrival *out);
};

// What the client takes on the asynchronous channel; anything else is refused.
constexpr AsyncRow kAsyncRows[] = {
    {Type::AsyncLockResponse, OnResponse},
    {Type::AsyncRemoteLocalResponse, OnResponse},
    {Type::AsyncMaximumMessageSizeResponse, OnResponse},
    {Type::AsyncStatusResponse, OnResponse},
    {Type::AsyncDeviceClearAcknowledge, OnResponse},
    {Type::AsyncLockInfoResponse, OnResponse},
    {Type::AsyncServiceRequest, OnServiceRequest},
    {Type::AsyncInterrupted, OnAsyncInterrupted},
    {Type::Error, OnError},
    {Type::FatalError, OnFatalError},
};

// Reads one message of the asynchronous channel and deals with it.
// VI_ERROR_TMO: none began before the deadline.
ViStatus NextAsync(Session &s, int64_t deadline, AsyncArrival *out) {
  HislipState &h = *s.hislip;
  Header m;
  ViStatus status = RecvHeader(s, h.async, deadline, &m);
  if (status == VI_SUCCESS) status = CheckLength(s, h.async, m);
  if (status != VI_SUCCESS) return status;
  for (const AsyncRow &row : kAsyncRows)
    if (static_cast<uint8_t>(row.type) == m.type) return row.on(s, m, deadline, out);
  return RefuseMessage(s, h.async, m, deadline);
}

ViStatus SendAsync(Session &s, const Header &m, const void *payload, int64_t deadline) {
  if (s.hislip->broken) return VI_ERROR_CONN_LOST;
  return SendMessage(s, s.hislip->async, m, payload, deadline);
}

// A request and its response.
ViStatus Exchange(Session &s, const Header &request, const void *payload, Type want, int64_t deadline, Header *response,
                  uint8_t answer[hislip::kMaximumMessageSizePayload]) {
  const ViStatus status = SendAsync(s, request, payload, deadline);
  if (status != VI_SUCCESS) return status;
  return AwaitAsyncResponse(s, want, deadline, response, answer);
}

}  // namespace

ViStatus AwaitAsyncResponse(Session &s, Type want, int64_t deadline, Header *response,
                            uint8_t payload[hislip::kMaximumMessageSizePayload]) {
  HislipState &h = *s.hislip;
  for (;;) {
    AsyncArrival a;
    const ViStatus status = NextAsync(s, deadline, &a);
    if (status == VI_ERROR_TMO) ++h.lateResponses[static_cast<int>(want)];
    if (status != VI_SUCCESS) return status;
    if (!a.response) continue;
    if (hislip::Is(a.header, want)) {
      *response = a.header;
      std::memcpy(payload, a.payload, sizeof a.payload);
      return VI_SUCCESS;
    }
    ReportHislip(s, HislipEvent::Discarded,
                 std::string("a ") + hislip::TypeName(a.header.type) + " while waiting for " +
                     hislip::TypeName(static_cast<uint8_t>(want)));
  }
}

ViStatus ExchangeMessageSizes(Session &s, int64_t deadline) {
  HislipState &h = *s.hislip;
  const uint64_t ours = static_cast<uint64_t>(Value(s, kAttrHislipMaxMessageKb)) * 1024;
  uint8_t size[hislip::kMaximumMessageSizePayload];
  hislip::EncodeU64(ours, size);
  // Larger messages may come as soon as the server has read ours.
  h.receiveLimit = std::max(h.receiveLimit, ours);
  Header response;
  uint8_t theirs[hislip::kMaximumMessageSizePayload];
  const ViStatus status = Exchange(s, hislip::MakeHeader(Type::AsyncMaximumMessageSize, 0, 0, sizeof size), size,
                                   Type::AsyncMaximumMessageSizeResponse, deadline, &response, theirs);
  if (status != VI_SUCCESS) return status;
  if (response.length != sizeof theirs)
    return Violation(s, h.async, hislip::kFatalUnidentified, "AsyncMaximumMessageSizeResponse without its 8 bytes");
  h.receiveLimit = ours;
  h.sendLimit = hislip::DecodeU64(theirs);
  return VI_SUCCESS;
}

ViStatus SettleInterrupted(Session &s, int64_t deadline) {
  HislipState &h = *s.hislip;
  auto waiting = [&h] {
    std::scoped_lock guard(h.interruptLock);
    return h.awaitAsyncInterrupted;
  };
  if (!waiting()) return VI_SUCCESS;
  std::scoped_lock guard(h.asyncLock);
  while (waiting()) {
    AsyncArrival a;
    const ViStatus status = NextAsync(s, deadline, &a);
    if (status == VI_ERROR_TMO) {
      // A server that never sends it must not stop the session for good.
      ReportHislip(s, HislipEvent::Violation, "Interrupted came without its AsyncInterrupted");
      std::scoped_lock pair(h.interruptLock);
      h.awaitAsyncInterrupted = false;
      return VI_SUCCESS;
    }
    if (status != VI_SUCCESS) return status;
  }
  return VI_SUCCESS;
}

ViStatus ExplainTimeout(Session &s, ViStatus status) {
  HislipState &h = *s.hislip;
  // AsyncLockInfo is a 1.1 message; a session holding a lock is not barred.
  if (hislip::Before(h.version, hislip::kVersion11) || !h.locks.empty() || h.broken || s.closing) return status;
  std::scoped_lock guard(h.asyncLock);
  Header response;
  uint8_t payload[hislip::kMaximumMessageSizePayload];
  const ViStatus asked = Exchange(s, hislip::MakeHeader(Type::AsyncLockInfo, 0, 0, 0), nullptr,
                                  Type::AsyncLockInfoResponse, qxplat::DeadlineAfter(kLockInfoMs), &response, payload);
  if (asked != VI_SUCCESS || response.parameter == 0) return status;
  ReportHislip(s, HislipEvent::Error, "timed out while another client holds a lock on the device");
  return VI_ERROR_RSRC_LOCKED;
}

// ---------------------------------------------------------------------------
// Status byte and service requests
// ---------------------------------------------------------------------------
ViStatus ReadStbHislip(Session &s, ViUInt16 *stb) {
  HislipState &h = *s.hislip;
  const int64_t deadline = IoDeadline(s);
  std::scoped_lock guard(h.asyncLock);
  // The ID of our latest message lets the server tell whether a response
  // to it is available (MAV); RMT-delivered says we read the last one.
  ViStatus status =
      SendAsync(s, hislip::MakeHeader(Type::AsyncStatusQuery, RmtControl(h), LastSentId(h), 0), nullptr, deadline);
  if (status != VI_SUCCESS) return status;
  h.rmtDelivered = false;
  Header response;
  uint8_t payload[hislip::kMaximumMessageSizePayload];
  status = AwaitAsyncResponse(s, Type::AsyncStatusResponse, deadline, &response, payload);
  if (status == VI_SUCCESS) *stb = response.control;
  return status;
}

// The server sends a service request whenever one arises; there is nothing
// to switch on or off at its end.
ViStatus EnableSrqHislip(Session &s, bool) { return s.hislip->broken ? VI_ERROR_CONN_LOST : VI_SUCCESS; }

void CollectSrqHislip(Session &s, int64_t deadline) {
  HislipState &h = *s.hislip;
  for (;;) {
    if (s.closing) return;
    const int64_t now = qxplat::MonotonicMs();
    const int64_t step = deadline == qxplat::kNoDeadline ? now + kSrqStepMs : std::min(deadline, now + kSrqStepMs);
    if (h.broken) {
      qxplat::SleepMs(step - now);
      if (step >= deadline) return;
      continue;
    }
    ViStatus status;
    AsyncArrival a;
    {
      std::scoped_lock guard(h.asyncLock);
      status = NextAsync(s, step, &a);
    }
    if (status == VI_SUCCESS && a.serviceRequest) return;
    if (status != VI_SUCCESS && step >= deadline) return;  // otherwise more may be waiting
  }
}

// ---------------------------------------------------------------------------
// Remote/local
// ---------------------------------------------------------------------------
ViStatus RemoteLocalHislip(Session &s, ViUInt16 mode) {
  HislipState &h = *s.hislip;
  if (mode > hislip::kLastRemoteLocalRequest) return VI_ERROR_INV_MODE;
  std::scoped_lock guard(h.asyncLock);
  Header response;
  uint8_t payload[hislip::kMaximumMessageSizePayload];
  return Exchange(s, hislip::MakeHeader(Type::AsyncRemoteLocalControl, static_cast<uint8_t>(mode), LastSentId(h), 0),
                  nullptr, Type::AsyncRemoteLocalResponse, IoDeadline(s), &response, payload);
}

// ---------------------------------------------------------------------------
// Locks: VISA nests them per session, the server counts one of each kind per
// client; only the first of a kind and the release of the last go out.
// ---------------------------------------------------------------------------
namespace {

struct LockAnswer {
  uint8_t code;
  ViStatus status;
};

// AsyncLockResponse to a request. A refusal is a time-out unless the
// request was not to wait at all.
constexpr LockAnswer kRequestAnswers[] = {
    {hislip::kLockSuccess, VI_SUCCESS},
    {hislip::kLockFailure, VI_ERROR_TMO},
    {hislip::kLockError, VI_ERROR_RSRC_LOCKED},
};

// AsyncLockResponse to a release: which kind the server let go.
struct ReleaseAnswer {
  uint8_t code;
  ViAccessMode released;
};

constexpr ReleaseAnswer kReleaseAnswers[] = {
    {hislip::kLockSuccess, VI_EXCLUSIVE_LOCK},
    {hislip::kSharedLockReleased, VI_SHARED_LOCK},
};

ViStatus StatusOfAnswer(uint8_t code) {
  for (const LockAnswer &a : kRequestAnswers)
    if (a.code == code) return a.status;
  return VI_ERROR_RSRC_LOCKED;
}

size_t Held(const HislipState &h, ViAccessMode type) {
  return static_cast<size_t>(std::count(h.locks.begin(), h.locks.end(), type));
}

ViStatus NestedStatus(const HislipState &h) {
  if (Held(h, VI_EXCLUSIVE_LOCK) > 0) return VI_SUCCESS_NESTED_EXCLUSIVE;
  if (Held(h, VI_SHARED_LOCK) > 0) return VI_SUCCESS_NESTED_SHARED;
  return VI_SUCCESS;
}

// A key no other session makes: this process, this session, a counter.
std::string NewLockKey(const Session &s) {
  static std::atomic<uint32_t> counter{0};
  char key[64];
  std::snprintf(key, sizeof key, "qxvisa-%llx-%x-%x", static_cast<unsigned long long>(qxplat::MonotonicMs()),
                static_cast<unsigned>(s.handle), static_cast<unsigned>(++counter));
  return key;
}

// VI_ATTR_RSRC_LOCK_STATE is read without the session's I/O lock.
void Publish(HislipState &h) {
  ViAccessMode state = VI_NO_LOCK;
  if (Held(h, VI_EXCLUSIVE_LOCK) > 0)
    state = VI_EXCLUSIVE_LOCK;
  else if (Held(h, VI_SHARED_LOCK) > 0)
    state = VI_SHARED_LOCK;
  h.lockState = state;
}

// Drops the innermost lock of a kind.
void Forget(HislipState &h, ViAccessMode type) {
  auto it = std::find(h.locks.rbegin(), h.locks.rend(), type);
  if (it != h.locks.rend()) h.locks.erase(std::next(it).base());
}

}  // namespace

ViStatus LockHislip(Session &s, ViAccessMode type, ViUInt32 timeout, const std::string &key, std::string *granted) {
  HislipState &h = *s.hislip;
  if (h.broken) return VI_ERROR_CONN_LOST;
  const bool exclusive = type == VI_EXCLUSIVE_LOCK;
  h.locks.reserve(h.locks.size() + 1);  // nothing may fail once the server granted it
  if (Held(h, type) > 0) {
    if (!exclusive && !key.empty() && key != h.sharedKey) return VI_ERROR_INV_ACCESS_KEY;
    if (!exclusive) *granted = h.sharedKey;
    h.locks.push_back(type);
    Publish(h);
    return exclusive ? VI_SUCCESS_NESTED_EXCLUSIVE : VI_SUCCESS_NESTED_SHARED;
  }
  const std::string lockString = exclusive ? std::string() : key.empty() ? NewLockKey(s) : key;
  if (!exclusive) *granted = lockString;
  const int64_t deadline =
      timeout == VI_TMO_INFINITE ? qxplat::kNoDeadline : qxplat::DeadlineAfter(timeout + kLockReplyMarginMs);
  Header response;
  uint8_t payload[hislip::kMaximumMessageSizePayload];
  ViStatus status;
  {
    std::scoped_lock guard(h.asyncLock);
    status = Exchange(s, hislip::MakeHeader(Type::AsyncLock, hislip::kLockRequest, timeout, lockString.size()),
                      lockString.data(), Type::AsyncLockResponse, deadline, &response, payload);
  }
  if (status != VI_SUCCESS) return status;
  status = StatusOfAnswer(response.control);
  if (status == VI_ERROR_TMO && timeout == 0) status = VI_ERROR_RSRC_LOCKED;
  if (status != VI_SUCCESS) return status;
  if (!exclusive) h.sharedKey = lockString;
  h.locks.push_back(type);
  Publish(h);
  return VI_SUCCESS;
}

ViStatus UnlockHislip(Session &s) {
  HislipState &h = *s.hislip;
  if (h.locks.empty()) return VI_ERROR_SESN_NLOCKED;
  if (h.broken) return VI_ERROR_CONN_LOST;
  const ViAccessMode type = h.locks.back();
  if (Held(h, type) > 1) {
    h.locks.pop_back();
    Publish(h);
    return NestedStatus(h);
  }
  Header response;
  uint8_t payload[hislip::kMaximumMessageSizePayload];
  ViStatus status;
  {
    std::scoped_lock guard(h.asyncLock);
    // The server lets go once the messages we sent before have been dealt with.
    status = Exchange(s, hislip::MakeHeader(Type::AsyncLock, hislip::kLockRelease, LastSentId(h), 0), nullptr,
                      Type::AsyncLockResponse, IoDeadline(s), &response, payload);
  }
  if (status != VI_SUCCESS) return status;
  for (const ReleaseAnswer &a : kReleaseAnswers) {
    if (a.code != response.control) continue;
    Forget(h, a.released);
    Publish(h);
    return NestedStatus(h);
  }
  // The server holds none of that kind for us: neither do we.
  ReportHislip(s, HislipEvent::Error, "the server says this session held no such lock");
  h.locks.erase(std::remove(h.locks.begin(), h.locks.end(), type), h.locks.end());
  Publish(h);
  return VI_ERROR_SESN_NLOCKED;
}

ViAccessMode LockStateHislip(const Session &s) { return s.hislip == nullptr ? VI_NO_LOCK : s.hislip->lockState.load(); }

}  // namespace qxvisa
