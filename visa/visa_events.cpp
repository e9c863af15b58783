// The VISA event calls: service requests queued per session. The transport
// delivers them (collectSrq) on the thread that asks, so the layer runs no
// thread of its own.
#include "platform/platform.h"
#include "visa/visa_internal.h"

namespace qxvisa {
namespace {

// EnableEvent alone relies on this. DisableEvent and DiscardEvents accept combined mechanism bits
// and test the mask themselves.
bool ValidMechanism(ViUInt16 mechanism) { return mechanism == VI_QUEUE; }

// The wildcard counts as a match when disabling, discarding or waiting. EnableEvent compares with
// VI_EVENT_SERVICE_REQ directly, so it refuses the wildcard.
bool ServiceRequestType(ViEventType type) { return type == VI_EVENT_SERVICE_REQ || type == VI_ALL_ENABLED_EVENTS; }

// Takes service requests that already arrived, without waiting.
void CollectNow(Session &s) {
  // Passing the current time as the deadline leaves collectSrq no time to wait.
  if (s.ops->collectSrq != nullptr) s.ops->collectSrq(s, qxplat::MonotonicMs());
}

}  // namespace

void QueueEvent(Session &s, ViEventType type) {
  // Takes no lock itself, while the rest of this file touches the queue under eventLock, so the
  // caller must hold it. A full queue drops the newest event and keeps the older ones: with a
  // limit of 50, the 51st only sets eventOverflow, which the next successful WaitOnEvent reports.
  if (s.eventQueue.size() >= Value(s, kAttrMaxQueueLength)) {
    s.eventOverflow = true;
    return;
  }
  s.eventQueue.push_back(type);
}

namespace op {

ViStatus EnableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism, ViEventFilter context) {
  (void)context;  // reserved by VISA, VI_NULL
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (eventType != VI_EVENT_SERVICE_REQ || s->ops->enableSrq == nullptr) return VI_ERROR_INV_EVENT;
  if (mechanism == VI_HNDLR || mechanism == VI_SUSPEND_HNDLR) return VI_ERROR_HNDLR_NINSTALLED;
  if (!ValidMechanism(mechanism)) return VI_ERROR_INV_MECH;
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  {
    // eventLock covers just this check, but io stays held to the end, so no other enable or
    // disable can slip in before the flag is set.
    std::scoped_lock events(s->eventLock);
    if (s->srqQueueEnabled) return VI_SUCCESS_EVENT_EN;
  }
  CollectNow(*s);  // requests from before the enable are not queued
  // If the transport refuses, both flags stay false and a later call tries again from the start.
  if (!s->srqTransportOn) {
    const ViStatus status = s->ops->enableSrq(*s, true);
    if (status != VI_SUCCESS) return status;
    s->srqTransportOn = true;
  }
  std::scoped_lock events(s->eventLock);
  s->srqQueueEnabled = true;
  return VI_SUCCESS;
}

ViStatus DisableEvent(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (!ServiceRequestType(eventType)) return VI_ERROR_INV_EVENT;
  // The wildcard gets past this even on a transport without service requests. EnableEvent never
  // turns the queue on there, so the call ends as VI_SUCCESS_EVENT_DIS.
  if (eventType == VI_EVENT_SERVICE_REQ && s->ops->enableSrq == nullptr) return VI_ERROR_INV_EVENT;
  if (mechanism != VI_QUEUE && mechanism != VI_ALL_MECH) {
    // VI_QUEUE | VI_HNDLR passes and disables the queue, VI_HNDLR alone returns below, and zero or
    // an unknown bit is an error.
    if ((mechanism & ~(VI_QUEUE | VI_HNDLR | VI_SUSPEND_HNDLR)) != 0 || mechanism == 0) return VI_ERROR_INV_MECH;
    if ((mechanism & VI_QUEUE) == 0) return VI_SUCCESS_EVENT_DIS;  // no handlers are ever enabled
  }
  std::scoped_lock io(s->io);
  if (s->closing) return VI_ERROR_INV_OBJECT;
  {
    std::scoped_lock events(s->eventLock);
    if (!s->srqQueueEnabled) return VI_SUCCESS_EVENT_DIS;
  }
  CollectNow(*s);  // what arrived while enabled stays queued
  {
    std::scoped_lock events(s->eventLock);
    s->srqQueueEnabled = false;
  }
  // The device stops calling us too, so that nothing piles up unread.
  s->srqTransportOn = false;
  // srqTransportOn is already false, so even if this fails the next EnableEvent asks the transport
  // again. Events still queued stay readable through WaitOnEvent.
  return s->ops->enableSrq(*s, false);
}

ViStatus DiscardEvents(ViSession vi, ViEventType eventType, ViUInt16 mechanism) {
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (!ServiceRequestType(eventType)) return VI_ERROR_INV_EVENT;
  if (eventType == VI_EVENT_SERVICE_REQ && s->ops->enableSrq == nullptr) return VI_ERROR_INV_EVENT;
  constexpr ViUInt16 kDiscardable = VI_QUEUE | VI_SUSPEND_HNDLR;
  if (mechanism != VI_ALL_MECH && (mechanism == 0 || (mechanism & ~kDiscardable) != 0)) return VI_ERROR_INV_MECH;
  // Collecting first means that requests which arrived but were not yet queued are discarded too,
  // and count in wasEmpty.
  CollectNow(*s);
  std::scoped_lock events(s->eventLock);
  const bool wasEmpty = s->eventQueue.empty();
  // VI_ALL_MECH has this bit set as well. VI_SUSPEND_HNDLR alone leaves the queue as it is, yet
  // the status still says whether it was empty.
  if ((mechanism & VI_QUEUE) != 0) {
    s->eventQueue.clear();
    s->eventOverflow = false;
  }
  return wasEmpty ? VI_SUCCESS_QUEUE_EMPTY : VI_SUCCESS;
}

ViStatus WaitOnEvent(ViSession vi, ViEventType inEventType, ViUInt32 timeout, ViEventType *outEventType,
                     ViEvent *outContext) {
  // Cleared before any check, so every failure leaves 0 and VI_NULL behind.
  if (outEventType != nullptr) *outEventType = 0;
  if (outContext != nullptr) *outContext = VI_NULL;
  SessionPtr s = FindInstrument(vi);
  if (s == nullptr) return VI_ERROR_INV_OBJECT;
  if (!ServiceRequestType(inEventType)) return VI_ERROR_INV_EVENT;
  if (inEventType == VI_EVENT_SERVICE_REQ && s->ops->enableSrq == nullptr) return VI_ERROR_INV_EVENT;
  const int64_t deadline =
      timeout == VI_TMO_INFINITE ? qxplat::kNoDeadline : qxplat::MonotonicMs() + static_cast<int64_t>(timeout);
  // The first pass cannot time out. With a time-out of 0 the loop looks at the queue, collects
  // once, looks again and only then returns VI_ERROR_TMO.
  for (bool waited = false;; waited = true) {
    {
      std::scoped_lock events(s->eventLock);
      // Tested on every pass, so a DisableEvent from another thread ends the wait, but events left
      // over from before it are handed out first.
      if (!s->srqQueueEnabled && s->eventQueue.empty()) return VI_ERROR_NENABLED;
      if (!s->eventQueue.empty()) {
        const ViEventType type = s->eventQueue.front();
        // The context first: the event stays queued if it cannot be made.
        if (outContext != nullptr) *outContext = NewEventContext(type);
        s->eventQueue.pop_front();
        ViStatus status = s->eventQueue.empty() ? VI_SUCCESS : VI_SUCCESS_QUEUE_NEMPTY;
        // Overflow takes the place of the queue status and is reported once; the next call tells
        // again whether more events are waiting.
        if (s->eventOverflow) {
          status = VI_WARN_QUEUE_OVERFLOW;
          s->eventOverflow = false;
        }
        if (outEventType != nullptr) *outEventType = type;
        return status;
      }
    }
    if (s->closing) return VI_ERROR_INV_OBJECT;
    if (waited && deadline != qxplat::kNoDeadline && qxplat::MonotonicMs() >= deadline) return VI_ERROR_TMO;
    // eventLock is released by now, so other threads can use the queue during the wait. Nothing is
    // returned here: the next pass judges by the queue, the closing flag and the clock.
    s->ops->collectSrq(*s, deadline);
  }
}

}  // namespace op
}  // namespace qxvisa
